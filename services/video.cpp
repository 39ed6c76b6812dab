#include "services/video.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quelp {

namespace {

constexpr int kKeepColour = 255;

bool KeepsColour(int colour) {
  return (colour & 0xFF) == kKeepColour;
}

// One cell: its character, and its attribute unless `colour` keeps it.
void SetCell(Cell& cell, char ch, int colour) {
  cell.ch = static_cast<uint8_t>(ch);
  if (!KeepsColour(colour)) cell.attr = static_cast<uint8_t>(colour);
}

// Writes the cells of a run in one colour, eight at a time: the characters
// of `in` (`given` of them), then blanks up to `count` cells. Returns how many
// cells it wrote, all but the last `count` % 8 (the caller writes those one
// by one). A cell is its character and then its attribute, so eight cells are
// sixteen bytes with the characters and the attribute interleaved.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0 && offsetof(Cell, attr) == 1);

// Puts eight cells and gathers into `changed` the bits in which they differ
// from what the cells held.
void PutEight(Cell* out, Bytes16 chars, Bytes16 attrs, Bytes16& changed) {
  const Bytes16 cells =
      __builtin_shufflevector(chars, attrs, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  Bytes16 was;
  std::memcpy(&was, static_cast<const void*>(out), sizeof was);
  changed |= was ^ cells;
  std::memcpy(static_cast<void*>(out), &cells, sizeof cells);
}

// Returns how many cells it wrote; `changed` is set when one of them came
// out other than it was.
int WriteEightAtATime(Cell* __restrict out, const uint8_t* __restrict in, int given, int count,
                      uint8_t attr, bool& changed) {
  const Bytes16 attrs = Bytes16{} + attr;
  const Bytes16 blanks = Bytes16{} + static_cast<uint8_t>(' ');
  Bytes16 differ{};
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    Bytes16 chars = blanks;
    if (i + 8 <= given)
      std::memcpy(&chars, in + i, 8);
    else if (i < given)
      std::memcpy(&chars, in + i, static_cast<size_t>(given - i));
    PutEight(out + i, chars, attrs, differ);
  }
  uint64_t halves[2];
  std::memcpy(halves, &differ, sizeof halves);
  changed = (halves[0] | halves[1]) != 0;
  return i;
}

// One cell set as SetCell sets it; its row is marked as written only when
// the cell comes out other than it was.
void PutCell(Page& page, size_t index, char ch, int colour) {
  Cell& cell = page.cells[index];
  const Cell was = cell;
  SetCell(cell, ch, colour);
  if (cell != was) page.touch(static_cast<int>(index) / kScreenCols + 1);
}

// Writes `n` cells from cell index `start` onwards, row after row, clipped to
// the page: the characters of `text` and then blanks once it runs out. The
// rows are marked as written only when a cell comes out other than it was:
// a window painted again as it stands leaves the terminal nothing to compare.
void WriteCells(Services& sv, std::string_view text, size_t n, int start, int colour) {
  Page& page = sv.platform.page;
  auto& cells = page.cells;
  if (n == 1 && text.size() == 1) {
    // One character (a frame cell, a mark) without the run's set-up.
    if (start < 0 || start >= static_cast<int>(cells.size())) return;
    PutCell(page, static_cast<size_t>(start), text[0], colour);
    return;
  }
  const int first = std::max(start, 0);
  const int end = std::min(start + static_cast<int>(n), static_cast<int>(cells.size()));
  if (first >= end) return;
  Cell* __restrict out = cells.data() + first;
  const int skip = first - start;
  const int count = end - first;
  const int given = std::clamp(static_cast<int>(text.size()) - skip, 0, count);
  const auto* __restrict in = reinterpret_cast<const uint8_t*>(text.data()) + skip;
  // The differences are gathered without a branch per cell.
  unsigned differ = 0;
  if (KeepsColour(colour)) {
    for (int i = 0; i < given; ++i) {
      differ |= out[i].ch ^ in[i];
      out[i].ch = in[i];
    }
    for (int i = given; i < count; ++i) {
      differ |= out[i].ch ^ ' ';
      out[i].ch = ' ';
    }
  } else {
    const auto attr = static_cast<uint8_t>(colour);
    bool eights = false;
    int i = WriteEightAtATime(out, in, given, count, attr, eights);
    for (; i < count; ++i) {
      const Cell want{i < given ? in[i] : static_cast<uint8_t>(' '), attr};
      differ |= (out[i].ch ^ want.ch) | (out[i].attr ^ want.attr);
      out[i] = want;
    }
    differ |= eights ? 1u : 0u;
  }
  if (differ == 0) return;
  const int firstRow = first / kScreenCols, lastRow = (end - 1) / kScreenCols;
  page.touchedRows |= ((2u << lastRow) - 1) & ~((1u << firstRow) - 1);
}

int CellIndex(int row, int col) {
  return (row - 1) * kScreenCols + (col - 1);
}

struct Clipped {
  int row1, col1, row2, col2;
  bool empty() const { return row1 > row2 || col1 > col2; }
};

Clipped Clip(int row1, int col1, int row2, int col2) {
  return {std::max(row1, 1), std::max(col1, 1), std::min(row2, kScreenRows),
          std::min(col2, kScreenCols)};
}

}  // namespace

