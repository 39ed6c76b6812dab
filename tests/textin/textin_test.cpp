#include "textin/textin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/testing/headless_platform.h"
#include "services/cursor.h"
#include "services/sound.h"
#include "services/video.h"
#include "support/screen_fixture.h"

namespace quelp {
namespace {

using quelp::testing::ScreenRows;

const KeyString kHome = ExtendedKey(scan::kHome);
const KeyString kEnd = ExtendedKey(scan::kEnd);
const KeyString kLeft = ExtendedKey(scan::kLeft);
const KeyString kRight = ExtendedKey(scan::kRight);
const KeyString kUp = ExtendedKey(scan::kUp);
const KeyString kDown = ExtendedKey(scan::kDown);
const KeyString kIns = ExtendedKey(scan::kIns);
const KeyString kDel = ExtendedKey(scan::kDel);
const KeyString kCtrlLeft = ExtendedKey(scan::kCtrlLeft);
const KeyString kCtrlRight = ExtendedKey(scan::kCtrlRight);
const KeyString kCtrlEnd = ExtendedKey(scan::kCtrlEnd);
const KeyString kShiftTab = ExtendedKey(scan::kShiftTab);
const KeyString kAltC = ExtendedKey(scan::kAltC);
const KeyString kAltR = ExtendedKey(scan::kAltR);
const KeyString kF1 = ExtendedKey(scan::kF1);
const KeyString kBackspace = "\b";
const KeyString kTab = "\t";
const KeyString kEnter = "\r";
const KeyString kEsc = "\x1b";

constexpr int kRow = 5;
constexpr int kCol = 10;

// A field opened at (kRow, kCol) on a fresh headless screen.
struct FieldRun {
  HeadlessPlatform platform;
  Services sv{platform};
  std::string text;
  FieldExit exit = static_cast<FieldExit>(-99);

