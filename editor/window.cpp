// The editor window: set-up at the cursor, the frame with its ruler, scroll
// bars and indicators, and the repaint after every key.
#include <string>

#include "editor/editor_internal.h"
#include "services/keyboard.h"
#include "services/video.h"

namespace quelp {

namespace {

constexpr int kRulerLength = 260;
constexpr int kBarAttr = 112;
constexpr int kNumberAttr = 63;
constexpr int kSeparatorAttr = 48;

constexpr char kDiamond = 4;
constexpr char kUpDownArrow = 18;
constexpr char kVertical = static_cast<char>(179);
constexpr char kShade = static_cast<char>(176);
constexpr char kArrowUp = 24;
constexpr char kArrowDown = 25;
constexpr char kCornerBottomLeft = static_cast<char>(192);
constexpr char kArrowLeft = 27;
constexpr char kArrowRight = 26;
constexpr char kThumb = 8;

int FrameSize(const EditorState& st) {
  return st.Framed != 0 ? 1 : 0;
}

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

// `width` characters of the marked ruler from position view + 1.
std::string RulerSlice(const EditorContext& ed, int view, int width) {
  std::string shown(static_cast<size_t>(width), ' ');
  for (int i = 0; i < width; ++i) {
    size_t at = static_cast<size_t>(view + i);  // position view + 1 + i, 1-based
    if (at < ed.markedRuler.size()) shown[i] = ed.markedRuler[at];
  }
  return shown;
}

std::string RightAligned(int n, int width) {
  std::string digits = IntToStr(n);
  if (StrLen(digits) >= width) return digits.substr(digits.size() - static_cast<size_t>(width));
  return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
}

void RestoreFromSaved(EditorContext& ed, int row1, int col1, int row2, int col2) {
  if (row1 > row2 || col1 > col2) return;
  RestoreRectFrom(ed.sv, row1, col1, row2, col2, kScreenCols, ed.savedScreen,
                  (row1 - 1) * kScreenCols + (col1 - 1));
}

void LineIndicatorUpdate(EditorContext& ed) {
  EditorState& st = *ed.st;
  ShowCursor(ed.sv, 0);
  int bottom = st.ScreenRow + st.WindowRows;
  int right = st.ScreenColumn + st.WindowColumns;
  PrintAt(ed.sv, RightAligned(st.CursorLine, 4), bottom, st.ScreenColumn, kNumberAttr);
  int p = 0;
  if (st.WindowRows <= st.LastLine)
    p = MinInt((st.CursorLine * (st.WindowRows - 3)) / st.LastLine, st.WindowRows - 3);
  PrintAt(ed.sv, std::string(1, kShade), st.ScreenRow + 1 + ed.vThumb, right, kBarAttr);
  PrintAt(ed.sv, std::string(1, kThumb), st.ScreenRow + 1 + p, right, kBarAttr);
  ed.vThumb = p;
}

void ColumnIndicatorUpdate(EditorContext& ed) {
  EditorState& st = *ed.st;
  ShowCursor(ed.sv, 0);
  int bottom = st.ScreenRow + st.WindowRows;
  PrintAt(ed.sv, RightAligned(st.CursorColumn, 3), bottom, st.ScreenColumn + 5, kNumberAttr);
  int d = st.WrapColumn != 0 ? st.WrapColumn + 1 : 256;
  int p = MinInt(((st.WindowColumns - 10) * st.CursorColumn) / d, st.WindowColumns - 11);
  PrintAt(ed.sv, std::string(1, kShade), bottom, st.ScreenColumn + 9 + ed.hThumb, kBarAttr);
  PrintAt(ed.sv, std::string(1, kThumb), bottom, st.ScreenColumn + 9 + p, kBarAttr);
  ed.hThumb = p;
}

void DrawFrame(EditorContext& ed) {
  EditorState& st = *ed.st;
  Services& sv = ed.sv;
  const int top = st.ScreenRow - 1, bottom = st.ScreenRow + st.WindowRows;
  const int left = st.ScreenColumn - 1, right = st.ScreenColumn + st.WindowColumns;
  auto put = [&](char c, int row, int col, int attr) {
    PrintAt(sv, std::string(1, c), row, col, attr);
  };
  put(kDiamond, top, left, ed.FrameColour);
  PrintAt(sv, RulerSlice(ed, st.ViewColumn, st.WindowColumns), top, st.ScreenColumn, kBarAttr);
  put(kUpDownArrow, top, right, ed.FrameColour);
  for (int i = 0; i < st.WindowRows; ++i) {
    int row = st.ScreenRow + i;
    put(kVertical, row, left, ed.FrameColour);
    PrintAt(sv, VisibleText(ed, st.ViewLine + i, st.ViewColumn, st.WindowColumns), row,
            st.ScreenColumn, st.TextColour);
    put(kShade, row, right, kBarAttr);
  }
  put(kArrowUp, st.ScreenRow, right, kBarAttr);
  put(kArrowDown, st.ScreenRow + st.WindowRows - 1, right, kBarAttr);
  put(kCornerBottomLeft, bottom, left, ed.FrameColour);
  put(':', bottom, st.ScreenColumn + 4, kSeparatorAttr);
  std::string bar(1, kArrowLeft);
  bar.append(static_cast<size_t>(MaxInt(st.WindowColumns - 10, 0)), kShade);
  bar += kArrowRight;
  PrintAt(sv, bar, bottom, st.ScreenColumn + 8, kBarAttr);
  put(kDiamond, bottom, right, ed.FrameColour);
}

}  // namespace

std::string VisibleText(EditorContext& ed, int line, int from, int width) {
  std::string shown(static_cast<size_t>(MaxInt(width, 0)), ' ');
  if (line < 1 || line > ed.MaxLines || line > UpperBound(*ed.lines)) return shown;
  const std::string& text = ed.line(line);
  for (int i = 0; i < width; ++i) {
    size_t at = static_cast<size_t>(from - 1 + i);
    if (from - 1 + i >= 0 && at < text.size()) shown[i] = text[at];
  }
  return shown;
}

void PaintTextRows(EditorContext& ed, int firstRow, int count, int fromColumn, int width,
                   int screenColumn, int colour) {
  EditorState& st = *ed.st;
  for (int i = 0; i < count; ++i) {
    int row = firstRow + i;
    if (row < 0 || row >= st.WindowRows) continue;
    PrintAt(ed.sv, VisibleText(ed, st.ViewLine + row, fromColumn, width), st.ScreenRow + row,
            screenColumn, colour);
  }
}

void WindowSetUp(EditorContext& ed) {
  EditorState& st = *ed.st;
  Services& sv = ed.sv;
  const int f = FrameSize(st);
  ed.ruler = BuildRuler();
  const DisplayKind kind = DisplayType(sv);
  ed.cursorHeight = (kind == DisplayKind::Cga || kind == DisplayKind::EgaColour ||
                     kind == DisplayKind::EgaColourSwitched)
                        ? 7
                        : 12;
  ShowCursor(sv, 0);
  SetCursorShape(sv, ed.cursorHeight - 1, ed.cursorHeight);
  int mode, page, pagebytes, rows, cols;
  GetVideoState(sv, mode, page, pagebytes, rows, cols);
  ed.screenRows = rows;
  const int cursorRow = CursorRow(sv), cursorCol = CursorCol(sv);
  st.ScreenRow = static_cast<int16_t>(cursorRow + f);
  st.ScreenColumn = static_cast<int16_t>(cursorCol + f);
  int rowsThatFit = f ? rows - cursorRow - 1 : rows - cursorRow + 1;
  int colsThatFit = f ? 79 - cursorCol : 81 - cursorCol;
  st.WindowRows = static_cast<int16_t>(MinInt(MaxInt(st.WindowRows, 3), rowsThatFit));
  st.WindowColumns = static_cast<int16_t>(MinInt(MaxInt(st.WindowColumns, 11), colsThatFit));
  ed.previousRect = OuterRect(st);
  SaveRect(sv, 1, 1, rows, kScreenCols, ed.savedScreen);
}

void DrawWindow(EditorContext& ed) {
  EditorState& st = *ed.st;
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
  if (was.bottom > now.bottom)
    RestoreFromSaved(ed, MaxInt(now.bottom + 1, was.top), was.left, was.bottom, was.right);
  if (was.right > now.right)
    RestoreFromSaved(ed, was.top, MaxInt(now.right + 1, was.left), was.bottom, was.right);
  if (was.top < now.top)
    RestoreFromSaved(ed, was.top, was.left, MinInt(now.top - 1, was.bottom), was.right);
  if (was.left < now.left)
    RestoreFromSaved(ed, was.top, was.left, was.bottom, MinInt(now.left - 1, was.right));
  ed.previousRect = now;

  ed.blankRow.assign(static_cast<size_t>(MaxInt(st.WindowColumns, 0)), ' ');
  if (st.Framed != 0) {
    DrawFrame(ed);
    ed.lastLineShown = 0;
    ed.lastColumnShown = 0;
    ed.lastRulerView = 0;
  } else {
    ed.RedrawAll = true;
  }
  st.CursorLine = static_cast<int16_t>(MinInt(st.CursorLine, st.ViewLine + st.WindowRows - 1));
  st.CursorColumn =
      static_cast<int16_t>(MinInt(st.CursorColumn, st.ViewColumn + st.WindowColumns - 1));
  ed.vThumb = 0;
  ed.hThumb = 0;
}

void Repaint(EditorContext& ed) {
  EditorState& st = *ed.st;
  Services& sv = ed.sv;
  if (st.CursorLine != ed.keyStartLine && ed.LineDirty) {
    if (ed.keyStartLine >= 1 && ed.keyStartLine <= ed.MaxLines) {
      ed.line(ed.keyStartLine) = TrimTrailingBlanks(ed.line(ed.keyStartLine));
      SettleLastLine(ed);
    }
    ed.LineDirty = false;
  }
  if (ed.RedrawAll || (ed.mark.MarkActive == 0 && st.BlockShown != 0)) {
    ShowCursor(sv, 0);
    SetCursorPos(sv, st.ScreenRow, st.ScreenColumn);
    PaintTextRows(ed, 0, st.WindowRows, st.ViewColumn, st.WindowColumns, st.ScreenColumn,
                  st.TextColour);
    ed.RedrawAll = false;
    if (ed.mark.MarkActive == 0) st.BlockShown = 0;
  }
  if (st.Framed != 0) {
    if (st.CursorLine != ed.lastLineShown) {
      LineIndicatorUpdate(ed);
      ed.lastLineShown = st.CursorLine;
    }
    if (st.CursorColumn != ed.lastColumnShown) {
      ColumnIndicatorUpdate(ed);
      ed.lastColumnShown = st.CursorColumn;
    }
    if (st.ViewColumn != ed.lastRulerView) {
      PrintAt(sv, RulerSlice(ed, st.ViewColumn, st.WindowColumns), st.ScreenRow - 1,
              st.ScreenColumn, kBarAttr);
      ed.lastRulerView = st.ViewColumn;
    }
  }
  PlaceCursor(ed);
  ShowCursor(sv, 1);
  HighlightUpdate(ed);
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

void RepaintCurrentLine(EditorContext& ed, int colour) {
  EditorState& st = *ed.st;
  int row = st.CursorLine - st.ViewLine;
  if (row < 0 || row >= st.WindowRows) return;
  ShowCursor(ed.sv, 0);
  SetCursorPos(ed.sv, st.ScreenRow + row, st.ScreenColumn);
  PrintAtCursor(ed.sv, VisibleText(ed, st.CursorLine, st.ViewColumn, st.WindowColumns), colour);
}

int FreeTextSpace(EditorContext& ed) {
  int64_t used = 0;
  for (int n = 1; n <= UpperBound(*ed.lines); ++n) used += static_cast<int64_t>(ed.line(n).size());
  int64_t free = ed.textBudget - used;
  return free < 0 ? 0 : static_cast<int>(free);
}

}  // namespace quelp
