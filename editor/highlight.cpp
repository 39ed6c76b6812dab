// The block highlight: after each key while marking, the block's
// coordinates follow the cursor, and the painter shows the block's visible
// cells in the mark attribute.
#include <algorithm>

#include "editor/blocks.h"
#include "editor/editor_internal.h"
#include "services/video.h"

namespace quelp {

namespace {

// Beyond any column: a sentence block runs to the window edges.
constexpr int kFar = 1 << 20;

// The columns of a block on one of its lines; none when first > last.
struct Span {
  int first = 1, last = 0;
};

struct Block {
  int firstLine, firstColumn, lastLine, lastColumn;
  bool columnMode;
};

Span SpanOnLine(const Block& b, int line) {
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

void MarkCoordinatesUpdate(EditorContext& ed) {
  if (ed.mark.MarkActive) ComputeMarkCoordinates(ed);
}

void PaintBlockHighlight(EditorContext& ed) {
  const MarkState& m = ed.mark;
  const EditorState& st = *ed.st;
  const Block block{m.MarkFirstLine, m.MarkFirstColumn, m.MarkLastLine, m.MarkLastColumn,
                    m.MarkColumnMode != 0};
  const int leftColumn = st.ViewColumn, rightColumn = st.ViewColumn + st.WindowColumns - 1;
  for (int line = st.ViewLine; line < st.ViewLine + st.WindowRows; ++line) {
    const Span span = SpanOnLine(block, line);
    const int first = std::max(span.first, leftColumn);
    const int last = std::min(span.last, rightColumn);
    if (first > last) continue;
    const int row = st.ScreenRow + line - st.ViewLine;
    ColorRect(ed.sv, row, st.ScreenColumn + first - st.ViewColumn, row,
              st.ScreenColumn + last - st.ViewColumn, ed.MarkAttribute);
  }
}

}  // namespace quelp
