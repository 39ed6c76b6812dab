// The line input field: its sounds, colours, cursor and the field as it
// waits for a key.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "field_fixture.h"
#include "services/sound.h"
#include "services/video.h"

namespace quelp::testing {
namespace {

// Any nonzero numeric turns the digit filter on, here -1. Of the keys "1a- 2", the letter, the
// dash and the space are refused with one tone each, which makes three, while the digits go in
// silently. Two digits do not fill five positions, so Enter has to end the field.
TEST(LineInput, NumericRefusalPlaysToneEachTime) {
  FieldRun run("1a- 2<Enter>");
  ASSERT_TRUE(run.run("", 5, -1, 0));
  ASSERT_EQ(run.platform.tones.size(), 3u);
  const std::vector<Note> expected = ParseMusic("L16O3EC");
  for (const auto& tone : run.platform.tones) {
    // Stops the test on a length mismatch, so that expected[i] below stays in range.
    ASSERT_EQ(tone.size(), expected.size());
    for (size_t i = 0; i < tone.size(); ++i) {
      EXPECT_EQ(tone[i].frequencyHz, expected[i].frequencyHz);
      EXPECT_EQ(tone[i].milliseconds, expected[i].milliseconds);
    }
  }
  EXPECT_EQ(run.platform.beeps, 0);
}

// The trimmed text has 6 characters for 5 positions, so OpenWith returns false after setting the
// exit code but before painting. Finish never runs, which is why the text keeps its outer blanks
// and Enter is still queued.
TEST(LineInput, TextLongerThanFieldReturnsAtOnce) {
  FieldRun run("<Enter>");
  const std::string before = run.platform.screenText();
  // A hidden cursor with an unusual first line makes a stray ShowCursor or SetInsert visible in
  // the comparison below.
  run.platform.cursor.visible = false;
  run.platform.cursor.first = 3;
  const CursorState cursorBefore = run.platform.cursor;
  ASSERT_TRUE(run.run(" abcdef ", 5));
  EXPECT_EQ(run.text, " abcdef ");
  EXPECT_EQ(run.exit, FieldExit::Accepted);
  EXPECT_EQ(run.platform.screenText(), before);
  EXPECT_EQ(run.platform.cursor, cursorBefore);
  EXPECT_EQ(run.platform.keysLeft(), 1u);
}

TEST(LineInput, PaintsFieldInItsColourAndLeavesNeighbours) {
  FieldRun run("<Enter>");
  ColorRect(run.sv, 1, 1, 25, 80, 0x07);
  PrintAt(run.sv, "[", kRow, kCol - 1, 0x07);
  PrintAt(run.sv, "]", kRow, kCol + 5, 0x07);
  ASSERT_TRUE(run.run("  ab  ", 5));
  // Columns are 1-based and the row string 0-based: kCol - 2 is the index of the "[" cell, and 7
  // characters cover both brackets and the 5 cells between them.
  EXPECT_EQ(ScreenRows(run.platform, kRow, kRow).substr(kCol - 2, 7), "[ab   ]");
  const auto attrs = run.platform.rowAttributes(kRow);
  for (int c = kCol; c < kCol + 5; ++c) EXPECT_EQ(attrs[c - 1], 0x1E) << c;
  EXPECT_EQ(attrs[kCol - 2], 0x07);
  EXPECT_EQ(attrs[kCol + 4], 0x07);
}

TEST(LineInput, ColourMinusOneKeepsScreenColours) {
  FieldRun run("xy<Enter>");
  ColorRect(run.sv, kRow, kCol, kRow, kCol + 5, 0x70);
  // Gives the second cell its own colour, so that typing "y" over it shows that each cell keeps
  // its own attribute.
  ColorRect(run.sv, kRow, kCol + 1, kRow, kCol + 1, 0x4F);
  ASSERT_TRUE(run.run("abc", 5, 0, 0, -1));
  EXPECT_EQ(run.fieldCells(5), "xyc  ");
  const auto attrs = run.platform.rowAttributes(kRow);
  EXPECT_EQ(attrs[kCol - 1], 0x70);
  EXPECT_EQ(attrs[kCol], 0x4F);
  EXPECT_EQ(attrs[kCol + 1], 0x70);
}

// The field's state while it waits for the next key: the script ends and
// the test looks at the field's cells with the cursor drawn in and at the
// cursor's shape.
struct ShapeCase {
  const char* name;
  // Designated initializers must follow the order of these members; a case leaves out those whose
  // defaults fit.
  bool colourDisplay = true;
  std::string keys;
  std::string after;        // the field's 8 cells, '|' before the cursor's cell
  int first = 6, last = 7;  // the cursor's lines: overtype on a colour display
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenField : public ::testing::TestWithParam<ShapeCase> {};

// The script has no finishing key, so ScriptEnd leaves TEXTIN before Finish can hide the cursor or
// reset its shape.
TEST_P(OpenField, ShowsTextAndCursor) {
  const ShapeCase& c = GetParam();
  FieldRun run(c.keys);
  // Must be set before the run, because the field asks for the display type when it opens and
  // derives the cursor's lines from that.
  run.platform.colour = c.colourDisplay;
  run.platform.cursor.visible = false;
  ASSERT_FALSE(run.run("abcdef", 8));
  EXPECT_EQ(run.fieldWithCursor(8), c.after);
  EXPECT_TRUE(run.platform.cursor.visible);
  EXPECT_EQ(run.platform.cursor.first, c.first);
  EXPECT_EQ(run.platform.cursor.last, c.last);
}

// Insert mode ends at the top of the key loop once the cursor is past the text. In
// CtrlEndEndsInsert the cut at position 3 leaves length 2, so the shape is back to 6 to 7 before
// the next wait. Alt-R can bring back the original because the caller's text is written only by
// Finish.
const ShapeCase kShapeCases[] = {
    {.name = "OpenedColour", .keys = "", .after = "|abcdef  "},
    {.name = "OpenedMonochrome",
     .colourDisplay = false,
     .keys = "",
     .after = "|abcdef  ",
     .first = 12,
     .last = 13},
    {.name = "InsertColour", .keys = "<Right><Ins>", .after = "a|bcdef  ", .first = 0, .last = 7},
    {.name = "InsertMonochrome",
     .colourDisplay = false,
     .keys = "<Right><Ins>",
     .after = "a|bcdef  ",
     .first = 0,
     .last = 13},
    {.name = "InsertRepaintsShiftedText",
     .keys = "<Right><Ins>X",
     .after = "aX|bcdef ",
     .first = 0,
     .last = 7},
    {.name = "InsertOffPastLastCharacter", .keys = "<End><Left><Ins><Right>", .after = "abcdef|  "},
    {.name = "CtrlEndEndsInsert", .keys = "<Right><Right><Ins><C-End>", .after = "ab|      "},
    {.name = "DelRepaintsRest", .keys = "<Right><Del>", .after = "a|cdef   "},
    {.name = "BackspaceRepaintsRest", .keys = "<End><BS>", .after = "abcde|   "},
    {.name = "AltCBlanksField", .keys = "<End><A-c>", .after = "|        "},
    {.name = "AltCLeavesInsert", .keys = "<Right><Ins><A-c>", .after = "|        "},
    {.name = "AltRRepaintsOriginal", .keys = "<A-c>xy<Right><A-r>", .after = "|abcdef  "},
    {.name = "TypingAtEnd", .keys = "<End>x", .after = "abcdefx| "},
    {.name = "WordRightInOnlyWordStays", .keys = "<Right><C-Right>", .after = "a|bcdef  "},
};

// GoogleTest needs each case name to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(LineInput, OpenField, ::testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Insert is still on at Enter, since position 3 lies within the six characters; Finish itself
// restores the overtype lines and leaves the column alone.
TEST(LineInput, FinishingHidesCursorWhereItStands) {
  FieldRun run("<Right><Ins><Right><Enter>");
  ASSERT_TRUE(run.run("abcdef", 8));
  EXPECT_EQ(run.platform.cursor.col, kCol + 2);
  EXPECT_FALSE(run.platform.cursor.visible);
  EXPECT_EQ(run.platform.cursor.first, 6);
  EXPECT_EQ(run.platform.cursor.last, 7);
}

// In insert mode the field finishes as soon as the length reaches maxlen, wherever the cursor is:
// "abc" plus "X" makes 4, with the cursor on position 2. Overtype would also need the cursor past
// the text.
TEST(LineInput, InsertFillingFieldEndsInOvertypeAfterField) {
  FieldRun run("<Ins>X");
  ASSERT_TRUE(run.run("abc", 4));
  EXPECT_EQ(run.text, "Xabc");
  EXPECT_EQ(run.fieldCells(4), "Xabc");
  EXPECT_EQ(run.platform.cursor.col, kCol + 1);
  EXPECT_EQ(run.platform.cursor.first, 6);
}

TEST(LineInput, FieldWaitsWithoutKeys) {
  // No key arrives: the field keeps polling until the script's idle limit.
  FieldRun run("");
  const uint32_t start = run.platform.ticks();
  EXPECT_FALSE(run.run("abc", 5));
  EXPECT_GT(run.platform.ticks(), start + run.platform.idleLimitTicks);
}

TEST(LineInput, ExitCodeWrittenOnEveryCall) {
  FieldRun run("<Esc><Enter>");
  ASSERT_TRUE(run.run("a", 5));
  EXPECT_EQ(run.exit, FieldExit::Escape);
  std::string text = "b";
  TEXTIN(run.sv, text, 5, 0, 0, run.exit, 0x1E);
  EXPECT_EQ(run.exit, FieldExit::Accepted);
  text = "too long";
  // Set to another value first, so that Accepted below proves the early return for 8 characters in
  // 3 positions wrote it. No key is left by then, and that path reads none.
  run.exit = FieldExit::Escape;
  TEXTIN(run.sv, text, 3, 0, 0, run.exit, 0x1E);
  EXPECT_EQ(run.exit, FieldExit::Accepted);
}

}  // namespace
}  // namespace quelp::testing
