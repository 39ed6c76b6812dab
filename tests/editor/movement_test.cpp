/*
 * Drives the editor one key at a time and checks where the cursor and the view end up. Place turns
 * a drawn case into editor state, Press hands in the keys, and the result is drawn back with its
 * cursor and compared with the expected drawing. The later tests cover what the table does not: a
 * repeated key waiting in the platform's queue, repeated paging at the limit, the trimming of
 * edited lines, and the helper rules for sentence gaps and word delimiters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor_fixture.h"
#include "support/key_text.h"

namespace quelp::testing {
namespace {

// A view's top-left text position.
struct View {
  int line, column;
};

// A case: the text with the cursor drawn in as '|' ('~' before it for the
// columns past the end of a line) and the view; the keys, one call each;
// afterwards the text (exactly) with the cursor, and the view.
struct MoveCase {
  const char* name;
  // These need not reach 15 lines: TextOf fills in the rest with empty ones.
  std::vector<std::string> before;
  View view;
  std::string keys;
  std::vector<std::string> after;
  View viewAfter;
  // Last, so that a case may leave it out. 0 turns wrapping off, which the cases at column 50 and
  // beyond need, as does the one where Left stays at column 1.
  int16_t wrap = 45;
};

// Opens the editor on the text, puts the cursor and view where the case
// says (through a second set-up, as an editing step that resumes would).
void Place(EditorFixture& f, const MoveCase& c) {
  const CursorText before = ReadCursorText(c.before);
  f.lines = TextOf(before.lines);
  f.st.WrapColumn = c.wrap;
  f.st.CursorLine = static_cast<int16_t>(before.line);
  f.st.CursorColumn = static_cast<int16_t>(before.column);
  f.st.ViewLine = static_cast<int16_t>(c.view.line);
  f.st.ViewColumn = static_cast<int16_t>(c.view.column);
  // Comes last, because set-up draws from the text, cursor and view put in place above.
  f.Open();
}

TEST(Movement, KeysOfTheTable) {
  // End goes to length plus gap plus 1: "Hello" gives 5 + 1 + 1 = 7 and "Done." gives 5 + 2 + 1 =
  // 8. Home stops at the first word, then at column 1; 45 blanks hold no word, so it ends at
  // column 46. With wrap at 45, Right from column 45 or 47 goes to column 1 of the next line, and
  // Left from column 1 to column 45 of the line above. Without wrap, Right stays put at column 255
  // and also at 256.
  const MoveCase cases[] = {
      {.name = "up on line 1",
       .before = {" o|ne", " two", " three", " four"},
       .view = {1, 1},
       .keys = "<Up>",
       .after = {" o|ne", " two", " three", " four"},
       .viewAfter = {1, 1}},
      {.name = "down on the last line",
       .before = {" one", " two", " three", " four", "", "", "", "", "", "", "", "", "", "", "~|"},
       .view = {6, 1},
       .keys = "<Down>",
       .after = {" one", " two", " three", " four", "", "", "", "", "", "", "", "", "", "", "~|"},
       .viewAfter = {6, 1}},
      {.name = "down scrolls one line",
       .before = {" one", " two", " three", " four", "", "", "", "", "", "|"},
       .view = {1, 1},
       .keys = "<Down>",
       .after = {" one", " two", " three", " four", "", "", "", "", "", "", "|"},
       .viewAfter = {2, 1}},
      {.name = "up scrolls one line",
       .before = {" one", " two", " three", " four", "", "|"},
       .view = {6, 1},
       .keys = "<Up>",
       .after = {" one", " two", " three", " four", "|"},
       .viewAfter = {5, 1}},
      {.name = "right at 255 without wrap",
       .before = {std::string(254, '~') + "|"},
       .view = {1, 206},
       .keys = "<Right>",
       .after = {std::string(254, '~') + "|"},
       .viewAfter = {1, 206},
       .wrap = 0},
      {.name = "right at 256 without wrap",
       .before = {std::string(255, '~') + "|"},
       .view = {1, 207},
       .keys = "<Right>",
       .after = {std::string(255, '~') + "|"},
       .viewAfter = {1, 207},
       .wrap = 0},
      {.name = "right past the wrap column",
       .before = {" one", " two" + std::string(40, '~') + "|", " three", " four"},
       .view = {1, 1},
       .keys = "<Right>",
       .after = {" one", " two", "| three", " four"},
       .viewAfter = {1, 1}},
      {.name = "right beyond the wrap column",
       .before = {" one", " two" + std::string(42, '~') + "|", " three", " four"},
       .view = {1, 1},
       .keys = "<Right>",
       .after = {" one", " two", "| three", " four"},
       .viewAfter = {1, 1}},
      {.name = "left at column 1 wraps up",
       .before = {" one", " two", "| three", " four"},
       .view = {1, 1},
       .keys = "<Left>",
       .after = {" one", " two" + std::string(40, '~') + "|", " three", " four"},
       .viewAfter = {1, 1}},
      {.name = "left at column 1 of line 1",
       .before = {"| one", " two", " three", " four"},
       .view = {1, 1},
       .keys = "<Left>",
       .after = {"| one", " two", " three", " four"},
       .viewAfter = {1, 1}},
      {.name = "left at column 1 without wrap",
       .before = {" one", " two", "| three", " four"},
       .view = {1, 1},
       .keys = "<Left>",
       .after = {" one", " two", "| three", " four"},
       .viewAfter = {1, 1},
       .wrap = 0},
      {.name = "left scrolls the view",
       .before = {std::string(59, '~') + "|"},
       .view = {1, 60},
       .keys = "<Left>",
       .after = {std::string(58, '~') + "|"},
       .viewAfter = {1, 59},
       .wrap = 0},
      {.name = "right scrolls the view",
       .before = {std::string(49, '~') + "|"},
       .view = {1, 1},
       .keys = "<Right>",
       .after = {std::string(50, '~') + "|"},
       .viewAfter = {1, 2},
       .wrap = 0},
      {.name = "home to the first word",
       .before = {"   ab|c"},
       .view = {1, 1},
       .keys = "<Home>",
       .after = {"   |abc"},
       .viewAfter = {1, 1}},
      {.name = "home twice",
       .before = {"   ab|c"},
       .view = {1, 1},
       .keys = "<Home><Home>",
       .after = {"|   abc"},
       .viewAfter = {1, 1}},
      {.name = "home on 45 blanks",
       .before = {"  |" + std::string(43, ' ')},
       .view = {1, 1},
       .keys = "<Home>",
       .after = {std::string(45, ' ') + "|"},
       .viewAfter = {1, 1}},
      {.name = "end of Hello",
       .before = {"|Hello"},
       .view = {1, 1},
       .keys = "<End>",
       .after = {"Hello~|"},
       .viewAfter = {1, 1}},
      {.name = "end of Done.",
       .before = {"|Done."},
       .view = {1, 1},
       .keys = "<End>",
       .after = {"Done.~~|"},
       .viewAfter = {1, 1}},
      {.name = "end of Done. and a blank",
       .before = {"|Done. "},
       .view = {1, 1},
       .keys = "<End>",
       .after = {"Done. |"},
       .viewAfter = {1, 1},
       .wrap = 0},
      {.name = "end of an empty line",
       .before = {"~~~~|"},
       .view = {1, 1},
       .keys = "<End>",
       .after = {"|"},
       .viewAfter = {1, 1}},
      {.name = "ctrl-home",
       .before = {" one", " two", " three", " four", "", "", "", "", "~~~|"},
       .view = {3, 1},
       .keys = "<C-Home>",
       .after = {" one", " two", " th|ree", " four"},
       .viewAfter = {3, 1}},
      {.name = "ctrl-end",
       .before = {" one", " two", " three", " fo|ur"},
       .view = {3, 1},
       .keys = "<C-End>",
       .after = {" one", " two", " three", " four", "", "", "", "", "", "", "", "~~~|"},
       .viewAfter = {3, 1}},
      {.name = "pgdn on the first page",
       .before = {" one", " two", " |three", " four"},
       .view = {1, 1},
       .keys = "<PgDn>",
       .after = {" one", " two", " three", " four", "", "", "", "~|"},
       .viewAfter = {6, 1}},
      {.name = "pgdn then pgup",
       .before = {" one", " two", " |three", " four"},
       .view = {1, 1},
       .keys = "<PgDn><PgUp>",
       .after = {" one", " two", " |three", " four"},
       .viewAfter = {1, 1}},
      {.name = "pgup on the first page",
       .before = {" one", " two", " |three", " four"},
       .view = {1, 1},
       .keys = "<PgUp>",
       .after = {" one", " two", " |three", " four"},
       .viewAfter = {1, 1}},
      {.name = "ctrl-pgup",
       .before = {" one", " two", " three", " four", "", "", "", "", "", "", "",
                  std::string(8, '~') + "|"},
       .view = {6, 1},
       .keys = "<C-PgUp>",
       .after = {"| one", " two", " three", " four"},
       .viewAfter = {1, 1}},
      {.name = "ctrl-pgdn",
       .before = {"| one", " two", " three", " four"},
       .view = {1, 1},
       .keys = "<C-PgDn>",
       .after = {" one", " two", " three", " four|"},
       .viewAfter = {1, 1}},
      {.name = "ctrl-pgdn on the last page",
       .before = {" one", " two", " three", " four", "", "", "|"},
       .view = {6, 1},
       .keys = "<C-PgDn>",
       .after = {" one", " two", " three", " four", "", "", "|"},
       .viewAfter = {6, 1}},
      {.name = "ctrl-left at the start",
       .before = {"|foo bar"},
       .view = {1, 1},
       .keys = "<C-Left>",
       .after = {"|foo bar"},
       .viewAfter = {1, 1}},
      {.name = "ctrl-left inside a word",
       .before = {"foo b|ar"},
       .view = {1, 1},
       .keys = "<C-Left>",
       .after = {"foo |bar"},
       .viewAfter = {1, 1}},
      {.name = "ctrl-left to the word before",
       .before = {"foo |bar"},
       .view = {1, 1},
       .keys = "<C-Left>",
       .after = {"|foo bar"},
       .viewAfter = {1, 1}},
      {.name = "ctrl-left over an empty line",
       .before = {"foo bar", "", "|baz"},
       .view = {1, 1},
       .keys = "<C-Left>",
       .after = {"foo |bar", "", "baz"},
       .viewAfter = {1, 1},
       .wrap = 0},
      {.name = "ctrl-right to b",
       .before = {"|a, b"},
       .view = {1, 1},
       .keys = "<C-Right>",
       .after = {"a, |b"},
       .viewAfter = {1, 1}},
      {.name = "ctrl-right past the last word",
       .before = {"a, |b"},
       .view = {1, 1},
       .keys = "<C-Right>",
       .after = {"a, b|"},
       .viewAfter = {1, 1}},
      {.name = "ctrl-right to the next line",
       .before = {"|foo", "  bar"},
       .view = {1, 1},
       .keys = "<C-Right>",
       .after = {"foo", "  |bar"},
       .viewAfter = {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    Place(f, c);
    // Nothing waits in the platform's queue here, so two Home keys are two separate calls and not
    // a key with its repeat.
    f.Press(c.keys);
    const CursorText after = ReadCursorText(c.after);
    const LineArray want = TextOf(after.lines);
    // Element 0 is skipped because lines count from 1. Drawing both sides the same way checks text
    // and cursor in one comparison.
    EXPECT_EQ(DrawCursor({f.lines.begin() + 1, f.lines.end()}, f.st.CursorLine, f.st.CursorColumn),
              DrawCursor({want.begin() + 1, want.end()}, after.line, after.column));
    EXPECT_EQ(f.st.ViewLine, c.viewAfter.line);
    EXPECT_EQ(f.st.ViewColumn, c.viewAfter.column);
  }
}

TEST(Movement, WaitingRepeatDoublesTheMove) {
  EditorFixture f;
  f.lines = TextOf({" a", " b", " c", " d"});
  f.Open();
  f.Press("<Down><Down><Down>");
  ASSERT_EQ(f.st.CursorLine, 4);
  f.platform.pushKeys("<Up>");
  f.Press("<Up>");  // the waiting Up is taken with it
  EXPECT_EQ(f.st.CursorLine, 2);
  EXPECT_TRUE(f.platform.scriptUsedUp());
  // Two queued Up presses on line 2 end on line 1.
  f.platform.pushKeys("<Up>");
  f.Press("<Up>");
  EXPECT_EQ(f.st.CursorLine, 1);
  // A different key waiting is left for the next call.
  f.platform.pushKeys("<Up>");
  f.Press("<Right>");
  EXPECT_EQ(f.st.CursorColumn, 2);
  EXPECT_EQ(f.st.CursorLine, 1);
  // The waiting Up was read but not acted on; key holds it for the next call.
  EXPECT_EQ(KeyName(f.key), "<Up>");
}

TEST(Movement, PagingStaysWithinTheArray) {
  EditorFixture f;
  f.Open();
  for (int i = 0; i < 3; ++i) {
    f.Press("<PgDn>");
    EXPECT_EQ(f.st.ViewLine, 6);
    EXPECT_GE(f.st.CursorLine, 6);
    EXPECT_LE(f.st.CursorLine, 15);
  }
  f.Press("<PgUp>");
  EXPECT_EQ(f.st.ViewLine, 1);
  EXPECT_EQ(f.st.CursorLine, 1);
}

TEST(Movement, LeavingAChangedLineStripsItsTrailingBlanks) {
  EditorFixture f;
  f.Open();
  f.Press("ab");
  EXPECT_EQ(f.lines[1].size(), 47u);  // typed in front of the 45 blanks
  f.Press("<Right>");
  // Trimming waits until the cursor leaves the line, so 2 + 45 characters remain after Right.
  EXPECT_EQ(f.lines[1].size(), 47u);  // still on the line
  f.Press("<Down>");
  EXPECT_EQ(f.lines[1], "ab");
  f.Press("<Down>");
  EXPECT_EQ(f.lines[2].size(), 45u);  // unchanged lines keep their blanks
}

TEST(Movement, SentenceGapAndDelimiters) {
  struct Case {
    const char* s;
    int gap;
  } gaps[] = {{"", 0}, {"a ", 0}, {"Hello", 1}, {"Done.", 2}, {"Why?", 2}, {"Yes!", 2}, {"x,", 1}};
  // An empty line or one ending in a blank gets no gap, a full stop, question mark or exclamation
  // mark gets two columns, and the other endings here get one. End in the table lands by the same
  // numbers.
  for (const auto& c : gaps) EXPECT_EQ(SentenceGap(c.s), c.gap) << c.s;
  const std::string all = " ^*()[]-=+,.<>/\\";
  // IsDelimiter counts positions from 1, hence i - 1 for the character printed on failure.
  for (int i = 1; i <= StrLen(all); ++i) EXPECT_TRUE(IsDelimiter(all, i)) << all[i - 1];
  EXPECT_FALSE(IsDelimiter("a!_0", 1));
  // The exclamation mark ends a sentence for SentenceGap but does not divide words.
  EXPECT_FALSE(IsDelimiter("a!_0", 2));
  EXPECT_FALSE(IsDelimiter("a!_0", 3));
  // The string has 4 characters; with position 5 counted as a delimiter, a word can end where its
  // line does.
  EXPECT_TRUE(IsDelimiter("a!_0", 5));  // beyond the end
}

}  // namespace
}  // namespace quelp::testing
