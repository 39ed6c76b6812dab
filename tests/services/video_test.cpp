/*
 * Writes through the video services and reads the characters and attributes back from the headless
 * platform's page. Rows and columns count from 1, and a fresh page holds spaces with attribute 7,
 * which many expectations use as the untouched background. For text, frames and scrolls, a colour
 * whose low eight bits are all set means that each cell keeps its attribute. Block printing starts
 * at the cursor, so those tests place it first. Where moves or stray writes must show, the page is
 * filled with varied cells and compared with a copy taken before the call. The last test follows
 * touchedRows, the bit mask of rows that writers have marked.
 */
#include "services/video.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/testing/headless_platform.h"
#include "services/cursor.h"
#include "support/screen_fixture.h"

namespace quelp {
namespace {

using quelp::testing::ScreenMatchesFixture;
using quelp::testing::ScreenRows;

// Each test gets a fresh platform, and with it a blank page. The platform is declared first
// because sv is built on it.
struct Screen : ::testing::Test {
  HeadlessPlatform platform;
  Services sv{platform};

  // Returns the live cell, not a copy, so a test can also set cells directly without going through
  // the services.
  Cell& cell(int row, int col) { return platform.page.at(row, col); }
  // Row `row`, columns col..col+n-1, as text.
  std::string text(int row, int col, int n) {
    std::string s;
    for (int c = col; c < col + n; ++c) s += static_cast<char>(cell(row, c).ch);
    return s;
  }
  std::vector<int> attrs(int row, int col, int n) {
    std::vector<int> a;
    for (int c = col; c < col + n; ++c) a.push_back(cell(row, c).attr);
    return a;
  }
  // Every cell gets a character and attribute of its own, so moves show.
  void fillDistinct() {
    // The characters are all letters, so a space left by blanking cannot be mistaken for old
    // contents. A step of 7 per row and 1 per column keeps neighbours different: row 1, column 1
    // gets 'A' + 8 = 'I' with attribute 17.
    for (int r = 1; r <= kScreenRows; ++r)
      for (int c = 1; c <= kScreenCols; ++c)
        cell(r, c) = Cell{static_cast<uint8_t>('A' + (r * 7 + c) % 26),
                          static_cast<uint8_t>((r * 16 + c) & 0x7F)};
  }
};

// Attribute arithmetic.

TEST(Attributes, MakeAttrAndSplitAttr) {
  // The foreground's low four bits stay in place, the background fills the next three, and the
  // foreground's 16 becomes the top bit. So 23 on 1 gives 7 + 16 + 128 = 151, and splitting undoes
  // it.
  struct Case {
    int fg, bg, attr;
  };
  const Case cases[] = {
      {14, 1, 30}, {31, 7, 255}, {16, 0, 128}, {7, 0, 7}, {0, 7, 112}, {15, 4, 79}, {23, 1, 151},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeAttr(c.fg, c.bg), c.attr) << c.fg << "," << c.bg;
    int fg = -1, bg = -1;
    SplitAttr(c.attr, fg, bg);
    EXPECT_EQ(fg, c.fg) << c.attr;
    EXPECT_EQ(bg, c.bg) << c.attr;
  }
  int fg, bg;
  SplitAttr(143, fg, bg);
  EXPECT_EQ(fg, 31);
  EXPECT_EQ(bg, 0);
}

TEST(Attributes, OnlyTheLowBitsOfEachPartCount) {
  // The foreground is cut to five bits and the background to three: 46 becomes 14 and 9 becomes 1,
  // the same as the 14 on 1 above.
  EXPECT_EQ(MakeAttr(32 + 14, 8 + 1), 30);
  EXPECT_EQ(MakeAttr(-1, -1), 255);
  // Going through every byte shows that splitting loses no bit, so an attribute can be taken apart
  // and rebuilt at will.
  for (int attr = 0; attr < 256; ++attr) {
    int fg, bg;
    SplitAttr(attr, fg, bg);
    EXPECT_EQ(MakeAttr(fg, bg), attr);
  }
}

// Display detection.

TEST(Display, TypeFollowsTheDisplayAndIsDetectedOnce) {
  for (bool colour : {true, false}) {
    HeadlessPlatform platform;
    platform.colour = colour;
    Services sv(platform);
    EXPECT_EQ(DisplayType(sv), colour ? DisplayKind::VgaColour : DisplayKind::VgaMonochrome);
    // The platform's answer changes after the first query, yet the services must go on giving the
    // kind they found then.
    platform.colour = !colour;
    EXPECT_EQ(DisplayType(sv), colour ? DisplayKind::VgaColour : DisplayKind::VgaMonochrome);
  }
}

TEST(Display, WritingDetectsTheDisplay) {
  HeadlessPlatform platform;
  platform.colour = false;
  Services sv(platform);
  PrintAt(sv, "x", 1, 1, 7);
  // DisplayType is first asked after this flip, so a monochrome answer can only come from a
  // detection made earlier.
  platform.colour = true;
  EXPECT_EQ(DisplayType(sv), DisplayKind::VgaMonochrome);
}

TEST(Display, VideoStateIs80By25) {
  HeadlessPlatform platform;
  Services sv(platform);
  int mode, page, pagebytes, rows, cols;
  GetVideoState(sv, mode, page, pagebytes, rows, cols);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(page, 0);
  // 80 columns by 25 rows at two bytes a cell is 4000 bytes; a page may take more room than that.
  EXPECT_GE(pagebytes, 4000);
  EXPECT_EQ(rows, 25);
  EXPECT_EQ(cols, 80);
}

// Text.

TEST_F(Screen, PrintAtWritesCharactersAndColour) {
  PrintAt(sv, "Hello", 3, 10, 0x1E);
  // The reads start one column before the text and end one after it, so a write that strays to
  // either side would show.
  EXPECT_EQ(text(3, 9, 7), " Hello ");
  EXPECT_EQ(attrs(3, 9, 7), (std::vector<int>{7, 30, 30, 30, 30, 30, 7}));
  EXPECT_EQ(platform.cursor, CursorState{});
}

TEST_F(Screen, ColourUsesOnlyTheLowByte) {
  PrintAt(sv, "ab", 1, 1, 0x11E);
  EXPECT_EQ(attrs(1, 1, 2), (std::vector<int>{30, 30}));
}

TEST_F(Screen, Colour255KeepsEachCellsAttribute) {
  // Four ways to ask for kept attributes, all with 255 in the low byte. Both ColorRect calls are
  // inside the loop so that each way starts from the same highlighted row.
  for (int colour : {255, -1, 0x1FF, MakeAttr(31, 7)}) {
    ColorRect(sv, 4, 1, 4, 80, 0x07);
    ColorRect(sv, 4, 3, 4, 4, 0x70);  // a highlighted block
    PrintAt(sv, "word", 4, 2, colour);
    EXPECT_EQ(text(4, 1, 6), " word ") << colour;
    EXPECT_EQ(attrs(4, 1, 6), (std::vector<int>{7, 7, 112, 112, 7, 7})) << colour;
  }
}

TEST_F(Screen, EmptyTextWritesNothing) {
  fillDistinct();
  const Page before = platform.page;
  PrintAt(sv, "", 5, 5, 0x1E);
  PrintAtCursor(sv, "", 0x1E);
  EXPECT_EQ(platform.page.cells, before.cells);
}

TEST_F(Screen, TextContinuesOnTheNextRowAndStopsAtTheLastCell) {
  // Columns 78 to 80 of row 2 take "abc" and the rest goes on at row 3, column 1. At the bottom
  // right there is no next row, so "z!" is dropped and does not come back at the top.
  PrintAt(sv, "abcdef", 2, 78, 0x1E);
  EXPECT_EQ(text(2, 78, 3), "abc");
  EXPECT_EQ(text(3, 1, 4), "def ");
  PrintAt(sv, "xyz!", 25, 79, 0x1E);
  EXPECT_EQ(text(25, 79, 2), "xy");
  EXPECT_EQ(text(1, 1, 2), "  ");
}

TEST_F(Screen, TextOffTheScreenIsClipped) {
  // The start counts as a place in one run of cells, even off the page: row 0, column 79 lies two
  // cells before row 1, column 1, so 'c' is the first character to land.
  PrintAt(sv, "abc", 0, 79, 0x1E);  // the last two cells of row 0 are off the page
  EXPECT_EQ(text(1, 1, 2), "c ");
  PrintAt(sv, "abc", 26, 1, 0x1E);
  PrintAt(sv, "abc", -3, 1, 0x1E);
  EXPECT_EQ(ScreenRows(platform, 25, 25), std::string(80, ' '));
}

// Runs are written several cells at a time: every length of text and of
// padding around those steps, at the start of a row and where the page ends,
// writes exactly the cells it names and no other.
TEST_F(Screen, PaddedRunsOfEveryLengthWriteTheirCellsAndNoOthers) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  // From row 6, column 3 the longest run stays inside its row. From row 25, column 62 only 19
  // cells are left, so width 20 runs one cell past the end of the page.
  for (const auto& [row, col] : {std::pair{6, 3}, std::pair{25, 62}}) {
    for (int width = 0; width <= 20; ++width) {
      for (int length = 0; length <= 20; ++length) {
        fillDistinct();
        Page want = platform.page;
        // The expected page is built cell by cell from the old one. Width decides how many cells
        // change: longer text is cut there, and shorter text is followed by spaces in the same
        // colour.
        for (int i = 0; i < width && col + i <= kScreenCols; ++i)
          want.at(row, col + i) = Cell{static_cast<uint8_t>(i < length ? letters[i] : ' '), 0x1E};
        PrintPadded(sv, std::string_view(letters).substr(0, length), width, row, col, 0x1E);
        ASSERT_EQ(platform.page.cells, want.cells)
            << "row " << row << " width " << width << " length " << length;
      }
    }
  }
}

