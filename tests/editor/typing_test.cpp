#include <gtest/gtest.h>

#include <vector>

#include "editor_fixture.h"

namespace quelp::testing {
namespace {

KeyString K(int scancode) {
  return ExtendedKey(scancode);
}
const KeyString kBs = "\x08", kTab = "\t", kEnter = "\r", kCtrlN = "\x0e", kCtrlP = "\x10",
                kCtrlY = "\x19";

std::vector<KeyString> Chars(const std::string& s) {
  std::vector<KeyString> keys;
  for (char c : s) keys.push_back(std::string(1, c));
  return keys;
}

std::vector<KeyString> Join(std::vector<KeyString> a, const std::vector<KeyString>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct EditCase {
  const char* name;
  std::vector<std::string> text;  // lines from 1, the rest of the 15 empty
  int16_t wrap;
  int line, column;
  std::vector<KeyString> keys;
  std::vector<std::string> want;  // the whole text afterwards, exactly
  int wantLine, wantColumn;
  int wantLastLine, wantError;
};

void RunCase(const EditCase& c) {
  EditorFixture f;
  f.lines = TextOf(c.text);
  f.st.WrapColumn = c.wrap;
  f.st.CursorLine = static_cast<int16_t>(c.line);
  f.st.CursorColumn = static_cast<int16_t>(c.column);
  f.st.ViewColumn = static_cast<int16_t>(MaxInt(1, c.column - 49));
  f.Open();
  int error = 0;
  for (const auto& k : c.keys) {
    f.Call(k);
    if (f.st.ErrorCode != 0) error = f.st.ErrorCode;
  }
  EXPECT_EQ(f.lines, TextOf(c.want)) << c.name;
  EXPECT_EQ(f.st.CursorLine, c.wantLine) << c.name;
  EXPECT_EQ(f.st.CursorColumn, c.wantColumn) << c.name;
  EXPECT_EQ(f.st.LastLine, c.wantLastLine) << c.name;
  EXPECT_EQ(error, c.wantError) << c.name;
}

const std::string kFull = "alpha beta gamma delta epsilon zeta eta theta";  // 45

TEST(Typing, InsertOvertypeAndLimits) {
  const std::string b45(45, ' ');
  const EditCase cases[] = {
      {"typing on 45 blanks", {b45}, 45, 1, 1, Chars("a"), {"a" + b45}, 1, 2, 1, 0},
      {"the blanks go when the cursor leaves",
       {b45},
       45,
       1,
       1,
       Join(Chars("a"), {K(scan::kDown)}),
       {"a"},
       2,
       2,
       1,
       0},
      {"beyond the end pads with blanks", {"ab"}, 0, 1, 5, Chars("x"), {"ab  x"}, 1, 6, 1, 0},
      {"overtype", {"abc"}, 45, 1, 1, Join({K(scan::kIns)}, Chars("xy")), {"xyc"}, 1, 3, 1, 0},
      {"a full line takes nothing",
       {std::string(256, 'a')},
       0,
       1,
       10,
       Chars("x"),
       {std::string(256, 'a')},
       1,
       10,
       1,
       0},
      {"column 256 takes nothing", {}, 0, 1, 256, Chars("x"), {}, 1, 256, 0, 0},
      {"the last line stops at the margin",
       {" a", "", "", "", "", "", "", "", "", "", "", "", "", "", std::string(45, 'z')},
       45,
       15,
       46,
       Chars("x"),
       {" a", "", "", "", "", "", "", "", "", "", "", "", "", "", std::string(45, 'z')},
       15,
       46,
       15,
       0},
      {"ctrl-p types Enter", {}, 45, 1, 1, {kCtrlP, kEnter}, {"\r"}, 1, 2, 1, 0},
      {"ctrl-p types Escape", {}, 45, 1, 1, {kCtrlP, kEscapeKey}, {"\x1b"}, 1, 2, 1, 0},
      {"ctrl-p types the paragraph mark", {}, 0, 1, 1, {kCtrlP, "\x14"}, {"\x14"}, 1, 2, 1, 0},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(Typing, WordWrap) {
  const std::string a38(38, 'a');
  const EditCase cases[] = {
      {"the 46th character moves the word onto the next line",
       {a38 + " bcdef", "next"},
       45,
       1,
       45,
       Chars("gh"),
       {a38, "bcdefgh next"},
       2,
       8,
       2,
       0},
      {"... or onto a new line when the next is empty",
       {a38 + " bcdef"},
       45,
       1,
       45,
       Chars("gh"),
       {a38, "bcdefgh"},
       2,
       8,
       2,
       0},
      {"... or indented",
       {a38 + " bcdef", "  x"},
       45,
       1,
       45,
       Chars("gh"),
       {a38, "bcdefgh", "  x"},
       2,
       8,
       3,
       0},
      {"a word longer than the margin is cut",
       {},
       45,
       1,
       1,
       Chars(std::string(47, 'x')),
       {std::string(45, 'x'), "xx"},
       2,
       3,
       2,
       0},
      {"typing in the middle wraps the tail",
       {kFull},
       45,
       1,
       1,
       Chars("X "),
       {"X alpha beta gamma delta epsilon zeta eta", "theta"},
       1,
       3,
       2,
       0},
      {"overtype wraps only past the margin",
       {kFull},
       45,
       1,
       45,
       Join({K(scan::kIns)}, Chars("AB")),
       {"alpha beta gamma delta epsilon zeta eta", "thetAB"},
       2,
       7,
       2,
       0},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(Typing, BackspaceAndDel) {
  const EditCase cases[] = {
      {"backspace joins with one blank",
       {"Hello", "world peace"},
       45,
       2,
       1,
       {kBs},
       {"Hello world peace"},
       1,
       7,
       1,
       0},
      {"backspace joins with two after a full stop",
       {"Hello.", "world peace"},
       45,
       2,
       1,
       {kBs},
       {"Hello.  world peace"},
       1,
       9,
       1,
       0},
      {"backspace at the very start", {"abc"}, 45, 1, 1, {kBs}, {"abc"}, 1, 1, 1, 0},
      {"backspace inside a line", {"abc"}, 45, 1, 3, {kBs}, {"ac"}, 1, 2, 1, 0},
      {"overtype backspace blanks", {"abc"}, 45, 1, 3, {K(scan::kIns), kBs}, {"a c"}, 1, 2, 1, 0},
      {"overtype backspace at the end drops",
       {"abc"},
       45,
       1,
       4,
       {K(scan::kIns), kBs},
       {"ab"},
       1,
       3,
       1,
       0},
      {"backspace join wraps",
       {std::string(40, 'a'), "bbbbbb cc"},
       45,
       2,
       1,
       {kBs},
       {std::string(40, 'a'), "bbbbbb cc"},
       2,
       1,
       2,
       0},
      {"del inside a line", {"abc"}, 45, 1, 2, {K(scan::kDel)}, {"ac"}, 1, 2, 1, 0},
      {"del at the end joins",
       {"foo", " bar baz"},
       45,
       1,
       4,
       {K(scan::kDel)},
       {"foobar baz"},
       1,
       4,
       1,
       0},
      {"del after end pads the join",
       {"foo", " bar baz"},
       45,
       1,
       5,
       {K(scan::kDel)},
       {"foo bar baz"},
       1,
       5,
       1,
       0},
      {"del on the last array line",
       {" a", "", "", "", "", "", "", "", "", "", "", "", "", "", "xyz"},
       45,
       15,
       4,
       {K(scan::kDel)},
       {" a", "", "", "", "", "", "", "", "", "", "", "", "", "", "xyz"},
       15,
       4,
       15,
       0},
      {"a freed line pulls up one word that now fits",
       {kFull, "iot kappa"},
       45,
       1,
       41,
       {K(scan::kShiftTab)},
       {"alpha beta gamma delta epsilon zeta theta iot", "kappa"},
       1,
       37,
       2,
       0},
      {"but not when a second word would fit too",
       {kFull, "a b cdef"},
       45,
       1,
       41,
       {K(scan::kShiftTab)},
       {"alpha beta gamma delta epsilon zeta theta", "a b cdef"},
       1,
       37,
       2,
       0},
      {"a join never passes the margin",
       {std::string(40, 'a') + "b", "abcde"},
       45,
       1,
       41,
       {K(scan::kDel)},
       {std::string(40, 'a'), "abcde"},
       1,
       41,
       2,
       0},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(Typing, EnterTabAndLineCommands) {
  const EditCase cases[] = {
      {"enter splits an indented line",
       {"    indented text"},
       45,
       1,
       14,
       {kEnter},
       {"    indented", "    text"},
       2,
       5,
       2,
       0},
      {"enter on an empty line keeps the column", {}, 45, 1, 10, {kEnter}, {}, 2, 10, 0, 0},
      {"enter in overtype only moves",
       {"abc def"},
       45,
       1,
       4,
       {K(scan::kIns), kEnter},
       {"abc def"},
       2,
       1,
       1,
       0},
      {"enter on the last array line",
       {" a", "", "", "", "", "", "", "", "", "", "", "", "", "", "xyz"},
       45,
       15,
       2,
       {kEnter},
       {" a", "", "", "", "", "", "", "", "", "", "", "", "", "", "xyz"},
       15,
       2,
       15,
       0},
      {"tab stops", {}, 45, 1, 1, {kTab, kTab, kTab}, {}, 1, 13, 0, 0},
      {"tab up to the margin", {}, 45, 1, 42, {kTab}, {}, 1, 45, 0, 0},
      {"no tab beyond the margin", {}, 45, 1, 45, {kTab}, {}, 1, 45, 0, 0},
      {"tab inserts blanks in insert mode",
       {"abcdef"},
       45,
       1,
       2,
       {kTab},
       {"a   bcdef"},
       1,
       5,
       1,
       0},
      {"tab near column 255 never moves left", {}, 0, 1, 252, {kTab}, {}, 1, 252, 0, 0},
      {"tab up to the capped stop", {}, 0, 1, 249, {kTab}, {}, 1, 251, 0, 0},
      {"shift-tab from 10", {}, 45, 1, 10, {K(scan::kShiftTab)}, {}, 1, 9, 0, 0},
      {"shift-tab from 9", {}, 45, 1, 9, {K(scan::kShiftTab)}, {}, 1, 5, 0, 0},
      {"shift-tab from 3", {}, 45, 1, 3, {K(scan::kShiftTab)}, {}, 1, 1, 0, 0},
      {"shift-tab from 1", {}, 45, 1, 1, {K(scan::kShiftTab)}, {}, 1, 1, 0, 0},
      {"shift-tab deletes", {"ab    cd"}, 45, 1, 7, {K(scan::kShiftTab)}, {"ab  cd"}, 1, 5, 1, 0},
      {"shift-tab deletes to the stop",
       {"abcdefgh"},
       45,
       1,
       7,
       {K(scan::kShiftTab)},
       {"abcdgh"},
       1,
       5,
       1,
       0},
      {"ctrl-y on the last text line",
       {" a", " b", " c"},
       45,
       3,
       2,
       {kCtrlY},
       {" a", " b"},
       3,
       2,
       2,
       0},
      {"ctrl-y in the middle", {" a", " b", " c"}, 45, 1, 2, {kCtrlY}, {" b", " c"}, 1, 2, 2, 0},
      {"ctrl-y below the text",
       {" a", " b", " c"},
       45,
       5,
       1,
       {kCtrlY},
       {" a", " b", " c"},
       5,
       1,
       3,
       0},
      {"ctrl-n inserts above", {" a", " b"}, 45, 2, 3, {kCtrlN}, {" a", "", " b"}, 2, 3, 3, 0},
      {"ctrl-n below the text", {" a"}, 45, 4, 1, {kCtrlN}, {" a"}, 4, 1, 1, 0},
  };
  for (const auto& c : cases) RunCase(c);
}

// A full array gives up its last line only when that line is blank.
TEST(Typing, FullArray) {
  std::vector<std::string> full = {kFull};
  for (int i = 2; i <= 15; ++i) full.push_back(" x" + std::to_string(i));
  std::vector<std::string> blankLast = full;
  blankLast[14] = "   ";
  std::vector<std::string> shifted = {"alpha beta gamma delta epsilon zeta eta", "thetay"};
  for (int i = 2; i <= 14; ++i) shifted.push_back(" x" + std::to_string(i));
  std::vector<std::string> longFirst = full;
  longFirst[0] = kFull + "y";
  const EditCase cases[] = {
      {"wrap refused when the last line holds text", full, 45, 1, 46, Chars("y"), longFirst, 1, 47,
       15, 2},
      {"wrap takes a blank last line", blankLast, 45, 1, 46, Chars("y"), shifted, 2, 7, 15, 0},
      {"ctrl-n refused when the last line holds text", full, 45, 3, 1, {kCtrlN}, full, 3, 1, 15, 2},
      {"enter does not split a full text", full, 45, 3, 2, {kEnter}, full, 4, 2, 15, 0},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(Typing, CtrlYShowsTheLineHighlightedForOneTick) {
  EditorFixture f;
  f.lines = TextOf({" a", " b"});
  f.Open();
  uint32_t before = f.platform.ticks();
  f.Call(kCtrlY);
  EXPECT_GE(f.platform.ticks(), before + 1);
  EXPECT_EQ(f.st.TextChanged, kTrue);
  // Repainted in the text colour afterwards.
  EXPECT_EQ(f.platform.rowAttributes(7)[20], 0x17);
}

TEST(Typing, InsCursorShapes) {
  EditorFixture f;
  f.Open();
  EXPECT_EQ(f.platform.cursor.first, 6);
  f.Press(scan::kIns);
  EXPECT_EQ(f.platform.cursor.first, 11);
  EXPECT_EQ(f.platform.cursor.last, 12);
  f.Press(scan::kIns);
  EXPECT_EQ(f.platform.cursor.first, 6);
}

TEST(Typing, FitTable) {
  struct Case {
    const char* text;
    int room, want;
  } cases[] = {
      {"abc", 0, 0},    {"abc", 4, 3},      {"abc", 3, 0},    {"ab cd", 5, 2}, {"ab cd", 6, 5},
      {"ab  cd", 4, 2}, {"ab cd ef", 6, 5}, {"abcdef", 3, 0}, {"ab cd", 3, 2}, {"ab cd", -2, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Fit(c.text, c.room), c.want) << c.text << " " << c.room;
}

}  // namespace
}  // namespace quelp::testing
