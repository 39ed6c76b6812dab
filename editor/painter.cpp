// The painter: draws the whole window from the editor's state, the text
// rows, the frame with its ruler, scroll bars and line and column
// indicators, and the block highlight. The editing code changes only the
// text, the cursor, the view and the block; the window is painted from them
// after each key, so what it shows never depends on what was there before.
#include <algorithm>
#include <string>
#include <string_view>

#include "editor/editor_internal.h"
#include "services/strings.h"
#include "services/video.h"

namespace quelp {

namespace {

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

// The marked ruler from position view + 1 (empty past its end).
std::string_view RulerFrom(const EditorContext& ed, int view) {
  const std::string_view ruler = ed.markedRuler;
  const size_t at = static_cast<size_t>(MaxInt(view, 0));
  return at < ruler.size() ? ruler.substr(at) : std::string_view();
}

// `n` written as IntToStr writes it, right-aligned in `width` (at most 8)
// characters, or its last `width` characters when it is wider; made in
// `room`, with no string built for it.
std::string_view RightAligned(int n, int width, IntDigits& room) {
  size_t at = room.size() - IntToDigits(n, room).size();
  const size_t w = static_cast<size_t>(std::clamp(width, 0, static_cast<int>(room.size())));
  while (room.size() - at < w) room[--at] = ' ';
  return {room.data() + room.size() - w, w};
}

// The row of the vertical thumb below the up arrow: where the cursor line
// lies in the text, 0 while the whole text fits in the window.
int VerticalThumb(const EditorState& st) {
  if (st.WindowRows > st.LastLine) return 0;
  return MinInt((st.CursorLine * (st.WindowRows - 3)) / st.LastLine, st.WindowRows - 3);
}

// The column of the horizontal thumb right of the left arrow: where the
// cursor column lies between column 1 and the margin (or column 256).
int HorizontalThumb(const EditorState& st) {
  int d = st.WrapColumn != 0 ? st.WrapColumn + 1 : 256;
  return MinInt(((st.WindowColumns - 10) * st.CursorColumn) / d, st.WindowColumns - 11);
}

void PaintFrame(EditorContext& ed) {
  EditorState& st = *ed.st;
  Services& sv = ed.sv;
  const int top = st.ScreenRow - 1, bottom = st.ScreenRow + st.WindowRows;
  const int left = st.ScreenColumn - 1, right = st.ScreenColumn + st.WindowColumns;
  auto put = [&](char c, int row, int col, int attr) {
    PrintAt(sv, std::string_view(&c, 1), row, col, attr);
  };
  std::string& buffer = ed.paintRow;
  put(kDiamond, top, left, ed.FrameColour);
  PrintPadded(sv, RulerFrom(ed, st.ViewColumn), st.WindowColumns, top, st.ScreenColumn, kBarAttr);
  put(kUpDownArrow, top, right, ed.FrameColour);
  PrintColumn(sv, kVertical, st.WindowRows, st.ScreenRow, left, ed.FrameColour);
  // The vertical bar: the arrows at its ends, the thumb, shade between.
  // Each cell is written once with what it shows, so that a row is not
  // marked as changed by a shade written under the thumb or an arrow.
  const int last = st.ScreenRow + st.WindowRows - 1;
  const int thumb = st.ScreenRow + 1 + VerticalThumb(st);
  for (int row = st.ScreenRow; row <= last; ++row) {
    const char c = row == thumb          ? kThumb
                   : row == last         ? kArrowDown
                   : row == st.ScreenRow ? kArrowUp
                                         : kShade;
    put(c, row, right, kBarAttr);
  }
  if (last < st.ScreenRow) {
    put(kArrowUp, st.ScreenRow, right, kBarAttr);
    put(kArrowDown, last, right, kBarAttr);
  }
  if (thumb < st.ScreenRow || thumb > last) put(kThumb, thumb, right, kBarAttr);

  put(kCornerBottomLeft, bottom, left, ed.FrameColour);
  IntDigits digits;
  PrintAt(sv, RightAligned(st.CursorLine, 4, digits), bottom, st.ScreenColumn, kNumberAttr);
  put(':', bottom, st.ScreenColumn + 4, kSeparatorAttr);
  PrintAt(sv, RightAligned(st.CursorColumn, 3, digits), bottom, st.ScreenColumn + 5, kNumberAttr);
  buffer.assign(1, kArrowLeft);
  buffer.append(static_cast<size_t>(MaxInt(st.WindowColumns - 10, 0)), kShade);
  buffer += kArrowRight;
  PrintAt(sv, buffer, bottom, st.ScreenColumn + 8, kBarAttr);
  put(kThumb, bottom, st.ScreenColumn + 9 + HorizontalThumb(st), kBarAttr);
  put(kDiamond, bottom, right, ed.FrameColour);
}

// Line `line` from column `from` (1 or more) to its end; empty for a line
// beyond the text or past its end.
std::string_view LineFrom(EditorContext& ed, int line, int from) {
  if (line < 1 || line > ed.MaxLines || line > UpperBound(*ed.lines)) return {};
  const std::string_view text = ed.line(line);
  const size_t at = static_cast<size_t>(from - 1);
  return at < text.size() ? text.substr(at) : std::string_view();
}

}  // namespace

void PaintWindow(EditorContext& ed) {
  EditorState& st = *ed.st;
  for (int i = 0; i < st.WindowRows; ++i) {
    const int line = st.ViewLine + i, row = st.ScreenRow + i;
    if (st.ViewColumn >= 1) {
      PrintPadded(ed.sv, LineFrom(ed, line, st.ViewColumn), st.WindowColumns, row, st.ScreenColumn,
                  st.TextColour);
    } else {
      ShownPart(ed, line, st.ViewColumn, st.WindowColumns, ed.paintRow);
      PrintAt(ed.sv, ed.paintRow, row, st.ScreenColumn, st.TextColour);
    }
  }
  if (st.Framed != 0) PaintFrame(ed);
  if (ed.mark.MarkActive) PaintBlockHighlight(ed);
}

}  // namespace quelp