TEST_F(Screen, PrintAtCursorWritesAtTheCursorWithoutMovingIt) {
  SetCursorPos(sv, 7, 20);
  PrintAtCursor(sv, "here", 0x4F);
  EXPECT_EQ(text(7, 20, 4), "here");
  EXPECT_EQ(cell(7, 20).attr, 0x4F);
  EXPECT_EQ(CursorRow(sv), 7);
  EXPECT_EQ(CursorCol(sv), 20);
}

TEST_F(Screen, ColumnGoesDownAndStopsAtTheLastRow) {
  PrintColumn(sv, '\xB3', 3, 23, 80, 0x1E);
  for (int r = 23; r <= 25; ++r) EXPECT_EQ(cell(r, 80), (Cell{0xB3, 0x1E})) << r;
  // Keeps a copy of an untouched cell, used both for the row above the column and for the calls
  // that must write nothing.
  const Cell blank = cell(5, 5);
  EXPECT_EQ(cell(22, 80), blank);
  cell(1, 1).attr = 0x1F;
  cell(2, 1).attr = 0x4F;
  PrintColumn(sv, '#', 2, 1, 1, 255);  // the colours stay
  EXPECT_EQ(cell(1, 1), (Cell{'#', 0x1F}));
  EXPECT_EQ(cell(2, 1), (Cell{'#', 0x4F}));
  PrintColumn(sv, '#', 2, 0, 81, 7);  // off the page: nothing
  PrintColumn(sv, '#', 0, 5, 5, 7);
  EXPECT_EQ(cell(5, 5), blank);
}

