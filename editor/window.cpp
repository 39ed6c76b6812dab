// The editor window: set-up at the cursor, the ruler and colours of each
// draw, and the repaint after every key (the painter draws the window).
#include <algorithm>
#include <string>

#include "editor/editor_internal.h"
#include "services/cursor.h"
#include "services/video.h"

namespace quelp {

namespace {

// BuildRuler writes at k + 5 for each k below this length, so it must stay a multiple of ten: the
// last pass has k = 250 and writes index 255.
constexpr int kRulerLength = 260;

int FrameSize(const EditorState& st) {
  return st.Framed != 0 ? 1 : 0;
}

// Both corners are inclusive, hence the - 1. With ScreenRow 5, ten rows and a frame, the rectangle
// covers rows 4 to 15.
WindowRect OuterRect(const EditorState& st) {
  int f = FrameSize(st);
  return {st.ScreenRow - f, st.ScreenColumn - f, st.ScreenRow + st.WindowRows - 1 + f,
          st.ScreenColumn + st.WindowColumns - 1 + f};
}

std::string BuildRuler() {
  std::string ruler(kRulerLength, static_cast<char>(194));
  for (int k = 0; k < kRulerLength; k += 10) {
    ruler[k] = static_cast<char>('0' + (k / 10) % 10);
    ruler[k + 5] = static_cast<char>(197);
  }
  return ruler;
}

// An empty rectangle is ignored, so callers can pass clamped bounds unchecked. The last argument
// is the offset of the top left cell in the row-by-row savedScreen: with 80 columns, row 3 column
// 5 gives 2 * 80 + 4 = 164.
void RestoreFromSaved(EditorContext& ed, int row1, int col1, int row2, int col2) {
  if (row1 > row2 || col1 > col2) return;
  RestoreRectFrom(ed.sv, row1, col1, row2, col2, kScreenCols, ed.savedScreen,
                  (row1 - 1) * kScreenCols + (col1 - 1));
}

}  // namespace

// Fills `shown` with exactly `width` cells of the line, starting at column `from`; a line outside
// the text gives blanks. With from = -1 and width 10, lead is 2 and the first character lands in
// the third cell.
void ShownPart(EditorContext& ed, int line, int from, int width, std::string& shown) {
  const size_t w = static_cast<size_t>(MaxInt(width, 0));
  shown.assign(w, ' ');
  if (line < 1 || line > ed.MaxLines || line > UpperBound(*ed.lines)) return;
  const std::string& text = ed.line(line);
  // Cells before column 1 stay blank; the text then runs to its end or the window's.
  const size_t lead = from < 1 ? std::min(static_cast<size_t>(1 - from), w) : 0;
  const size_t at = from < 1 ? 0 : static_cast<size_t>(from - 1);
  // Also keeps the unsigned text.size() - at below from wrapping round.
  if (at >= text.size()) return;
  const size_t count = std::min(w - lead, text.size() - at);
  text.copy(shown.data() + lead, count, at);
}

void WindowSetUp(EditorContext& ed) {
  EditorState& st = *ed.st;
  Services& sv = ed.sv;
  const int f = FrameSize(st);
  ed.ruler = BuildRuler();
  ShowCursor(sv, 0);
  SetCursorShape(sv, ed.cursorHeight - 1, ed.cursorHeight);
  int mode, page, pagebytes, rows, cols;
  GetVideoState(sv, mode, page, pagebytes, rows, cols);
  ed.screenRows = rows;
  const int cursorRow = CursorRow(sv), cursorCol = CursorCol(sv);
  st.ScreenRow = static_cast<int16_t>(cursorRow + f);
  st.ScreenColumn = static_cast<int16_t>(cursorCol + f);
  // On 25 rows with the cursor in row 10, a framed window gets 14 rows (11 to 24, the frame
  // closing in row 25) and an unframed one 16 (10 to 25).
  int rowsThatFit = f ? rows - cursorRow - 1 : rows - cursorRow + 1;
  int colsThatFit = f ? 79 - cursorCol : 81 - cursorCol;
  // The minimum is applied first, so the room on the screen wins over it.
  st.WindowRows = static_cast<int16_t>(MinInt(MaxInt(st.WindowRows, 3), rowsThatFit));
  st.WindowColumns = static_cast<int16_t>(MinInt(MaxInt(st.WindowColumns, 11), colsThatFit));
  ed.previousRect = OuterRect(st);
  // Has to come before the window is first painted: DrawWindow takes from this copy whatever a
  // moved or shrunken window uncovers.
  SaveRect(sv, 1, 1, rows, kScreenCols, ed.savedScreen);
}

void DrawWindow(EditorContext& ed) {
  EditorState& st = *ed.st;
  // Starts from the clean ruler each time, so the marks of an earlier wrap column do not stay
  // behind.
  ed.markedRuler = ed.ruler;
  if (st.WrapColumn != 0 && ed.markedRuler.size() >= 2) {
    ed.markedRuler[1] = 16;
    if (st.WrapColumn < StrLen(ed.markedRuler)) ed.markedRuler[st.WrapColumn] = 17;
  }
  int fg, bg;
  SplitAttr(st.TextColour, fg, bg);
  ed.FrameColour = fg < 8 ? st.TextColour + 8 : st.TextColour;
  ed.MarkAttribute = st.TextColour == 112 ? 7 : 112;

  const WindowRect now = OuterRect(st);
  const WindowRect& was = ed.previousRect;
  // Each of the four strips is the part of the old rectangle beyond one edge of the new one,
  // clamped to the old so that windows that do not overlap restore nothing outside it. Old rows 5
  // to 20 and new rows 5 to 15 restore rows 16 to 20.
  if (was.bottom > now.bottom)
    RestoreFromSaved(ed, MaxInt(now.bottom + 1, was.top), was.left, was.bottom, was.right);
  if (was.right > now.right)
    RestoreFromSaved(ed, was.top, MaxInt(now.right + 1, was.left), was.bottom, was.right);
  if (was.top < now.top)
    RestoreFromSaved(ed, was.top, was.left, MinInt(now.top - 1, was.bottom), was.right);
  if (was.left < now.left)
    RestoreFromSaved(ed, was.top, was.left, was.bottom, MinInt(now.left - 1, was.right));
  // `was` refers to this same field, so the assignment must follow the four restores.
  ed.previousRect = now;

  // A window made smaller could leave the cursor outside: with ViewLine 1 and ten rows, CursorLine
  // is at most 10.
  st.CursorLine = static_cast<int16_t>(MinInt(st.CursorLine, st.ViewLine + st.WindowRows - 1));
  st.CursorColumn =
      static_cast<int16_t>(MinInt(st.CursorColumn, st.ViewColumn + st.WindowColumns - 1));
  PaintWindow(ed);
}

void Repaint(EditorContext& ed) {
  EditorState& st = *ed.st;
  // Trailing blanks are trimmed only once the cursor has left the changed line, so blanks just
  // typed survive while it stays there.
  if (st.CursorLine != ed.keyStartLine && ed.LineDirty) {
    if (ed.keyStartLine >= 1 && ed.keyStartLine <= ed.MaxLines) {
      ed.line(ed.keyStartLine) = TrimTrailingBlanks(ed.line(ed.keyStartLine));
      SettleLastLine(ed);
    }
    ed.LineDirty = false;
  }
  if (ed.mark.MarkActive == 0) st.BlockShown = 0;
  MarkCoordinatesUpdate(ed);
  ShowCursor(ed.sv, 0);
  PaintWindow(ed);
  PlaceCursor(ed);
  ShowCursor(ed.sv, 1);
}

void PlaceCursor(EditorContext& ed) {
  EditorState& st = *ed.st;
  SetCursorPos(ed.sv, st.ScreenRow + st.CursorLine - st.ViewLine,
               st.ScreenColumn + st.CursorColumn - st.ViewColumn);
}

void SetInsertCursorShape(EditorContext& ed) {
  int h = ed.cursorHeight;
  if (ed.insertState == -1)
    SetCursorShape(ed.sv, h / 2, h);
  else
    SetCursorShape(ed.sv, h - 1, h);
}

// Counts characters only, with nothing added per line; text over the budget reports 0, not a
// negative number.
int FreeTextSpace(EditorContext& ed) {
  int64_t used = 0;
  for (int n = 1; n <= UpperBound(*ed.lines); ++n) used += static_cast<int64_t>(ed.line(n).size());
  int64_t free = ed.textBudget - used;
  return free < 0 ? 0 : static_cast<int>(free);
}

}  // namespace quelp