DisplayKind DisplayType(Services& sv) {
  if (sv.displayKind == DisplayKind::Undetected)
    sv.displayKind =
        sv.platform.colourDisplay() ? DisplayKind::VgaColour : DisplayKind::VgaMonochrome;
  return sv.displayKind;
}

void GetVideoState(Services& sv, int& mode, int& page, int& pagebytes, int& rows, int& cols) {
  mode = DisplayType(sv) == DisplayKind::VgaMonochrome ? 7 : 3;
  page = 0;
  pagebytes = kScreenRows * kScreenCols * 2;
  rows = kScreenRows;
  cols = kScreenCols;
}

int MakeAttr(int fg, int bg) {
  return (fg & 15) + ((fg & 16) ? 128 : 0) + 16 * (bg & 7);
}

void SplitAttr(int attr, int& fg, int& bg) {
  fg = (attr & 15) + ((attr & 128) ? 16 : 0);
  bg = (attr & 112) / 16;
}

void PrintAt(Services& sv, std::string_view text, int row, int col, int colour) {
  DisplayType(sv);
  WriteCells(sv, text, text.size(), CellIndex(row, col), colour);
}

void PrintPadded(Services& sv, std::string_view text, int width, int row, int col, int colour) {
  DisplayType(sv);
  WriteCells(sv, text, static_cast<size_t>(std::max(width, 0)), CellIndex(row, col), colour);
}

void PrintColumn(Services& sv, char ch, int count, int row, int col, int colour) {
  DisplayType(sv);
  if (col < 1 || col > kScreenCols) return;
  Page& page = sv.platform.page;
  const int last = std::min(row + count - 1, kScreenRows);
  for (int r = std::max(row, 1); r <= last; ++r)
    PutCell(page, static_cast<size_t>(CellIndex(r, col)), ch, colour);
}

void PrintAtCursor(Services& sv, const std::string& text, int colour) {
  PrintAt(sv, text, sv.platform.cursor.row, sv.platform.cursor.col, colour);
}

namespace {

// Row k of a text window: characters startcol .. startcol + width - 1, blank-padded.
// A window row ends at the screen's right edge; rows off the screen are skipped.
void WriteWindowRow(Services& sv, const char* data, size_t length, int row, int col, int startcol,
                    int width, int colour) {
  if (row < 1 || row > kScreenRows || col > kScreenCols) return;
  width = std::min(width, kScreenCols - col + 1);
  if (width <= 0) return;
  const size_t from = static_cast<size_t>(std::max(startcol, 1) - 1);
  const std::string_view text =
      from < length ? std::string_view(data + from, length - from) : std::string_view();
  WriteCells(sv, text, static_cast<size_t>(width), CellIndex(row, col), colour);
}

}  // namespace

void PrintTextBlock(Services& sv, const std::string* first, int count, int startcol, int width,
                    int colour) {
  DisplayType(sv);
  const auto& cur = sv.platform.cursor;
  for (int k = 0; k < count; ++k) {
    const std::string& line = first[k];
    WriteWindowRow(sv, line.data(), line.size(), cur.row + k, cur.col, startcol, width, colour);
  }
}

void PrintBufferBlock(Services& sv, const char* buffer, int stride, int count, int startcol,
                      int width, int colour) {
  DisplayType(sv);
  const auto& cur = sv.platform.cursor;
  for (int k = 0; k < count; ++k) {
    WriteWindowRow(sv, buffer + static_cast<size_t>(k) * stride, static_cast<size_t>(stride),
                   cur.row + k, cur.col, startcol, width, colour);
  }
}

void DrawBox(Services& sv, int row1, int col1, int row2, int col2, int style, int colour) {
  struct Frame {
    char h, v, tl, tr, bl, br;
  };
  static constexpr Frame kStyles[] = {
      {'\xC4', '\xB3', '\xDA', '\xBF', '\xC0', '\xD9'},
      {'\xCD', '\xBA', '\xC9', '\xBB', '\xC8', '\xBC'},
      {'\xCD', '\xB3', '\xD5', '\xB8', '\xD4', '\xBE'},
      {'\xC4', '\xBA', '\xD6', '\xB7', '\xD3', '\xBD'},
  };
  Frame f;
  if (style >= 1 && style <= 4) {
    f = kStyles[style - 1];
  } else {
    char c = static_cast<char>(style & 0xFF);
    f = {c, c, c, c, c, c};
  }
  auto put = [&](int row, int col, char c) {
    if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) return;
    PrintAt(sv, std::string(1, c), row, col, colour);
  };
  auto across = [&](int row, char left, char right) {
    put(row, col1, left);
    for (int c = col1 + 1; c < col2; ++c) put(row, c, f.h);
    put(row, col2, right);
  };
  across(row1, f.tl, f.tr);
  for (int r = row1 + 1; r < row2; ++r) {
    put(r, col1, f.v);
    put(r, col2, f.v);
  }
  across(row2, f.bl, f.br);
}

