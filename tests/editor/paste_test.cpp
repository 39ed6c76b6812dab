// Paste: the four kinds of block put back into the text at the cursor, the
// memory checks, and a full text that refuses more lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks_fixture.h"

namespace quelp {
namespace {

using testing::BlocksEditor;
using testing::CursorText;
using testing::DrawCursor;
using testing::ReadCursorText;

// Brings a short expected text to n lines by adding empty ones, so it can be compared with the
// editor's whole text. A text longer than n would be cut.
std::vector<std::string> Lines(std::vector<std::string> text, size_t n = 15) {
  text.resize(n);
  return text;
}

// A case: the text with the cursor drawn in as '|' where marking starts;
// the marking keys by name, then Ctrl-PgUp captures (and goes to the top);
// afterwards the whole text with the cursor where it was put for the paste
// (pasting never moves it) and Shift-Ins pasted there.
struct Case {
  const char* name;
  std::vector<std::string> before;
  // 0 turns word wrap off. A block marked with Shift-Down first then goes in line by line, while
  // with a margin its words flow into the cursor line.
  int wrap;
  std::string marking;
  // The '|' here gives both the place to paste at and the place where the cursor must still be
  // afterwards, so its line and column have to make sense in the text before the paste too.
  std::vector<std::string> after;
};

const Case kCases[] = {
    {.name = "a word goes into the line at the cursor",
     .before = {"|AAA", "", "0123456789"},
     .wrap = 0,
     .marking = "<S-Right><S-Right><S-Right>",
     .after = {"AAA", "", "012|AAA3456789"}},
    {.name = "a row past the end of the line is padded to the cursor",
     .before = {"|AAA", "", "01"},
     .wrap = 0,
     .marking = "<S-Right><S-Right><S-Right>",
     .after = {"AAA", "", "01   |AAA"}},
    {.name = "rows that would cover text go into new lines",
     .before = {"|AAA", "BBB", "CCC", "", "", "0123456789abc"},
     .wrap = 0,
     .marking = "<S-Right><S-Right><S-Right><S-Down><S-Down>",
     .after = {"AAA", "BBB", "CCC", "", std::string(9, ' ') + "|AAA", std::string(9, ' ') + "BBB",
               std::string(9, ' ') + "CCC", "0123456789abc"}},
    {.name = "rows over blanks overwrite them",
     .before = {"|AAA", "BBB", "CCC", "", std::string(45, ' '), std::string(45, ' '),
                std::string(45, ' ')},
     .wrap = 0,
     .marking = "<S-Right><S-Right><S-Right><S-Down><S-Down>",
     .after = {"AAA", "BBB", "CCC", "", std::string(9, ' ') + "|AAA" + std::string(33, ' '),
               std::string(9, ' ') + "BBB" + std::string(33, ' '),
               std::string(9, ' ') + "CCC" + std::string(33, ' ')}},
    {.name = "a blank row leaves its line alone",
     .before = {"|A", "", "C", "", "", "xyz", "uvw"},
     .wrap = 0,
     .marking = "<S-Right><S-Down><S-Down>",
     .after = {"A", "", "C", "", "    |A", "xyz", "uvw C"}},
    {.name = "rows stop before the last line of the array",
     .before = {"|AAA", "BBB", "CCC"},
     .wrap = 0,
     .marking = "<S-Right><S-Right><S-Right><S-Down><S-Down>",
     .after = {"AAA", "BBB", "CCC", "", "", "", "", "", "", "", "", "", "", "|AAA"}},
    {.name = "with wrap a sentence flows into the cursor line",
     .before = {"alpha |beta", "gamma delta", "", "one two"},
     .wrap = 45,
     .marking = "<S-Down>",
     .after = {"alpha beta", "gamma delta", "", "one |beta gamma two"}},
    {.name = "with wrap an empty middle line stays a blank line",
     .before = {"alpha |beta", "", "gamma delta", "", "one two"},
     .wrap = 45,
     .marking = "<S-Down><S-Down>",
     .after = {"alpha beta", "", "gamma delta", "", "one |beta ", "", "gamma two"}},
    {.name = "with wrap an indented middle line starts a line of its own",
     .before = {"alpha |beta", "  gamma", "delta epsilon", "", "one two"},
     .wrap = 45,
     .marking = "<S-Down><S-Down>",
     .after = {"alpha beta", "  gamma", "delta epsilon", "", "one |beta ", "  gamma delta two"}},
    {.name = "without wrap the block's lines go in above the cursor line",
     .before = {"alpha |beta", "gamma delta", "epsilon zeta", "", "xyz"},
     .wrap = 0,
     .marking = "<S-Down><S-Down>",
     .after = {"alpha beta", "gamma delta", "epsilon zeta", "", "  |    beta", "gamma delta",
               "epsilo", "xyz"}},
    {.name = "without wrap a block ending in column 0 ends in an empty line",
     .before = {"|alpha", "beta", "gamma", "", "xyz"},
     .wrap = 0,
     .marking = "<S-Down><S-Down>",
     .after = {"alpha", "beta", "gamma", "", "|alpha", "beta", "", "xyz"}},
};

TEST(Paste, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CursorText before = ReadCursorText(c.before);
    const CursorText after = ReadCursorText(c.after);
    BlocksEditor e(before.lines, c.wrap);
    e.Open(before.line, before.column);
    Press(e, c.marking);
    Press(e, "<C-PgUp>");
    // Without a captured block the paste checks below would say nothing, so the test ends here,
    // the remaining cases included.
    ASSERT_NE(e.st.BlockFirstLine, 0);
    e.GoTo(after.line, after.column);
    Read(e, "<S-Ins>");
    // The caller is handed kNoOpKey, a key the editor has no use for, instead of Shift-Ins.
    EXPECT_EQ(e.key, kNoOpKey);
    EXPECT_EQ(e.st.TextChanged, kTrue);
    // This also holds for the case whose rows stop before the last line of the array: leaving rows
    // out there does not count as an error.
    EXPECT_EQ(e.st.ErrorCode, EditorError::None);
    // Pasting never moves the cursor.
    EXPECT_EQ(DrawCursor(e.Text(), e.st.CursorLine, e.st.CursorColumn),
              DrawCursor(Lines(after.lines), after.line, after.column));
    // The screen is compared with the text only after one further step.
    e.Step();
    EXPECT_EQ(e.ShownText(), e.TextAsShown());
  }
}

// Ctrl-Y both deletes the line and fills the paste buffer. The cursor is then on "third", and two
// steps right put it in column 3, so the word lands after "th". The second paste gives the same
// word at the same column, because a paste neither empties the buffer nor moves the cursor.
TEST(Paste, CtrlYThenShiftInsBringsTheWordBack) {
  BlocksEditor e({"first", "Hello", "third"}, 0);
  e.Open(2, 1);
  Press(e, "<C-y>");
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"first", "third"}));
  Press(e, "<Right><Right><S-Ins>");
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"first", "thHelloird"}));
  Press(e, "<S-0>");  // Shift with keypad 0 pastes too
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"first", "thHelloHelloird"}));
}