TEST_F(Screen, CharactersAreCp437Bytes) {
  // ScreenRows gives UTF-8, in which each of these four glyphs takes three bytes, hence the 12 in
  // substr.
  PrintAt(sv, "\xC9\xCD\xBB\x10", 1, 1, 7);
  EXPECT_EQ(ScreenRows(platform, 1, 1).substr(0, 12), "╔═╗►");
}

// Text windows.

TEST_F(Screen, TextBlockShowsColumnsOfEachLine) {
  const std::vector<std::string> lines = {"abcdef", "ab", "", "abcdefghij"};
  ColorRect(sv, 1, 1, 25, 80, 0x07);
  SetCursorPos(sv, 6, 16);
  // Four lines, from column 3, four columns wide. A line that ends before column 3 still writes
  // four coloured spaces, so whatever stood there before is covered.
  PrintTextBlock(sv, lines.data(), 4, 3, 4, 0x1E);
  EXPECT_EQ(text(6, 15, 6), " cdef ");
  EXPECT_EQ(text(7, 15, 6), "      ");
  EXPECT_EQ(text(8, 15, 6), "      ");
  EXPECT_EQ(text(9, 15, 6), " cdef ");
  EXPECT_EQ(attrs(7, 15, 6), (std::vector<int>{7, 30, 30, 30, 30, 7}));
  EXPECT_EQ(text(10, 16, 4), "    ");
  EXPECT_EQ(cell(10, 16).attr, 7);
  EXPECT_EQ(CursorRow(sv), 6);
  EXPECT_EQ(CursorCol(sv), 16);
}