void ShowPage(Services& sv) {
  sv.platform.present();
}

void ColorRect(Services& sv, int row1, int col1, int row2, int col2, int colour) {
  DisplayType(sv);
  Clipped c = Clip(row1, col1, row2, col2);
  for (int r = c.row1; r <= c.row2; ++r)
    for (int col = c.col1; col <= c.col2; ++col)
      sv.platform.page.at(r, col).attr = static_cast<uint8_t>(colour);
}

int RectCells(int row1, int col1, int row2, int col2) {
  int rows = (row2 - row1 + 1) & 0xFF;
  int cols = (col2 - col1 + 1) & 0xFF;
  return (rows * cols) & 0xFFFF;
}

void SaveRect(Services& sv, int row1, int col1, int row2, int col2, CellBuffer& buffer) {
  const int rows = std::max(0, row2 - row1 + 1), cols = std::max(0, col2 - col1 + 1);
  buffer.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), Cell{});
  size_t i = 0;
  for (int r = row1; r <= row2; ++r)
    for (int c = col1; c <= col2; ++c, ++i)
      if (r >= 1 && r <= kScreenRows && c >= 1 && c <= kScreenCols)
        buffer[i] = sv.platform.page.at(r, c);
}

void RestoreRect(Services& sv, int row1, int col1, int row2, int col2, const CellBuffer& buffer) {
  RestoreRectFrom(sv, row1, col1, row2, col2, col2 - col1 + 1, buffer, 0);
}

void RestoreRectFrom(Services& sv, int row1, int col1, int row2, int col2, int stride,
                     const CellBuffer& image, int position) {
  DisplayType(sv);
  for (int r = row1; r <= row2; ++r) {
    for (int c = col1; c <= col2; ++c) {
      long index = position + static_cast<long>(r - row1) * stride + (c - col1);
      if (r < 1 || r > kScreenRows || c < 1 || c > kScreenCols) continue;
      if (index < 0 || index >= static_cast<long>(image.size())) continue;
      sv.platform.page.at(r, c) = image[static_cast<size_t>(index)];
    }
  }
}

void ScrollRectUp(Services& sv, int row1, int col1, int row2, int col2, int lines, int) {
  DisplayType(sv);
  Clipped c = Clip(row1, col1, row2, col2);
  if (lines <= 0 || c.empty()) return;
  auto& page = sv.platform.page;
  for (int r = c.row1; r <= c.row2; ++r)
    for (int col = c.col1; col <= c.col2; ++col) {
      if (r + lines <= c.row2)
        page.at(r, col) = page.at(r + lines, col);
      else
        page.at(r, col).ch = ' ';
    }
}

void ScrollRectDown(Services& sv, int row1, int col1, int row2, int col2, int lines, int) {
  DisplayType(sv);
  Clipped c = Clip(row1, col1, row2, col2);
  if (lines <= 0 || c.empty()) return;
  auto& page = sv.platform.page;
  for (int r = c.row2; r >= c.row1; --r)
    for (int col = c.col1; col <= c.col2; ++col) {
      if (r - lines >= c.row1)
        page.at(r, col) = page.at(r - lines, col);
      else
        page.at(r, col).ch = ' ';
    }
}

void ScrollRectLeft(Services& sv, int row1, int col1, int row2, int col2, int cols, int) {
  DisplayType(sv);
  Clipped c = Clip(row1, col1, row2, col2);
  if (cols <= 0 || c.empty()) return;
  auto& page = sv.platform.page;
  for (int r = c.row1; r <= c.row2; ++r)
    for (int col = c.col1; col <= c.col2; ++col) {
      if (col + cols <= c.col2)
        page.at(r, col) = page.at(r, col + cols);
      else
        page.at(r, col).ch = ' ';
    }
}

void ScrollRectRight(Services& sv, int row1, int col1, int row2, int col2, int cols, int) {
  DisplayType(sv);
  Clipped c = Clip(row1, col1, row2, col2);
  if (cols <= 0 || c.empty()) return;
  auto& page = sv.platform.page;
  for (int r = c.row1; r <= c.row2; ++r)
    for (int col = c.col2; col >= c.col1; --col) {
      if (col - cols >= c.col1)
        page.at(r, col) = page.at(r, col - cols);
      else
        page.at(r, col).ch = ' ';
    }
}

void ClearPage(Services& sv, int colour) {
  for (auto& cell : sv.platform.page.cells) cell = Cell{' ', static_cast<uint8_t>(colour)};
  sv.platform.page.touchedRows = Page::kEveryRow;
}

}  // namespace quelp
