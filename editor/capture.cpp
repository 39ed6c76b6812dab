// Capture of a block into the paste buffer, and its delete from the text.
#include <algorithm>
#include <string>

#include "editor/blocks.h"
#include "editor/editor.h"
#include "editor/editor_internal.h"
#include "services/sound.h"

namespace quelp {

namespace {

// Memory the paste buffer must leave free, and the largest column block.
constexpr int32_t kColumnReserve = 50000;
constexpr int32_t kSentenceReserve = 40000;
constexpr int32_t kMaxColumnCells = 65536;

bool CaptureFailed(EditorContext& ed) {
  ed.st->ErrorCode = EditorError::NotEnoughMemory;
  ed.st->BlockFirstLine = 0;
  PasteBuffer& p = ed.paste;
  p.PasteBody.clear();
  p.PasteBody.shrink_to_fit();
  p.bodyLineLengths.clear();
  p.PasteHead.clear();
  p.PasteTail.clear();
  p.PasteRows = 0;
  p.PasteWidth = 0;
  p.PasteCharCount = 0;
  return false;
}

}  // namespace

std::string TextBefore(const std::string& s, int column) {
  return s.substr(0, static_cast<size_t>(std::clamp(column - 1, 0, StrLen(s))));
}

std::string TextAfter(const std::string& s, int column) {
  return column < StrLen(s) ? s.substr(static_cast<size_t>(std::max(column, 0))) : std::string();
}

BlockCoords MarkedBlock(const MarkState& mark) {
  BlockCoords b{mark.MarkFirstLine, mark.MarkFirstColumn, mark.MarkLastLine, mark.MarkLastColumn,
                mark.MarkColumnMode != 0};
  if (!b.columnMode && b.firstLine == b.lastLine) {
    // The cursor came back to the anchor line: the block is what is shown
    // highlighted there, from min(anchor, cursor) to max(anchor, cursor - 1).
    const int first = std::min(b.firstColumn, b.lastColumn + 1);
    b.lastColumn = std::max(b.firstColumn, b.lastColumn);
    b.firstColumn = first;
    b.columnMode = true;
  }
  return b;
}

bool CaptureBlock(EditorContext& ed, const BlockCoords& b) {
  EditorState& st = *ed.st;
  PasteBuffer& p = ed.paste;
  st.BlockFirstLine = static_cast<int16_t>(b.firstLine);
  st.BlockFirstColumn = static_cast<int16_t>(b.firstColumn);
  st.BlockLastLine = static_cast<int16_t>(b.lastLine);
  st.BlockLastColumn = static_cast<int16_t>(b.lastColumn);
  st.BlockColumnMode = b.columnMode ? kTrue : kFalse;
  const int n = b.lastLine - b.firstLine + 1;
  const int32_t freeBuffer = ed.bufferBudget - static_cast<int32_t>(p.PasteBody.size());

  if (b.columnMode) {
    const int width = b.lastColumn - b.firstColumn + 1;
    int32_t covered = 0;
    for (int line = b.firstLine; line <= b.lastLine; ++line)
      covered += std::max(0, std::min(StrLen(ed.line(line)), b.lastColumn) - b.firstColumn + 1);
    const int32_t cells = static_cast<int32_t>(width) * n;
    if (cells + kColumnReserve > freeBuffer || cells > kMaxColumnCells) return CaptureFailed(ed);
    p.PasteWidth = static_cast<int16_t>(width);
    p.PasteRows = static_cast<int16_t>(n);
    p.PasteCharCount = covered;
    PackColumns(&ed.line(b.firstLine), n, b.firstColumn, width, p.PasteBody);
    p.bodyLineLengths.clear();
    p.PasteHead.clear();
    p.PasteTail.clear();
    return true;
  }

  p.PasteHead = TextAfter(ed.line(b.firstLine), b.firstColumn - 1);
  p.PasteTail = TextBefore(ed.line(b.lastLine), b.lastColumn + 1);
  p.PasteRows = static_cast<int16_t>(n - 2);
  p.PasteWidth = 0;
  p.PasteCharCount = StrLen(p.PasteHead) + StrLen(p.PasteTail);
  p.bodyLineLengths.clear();
  if (p.PasteRows > 0) {
    for (int line = b.firstLine; line <= b.lastLine; ++line)
      p.PasteCharCount += StrLen(ed.line(line));
    const int32_t size = LinesTextSize(&ed.line(b.firstLine + 1), p.PasteRows);
    if (size + kSentenceReserve > freeBuffer) {
      Beep(ed.sv);
      return CaptureFailed(ed);
    }
    LinesToBuffer(&ed.line(b.firstLine + 1), p.PasteBody, p.PasteRows);
    // A line may hold CR itself: its length is what reads it back whole.
    for (int line = b.firstLine + 1; line < b.lastLine; ++line)
      p.bodyLineLengths.push_back(StrLen(ed.line(line)));
  } else {
    p.PasteBody.clear();
  }
  return true;
}

void DeleteBlock(EditorContext& ed) {
  EditorState& st = *ed.st;
  const int first = st.BlockFirstLine, last = st.BlockLastLine;
  const int firstColumn = st.BlockFirstColumn, lastColumn = st.BlockLastColumn;

  if (first == last) {
    // The rest of the line closes up, and the next line is pulled up behind it.
    std::string& line = ed.line(first);
    std::string joined = TextBefore(line, firstColumn) + TextAfter(line, lastColumn);
    joined.append(static_cast<size_t>(SentenceGap(joined)), ' ');
    if (first < ed.MaxLines) joined += ed.line(first + 1);
    line = std::move(joined);
    if (first < ed.MaxLines) DeleteLine(ed, first + 1);
  } else if (st.BlockColumnMode) {
    for (int n = first; n <= last; ++n) {
      std::string& line = ed.line(n);
      line = TrimTrailingBlanks(TextBefore(line, firstColumn) + TextAfter(line, lastColumn));
    }
  } else {
    ed.line(first) = TextBefore(ed.line(first), firstColumn) + TextAfter(ed.line(last), lastColumn);
    for (int k = 0; k < last - first; ++k) DeleteLine(ed, first + 1);
  }

  st.LastLine = static_cast<int16_t>(LastNonEmpty(&ed.line(ed.MaxLines), ed.MaxLines));
  st.CursorLine = static_cast<int16_t>(first);
  st.CursorColumn = static_cast<int16_t>(firstColumn);
  st.ViewLine = static_cast<int16_t>(std::min<int>(ed.mark.MarkViewLine, st.CursorLine));
  st.ViewColumn = static_cast<int16_t>(std::min<int>(ed.mark.MarkViewColumn, st.CursorColumn));
  // A block marked upwards may start right of the view it was begun in.
  ViewRule(ed);
  if (st.WrapColumn != 0) {
    JoinFollowing(ed, st.CursorLine);
    WrapLine(ed, st.CursorLine);
  }
  // The changed line may end in blanks; they go when the cursor leaves it.
  ed.LineDirty = true;
  st.TextChanged = kTrue;
}

}  // namespace quelp