TEST_F(Screen, TextBlockWithColour255KeepsHighlight) {
  const std::vector<std::string> lines = {"new text"};
  PrintAt(sv, "old text", 2, 1, 0x07);
  ColorRect(sv, 2, 1, 2, 3, 0x70);
  SetCursorPos(sv, 2, 1);
  PrintTextBlock(sv, lines.data(), 1, 1, 10, -1);
  EXPECT_EQ(text(2, 1, 10), "new text  ");
  // The highlight belongs to the screen cells and not to the text, so columns 1 to 3 stay 112
  // under the new letters.
  EXPECT_EQ(attrs(2, 1, 5), (std::vector<int>{112, 112, 112, 7, 7}));
}

TEST_F(Screen, TextBlockEndsAtTheScreenEdges) {
  const std::vector<std::string> lines = {"abcdef", "ghijkl", "mnopqr"};
  // Only four of the six columns fit from column 77. Unlike PrintAt, a block cuts each line at the
  // right edge, and its next line starts under the first one.
  SetCursorPos(sv, 24, 77);
  PrintTextBlock(sv, lines.data(), 3, 1, 6, 0x1E);
  EXPECT_EQ(text(24, 77, 4), "abcd");
  EXPECT_EQ(text(25, 77, 4), "ghij");
  EXPECT_EQ(text(25, 1, 2), "  ");  // not wrapped onto the next row
  EXPECT_EQ(cell(25, 1).attr, 7);
  EXPECT_EQ(text(1, 1, 6), "      ");  // the third row is off the page
}

TEST_F(Screen, BufferBlockReadsFixedRecords) {
  const std::string records = "abcdefXYZxyz";
  SetCursorPos(sv, 3, 5);
  // Records are 6 bytes with no separator. From column 2 there are five characters left, so a
  // width of 7 adds two spaces and must not read on into the next record.
  PrintBufferBlock(sv, records.data(), 6, 2, 2, 7, 0x70);
  EXPECT_EQ(text(3, 5, 7), "bcdef  ");
  EXPECT_EQ(text(4, 5, 7), "YZxyz  ");
  EXPECT_EQ(attrs(4, 5, 7), std::vector<int>(7, 0x70));
  SetCursorPos(sv, 10, 1);
  // Column 7 lies past the end of a 6-byte record, so the whole width is spaces.
  PrintBufferBlock(sv, records.data(), 6, 1, 7, 3, 0x70);
  EXPECT_EQ(text(10, 1, 3), "   ");
}

TEST_F(Screen, HelpPageSizedBufferBlock) {
  std::string records;
  for (int k = 0; k < 10; ++k) records += std::string(57, static_cast<char>('0' + k));
  ColorRect(sv, 1, 1, 25, 80, 0x1E);
  // Ten rows of 57 columns from row 7, column 12 end at row 16, column 68. That is why columns 11
  // and 69 are checked for the old colour and row 17 for spaces.
  SetCursorPos(sv, 7, 12);
  PrintBufferBlock(sv, records.data(), 57, 10, 1, 57, 112);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(text(7 + k, 12, 57), std::string(57, static_cast<char>('0' + k)));
    EXPECT_EQ(cell(7 + k, 11).attr, 0x1E);
    EXPECT_EQ(cell(7 + k, 12).attr, 112);
    EXPECT_EQ(cell(7 + k, 69).attr, 0x1E);
  }
  EXPECT_EQ(text(17, 12, 3), "   ");
}

// Frames.

TEST_F(Screen, FramesOfEveryStyle) {
  // Dots fill the page first, so the comparison with the fixture also shows which cells inside and
  // around the frames were left alone.
  for (int r = 1; r <= 25; ++r) PrintAt(sv, std::string(80, '.'), r, 1, 7);
  DrawBox(sv, 2, 2, 5, 9, 1, 7);
  DrawBox(sv, 2, 12, 5, 19, 2, 7);
  DrawBox(sv, 2, 22, 5, 29, 3, 7);
  DrawBox(sv, 2, 32, 5, 39, 4, 7);
  DrawBox(sv, 2, 42, 5, 49, '*', 7);
  DrawBox(sv, 2, 52, 5, 59, 0x100 + '#', 7);
  DrawBox(sv, 8, 2, 10, 4, 2, 7);     // three by three, the middle untouched
  DrawBox(sv, 20, 75, 30, 90, 1, 7);  // runs off the bottom right corner
  EXPECT_TRUE(ScreenMatchesFixture(platform, "video_frames"));
}

