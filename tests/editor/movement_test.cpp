#include <gtest/gtest.h>

#include <vector>

#include "editor_fixture.h"

namespace quelp::testing {
namespace {

struct MoveCase {
  const char* name;
  std::vector<std::string> text;
  int16_t wrap;
  int line, column;             // cursor before
  int viewLine, viewColumn;     // view before
  std::vector<KeyString> keys;  // one call each
  int wantLine, wantColumn;
  int wantViewLine, wantViewColumn;
};

KeyString K(int scancode) {
  return ExtendedKey(scancode);
}

// Opens the editor on `text`, puts the cursor and view where the case says
// (through a second set-up, as an editing step that resumes would).
void Place(EditorFixture& f, const MoveCase& c) {
  f.lines = TextOf(c.text);
  f.st.WrapColumn = c.wrap;
  f.st.CursorLine = static_cast<int16_t>(c.line);
  f.st.CursorColumn = static_cast<int16_t>(c.column);
  f.st.ViewLine = static_cast<int16_t>(c.viewLine);
  f.st.ViewColumn = static_cast<int16_t>(c.viewColumn);
  f.Open();
}

TEST(Movement, KeysOfTheTable) {
  const std::string blanks45(45, ' ');
  const std::vector<std::string> para = {" one", " two", " three", " four"};
  const MoveCase cases[] = {
      {"up on line 1", para, 45, 1, 3, 1, 1, {K(scan::kUp)}, 1, 3, 1, 1},
      {"down on the last line", para, 45, 15, 2, 6, 1, {K(scan::kDown)}, 15, 2, 6, 1},
      {"down scrolls one line", para, 45, 10, 1, 1, 1, {K(scan::kDown)}, 11, 1, 2, 1},
      {"up scrolls one line", para, 45, 6, 1, 6, 1, {K(scan::kUp)}, 5, 1, 5, 1},
      {"right at 255 without wrap", {}, 0, 1, 255, 1, 206, {K(scan::kRight)}, 1, 255, 1, 206},
      {"right at 256 without wrap", {}, 0, 1, 256, 1, 207, {K(scan::kRight)}, 1, 256, 1, 207},
      {"right past the wrap column", para, 45, 2, 45, 1, 1, {K(scan::kRight)}, 3, 1, 1, 1},
      {"right beyond the wrap column", para, 45, 2, 47, 1, 1, {K(scan::kRight)}, 3, 1, 1, 1},
      {"left at column 1 wraps up", para, 45, 3, 1, 1, 1, {K(scan::kLeft)}, 2, 45, 1, 1},
      {"left at column 1 of line 1", para, 45, 1, 1, 1, 1, {K(scan::kLeft)}, 1, 1, 1, 1},
      {"left at column 1 without wrap", para, 0, 3, 1, 1, 1, {K(scan::kLeft)}, 3, 1, 1, 1},
      {"left scrolls the view", {}, 0, 1, 60, 1, 60, {K(scan::kLeft)}, 1, 59, 1, 59},
      {"right scrolls the view", {}, 0, 1, 50, 1, 1, {K(scan::kRight)}, 1, 51, 1, 2},
      {"home to the first word", {"   abc"}, 45, 1, 6, 1, 1, {K(scan::kHome)}, 1, 4, 1, 1},
      {"home twice", {"   abc"}, 45, 1, 6, 1, 1, {K(scan::kHome), K(scan::kHome)}, 1, 1, 1, 1},
      {"home on 45 blanks", {blanks45}, 45, 1, 3, 1, 1, {K(scan::kHome)}, 1, 46, 1, 1},
      {"end of Hello", {"Hello"}, 45, 1, 1, 1, 1, {K(scan::kEnd)}, 1, 7, 1, 1},
      {"end of Done.", {"Done."}, 45, 1, 1, 1, 1, {K(scan::kEnd)}, 1, 8, 1, 1},
      {"end of Done. and a blank", {"Done. "}, 0, 1, 1, 1, 1, {K(scan::kEnd)}, 1, 7, 1, 1},
      {"end of an empty line", {}, 45, 1, 5, 1, 1, {K(scan::kEnd)}, 1, 1, 1, 1},
      {"ctrl-home", para, 45, 9, 4, 3, 1, {K(scan::kCtrlHome)}, 3, 4, 3, 1},
      {"ctrl-end", para, 45, 4, 4, 3, 1, {K(scan::kCtrlEnd)}, 12, 4, 3, 1},
      {"pgdn on the first page", para, 45, 3, 2, 1, 1, {K(scan::kPgDn)}, 8, 2, 6, 1},
      {"pgdn then pgup", para, 45, 3, 2, 1, 1, {K(scan::kPgDn), K(scan::kPgUp)}, 3, 2, 1, 1},
      {"pgup on the first page", para, 45, 3, 2, 1, 1, {K(scan::kPgUp)}, 3, 2, 1, 1},
      {"ctrl-pgup", para, 45, 12, 9, 6, 1, {K(scan::kCtrlPgUp)}, 1, 1, 1, 1},
      {"ctrl-pgdn", para, 45, 1, 1, 1, 1, {K(scan::kCtrlPgDn)}, 4, 6, 1, 1},
      {"ctrl-pgdn on the last page", para, 45, 7, 1, 6, 1, {K(scan::kCtrlPgDn)}, 7, 1, 6, 1},
      {"ctrl-left at the start", {"foo bar"}, 45, 1, 1, 1, 1, {K(scan::kCtrlLeft)}, 1, 1, 1, 1},
      {"ctrl-left inside a word", {"foo bar"}, 45, 1, 6, 1, 1, {K(scan::kCtrlLeft)}, 1, 5, 1, 1},
      {"ctrl-left to the word before",
       {"foo bar"},
       45,
       1,
       5,
       1,
       1,
       {K(scan::kCtrlLeft)},
       1,
       1,
       1,
       1},
      {"ctrl-left over an empty line",
       {"foo bar", "", "baz"},
       0,
       3,
       1,
       1,
       1,
       {K(scan::kCtrlLeft)},
       1,
       5,
       1,
       1},
      {"ctrl-right to b", {"a, b"}, 45, 1, 1, 1, 1, {K(scan::kCtrlRight)}, 1, 4, 1, 1},
      {"ctrl-right past the last word",
       {"a, b"},
       45,
       1,
       4,
       1,
       1,
       {K(scan::kCtrlRight)},
       1,
       5,
       1,
       1},
      {"ctrl-right to the next line",
       {"foo", "  bar"},
       45,
       1,
       1,
       1,
       1,
       {K(scan::kCtrlRight)},
       2,
       3,
       1,
       1},
  };
  for (const auto& c : cases) {
    EditorFixture f;
    Place(f, c);
    for (const auto& k : c.keys) f.Call(k);
    EXPECT_EQ(f.st.CursorLine, c.wantLine) << c.name;
    EXPECT_EQ(f.st.CursorColumn, c.wantColumn) << c.name;
    EXPECT_EQ(f.st.ViewLine, c.wantViewLine) << c.name;
    EXPECT_EQ(f.st.ViewColumn, c.wantViewColumn) << c.name;
  }
}

TEST(Movement, WaitingRepeatDoublesTheMove) {
  EditorFixture f;
  f.lines = TextOf({" a", " b", " c", " d"});
  f.Open();
  f.Press(scan::kDown);
  f.Press(scan::kDown);
  f.Press(scan::kDown);
  ASSERT_EQ(f.st.CursorLine, 4);
  f.platform.pushKey(ExtendedKey(scan::kUp));
  f.Press(scan::kUp);  // the waiting Up is taken with it
  EXPECT_EQ(f.st.CursorLine, 2);
  EXPECT_TRUE(f.platform.scriptUsedUp());
  // Two queued Up presses on line 2 end on line 1.
  f.platform.pushKey(ExtendedKey(scan::kUp));
  f.Press(scan::kUp);
  EXPECT_EQ(f.st.CursorLine, 1);
  // A different key waiting is left for the next call.
  f.platform.pushKey(ExtendedKey(scan::kUp));
  f.Press(scan::kRight);
  EXPECT_EQ(f.st.CursorColumn, 2);
  EXPECT_EQ(f.st.CursorLine, 1);
  EXPECT_EQ(f.key, ExtendedKey(scan::kUp));
}

TEST(Movement, PagingStaysWithinTheArray) {
  EditorFixture f;
  f.Open();
  for (int i = 0; i < 3; ++i) {
    f.Press(scan::kPgDn);
    EXPECT_EQ(f.st.ViewLine, 6);
    EXPECT_GE(f.st.CursorLine, 6);
    EXPECT_LE(f.st.CursorLine, 15);
  }
  f.Press(scan::kPgUp);
  EXPECT_EQ(f.st.ViewLine, 1);
  EXPECT_EQ(f.st.CursorLine, 1);
}

TEST(Movement, LeavingAChangedLineStripsItsTrailingBlanks) {
  EditorFixture f;
  f.Open();
  f.Type("ab");
  EXPECT_EQ(f.lines[1].size(), 47u);  // typed in front of the 45 blanks
  f.Press(scan::kRight);
  EXPECT_EQ(f.lines[1].size(), 47u);  // still on the line
  f.Press(scan::kDown);
  EXPECT_EQ(f.lines[1], "ab");
  f.Press(scan::kDown);
  EXPECT_EQ(f.lines[2].size(), 45u);  // unchanged lines keep their blanks
}

TEST(Movement, SentenceGapAndDelimiters) {
  struct Case {
    const char* s;
    int gap;
  } gaps[] = {{"", 0}, {"a ", 0}, {"Hello", 1}, {"Done.", 2}, {"Why?", 2}, {"Yes!", 2}, {"x,", 1}};
  for (const auto& c : gaps) EXPECT_EQ(SentenceGap(c.s), c.gap) << c.s;
  const std::string all = " ^*()[]-=+,.<>/\\";
  for (int i = 1; i <= StrLen(all); ++i) EXPECT_TRUE(IsDelimiter(all, i)) << all[i - 1];
  EXPECT_FALSE(IsDelimiter("a!_0", 1));
  EXPECT_FALSE(IsDelimiter("a!_0", 2));
  EXPECT_FALSE(IsDelimiter("a!_0", 3));
  EXPECT_TRUE(IsDelimiter("a!_0", 5));  // beyond the end
}

}  // namespace
}  // namespace quelp::testing
