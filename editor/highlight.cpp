// The block highlight: after each key while marking, the block's
// coordinates follow the cursor and the screen attributes follow the block,
// changed only where the block changed.
#include <algorithm>

#include "editor/blocks.h"
#include "editor/editor_internal.h"
#include "services/video.h"

namespace quelp {

namespace {

// Beyond any column: a sentence block runs to the window edges.
constexpr int kFar = 1 << 20;

// The columns of a block on one of its lines; empty when first > last.
struct Span {
  int first = 1, last = 0;
  bool empty() const { return first > last; }
};

struct Painted {
  int firstLine, firstColumn, lastLine, lastColumn;
  bool columnMode;
};

Span SpanOnLine(const Painted& b, int line) {
  if (line < b.firstLine || line > b.lastLine) return {};
  if (b.columnMode) return {b.firstColumn, b.lastColumn};
  if (b.firstLine == b.lastLine)
    return {std::min(b.firstColumn, b.lastColumn + 1), std::max(b.firstColumn, b.lastColumn)};
  if (line == b.firstLine) return {b.firstColumn, kFar};
  if (line == b.lastLine) return {-kFar, b.lastColumn};
  return {-kFar, kFar};
}

void ComputeMarkCoordinates(EditorContext& ed) {
  MarkState& m = ed.mark;
  const int al = m.MarkAnchorLine, ac = m.MarkAnchorColumn;
  const int cl = ed.st->CursorLine, cc = ed.st->CursorColumn;
  if (m.freshMark) {
    // The first move decides: sideways marks columns, up or down sentences.
    m.MarkColumnMode = cl == al ? kTrue : kFalse;
    m.freshMark = false;
    m.paintedNothing = true;
  }
  m.MarkFirstLine = static_cast<int16_t>(std::min(cl, al));
  m.MarkLastLine = static_cast<int16_t>(std::max(cl, al));
  if (m.MarkColumnMode) {
    m.MarkFirstColumn = static_cast<int16_t>(std::min(cc, ac));
    m.MarkLastColumn = static_cast<int16_t>(std::max(cc - 1, ac));
  } else if (al > cl) {
    m.MarkFirstColumn = static_cast<int16_t>(cc);
    m.MarkLastColumn = static_cast<int16_t>(ac);
  } else {
    m.MarkFirstColumn = static_cast<int16_t>(ac);
    m.MarkLastColumn = static_cast<int16_t>(cc - 1);
  }
}

}  // namespace

void HighlightUpdate(EditorContext& ed) {
  MarkState& m = ed.mark;
  if (!m.MarkActive) return;
  ComputeMarkCoordinates(ed);

  const EditorState& st = *ed.st;
  const Painted now{m.MarkFirstLine, m.MarkFirstColumn, m.MarkLastLine, m.MarkLastColumn,
                    m.MarkColumnMode != 0};
  const Painted before{m.paintedFirstLine, m.paintedFirstColumn, m.paintedLastLine,
                       m.paintedLastColumn, m.paintedColumnMode != 0};
  const int leftColumn = st.ViewColumn, rightColumn = st.ViewColumn + st.WindowColumns - 1;

  // Paints columns first..last of a text line, clipped to the window.
  auto paint = [&](int line, int first, int last, int colour) {
    first = std::max(first, leftColumn);
    last = std::min(last, rightColumn);
    if (first > last) return;
    const int row = st.ScreenRow + line - st.ViewLine;
    ColorRect(ed.sv, row, st.ScreenColumn + first - st.ViewColumn, row,
              st.ScreenColumn + last - st.ViewColumn, colour);
  };

  for (int line = st.ViewLine; line < st.ViewLine + st.WindowRows; ++line) {
    const Span next = SpanOnLine(now, line);
    if (!m.paintedNothing) {
      // Cells that have left the block go back to the text colour.
      const Span old = SpanOnLine(before, line);
      if (!old.empty()) {
        if (next.empty()) {
          paint(line, old.first, old.last, st.TextColour);
        } else {
          if (old.first < next.first)
            paint(line, old.first, std::min(old.last, next.first - 1), st.TextColour);
          if (old.last > next.last)
            paint(line, std::max(old.first, next.last + 1), old.last, st.TextColour);
        }
      }
    }
    if (!next.empty()) paint(line, next.first, next.last, ed.MarkAttribute);
  }

  m.paintedNothing = false;
  m.paintedFirstLine = m.MarkFirstLine;
  m.paintedFirstColumn = m.MarkFirstColumn;
  m.paintedLastLine = m.MarkLastLine;
  m.paintedLastColumn = m.MarkLastColumn;
  m.paintedColumnMode = m.MarkColumnMode;
}

}  // namespace quelp