TEST_F(Screen, FrameColourTouchesOnlyTheFrame) {
  ColorRect(sv, 1, 1, 25, 80, 0x07);
  DrawBox(sv, 2, 2, 4, 6, 1, 0x1E);
  EXPECT_EQ(attrs(2, 1, 7), (std::vector<int>{7, 30, 30, 30, 30, 30, 7}));
  // In a middle row only columns 2 and 6 belong to the frame; the three cells between them keep 7.
  EXPECT_EQ(attrs(3, 1, 7), (std::vector<int>{7, 30, 7, 7, 7, 30, 7}));
  ColorRect(sv, 2, 2, 4, 6, 0x4F);
  DrawBox(sv, 2, 2, 4, 6, 2, -1);
  EXPECT_EQ(text(2, 2, 5), "\xC9\xCD\xCD\xCD\xBB");
  EXPECT_EQ(attrs(2, 2, 5), std::vector<int>(5, 0x4F));
}

// Colour rectangles and cell counts.

TEST_F(Screen, ColorRectSetsAttributesAndKeepsCharacters) {
  PrintAt(sv, "abcd", 3, 3, 0x07);
  // Here 255 has no special meaning: it is stored as an attribute like any other, unlike in the
  // calls that write text.
  ColorRect(sv, 3, 4, 4, 5, 255);
  EXPECT_EQ(text(3, 3, 4), "abcd");
  EXPECT_EQ(attrs(3, 3, 4), (std::vector<int>{7, 255, 255, 7}));
  EXPECT_EQ(attrs(4, 3, 4), (std::vector<int>{7, 255, 255, 7}));
  EXPECT_EQ(cell(5, 4).attr, 7);
}

TEST_F(Screen, ClearPageBlanksEveryCellAndLeavesTheCursor) {
  // Columns 76 to 80 are the last five cells of the page, so a clear that stopped short would
  // leave letters behind.
  PrintAt(sv, "Hello", 25, 76, 0x1E);
  ClearPage(sv, 0x17);
  for (const Cell& cell : platform.page.cells) {
    EXPECT_EQ(cell.ch, ' ');
    EXPECT_EQ(cell.attr, 0x17);
  }
  EXPECT_EQ(platform.cursor, CursorState{});
}

TEST_F(Screen, ColorRectClipsToTheScreen) {
  ColorRect(sv, 24, 79, 30, 90, 0x70);
  // Only the corner at row 1, column 1 is on the screen, so a single cell is coloured.
  ColorRect(sv, -5, -5, 1, 1, 0x70);
  EXPECT_EQ(attrs(25, 78, 3), (std::vector<int>{7, 112, 112}));
  EXPECT_EQ(attrs(24, 78, 3), (std::vector<int>{7, 112, 112}));
  EXPECT_EQ(attrs(1, 1, 2), (std::vector<int>{112, 7}));
}

TEST(Rects, CellCountIsRowsTimesColumnsOfEightBits) {
  EXPECT_EQ(RectCells(1, 1, 25, 80), 2000);
  EXPECT_EQ(RectCells(6, 16, 15, 65), 500);
  EXPECT_EQ(RectCells(3, 3, 3, 3), 1);
  // The row count is cut to eight bits before the multiplication: 300 becomes 44. The product is
  // not cut, as the 2000 for a full page shows.
  EXPECT_EQ(RectCells(1, 1, 300, 1), 44);
}

