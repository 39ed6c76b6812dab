/*
 * Opens the editor on an in-memory screen page and checks what it leaves there: frame, ruler,
 * colours, scroll bars, size limits and the cells a shrinking window uncovers. The tests set
 * colours, margin and text on the fixture before opening, because set-up works the window out from
 * them, then press keys or call EditText again and read the page. In the default geometry the
 * frame runs along rows 6 and 17 and columns 16 and 67, which leaves rows 7 to 16 and columns 17
 * to 66 for text.
 */
#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "services/video.h"
#include "support/screen_fixture.h"

namespace quelp::testing {
namespace {

TEST(Window, EmptyFramedWindowOfTheProgram) {
  EditorFixture f;
  f.Open();
  EXPECT_TRUE(ScreenMatchesFixture(f.platform, "editor_empty_window"));
  // Cursor at the first text cell, visible, in the insert shape.
  EXPECT_EQ(f.platform.cursor.row, 7);
  EXPECT_EQ(f.platform.cursor.col, 17);
  EXPECT_TRUE(f.platform.cursor.visible);
  EXPECT_EQ(f.platform.cursor.first, 6);
  EXPECT_EQ(f.platform.cursor.last, 12);
}

TEST(Window, FrameAttributes) {
  EditorFixture f;
  f.Open();
  // The attribute array counts from 0 while screen columns count from 1, so column c is read at c
  // - 1 and the corner in column 16 is top[15].
  auto top = f.platform.rowAttributes(6);
  EXPECT_EQ(top[15], 0x1F);  // corner in FrameColour
  for (int c = 17; c <= 66; ++c) EXPECT_EQ(top[c - 1], 112) << c;
  EXPECT_EQ(top[66], 0x1F);
  auto text = f.platform.rowAttributes(7);
  EXPECT_EQ(text[15], 0x1F);
  for (int c = 17; c <= 66; ++c) EXPECT_EQ(text[c - 1], 0x17) << c;
  EXPECT_EQ(text[66], 112);
  auto bottom = f.platform.rowAttributes(17);
  EXPECT_EQ(bottom[15], 0x1F);
  // The bottom border starts with the cursor indicator: four cells for the line number, a
  // separator in column 21 and three cells for the column number. The horizontal scroll bar takes
  // the rest.
  for (int c = 17; c <= 20; ++c) EXPECT_EQ(bottom[c - 1], 63) << c;
  EXPECT_EQ(bottom[20], 48);
  for (int c = 22; c <= 24; ++c) EXPECT_EQ(bottom[c - 1], 63) << c;
  for (int c = 25; c <= 66; ++c) EXPECT_EQ(bottom[c - 1], 112) << c;
  EXPECT_EQ(bottom[66], 0x1F);
}

TEST(Window, ColoursFollowTheTextColour) {
  // The frame is the text colour with bit 8 set: 0x17 gives 0x1F, and 0x1F stays as it is. Marked
  // text uses 112 (0x70), except on 0x70 text, where it would not show and 7 is used.
  struct Case {
    int16_t text;
    int frame, mark;
  } cases[] = {{0x17, 0x1F, 112}, {0x70, 0x78, 7}, {0x1F, 0x1F, 112}, {7, 15, 112}};
  for (const auto& c : cases) {
    EditorFixture f;
    f.st.TextColour = c.text;
    f.Open();
    EXPECT_EQ(f.ed.FrameColour, c.frame) << c.text;
    EXPECT_EQ(f.ed.MarkAttribute, c.mark) << c.text;
  }
}

TEST(Window, RulerMarksFollowTheWrapColumn) {
  EditorFixture f;
  f.Open();
  auto row = f.platform.page;
  // Text column 1 is screen column 17, so the wrap margin of 45 is marked at 17 + 44 = 61.
  EXPECT_EQ(row.at(6, 17).ch, 16);
  EXPECT_EQ(row.at(6, 61).ch, 17);
  const uint8_t start[] = {16,  194, 194, 194, 197, 194, 194, 194,
                           194, '1', 194, 194, 194, 194, 197};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(row.at(6, 17 + i).ch, start[i]) << i;
  EditorFixture g;
  // With wrap off both marks give way to the plain ruler, which has 197 at column 45 because that
  // is a fifth column but not a tenth.
  g.st.WrapColumn = 0;
  g.Open();
  EXPECT_EQ(g.platform.page.at(6, 17).ch, 194);
  EXPECT_EQ(g.platform.page.at(6, 61).ch, 197);
}

TEST(Window, GeometryClamps) {
  // A frame at row 20 leaves rows 21 to 24 for text on a 25-row screen, hence 4; at column 40 it
  // leaves columns 41 to 79, hence 39, or 41 without borders. Requests below 3 rows or 11 columns
  // are raised to those minimums.
  struct Case {
    int row, col;
    int16_t rows, cols;
    int wantRows, wantCols;
    bool framed;
  } cases[] = {
      {20, 16, 10, 50, 4, 50, true}, {20, 16, 2, 50, 3, 50, true},   {6, 16, 10, 5, 10, 11, true},
      {6, 40, 10, 50, 10, 39, true}, {6, 40, 10, 50, 10, 41, false},
  };
  for (const auto& c : cases) {
    EditorFixture f;
    f.st.WindowRows = c.rows;
    f.st.WindowColumns = c.cols;
    f.st.Framed = c.framed ? kTrue : kFalse;
    // The cursor position on entry becomes the window's top left corner, so it must be set before
    // the SetUp call.
    SetCursorPos(f.sv, c.row, c.col);
    f.action = EditorAction::SetUp;
    EditText(f.ed, f.lines, f.key, f.action, f.st);
    EXPECT_EQ(f.st.WindowRows, c.wantRows) << c.row << "," << c.col;
    EXPECT_EQ(f.st.WindowColumns, c.wantCols) << c.row << "," << c.col;
    EXPECT_EQ(f.st.ScreenRow, c.row + (c.framed ? 1 : 0));
  }
}

TEST(Window, UnframedWindowIsTheBareTextArea) {
  EditorFixture f;
  f.st.Framed = kFalse;
  f.lines = TextOf({"first line"});
  f.Open();
  EXPECT_EQ(f.st.ScreenRow, 6);
  EXPECT_EQ(f.st.ScreenColumn, 16);
  EXPECT_EQ(f.RowText(6, 16, 10), "first line");
  EXPECT_EQ(f.platform.page.at(5, 15).ch, ' ');
  // Ten text rows from row 6 end at row 15, so row 16 must be untouched.
  EXPECT_EQ(f.platform.page.at(16, 16).ch, ' ');
}

TEST(Window, VerticalThumb) {
  struct Case {
    int lastLine, cursorLine, wantRow;
  } cases[] = {{8, 1, 8}, {8, 8, 8}, {15, 15, 15}, {15, 1, 8}, {15, 8, 11}};
  for (const auto& c : cases) {
    EditorFixture f;
    f.st.WrapColumn = 0;
    std::vector<std::string> text(static_cast<size_t>(c.lastLine), "x");
    f.lines = TextOf(text);
    f.Open();
    f.Press(Repeat(c.cursorLine - 1, "<Down>"));
    // Stays 0 when no thumb is found and turns to -1 at a second one, so a stale thumb left behind
    // fails the test too.
    int found = 0;
    for (int r = 7; r <= 16; ++r)
      if (f.platform.page.at(r, 67).ch == 8) found = found ? -1 : r;
    EXPECT_EQ(found, c.wantRow) << c.lastLine << " " << c.cursorLine;
  }
}

TEST(Window, TheThumbFollowsTheTextWhenTheCursorLineStays) {
  // Twelve lines, cursor on line 5: (5 * 7) / 12 = 2, the thumb at row 10.
  // Ctrl-Y leaves eleven lines and the cursor on line 5: (5 * 7) / 11 = 3.
  EditorFixture f;
  f.st.WrapColumn = 0;
  f.lines = TextOf(std::vector<std::string>(12, "x"));
  f.Open();
  f.Press(Repeat(4, "<Down>"));
  EXPECT_EQ(f.platform.page.at(10, 67).ch, 8);
  f.Press("<C-y>");
  ASSERT_EQ(f.st.LastLine, 11);
  ASSERT_EQ(f.st.CursorLine, 5);
  EXPECT_EQ(f.platform.page.at(10, 67).ch, 176);
  EXPECT_EQ(f.platform.page.at(11, 67).ch, 8);
}

TEST(Window, LongerLastLineMovesTheThumbToTheBottom) {
  // LastLine 20 with the cursor on line 20 puts the thumb above the down arrow.
  EditorFixture f;
  f.st.WrapColumn = 0;
  std::vector<std::string> text(20, "x");
  f.lines = TextOf(text, 20);
  f.Open();
  f.Press("<C-PgDn>");
  EXPECT_EQ(f.st.CursorLine, 20);
  EXPECT_EQ(f.platform.page.at(15, 67).ch, 8);
  EXPECT_EQ(f.platform.page.at(16, 67).ch, 25);
}

TEST(Window, IndicatorsFollowTheCursor) {
  EditorFixture f;
  f.Open();
  f.Press("<Down>abc");
  EXPECT_EQ(f.RowText(17, 17, 8), "   2:  4");
  // The horizontal thumb: (40 * 4) / 46 = 3 -> column 17 + 9 + 3.
  EXPECT_EQ(f.platform.page.at(17, 29).ch, 8);
  EXPECT_EQ(f.platform.page.at(17, 26).ch, 176);
}

TEST(Window, AKeyMarksOnlyTheRowsItChanges) {
  // The window is painted whole after each key; the rows whose cells come
  // out as they were (the scroll bar's arrows and thumb among them) are
  // not marked for the terminal to compare.
  struct Case {
    const char* keys;
    uint32_t rows;  // bit row - 1
  } cases[] = {{"b", 1u << 6 | 1u << 16}, {"<Right>", 1u << 16}, {"<Down>", 1u << 16}};
  for (const auto& c : cases) {
    EditorFixture f;
    f.lines = TextOf({"first line", "second"});
    f.Open();
    f.Type("a");
    // Opening and typing have marked rows already; clearing the bits leaves only those of the key
    // under test.
    f.platform.page.touchedRows = 0;
    f.Press(c.keys);
    EXPECT_EQ(f.platform.page.touchedRows, c.rows) << c.keys;
  }
}

TEST(Window, SmallerWindowRestoresWhatItUncovers) {
  EditorFixture f;
  for (int r = 1; r <= 25; ++r) PrintAt(f.sv, std::string(80, 'z'), r, 1, 7);
  f.Open();
  f.st.WindowRows = 5;
  f.st.WindowColumns = 20;
  f.key.clear();
  f.action = EditorAction::Draw;
  EditText(f.ed, f.lines, f.key, f.action, f.st);
  EXPECT_EQ(f.platform.page.at(17, 40).ch, 'z');
  EXPECT_EQ(f.platform.page.at(10, 60).ch, 'z');
  // Five rows from row 7 end at 11 and twenty columns from column 17 end at 36, which puts the
  // corner at 12, 37.
  EXPECT_EQ(f.platform.page.at(12, 37).ch, 4);  // the new bottom-right corner
}

}  // namespace
}  // namespace quelp::testing