// A buffer of width 0 is still pasted, not ignored: nothing goes in at column 2, yet "abc   "
// comes back as "abc". Compare AnEmptyBufferDoesNothing, where nothing was ever captured.
TEST(Paste, AnEmptyLineFromCtrlYOnlyStripsTrailingBlanks) {
  BlocksEditor e({"abc   ", "", "x"}, 0);
  e.Open(2, 1);
  Press(e, "<C-y>");
  EXPECT_EQ(e.ed.paste.PasteWidth, 0);
  e.GoTo(1, 2);
  Press(e, "<S-Ins>");
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"abc", "x"}));
}

TEST(Paste, WithWrapTheCursorStaysWhereItWas) {
  BlocksEditor e({"aaaa bbbb cccc dddd eeee ffff gggg hhhh", "iiii jjjj", "", "WORDS TO PASTE"});
  e.Open(4, 1);
  Press(e, "<S-End><C-PgUp>");
  e.GoTo(1, 36);
  Read(e, "<S-Ins>");
  EXPECT_EQ(e.Text(3), (std::vector<std::string>{"aaaa bbbb cccc dddd eeee ffff gggg WORDS TO",
                                                 "PASTE hhhh iiii jjjj", ""}));
  EXPECT_EQ(e.st.CursorLine, 1);
  EXPECT_EQ(e.st.CursorColumn, 36);
}