TEST_F(Screen, SaveAndRestoreRectangle) {
  fillDistinct();
  const Page before = platform.page;
  CellBuffer saved;
  SaveRect(sv, 6, 16, 15, 65, saved);
  ASSERT_EQ(saved.size(), static_cast<size_t>(RectCells(6, 16, 15, 65)));
  EXPECT_EQ(saved[0], before.at(6, 16));
  EXPECT_EQ(saved[50], before.at(7, 16));  // packed, 50 cells a row
  EXPECT_EQ(saved.back(), before.at(15, 65));
  ColorRect(sv, 1, 1, 25, 80, 0x70);
  for (int r = 1; r <= 25; ++r) PrintAt(sv, std::string(80, ' '), r, 1, 0x70);
  // The buffer holds bare cells, row after row, so the restore must be given the same bounds as
  // the save; other bounds would lay the cells out differently.
  RestoreRect(sv, 6, 16, 15, 65, saved);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      const bool inside = r >= 6 && r <= 15 && c >= 16 && c <= 65;
      EXPECT_EQ(cell(r, c), inside ? before.at(r, c) : (Cell{' ', 0x70})) << r << "," << c;
    }
}

TEST_F(Screen, RestoreFromALargerImageWithAStride) {
  // An image of 5 rows of 10 cells; cell k holds the character '!' + k and attribute k.
  CellBuffer image;
  for (int k = 0; k < 50; ++k)
    image.push_back(Cell{static_cast<uint8_t>('!' + k), static_cast<uint8_t>(k)});
  // Rows 2-3, columns 4-6 come from image row 1, column 2 onward.
  RestoreRectFrom(sv, 2, 4, 3, 6, 10, image, 1 * 10 + 2);
  // The first screen row starts at image cell 12, '!' + 12 = '-'. The second starts one stride of
  // 10 later, at cell 22, which is '7'.
  EXPECT_EQ(text(2, 3, 5), std::string(" ") + "-./" + " ");
  EXPECT_EQ(text(3, 3, 5), std::string(" ") + "789" + " ");
  EXPECT_EQ(attrs(3, 4, 3), (std::vector<int>{22, 23, 24}));
  EXPECT_EQ(text(1, 4, 3), "   ");
  EXPECT_EQ(text(4, 4, 3), "   ");
}

TEST_F(Screen, RectanglesOffTheScreenAreClipped) {
  fillDistinct();
  CellBuffer saved;
  // Only four of these nine cells are on the screen, but the buffer still keeps a place for each.
  // Row 25, column 80 is therefore at index 1 * 3 + 1 = 4, and a restore with the same bounds puts
  // it back in the right spot.
  SaveRect(sv, 24, 79, 26, 81, saved);
  ASSERT_EQ(saved.size(), 9u);
  EXPECT_EQ(saved[0], cell(24, 79));
  EXPECT_EQ(saved[4], cell(25, 80));
  const Cell marker{'#', 0x4F};
  CellBuffer fill(9, marker);
  RestoreRect(sv, 24, 79, 26, 81, fill);
  EXPECT_EQ(cell(24, 79), marker);
  EXPECT_EQ(cell(25, 80), marker);
  EXPECT_NE(cell(1, 1), marker);
  // Two cells are enough for row 1 only; row 2, column 1 would need index 2.
  CellBuffer tooSmall(2, marker);
  RestoreRect(sv, 1, 1, 2, 2, tooSmall);  // cells past the buffer are left alone
  EXPECT_EQ(cell(1, 2), marker);
  EXPECT_NE(cell(2, 1), marker);
}

// Scrolling.

struct ScrollCase {
  const char* name;
  // The four scroll functions share this parameter list, so one test body can run them all.
  void (*scroll)(Services&, int, int, int, int, int, int);
  int by;
  // Where each cell of the 4x4 rectangle at rows 5-8, columns 11-14 comes
  // from: the source cell's (row, col) offset, or blank.
  int dr, dc;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a failing case by its
// name, not as raw bytes.
void PrintTo(const ScrollCase& c, std::ostream* os) {
  *os << c.name;
}

// Screen already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Scroll : public Screen, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(Scroll, MovesTheRectangleAndBlanksWhatIsLeft) {
  const ScrollCase& c = GetParam();
  fillDistinct();
  const Page before = platform.page;
  // A call through a function pointer cannot use a default argument, so the colour is passed here;
  // -1 keeps the attributes.
  c.scroll(sv, 5, 11, 8, 14, c.by, -1);
  for (int r = 1; r <= 25; ++r)
    for (int col = 1; col <= 80; ++col) {
      const bool inside = r >= 5 && r <= 8 && col >= 11 && col <= 14;
      // Starts from the cell's own old contents. That is the answer outside the rectangle, and for
      // a blanked cell it supplies the attribute that must stay.
      Cell want = before.at(r, col);
      if (inside) {
        const int sr = r + c.dr, sc = col + c.dc;
        // A source outside the rectangle means nothing moves in: for UpTwo, row 7 would take row
        // 9, so it is blanked and must not show the text below the rectangle.
        if (sr >= 5 && sr <= 8 && sc >= 11 && sc <= 14) {
          want = before.at(sr, sc);
        } else {
          want.ch = ' ';  // blanked, the attribute stays
        }
      }
      EXPECT_EQ(cell(r, col), want) << r << "," << col;
    }
}

