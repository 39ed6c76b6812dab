// Direct screen output: text, text windows, frames, colour rectangles,
// saved rectangles and scrolling, straight into the page. None of these
// moves the cursor. Rows and columns are 1-based. In the text-writing
// operations colour 255 (or -1) keeps each cell's attribute.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "services/services.h"

namespace quelp {

// The display found, detected at the first call: VgaColour on a colour
// display, VgaMonochrome on any other.
DisplayKind DisplayType(Services& sv);
void GetVideoState(Services& sv, int& mode, int& page, int& pagebytes, int& rows, int& cols);

int MakeAttr(int fg, int bg);
void SplitAttr(int attr, int& fg, int& bg);

void PrintAt(Services& sv, std::string_view text, int row, int col, int colour);
// PrintAt of `text` cut or blank-padded to `width` cells.
void PrintPadded(Services& sv, std::string_view text, int width, int row, int col, int colour);
void PrintAtCursor(Services& sv, const std::string& text, int colour);
// `ch` in `count` cells down from (row, col), each in `colour` (255: each
// cell keeps its own), clipped to the page.
void PrintColumn(Services& sv, char ch, int count, int row, int col, int colour);
// `count` rows of a text window at the cursor: characters startcol ..
// startcol + width - 1 of each line, blank-padded.
void PrintTextBlock(Services& sv, const std::string* first, int count, int startcol, int width,
                    int colour);
// The same from fixed-length records of `stride` bytes.
void PrintBufferBlock(Services& sv, const char* buffer, int stride, int count, int startcol,
                      int width, int colour);
void DrawBox(Services& sv, int row1, int col1, int row2, int col2, int style, int colour);
void ColorRect(Services& sv, int row1, int col1, int row2, int col2, int colour);
// Shows the page now, as a wait for a key would (the terminal is sent only
// the cells that changed).
void ShowPage(Services& sv);
// Every cell of the page a blank in `colour`.
void ClearPage(Services& sv, int colour);

using CellBuffer = std::vector<Cell>;
int RectCells(int row1, int col1, int row2, int col2);
void SaveRect(Services& sv, int row1, int col1, int row2, int col2, CellBuffer& buffer);
void RestoreRect(Services& sv, int row1, int col1, int row2, int col2, const CellBuffer& buffer);
// Copies into the rectangle from a larger image whose rows are `stride`
// cells long; `position` is the image index of the cell for (row1, col1).
void RestoreRectFrom(Services& sv, int row1, int col1, int row2, int col2, int stride,
                     const CellBuffer& image, int position);

void ScrollRectUp(Services& sv, int row1, int col1, int row2, int col2, int lines, int page = -1);
void ScrollRectDown(Services& sv, int row1, int col1, int row2, int col2, int lines, int page = -1);
void ScrollRectLeft(Services& sv, int row1, int col1, int row2, int col2, int cols, int page = -1);
void ScrollRectRight(Services& sv, int row1, int col1, int row2, int col2, int cols, int page = -1);

}  // namespace quelp
