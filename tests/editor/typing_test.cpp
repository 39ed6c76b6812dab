/*
 * Checks what typing and editing keys do to the text, the cursor and the reported errors. Most
 * tests are tables of EditCase: RunCase reads the cursor out of the drawn text, sets up an editor
 * with it, hands in the keys one at a time and compares the whole result. Each case gets a fresh
 * editor in insert mode, so a case for overtype starts its keys with Ins. The last tests use the
 * fixture directly for the screen, the clock and the cursor shape, and call Fit on its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor_fixture.h"
#include "support/key_text.h"

namespace quelp::testing {
namespace {

// A case: the text before, with the cursor drawn in as '|' ("ab~~|": the
// cursor in column 5 past the end of "ab"); the keys handed in one per call
// (their Shift flag is not handed in); the whole text afterwards with the
// cursor, exactly. The last line is the last one holding text unless given.
struct EditCase {
  // Shown with each failure, as all cases of a table run inside one test.
  const char* name;
  std::vector<std::string> before;  // lines from 1, the rest of the 15 empty
  std::string keys;
  std::vector<std::string> after;
  // The margin, which is the last column text may fill before it wraps; 0 turns wrapping off.
  // Cases working near column 255 need 0.
  int16_t wrap = 45;
  // A negative value makes RunCase work the number out from the expected text. 0 cannot serve for
  // that, because it is the right answer for a text without any lines in use.
  int lastLine = -1;
  // The last error raised by any of the keys, not the state after the final one.
  EditorError error = EditorError::None;
};

// Finds the last line holding anything other than blanks and NUL characters, or 0 if there is
// none. The length given with the character set is needed: without it the string would end at the
// NUL and lines of NULs would count as text.
int LastTextLine(const LineArray& lines) {
  int last = 0;
  // Index 0 of the array is skipped, as lines count from 1.
  for (int i = 1; i <= UpperBound(lines); ++i)
    if (lines[i].find_first_not_of(std::string(" \0", 2)) != std::string::npos) last = i;
  return last;
}

void RunCase(const EditCase& c) {
  SCOPED_TRACE(c.name);
  const CursorText before = ReadCursorText(c.before);
  const CursorText after = ReadCursorText(c.after);
  EditorFixture f;
  f.lines = TextOf(before.lines);
  f.st.WrapColumn = c.wrap;
  // The cursor goes into the state record before Open, because the set-up resumes from there.
  f.st.CursorLine = static_cast<int16_t>(before.line);
  f.st.CursorColumn = static_cast<int16_t>(before.column);
  // Puts a cursor far to the right in the last of the window's 50 columns: column 256 gives a view
  // from 207, while column 10 gives 1, the lowest allowed.
  f.st.ViewColumn = static_cast<int16_t>(MaxInt(1, before.column - 49));
  f.Open();
  EditorError error = EditorError::None;
  for (const KeyEvent& k : Keys(c.keys)) {
    f.Call(k.key);
    // A key that succeeds resets ErrorCode, so an error must be picked up after its own call or a
    // later key would hide it.
    if (f.st.ErrorCode != EditorError::None) error = f.st.ErrorCode;
  }
  const LineArray want = TextOf(after.lines);
  // The text and the cursor, drawn in: a failure shows both at once.
  EXPECT_EQ(
      DrawCursor(std::vector<std::string>(f.lines.begin() + 1, f.lines.end()), f.st.CursorLine,
                 f.st.CursorColumn),
      DrawCursor(std::vector<std::string>(want.begin() + 1, want.end()), after.line, after.column));
  EXPECT_EQ(f.st.LastLine, c.lastLine >= 0 ? c.lastLine : LastTextLine(want));
  EXPECT_EQ(error, c.error);
}

TEST(Typing, InsertOvertypeAndLimits) {
  const EditCase cases[] = {
      {.name = "typing on 45 blanks",
       .before = {"|" + std::string(45, ' ')},
       .keys = "a",
       .after = {"a|" + std::string(45, ' ')}},
      {.name = "the blanks go when the cursor leaves",
       .before = {"|" + std::string(45, ' ')},
       .keys = "a<Down>",
       .after = {"a", "~|"}},
      {.name = "beyond the end pads with blanks",
       .before = {"ab~~|"},
       .keys = "x",
       .after = {"ab  x|"},
       .wrap = 0},
      {.name = "overtype", .before = {"|abc"}, .keys = "<Ins>xy", .after = {"xy|c"}},
      {.name = "a full line takes nothing",
       .before = {std::string(9, 'a') + "|" + std::string(247, 'a')},
       .keys = "x",
       .after = {std::string(9, 'a') + "|" + std::string(247, 'a')},
       .wrap = 0},
      {.name = "column 256 takes nothing",
       .before = {std::string(255, '~') + "|"},
       .keys = "x",
       .after = {std::string(255, '~') + "|"},
       .wrap = 0},
      {.name = "the last line stops at the margin",
       .before = {" a", "", "", "", "", "", "", "", "", "", "", "", "", "",
                  std::string(45, 'z') + "|"},
       .keys = "x",
       .after = {" a", "", "", "", "", "", "", "", "", "", "", "", "", "",
                 std::string(45, 'z') + "|"}},
      {.name = "ctrl-p types Enter", .before = {"|"}, .keys = "<C-p><Enter>", .after = {"\r|"}},
      {.name = "ctrl-p types Escape", .before = {"|"}, .keys = "<C-p><Esc>", .after = {"\x1b|"}},
      {.name = "ctrl-p types the paragraph mark",
       .before = {"|"},
       .keys = "<C-p><C-t>",
       .after = {"\x14|"},
       .wrap = 0},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(Typing, WordWrap) {
  // In the first case 38 + 6 characters make 44; "g" brings the line to 45, which still fits, and
  // "h" to 46, so the whole word moves down and the cursor goes with it. It joins the next line
  // only if that line has text and no indent; otherwise it gets a line of its own. A word with no
  // blank before it is cut at 45. In overtype "A" replaces column 45 and changes no length, so
  // only "B" in column 46 wraps.
  const EditCase cases[] = {
      {.name = "the 46th character moves the word onto the next line",
       .before = {std::string(38, 'a') + " bcdef|", "next"},
       .keys = "gh",
       .after = {std::string(38, 'a'), "bcdefgh| next"}},
      {.name = "... or onto a new line when the next is empty",
       .before = {std::string(38, 'a') + " bcdef|"},
       .keys = "gh",
       .after = {std::string(38, 'a'), "bcdefgh|"}},
      {.name = "... or indented",
       .before = {std::string(38, 'a') + " bcdef|", "  x"},
       .keys = "gh",
       .after = {std::string(38, 'a'), "bcdefgh|", "  x"}},
      {.name = "a word longer than the margin is cut",
       .before = {"|"},
       .keys = std::string(47, 'x'),
       .after = {std::string(45, 'x'), "xx|"}},
      {.name = "typing in the middle wraps the tail",
       .before = {"|alpha beta gamma delta epsilon zeta eta theta"},
       .keys = "X ",
       .after = {"X |alpha beta gamma delta epsilon zeta eta", "theta"}},
      {.name = "overtype wraps only past the margin",
       .before = {"alpha beta gamma delta epsilon zeta eta thet|a"},
       .keys = "<Ins>AB",
       .after = {"alpha beta gamma delta epsilon zeta eta", "thetAB|"}},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(Typing, BackspaceAndDel) {
  // A join that would pass the margin is not made: 40 characters, a blank and "bbbbbb" are 47, and
  // with "abcde" 46, so the lines stay apart. For the pulled-up word, Shift-Tab goes from column
  // 41 to 37 and takes out "eta ", leaving 41 characters. A blank and "iot" make exactly 45, and
  // "kappa" does not fit, so one word moves. With "a b cdef" both "a" and "b" would fit, also
  // ending at 45, and then nothing is pulled up.
  const EditCase cases[] = {
      {.name = "backspace joins with one blank",
       .before = {"Hello", "|world peace"},
       .keys = "<BS>",
       .after = {"Hello |world peace"}},
      {.name = "backspace joins with two after a full stop",
       .before = {"Hello.", "|world peace"},
       .keys = "<BS>",
       .after = {"Hello.  |world peace"}},
      {.name = "backspace at the very start",
       .before = {"|abc"},
       .keys = "<BS>",
       .after = {"|abc"}},
      {.name = "backspace inside a line", .before = {"ab|c"}, .keys = "<BS>", .after = {"a|c"}},
      {.name = "overtype backspace blanks",
       .before = {"ab|c"},
       .keys = "<Ins><BS>",
       .after = {"a| c"}},
      {.name = "overtype backspace at the end drops",
       .before = {"abc|"},
       .keys = "<Ins><BS>",
       .after = {"ab|"}},
      {.name = "backspace join wraps",
       .before = {std::string(40, 'a'), "|bbbbbb cc"},
       .keys = "<BS>",
       .after = {std::string(40, 'a'), "|bbbbbb cc"}},
      {.name = "del inside a line", .before = {"a|bc"}, .keys = "<Del>", .after = {"a|c"}},
      {.name = "del at the end joins",
       .before = {"foo|", " bar baz"},
       .keys = "<Del>",
       .after = {"foo|bar baz"}},
      {.name = "del after end pads the join",
       .before = {"foo~|", " bar baz"},
       .keys = "<Del>",
       .after = {"foo |bar baz"}},
      {.name = "del on the last array line",
       .before = {" a", "", "", "", "", "", "", "", "", "", "", "", "", "", "xyz|"},
       .keys = "<Del>",
       .after = {" a", "", "", "", "", "", "", "", "", "", "", "", "", "", "xyz|"}},
      {.name = "a freed line pulls up one word that now fits",
       .before = {"alpha beta gamma delta epsilon zeta eta |theta", "iot kappa"},
       .keys = "<S-Tab>",
       .after = {"alpha beta gamma delta epsilon zeta |theta iot", "kappa"}},
      {.name = "but not when a second word would fit too",
       .before = {"alpha beta gamma delta epsilon zeta eta |theta", "a b cdef"},
       .keys = "<S-Tab>",
       .after = {"alpha beta gamma delta epsilon zeta |theta", "a b cdef"}},
      {.name = "a join never passes the margin",
       .before = {std::string(40, 'a') + "|b", "abcde"},
       .keys = "<Del>",
       .after = {std::string(40, 'a') + "|", "abcde"}},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(Typing, EnterTabAndLineCommands) {
  // Tab stops lie at columns 1, 5, 9 and so on, four apart. From 42 a tab reaches 45; from there
  // the next stop is 49, past the margin, so the cursor stays. Without wrap the last stop is
  // capped at 251: from 249 the tab goes to 251 instead of 253, and from 252 it does not move, as
  // the cap would lead left. Shift-Tab goes to the stop before the cursor, from 10 to 9 and from 9
  // to 5, and in text deletes what lies between.
  const EditCase cases[] = {
      {.name = "enter splits an indented line",
       .before = {"    indented |text"},
       .keys = "<Enter>",
       .after = {"    indented", "    |text"}},
      {.name = "enter on an empty line keeps the column",
       .before = {std::string(9, '~') + "|"},
       .keys = "<Enter>",
       .after = {"", std::string(9, '~') + "|"}},
      {.name = "enter in overtype only moves",
       .before = {"abc| def"},
       .keys = "<Ins><Enter>",
       .after = {"abc def", "|"}},
      {.name = "enter on the last array line",
       .before = {" a", "", "", "", "", "", "", "", "", "", "", "", "", "", "x|yz"},
       .keys = "<Enter>",
       .after = {" a", "", "", "", "", "", "", "", "", "", "", "", "", "", "x|yz"}},
      {.name = "tab stops",
       .before = {"|"},
       .keys = "<Tab><Tab><Tab>",
       .after = {std::string(12, '~') + "|"}},
      {.name = "tab up to the margin",
       .before = {std::string(41, '~') + "|"},
       .keys = "<Tab>",
       .after = {std::string(44, '~') + "|"}},
      {.name = "no tab beyond the margin",
       .before = {std::string(44, '~') + "|"},
       .keys = "<Tab>",
       .after = {std::string(44, '~') + "|"}},
      {.name = "tab inserts blanks in insert mode",
       .before = {"a|bcdef"},
       .keys = "<Tab>",
       .after = {"a   |bcdef"}},
      {.name = "tab near column 255 never moves left",
       .before = {std::string(251, '~') + "|"},
       .keys = "<Tab>",
       .after = {std::string(251, '~') + "|"},
       .wrap = 0},
      {.name = "tab up to the capped stop",
       .before = {std::string(248, '~') + "|"},
       .keys = "<Tab>",
       .after = {std::string(250, '~') + "|"},
       .wrap = 0},
      {.name = "shift-tab from 10",
       .before = {std::string(9, '~') + "|"},
       .keys = "<S-Tab>",
       .after = {std::string(8, '~') + "|"}},
      {.name = "shift-tab from 9",
       .before = {std::string(8, '~') + "|"},
       .keys = "<S-Tab>",
       .after = {"~~~~|"}},
      {.name = "shift-tab from 3", .before = {"~~|"}, .keys = "<S-Tab>", .after = {"|"}},
      {.name = "shift-tab from 1", .before = {"|"}, .keys = "<S-Tab>", .after = {"|"}},
      {.name = "shift-tab deletes",
       .before = {"ab    |cd"},
       .keys = "<S-Tab>",
       .after = {"ab  |cd"}},
      {.name = "shift-tab deletes to the stop",
       .before = {"abcdef|gh"},
       .keys = "<S-Tab>",
       .after = {"abcd|gh"}},
      {.name = "ctrl-y on the last text line",
       .before = {" a", " b", " |c"},
       .keys = "<C-y>",
       .after = {" a", " b", "~|"}},
      {.name = "ctrl-y in the middle",
       .before = {" |a", " b", " c"},
       .keys = "<C-y>",
       .after = {" |b", " c"}},
      {.name = "ctrl-y below the text",
       .before = {" a", " b", " c", "", "|"},
       .keys = "<C-y>",
       .after = {" a", " b", " c", "", "|"}},
      {.name = "ctrl-n inserts above",
       .before = {" a", " b|"},
       .keys = "<C-n>",
       .after = {" a", "~~|", " b"}},
      {.name = "ctrl-n below the text",
       .before = {" a", "", "", "|"},
       .keys = "<C-n>",
       .after = {" a", "", "", "|"}},
  };
  for (const auto& c : cases) RunCase(c);
}

// A full array gives up its last line only when that line is blank.
TEST(Typing, FullArray) {
  const EditCase cases[] = {
      {.name = "wrap refused when the last line holds text",
       .before = {"alpha beta gamma delta epsilon zeta eta theta|", " x2", " x3", " x4", " x5",
                  " x6", " x7", " x8", " x9", " x10", " x11", " x12", " x13", " x14", " x15"},
       .keys = "y",
       .after = {"alpha beta gamma delta epsilon zeta eta thetay|", " x2", " x3", " x4", " x5",
                 " x6", " x7", " x8", " x9", " x10", " x11", " x12", " x13", " x14", " x15"},
       .error = EditorError::LineBeyondMaxLines},
      {.name = "wrap takes a blank last line",
       .before = {"alpha beta gamma delta epsilon zeta eta theta|", " x2", " x3", " x4", " x5",
                  " x6", " x7", " x8", " x9", " x10", " x11", " x12", " x13", " x14", "   "},
       .keys = "y",
       .after = {"alpha beta gamma delta epsilon zeta eta", "thetay|", " x2", " x3", " x4", " x5",
                 " x6", " x7", " x8", " x9", " x10", " x11", " x12", " x13", " x14"}},
      {.name = "ctrl-n refused when the last line holds text",
       .before = {"alpha beta gamma delta epsilon zeta eta theta", " x2", "| x3", " x4", " x5",
                  " x6", " x7", " x8", " x9", " x10", " x11", " x12", " x13", " x14", " x15"},
       .keys = "<C-n>",
       .after = {"alpha beta gamma delta epsilon zeta eta theta", " x2", "| x3", " x4", " x5",
                 " x6", " x7", " x8", " x9", " x10", " x11", " x12", " x13", " x14", " x15"},
       .error = EditorError::LineBeyondMaxLines},
      {.name = "enter does not split a full text",
       .before = {"alpha beta gamma delta epsilon zeta eta theta", " x2", " |x3", " x4", " x5",
                  " x6", " x7", " x8", " x9", " x10", " x11", " x12", " x13", " x14", " x15"},
       .keys = "<Enter>",
       .after = {"alpha beta gamma delta epsilon zeta eta theta", " x2", " x3", " |x4", " x5",
                 " x6", " x7", " x8", " x9", " x10", " x11", " x12", " x13", " x14", " x15"}},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(Typing, CtrlYShowsTheLineHighlightedForOneTick) {
  EditorFixture f;
  f.lines = TextOf({" a", " b"});
  f.Open();
  uint32_t before = f.platform.ticks();
  f.Press("<C-y>");
  // The highlight is held for at least one tick of the fixture's clock before the line goes.
  EXPECT_GE(f.platform.ticks(), before + 1);
  EXPECT_EQ(f.st.TextChanged, kTrue);
  // Repainted in the text colour afterwards.
  EXPECT_EQ(f.platform.rowAttributes(7)[20], 0x17);
}

TEST(Typing, InsCursorShapes) {
  EditorFixture f;
  f.Open();
  // In insert mode the cursor starts higher in the character cell, at 6, than in overtype, where
  // it covers only 11 to 12. A second Ins must bring the first shape back.
  EXPECT_EQ(f.platform.cursor.first, 6);
  f.Press("<Ins>");
  EXPECT_EQ(f.platform.cursor.first, 11);
  EXPECT_EQ(f.platform.cursor.last, 12);
  f.Press("<Ins>");
  EXPECT_EQ(f.platform.cursor.first, 6);
}

// Fit gives the length of the longest run of whole words from the start that stays below room. The
// comparison is strict: "abc" needs a room of 4, and "ab cd" gives 5 for 6 but only 2 for 5.
// Blanks after the last word that fits are not counted, so "ab  cd" gives 2 for 4. If not even the
// first word fits, or room is zero or negative, the result is 0; a word is never cut here.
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