// The offsets point against the motion: scrolling up by one fills row 5 from row 6, so dr is 1,
// and scrolling right by one fills column 12 from column 11, so dc is -1. An amount of zero
// changes nothing, and one equal to or above the size of 4 blanks the whole rectangle.
const ScrollCase kScrollCases[] = {
    {"UpOne", ScrollRectUp, 1, 1, 0},
    {"UpTwo", ScrollRectUp, 2, 2, 0},
    {"UpZero", ScrollRectUp, 0, 0, 0},
    {"UpFullHeight", ScrollRectUp, 4, 4, 0},
    {"UpBeyondHeight", ScrollRectUp, 9, 9, 0},
    {"DownOne", ScrollRectDown, 1, -1, 0},
    {"DownZero", ScrollRectDown, 0, 0, 0},
    {"DownFullHeight", ScrollRectDown, 4, -4, 0},
    {"LeftOne", ScrollRectLeft, 1, 0, 1},
    {"LeftThree", ScrollRectLeft, 3, 0, 3},
    {"LeftZero", ScrollRectLeft, 0, 0, 0},
    {"LeftFullWidth", ScrollRectLeft, 4, 0, 4},
    {"RightOne", ScrollRectRight, 1, 0, -1},
    {"RightZero", ScrollRectRight, 0, 0, 0},
    {"RightFullWidth", ScrollRectRight, 4, 0, -4},
};

// The name becomes part of the test's name, so names in the table must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Video, Scroll, ::testing::ValuesIn(kScrollCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Screen, EditorWindowScrollsUpByItsHeight) {
  fillDistinct();
  const Page before = platform.page;
  // Rows 6 to 15 are ten rows, so scrolling by 10 leaves no old line inside, and row 16 must not
  // be pulled up.
  ScrollRectUp(sv, 6, 16, 15, 65, 10, -1);
  for (int r = 6; r <= 15; ++r) {
    EXPECT_EQ(text(r, 16, 50), std::string(50, ' ')) << r;
    EXPECT_EQ(cell(r, 16).attr, before.at(r, 16).attr);
  }
  EXPECT_EQ(cell(16, 16), before.at(16, 16));
  EXPECT_EQ(cell(6, 15), before.at(6, 15));
}

TEST_F(Screen, ScrollingARectangleOffTheScreenStaysOnTheScreen) {
  fillDistinct();
  const Page before = platform.page;
  // The rectangle is cut to rows 24-25 and columns 79-80 before anything moves, so row 25 is the
  // bottom line and gets blanked.
  ScrollRectUp(sv, 24, 79, 30, 90, 1, -1);
  EXPECT_EQ(cell(24, 79), before.at(25, 79));
  EXPECT_EQ(cell(25, 80).ch, ' ');
  // Only row 1, columns 78 to 80, is left after clipping; the left edge is on the screen, so
  // column 78 is the one that goes blank.
  ScrollRectRight(sv, -3, 78, 1, 85, 1, -1);
  EXPECT_EQ(cell(1, 79), before.at(1, 78));
  EXPECT_EQ(cell(1, 78).ch, ' ');
  EXPECT_EQ(cell(1, 77), before.at(1, 77));
}

}  // namespace
}  // namespace quelp