  explicit FieldRun(const std::vector<KeyString>& keys) {
    for (const auto& k : keys) platform.pushKey(k);
    SetCursorPos(sv, kRow, kCol);
  }
  // Runs the field; false when the key script ran out before it returned.
  bool run(std::string initial, int maxlen, int numeric = 0, int upper = 0, int colour = 0x1E) {
    text = std::move(initial);
    try {
      TEXTIN(sv, text, maxlen, numeric, upper, exit, colour);
    } catch (const ScriptEnd&) {
      return false;
    }
    return true;
  }
  std::string fieldCells(int width) const {
    return ScreenRows(platform, kRow, kRow).substr(kCol - 1, static_cast<size_t>(width));
  }
};

// Printable keys, one per character.
std::vector<KeyString> Typed(const std::string& s) {
  std::vector<KeyString> keys;
  for (char c : s) keys.push_back(std::string(1, c));
  return keys;
}

std::vector<KeyString> Keys(std::initializer_list<std::vector<KeyString>> parts) {
  std::vector<KeyString> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct EditCase {
  const char* name;
  std::string initial;
  int maxlen;
  int numeric;
  int upper;
  std::vector<KeyString> keys;
  std::string text;
  FieldExit exit;
  size_t keysLeft = 0;  // keys the field must leave unread
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class EditTable : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditTable, GivesTextAndExitCode) {
  const EditCase& c = GetParam();
  FieldRun run(c.keys);
  ASSERT_TRUE(run.run(c.initial, c.maxlen, c.numeric, c.upper)) << "field did not return";
  EXPECT_EQ(run.text, c.text);
  EXPECT_EQ(run.exit, c.exit);
  EXPECT_EQ(run.platform.keysLeft(), c.keysLeft);
  EXPECT_FALSE(run.platform.cursor.visible);
}

// The single keys that leave the field, with their exit codes.
const EditCase kEditCases[] = {
    {"EnterTrimsBlanks", "  ab  ", 5, 0, 0, {kEnter}, "ab", FieldExit::Accepted},
    {"TabAccepts", "ab", 5, 0, 0, {kTab}, "ab", FieldExit::Accepted},
    {"DownAccepts", "ab", 5, 0, 0, {kDown}, "ab", FieldExit::Accepted},
    {"ShiftTabGoesBack", "ab", 5, 0, 0, {kShiftTab}, "ab", FieldExit::Back},
    {"UpGoesBack", "ab", 5, 0, 0, {kUp}, "ab", FieldExit::Back},
    {"EscapeTrimsBlanks", " ab ", 5, 0, 0, {kEsc}, "ab", FieldExit::Escape},
    {"NulsAreTrimmed", std::string("\0ab\0", 4), 5, 0, 0, {kEnter}, "ab", FieldExit::Accepted},

    // One-character answers.
    {"OneCharFieldReturnsOnTyping", "", 1, 0, 0, Typed("yn"), "y", FieldExit::Accepted, 1},
    {"OneCharFieldUpper", "", 1, 0, -1, Typed("y"), "Y", FieldExit::Accepted},
    {"EnterOnEmptyField", "", 1, 0, 0, {kEnter}, "", FieldExit::Accepted},
    {"OneCharFieldOvertypes", "N", 1, 0, -1, Typed("y"), "Y", FieldExit::Accepted},

    // Leaving past the last position.
    {"TypingLastCharacterLeaves", "ab", 3, 0, 0, Keys({{kEnd}, Typed("cd")}), "abc",
     FieldExit::Accepted, 1},
    {"RightAtFullFieldLeaves", "abc", 3, 0, 0, {kEnd, kEnter}, "abc", FieldExit::Accepted, 1},
    {"RightOffTheEndLeaves",
     "abc",
     3,
     0,
     0,
     {kRight, kRight, kRight, kEnter},
     "abc",
     FieldExit::Accepted,
     1},
    {"RightOffAfterGap",
     "a",
     3,
     0,
     0,
     {kRight, kRight, kRight, kEnter},
     "a",
     FieldExit::Accepted,
     1},
    {"TypeOverFullField", "abc", 3, 0, 0, Typed("xyz!"), "xyz", FieldExit::Accepted, 1},

    // Movement and typing beyond the text.
    {"TypingAfterGapKeepsSpaces", "", 10, 0, 0, Keys({{kRight, kRight}, Typed("x"), {kEnter}}),
     "  x", FieldExit::Accepted},
    {"TypingAfterEndAndGap", "ab", 5, 0, 0, Keys({{kEnd, kRight}, Typed("x"), {kEnter}}), "ab x",
     FieldExit::Accepted},
    {"LeftAtFirstGoesBackWithEdits", "abc", 5, 0, 0, Keys({Typed("X"), {kHome, kLeft}}), "Xbc",
     FieldExit::Back},
    {"LeftMovesWithinField", "abc", 5, 0, 0, Keys({{kEnd, kLeft}, Typed("X"), {kEnter}}), "abX",
     FieldExit::Accepted},
    {"HomeReturnsToStart", "abc", 5, 0, 0, Keys({{kEnd}, {kHome}, Typed("X"), {kEnter}}), "Xbc",
     FieldExit::Accepted},
    {"EscapeKeepsEdits", "abc", 5, 0, 0, Keys({Typed("X"), {kEsc}}), "Xbc", FieldExit::Escape},
    {"UnknownKeysIgnored",
     "ab",
     5,
     0,
     0,
     {kF1, "\x01", std::string(1, '\0'), kEnter},
     "ab",
     FieldExit::Accepted},

    // Deleting.
    {"BackspaceAtStartNothing", "abc", 5, 0, 0, {kBackspace, kEnter}, "abc", FieldExit::Accepted},
    {"BackspaceAtEnd", "abc", 5, 0, 0, {kEnd, kBackspace, kEnter}, "ab", FieldExit::Accepted},
    {"BackspaceInside", "abc", 5, 0, 0, {kRight, kBackspace, kEnter}, "bc", FieldExit::Accepted},
    {"BackspaceInGapNothing",
     "ab",
     6,
     0,
     0,
     {kEnd, kRight, kRight, kBackspace, kEnter},
     "ab",
     FieldExit::Accepted},
    {"DelAfterLastNothing", "abc", 5, 0, 0, {kEnd, kDel, kEnter}, "abc", FieldExit::Accepted},
    {"DelAtStart", "abc", 5, 0, 0, {kDel, kEnter}, "bc", FieldExit::Accepted},
    {"DelFullField", "abcde", 5, 0, 0, {kRight, kDel, kEnter}, "acde", FieldExit::Accepted},
    {"CtrlEndCutsAtCursor",
     "abcdef",
     10,
     0,
     0,
     {kRight, kRight, kCtrlEnd, kEnter},
     "ab",
     FieldExit::Accepted},
    {"CtrlEndAtStartEmpties", "abcdef", 10, 0, 0, {kCtrlEnd, kEnter}, "", FieldExit::Accepted},
    {"CtrlEndAfterLastNothing",
     "abc",
     10,
     0,
     0,
     {kEnd, kCtrlEnd, kEnter},
     "abc",
     FieldExit::Accepted},

    // Insert mode.
    {"InsertInside", "abc", 10, 0, 0, Keys({{kRight, kIns}, Typed("X"), {kEnter}}), "aXbc",
     FieldExit::Accepted},
    {"InsertFillingFieldLeaves", "abc", 4, 0, 0, Keys({{kRight, kIns}, Typed("XZ")}), "aXbc",
     FieldExit::Accepted, 1},
    {"InsTwiceIsOvertype", "abc", 10, 0, 0, Keys({{kIns, kIns}, Typed("X"), {kEnter}}), "Xbc",
     FieldExit::Accepted},
    {"InsOnFullFieldStaysOvertype", "abcd", 4, 0, 0, Keys({{kIns}, Typed("X"), {kEnter}}), "Xbcd",
     FieldExit::Accepted},
    {"InsAfterLastStaysOvertype", "ab", 5, 0, 0,
     Keys({{kEnd, kIns}, Typed("c"), {kHome}, Typed("X"), {kEnter}}), "Xbc", FieldExit::Accepted},
    {"InsertEndsAfterLastCharacter", "abc", 10, 0, 0,
     Keys({{kEnd, kLeft, kIns, kRight}, Typed("d"), {kHome}, Typed("X"), {kEnter}}), "Xbcd",
     FieldExit::Accepted},
    {"InsertSeveral", "bc", 10, 0, 0, Keys({{kIns}, Typed("a a"), {kEnter}}), "a abc",
     FieldExit::Accepted},
    {"BackspaceInInsert", "abc", 10, 0, 0, Keys({{kRight, kIns, kBackspace}, Typed("X"), {kEnter}}),
     "Xbc", FieldExit::Accepted},

    // Clear and restore.
    {"AltCEmpties", "abc", 10, 0, 0, {kAltC, kEnter}, "", FieldExit::Accepted},
    {"AltCThenTyping", "abc", 10, 0, 0, Keys({{kEnd, kAltC}, Typed("x"), {kEnter}}), "x",
     FieldExit::Accepted},
    {"AltCResetsExitCodeAndMode", "abc", 10, 0, 0,
     Keys({{kRight, kIns, kAltC}, Typed("xy"), {kHome}, Typed("Z"), {kEnter}}), "Zy",
     FieldExit::Accepted},
    {"AltRDropsEdits", "  hello ", 10, 0, 0, Keys({Typed("xy"), {kDel, kAltR, kEsc}}), "hello",
     FieldExit::Escape},
    {"AltRAfterAltC", "abc", 10, 0, 0, {kAltC, kAltR, kEnter}, "abc", FieldExit::Accepted},
    {"AltRThenTyping", "abc", 10, 0, 0, Keys({{kEnd, kAltR}, Typed("X"), {kEnter}}), "Xbc",
     FieldExit::Accepted},

    // Filters.
    {"NumericRefusesLetterHyphenSpace", "", 5, -1, 0, Keys({Typed("1a- 2"), {kEnter}}), "12",
     FieldExit::Accepted},
    {"UpperTurnsLettersOnly", "", 10, 0, -1,
     Keys({Typed("qz5\x82\xe1"
                 "A"),
           {kEnter}}),
     "QZ5\x82\xe1"
     "A",
     FieldExit::Accepted},
    {"UpperAndNumeric", "", 5, -1, -1, Keys({Typed("q7"), {kEnter}}), "7", FieldExit::Accepted},

    // Word moves; "#" overtypes where the cursor landed.
    {"WordRight", "one two three", 20, 0, 0, Keys({{kCtrlRight}, Typed("#"), {kEnter}}),
     "one #wo three", FieldExit::Accepted},
    {"WordRightTwice", "one two three", 20, 0, 0,
     Keys({{kCtrlRight, kCtrlRight}, Typed("#"), {kEnter}}), "one two #hree", FieldExit::Accepted},
    {"WordRightInLastWordNothing", "one two three", 20, 0, 0,
     Keys({{kCtrlRight, kCtrlRight, kRight, kCtrlRight}, Typed("#"), {kEnter}}), "one two t#ree",
     FieldExit::Accepted},
    {"WordRightFromSpaces", "ab  cd", 10, 0, 0,
     Keys({{kRight, kRight, kCtrlRight}, Typed("#"), {kEnter}}), "ab  #d", FieldExit::Accepted},
    {"WordRightAfterTextNothing", "ab", 10, 0, 0, Keys({{kEnd, kCtrlRight}, Typed("#"), {kEnter}}),
     "ab#", FieldExit::Accepted},
    {"WordRightOverTrailingSpacesNothing", "", 10, 0, 0,
     Keys({Typed("ab  "), {kHome, kCtrlRight}, Typed("#"), {kEnter}}), "#b  ", FieldExit::Accepted},
    {"WordLeftFromEnd", "one two three", 20, 0, 0, Keys({{kEnd, kCtrlLeft}, Typed("#"), {kEnter}}),
     "one two #hree", FieldExit::Accepted},
    {"WordLeftFromWordStart", "one two three", 20, 0, 0,
     Keys({{kEnd, kCtrlLeft, kCtrlLeft}, Typed("#"), {kEnter}}), "one #wo three",
     FieldExit::Accepted},
    {"WordLeftInsideWord", "one two three", 20, 0, 0,
     Keys({{kCtrlRight, kRight, kRight, kCtrlLeft}, Typed("#"), {kEnter}}), "one #wo three",
     FieldExit::Accepted},
    {"WordLeftAtStartNothing", "one two", 20, 0, 0, Keys({{kCtrlLeft}, Typed("#"), {kEnter}}),
     "#ne two", FieldExit::Accepted},
    {"WordLeftToFirstWord", "one two", 20, 0, 0,
     Keys({{kCtrlRight, kCtrlLeft}, Typed("#"), {kEnter}}), "#ne two", FieldExit::Accepted},
};

INSTANTIATE_TEST_SUITE_P(LineInput, EditTable, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineInput, NumericRefusalPlaysToneEachTime) {
  FieldRun run(Keys({Typed("1a- 2"), {kEnter}}));
  ASSERT_TRUE(run.run("", 5, -1, 0));
  ASSERT_EQ(run.platform.tones.size(), 3u);
  const std::vector<Note> expected = ParseMusic("L16O3EC");
  for (const auto& tone : run.platform.tones) {
    ASSERT_EQ(tone.size(), expected.size());
    for (size_t i = 0; i < tone.size(); ++i) {
      EXPECT_EQ(tone[i].frequencyHz, expected[i].frequencyHz);
      EXPECT_EQ(tone[i].milliseconds, expected[i].milliseconds);
    }
  }
  EXPECT_EQ(run.platform.beeps, 0);
}

TEST(LineInput, TextLongerThanFieldReturnsAtOnce) {
  FieldRun run({kEnter});
  const std::string before = run.platform.screenText();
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
  FieldRun run({kEnter});
  ColorRect(run.sv, 1, 1, 25, 80, 0x07);
  PrintAt(run.sv, "[", kRow, kCol - 1, 0x07);
  PrintAt(run.sv, "]", kRow, kCol + 5, 0x07);
  ASSERT_TRUE(run.run("  ab  ", 5));
  EXPECT_EQ(ScreenRows(run.platform, kRow, kRow).substr(kCol - 2, 7), "[ab   ]");
  const auto attrs = run.platform.rowAttributes(kRow);
  for (int c = kCol; c < kCol + 5; ++c) EXPECT_EQ(attrs[c - 1], 0x1E) << c;
  EXPECT_EQ(attrs[kCol - 2], 0x07);
  EXPECT_EQ(attrs[kCol + 4], 0x07);
}

TEST(LineInput, ColourMinusOneKeepsScreenColours) {
  FieldRun run(Keys({Typed("xy"), {kEnter}}));
  ColorRect(run.sv, kRow, kCol, kRow, kCol + 5, 0x70);
  ColorRect(run.sv, kRow, kCol + 1, kRow, kCol + 1, 0x4F);
  ASSERT_TRUE(run.run("abc", 5, 0, 0, -1));
  EXPECT_EQ(run.fieldCells(5), "xyc  ");
  const auto attrs = run.platform.rowAttributes(kRow);
  EXPECT_EQ(attrs[kCol - 1], 0x70);
  EXPECT_EQ(attrs[kCol], 0x4F);
  EXPECT_EQ(attrs[kCol + 1], 0x70);
}

// The field's state while it waits for the next key: the script ends and
// the test looks at the screen and the cursor.
struct ShapeCase {
  const char* name;
  bool colourDisplay;
  std::vector<KeyString> keys;
  std::string cells;
  int cursorCol;
  int first, last;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenField : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(OpenField, ShowsTextAndCursor) {
  const ShapeCase& c = GetParam();
  FieldRun run(c.keys);
  run.platform.colour = c.colourDisplay;
  run.platform.cursor.visible = false;
  ASSERT_FALSE(run.run("abcdef", 8));
  EXPECT_EQ(run.fieldCells(8), c.cells);
  EXPECT_EQ(run.platform.cursor.row, kRow);
  EXPECT_EQ(run.platform.cursor.col, c.cursorCol);
  EXPECT_TRUE(run.platform.cursor.visible);
  EXPECT_EQ(run.platform.cursor.first, c.first);
  EXPECT_EQ(run.platform.cursor.last, c.last);
}

const ShapeCase kShapeCases[] = {
    {"OpenedColour", true, {}, "abcdef  ", kCol, 6, 7},
    {"OpenedMonochrome", false, {}, "abcdef  ", kCol, 12, 13},
    {"InsertColour", true, {kRight, kIns}, "abcdef  ", kCol + 1, 0, 7},
    {"InsertMonochrome", false, {kRight, kIns}, "abcdef  ", kCol + 1, 0, 13},
    {"InsertRepaintsShiftedText", true, {kRight, kIns, "X"}, "aXbcdef ", kCol + 2, 0, 7},
    {"InsertOffPastLastCharacter", true, {kEnd, kLeft, kIns, kRight}, "abcdef  ", kCol + 6, 6, 7},
    {"CtrlEndEndsInsert", true, {kRight, kRight, kIns, kCtrlEnd}, "ab      ", kCol + 2, 6, 7},
    {"DelRepaintsRest", true, {kRight, kDel}, "acdef   ", kCol + 1, 6, 7},
    {"BackspaceRepaintsRest", true, {kEnd, kBackspace}, "abcde   ", kCol + 5, 6, 7},
    {"AltCBlanksField", true, {kEnd, kAltC}, "        ", kCol, 6, 7},
    {"AltCLeavesInsert", true, {kRight, kIns, kAltC}, "        ", kCol, 6, 7},
    {"AltRRepaintsOriginal", true, {kAltC, "x", "y", kRight, kAltR}, "abcdef  ", kCol, 6, 7},
    {"TypingAtEnd", true, {kEnd, "x"}, "abcdefx ", kCol + 7, 6, 7},
    {"WordRightInOnlyWordStays", true, {kRight, kCtrlRight}, "abcdef  ", kCol + 1, 6, 7},
};

INSTANTIATE_TEST_SUITE_P(LineInput, OpenField, ::testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineInput, FinishingHidesCursorWhereItStands) {
  FieldRun run({kRight, kIns, kRight, kEnter});
  ASSERT_TRUE(run.run("abcdef", 8));
  EXPECT_EQ(run.platform.cursor.col, kCol + 2);
  EXPECT_FALSE(run.platform.cursor.visible);
  EXPECT_EQ(run.platform.cursor.first, 6);
  EXPECT_EQ(run.platform.cursor.last, 7);
}

TEST(LineInput, InsertFillingFieldEndsInOvertypeAfterField) {
  FieldRun run(Keys({{kIns}, Typed("X")}));
  ASSERT_TRUE(run.run("abc", 4));
  EXPECT_EQ(run.text, "Xabc");
  EXPECT_EQ(run.fieldCells(4), "Xabc");
  EXPECT_EQ(run.platform.cursor.col, kCol + 1);
  EXPECT_EQ(run.platform.cursor.first, 6);
}

TEST(LineInput, FieldWaitsWithoutKeys) {
  // No key arrives: the field keeps polling until the script's idle limit.
  FieldRun run({});
  const uint32_t start = run.platform.ticks();
  EXPECT_FALSE(run.run("abc", 5));
  EXPECT_GT(run.platform.ticks(), start + run.platform.idleLimitTicks);
}

TEST(LineInput, ExitCodeWrittenOnEveryCall) {
  FieldRun run({kEsc, kEnter});
  ASSERT_TRUE(run.run("a", 5));
  EXPECT_EQ(run.exit, FieldExit::Escape);
  std::string text = "b";
  TEXTIN(run.sv, text, 5, 0, 0, run.exit, 0x1E);
  EXPECT_EQ(run.exit, FieldExit::Accepted);
  text = "too long";
  run.exit = FieldExit::Escape;
  TEXTIN(run.sv, text, 3, 0, 0, run.exit, 0x1E);
  EXPECT_EQ(run.exit, FieldExit::Accepted);
}

}  // namespace
}  // namespace quelp