// Shift-Ins is used up even when there is nothing to paste, and this passes quietly: no beep, and
// the text is not marked as changed.
TEST(Paste, AnEmptyBufferDoesNothing) {
  BlocksEditor e({"abc"}, 0);
  e.Open(1, 2);
  Read(e, "<S-Ins>");
  EXPECT_EQ(e.key, kNoOpKey);
  EXPECT_EQ(e.Text(1), std::vector<std::string>{"abc"});
  EXPECT_EQ(e.st.TextChanged, kFalse);
  EXPECT_EQ(e.platform.beeps, 0);
}

TEST(Paste, PasteRequestPastesAndIsCleared) {
  BlocksEditor e({"AAA", "xyz"}, 0);
  e.Open(1, 1);
  Press(e, "<S-Right><S-Right><C-PgUp>");
  e.GoTo(2, 2);
  // The request is a flag in the state record that makes the next step paste at the cursor without
  // a key. The step clears it, so one request gives one paste.
  e.st.PasteRequest = kTrue;
  e.Step();
  EXPECT_EQ(e.st.PasteRequest, kFalse);
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"AAA", "xAAyz"}));
}

TEST(Paste, PasteRequestWaitsWhileMarking) {
  BlocksEditor e({"AAA", "xyz"}, 0);
  e.Open(1, 1);
  // The last Shift-Right comes after the capture and starts a new marking, which is still open
  // when the request is made.
  Press(e, "<S-Right><S-Right><C-PgUp><S-Right>");
  e.st.PasteRequest = kTrue;
  e.Step();
  // The request is kept, not dropped, so it is still pending when the step returns.
  EXPECT_EQ(e.st.PasteRequest, kTrue);
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"AAA", "xyz"}));
}

TEST(Paste, RefusedWithoutTextSpace) {
  // The two values stand on either side of a strict comparison: with 0 the free space equals what
  // is asked for and the paste is refused, with 1 it is a single byte larger and the paste goes
  // through.
  for (int spare : {0, 1}) {
    SCOPED_TRACE(spare);
    BlocksEditor e({"AAA", "xyz"}, 0);
    e.Open(1, 1);
    Press(e, "<S-Right><S-Right><C-PgUp>");
    e.GoTo(2, 2);
    // The paste needs more free space than its characters and the reserve.
    e.ed.textBudget = e.TextBytes() + 1280 + e.ed.paste.PasteCharCount + spare;
    Read(e, "<S-Ins>");
    EXPECT_EQ(e.key, kNoOpKey);
    if (spare == 0) {
      EXPECT_EQ(e.st.ErrorCode, EditorError::NotEnoughMemory);
      EXPECT_EQ(e.platform.beeps, 1);
      // The refusal comes before the first change, so no part of the block is in the text.
      EXPECT_EQ(e.Text(2), (std::vector<std::string>{"AAA", "xyz"}));
    } else {
      EXPECT_EQ(e.st.ErrorCode, EditorError::None);
      EXPECT_EQ(e.Text(2), (std::vector<std::string>{"AAA", "xAAyz"}));
    }
  }
}

// Here the space runs out during the paste, not before it. Each row adds 98 blanks and 100
// characters to its line. Two rows go in, the third is left out and "c" stays as it was; the rows
// already placed are not taken back.
TEST(Paste, ColumnRowsStopWhenTextSpaceRunsOut) {
  const std::string x(100, 'x');
  BlocksEditor e({x, x, x, "", "a", "b", "c"}, 0);
  // A large budget for now, so that marking and capturing the long rows cannot be what runs short.
  e.ed.textBudget = 1 << 20;
  e.Open(1, 1);
  Press(e, "<S-End><S-Down><S-Down><C-PgUp>");
  ASSERT_EQ(e.ed.paste.PasteRows, 3);
  ASSERT_EQ(e.ed.paste.PasteWidth, 101);
  // Column 100 lies far past the end of the one-character lines, which is what makes each row need
  // 98 blanks of padding.
  e.GoTo(5, 100);
  // Enough for the paste to start; the first row's padding uses up the rest.
  e.ed.textBudget = e.TextBytes() + 1280 + e.ed.paste.PasteCharCount + 1;
  Read(e, "<S-Ins>");
  EXPECT_EQ(e.st.ErrorCode, EditorError::NotEnoughMemory);
  EXPECT_EQ(e.platform.beeps, 1);
  const std::string pad(98, ' ');
  EXPECT_EQ(e.Text(8),
            (std::vector<std::string>{x, x, x, "", "a" + pad + x, "b" + pad + x, "c", ""}));
}