namespace quelp {
namespace {

// Every writer marks the rows it wrote, and only those, so that the
// terminal platform compares only them with what the terminal shows.
TEST_F(Screen, WritersMarkTheRowsTheyWrite) {
  const std::string lines[] = {"one", "two", "three"};
  // Six cells are the two rows of three columns that the restore case below asks for.
  const CellBuffer image(6, Cell{'x', 0x1E});
  struct Case {
    const char* what;
    std::function<void(Services&)> write;
    std::vector<int> rows;
  } cases[] = {
      {"one character", [](Services& s) { PrintAt(s, "x", 3, 80, 7); }, {3}},
      {"a run into the next row", [](Services& s) { PrintAt(s, "abcd", 3, 79, 7); }, {3, 4}},
      {"a run clipped at the end", [](Services& s) { PrintAt(s, "abcd", 25, 79, 7); }, {25}},
      {"a padded row", [](Services& s) { PrintPadded(s, "ab", 10, 7, 5, 7); }, {7}},
      {"a column", [](Services& s) { PrintColumn(s, '|', 3, 14, 2, 7); }, {14, 15, 16}},
      {"a colour", [](Services& s) { ColorRect(s, 2, 1, 3, 80, 0x70); }, {2, 3}},
      {"a restore", [&](Services& s) { RestoreRect(s, 9, 1, 10, 3, image); }, {9, 10}},
      {"a scroll", [](Services& s) { ScrollRectUp(s, 5, 1, 6, 80, 1); }, {5, 6}},
      {"a box", [](Services& s) { DrawBox(s, 11, 1, 13, 5, 1, 7); }, {11, 12, 13}},
      {"a text block",
       [&](Services& s) {
         SetCursorPos(s, 20, 1);
         PrintTextBlock(s, lines, 3, 1, 10, 7);
       },
       {20, 21, 22}},
      {"the whole page", [](Services& s) { ClearPage(s, 7); }, {}},
  };
  for (const Case& c : cases) {
    // Marks add up until someone clears them, so each case starts from zero.
    platform.page.touchedRows = 0;
    c.write(sv);
    uint32_t want = 0;
    // Row r is bit r - 1: rows 2 and 3 give binary 110. An empty list stands for the whole page.
    for (int r : c.rows) want |= 1u << (r - 1);
    if (c.rows.empty()) want = Page::kEveryRow;
    EXPECT_EQ(platform.page.touchedRows, want) << c.what;
  }
  // Cells written again as they are mark nothing (a run long enough to be
  // written eight cells at a time, a single cell, a column); one changed
  // cell anywhere in a run, or a changed colour alone, marks its row.
  auto writeAll = [&](const char* text, int colour, char bar) {
    // The three writes cover rows 8, 9 and 10 to 11, so the marks tell which of them found a
    // change.
    PrintPadded(sv, text, 30, 8, 1, colour);
    PrintAt(sv, "+", 9, 5, colour);
    PrintColumn(sv, bar, 2, 10, 7, colour);
  };
  writeAll("the same text, long enough", 0x1E, '|');
  platform.page.touchedRows = 0;
  writeAll("the same text, long enough", 0x1E, '|');
  // With 255 the cell keeps its 0x1E and the character is the same, so this too leaves the cell as
  // it was.
  PrintAt(sv, "+", 9, 5, 255);
  EXPECT_EQ(platform.page.touchedRows, 0u);
  writeAll("the same text, long en0ugh", 0x1E, '|');
  // One letter differs, 'o' against '0', so row 8 alone is marked, as bit 7.
  EXPECT_EQ(platform.page.touchedRows, 1u << 7);
  platform.page.touchedRows = 0;
  writeAll("the same text, long en0ugh", 0x1F, '|');
  EXPECT_EQ(platform.page.touchedRows, 1u << 7 | 1u << 8 | 1u << 9 | 1u << 10);
  platform.page.touchedRows = 0;
  writeAll("the same text, long en0ugh", 0x1F, '!');
  PrintAt(sv, "-", 9, 5, 255);
  // The text in row 8 is unchanged, so bit 7 is missing. The new bar marks rows 10 and 11, and the
  // '-' marks row 9.
  EXPECT_EQ(platform.page.touchedRows, 1u << 8 | 1u << 9 | 1u << 10);
  // A page assigned in whole is new in every row.
  platform.page.touchedRows = 0;
  // The copy has the same cells as the page it replaces, yet every row is marked: assigning a page
  // does not depend on what differs.
  platform.page = Page(platform.page);
  EXPECT_EQ(platform.page.touchedRows, Page::kEveryRow);
}

}  // namespace
}  // namespace quelp