// Splits the lines at blanks. The blank added to each line ends its last word, so words of two
// lines never run together; runs of blanks give no empty words. "  line2 text" gives "line2" and
// "text".
std::vector<std::string> Words(const std::vector<std::string>& text) {
  std::vector<std::string> words;
  for (const std::string& line : text) {
    std::string word;
    for (char c : line + " ") {
      if (c != ' ') {
        word += c;
      } else if (!word.empty()) {
        words.push_back(word);
        word.clear();
      }
    }
  }
  return words;
}

// A text that fills every line refuses the lines a paste would add: the
// paste stops there and no line of the text is lost.
TEST(Paste, AFullTextLosesNoLine) {
  std::vector<std::string> full;
  for (int n = 1; n <= 15; ++n)
    full.push_back((n == 2 ? "  line" : "line") + std::to_string(n) + " text");
  struct Full {
    const char* name;
    int wrap;
    std::string marking;  // key names
    int line, column;
  };
  const Full cases[] = {
      {"column rows", 0, "<S-Right><S-Right><S-Right><S-Down><S-Down>", 10, 1},
      {"sentence lines", 0, "<S-Down><S-Down><S-Right>", 10, 1},
      {"flowing sentence", 45, "<S-Down><S-Down><S-Down><S-Right>", 10, 1},
  };
  for (const Full& c : cases) {
    SCOPED_TRACE(c.name);
    BlocksEditor e(full, c.wrap);
    e.Open(1, 1);
    Press(e, c.marking);
    Press(e, "<C-PgUp>");
    e.GoTo(c.line, c.column);
    Read(e, "<S-Ins>");
    EXPECT_EQ(e.st.ErrorCode, EditorError::LineBeyondMaxLines);
    // Every word of the text is still there, in order.
    std::vector<std::string> now = Words(e.Text()), before = Words(full);
    // Looks for the old words in order and passes over others in between, since part of the block
    // may have been pasted before the refusal.
    size_t at = 0;
    for (const std::string& word : before) {
      while (at < now.size() && now[at] != word) ++at;
      ASSERT_LT(at, now.size()) << word << " in " << ::testing::PrintToString(e.Text());
      // Steps past the word just found so that it is not counted twice; "text" occurs in every
      // line.
      ++at;
    }
  }
}

TEST(Paste, AMiddleLineHoldingCarriageReturnComesBackWhole) {
  BlocksEditor e({"alpha", "ab\rcd\r\nef", "omega", "", "xyz"}, 0);
  e.Open(1, 3);
  Press(e, "<S-Down><S-Down><C-PgUp>");
  // The carriage returns inside the middle line, even the one followed by a line feed, must not
  // split it: it counts as one row and comes back as one line.
  ASSERT_EQ(e.ed.paste.PasteRows, 1);
  e.GoTo(5, 1);
  Press(e, "<S-Ins>");
  EXPECT_EQ(e.Text(8), (std::vector<std::string>{"alpha", "ab\rcd\r\nef", "omega", "", "  pha",
                                                 "ab\rcd\r\nef", "om", "xyz"}));
}

TEST(Paste, CarriageReturnsInSeveralMiddleLinesWithWrap) {
  BlocksEditor e({"alpha", "b\r", "\rc", "omega", "", "xyz"}, 45);
  e.Open(1, 3);
  Press(e, "<S-Down><S-Down><S-Down><C-PgUp>");
  // One middle line ends with a carriage return and the next begins with one; they must still
  // count as two rows.
  ASSERT_EQ(e.ed.paste.PasteRows, 2);
  e.GoTo(6, 1);
  Press(e, "<S-Ins>");
  std::string all;
  for (const std::string& line : e.Text()) all += line + "|";
  EXPECT_NE(all.find("b\r"), std::string::npos) << all;
  EXPECT_NE(all.find("\rc"), std::string::npos) << all;
}

}  // namespace
}  // namespace quelp
