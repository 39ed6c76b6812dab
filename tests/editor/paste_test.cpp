// Paste: the four kinds of block put back into the text at the cursor, the
// memory checks, and a full text that refuses more lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks_fixture.h"

namespace quelp {
namespace {

using testing::BlocksEditor;
using testing::Char;
using testing::Key;
using testing::Plain;
using testing::Shifted;

const Key SR = Shifted(scan::kRight), SD = Shifted(scan::kDown), SEnd = Shifted(scan::kEnd);
const Key kIns = Shifted(scan::kIns), kCtrlY = Char('\x19');
const Key kCapture = Plain(scan::kCtrlPgUp);  // captures, then goes to the top

std::vector<std::string> Lines(std::vector<std::string> text, size_t n = 15) {
  text.resize(n);
  return text;
}

struct Case {
  const char* name;
  std::vector<std::string> text;
  int wrap;
  int markLine, markColumn;
  std::vector<Key> marking;  // then kCapture
  int pasteLine, pasteColumn;
  std::vector<std::string> after;
};

const Case kCases[] = {
    {"a word goes into the line at the cursor",
     {"AAA", "", "0123456789"},
     0,
     1,
     1,
     {SR, SR, SR},
     3,
     4,
     {"AAA", "", "012AAA3456789"}},
    {"a row past the end of the line is padded to the cursor",
     {"AAA", "", "01"},
     0,
     1,
     1,
     {SR, SR, SR},
     3,
     6,
     {"AAA", "", "01   AAA"}},
    {"rows that would cover text go into new lines",
     {"AAA", "BBB", "CCC", "", "", "0123456789abc"},
     0,
     1,
     1,
     {SR, SR, SR, SD, SD},
     5,
     10,
     {"AAA", "BBB", "CCC", "", "         AAA", "         BBB", "         CCC", "0123456789abc"}},
    {"rows over blanks overwrite them",
     {"AAA", "BBB", "CCC", "", std::string(45, ' '), std::string(45, ' '), std::string(45, ' ')},
     0,
     1,
     1,
     {SR, SR, SR, SD, SD},
     5,
     10,
     {"AAA", "BBB", "CCC", "", "         AAA" + std::string(33, ' '),
      "         BBB" + std::string(33, ' '), "         CCC" + std::string(33, ' ')}},
    {"a blank row leaves its line alone",
     {"A", "", "C", "", "", "xyz", "uvw"},
     0,
     1,
     1,
     {SR, SD, SD},
     5,
     5,
     {"A", "", "C", "", "    A", "xyz", "uvw C"}},
    {"rows stop before the last line of the array",
     {"AAA", "BBB", "CCC"},
     0,
     1,
     1,
     {SR, SR, SR, SD, SD},
     14,
     1,
     {"AAA", "BBB", "CCC", "", "", "", "", "", "", "", "", "", "", "AAA", ""}},
    {"with wrap a sentence flows into the cursor line",
     {"alpha beta", "gamma delta", "", "one two"},
     45,
     1,
     7,
     {SD},
     4,
     5,
     {"alpha beta", "gamma delta", "", "one beta gamma two"}},
    {"with wrap an empty middle line stays a blank line",
     {"alpha beta", "", "gamma delta", "", "one two"},
     45,
     1,
     7,
     {SD, SD},
     5,
     5,
     {"alpha beta", "", "gamma delta", "", "one beta ", "", "gamma two"}},
    {"with wrap an indented middle line starts a line of its own",
     {"alpha beta", "  gamma", "delta epsilon", "", "one two"},
     45,
     1,
     7,
     {SD, SD},
     5,
     5,
     {"alpha beta", "  gamma", "delta epsilon", "", "one beta ", "  gamma delta two"}},
    {"without wrap the block's lines go in above the cursor line",
     {"alpha beta", "gamma delta", "epsilon zeta", "", "xyz"},
     0,
     1,
     7,
     {SD, SD},
     5,
     3,
     {"alpha beta", "gamma delta", "epsilon zeta", "", "      beta", "gamma delta", "epsilo",
      "xyz"}},
    {"without wrap a block ending in column 0 ends in an empty line",
     {"alpha", "beta", "gamma", "", "xyz"},
     0,
     1,
     1,
     {SD, SD},
     5,
     1,
     {"alpha", "beta", "gamma", "", "alpha", "beta", "", "xyz"}},
};

TEST(Paste, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BlocksEditor e(c.text, c.wrap);
    e.Open(c.markLine, c.markColumn);
    e.Press(c.marking);
    e.Press(kCapture);
    ASSERT_NE(e.st.BlockFirstLine, 0);
    e.GoTo(c.pasteLine, c.pasteColumn);
    e.Read(kIns);
    EXPECT_EQ(e.key, kNoOpKey);
    EXPECT_EQ(e.st.TextChanged, kTrue);
    EXPECT_EQ(e.st.ErrorCode, 0);
    EXPECT_EQ(e.Text(), Lines(c.after));
    // Pasting never moves the cursor.
    EXPECT_EQ(e.st.CursorLine, c.pasteLine);
    EXPECT_EQ(e.st.CursorColumn, c.pasteColumn);
    e.Step();
    EXPECT_EQ(e.ShownText(), e.TextAsShown());
  }
}

TEST(Paste, CtrlYThenShiftInsBringsTheWordBack) {
  BlocksEditor e({"first", "Hello", "third"}, 0);
  e.Open(2, 1);
  e.Press(kCtrlY);
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"first", "third"}));
  e.Press({Plain(scan::kRight), Plain(scan::kRight), kIns});
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"first", "thHelloird"}));
  e.Press(Char('0', true));  // Shift with keypad 0 pastes too
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"first", "thHelloHelloird"}));
}

TEST(Paste, AnEmptyLineFromCtrlYOnlyStripsTrailingBlanks) {
  BlocksEditor e({"abc   ", "", "x"}, 0);
  e.Open(2, 1);
  e.Press(kCtrlY);
  EXPECT_EQ(e.ed.paste.PasteWidth, 0);
  e.GoTo(1, 2);
  e.Press(kIns);
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"abc", "x"}));
}

TEST(Paste, WithWrapTheCursorStaysWhereItWas) {
  BlocksEditor e({"aaaa bbbb cccc dddd eeee ffff gggg hhhh", "iiii jjjj", "", "WORDS TO PASTE"});
  e.Open(4, 1);
  e.Press({SEnd, kCapture});
  e.GoTo(1, 36);
  e.Read(kIns);
  EXPECT_EQ(e.Text(3), (std::vector<std::string>{"aaaa bbbb cccc dddd eeee ffff gggg WORDS TO",
                                                 "PASTE hhhh iiii jjjj", ""}));
  EXPECT_EQ(e.st.CursorLine, 1);
  EXPECT_EQ(e.st.CursorColumn, 36);
}

TEST(Paste, AnEmptyBufferDoesNothing) {
  BlocksEditor e({"abc"}, 0);
  e.Open(1, 2);
  e.Read(kIns);
  EXPECT_EQ(e.key, kNoOpKey);
  EXPECT_EQ(e.Text(1), std::vector<std::string>{"abc"});
  EXPECT_EQ(e.st.TextChanged, kFalse);
  EXPECT_EQ(e.platform.beeps, 0);
}

TEST(Paste, PasteRequestPastesAndIsCleared) {
  BlocksEditor e({"AAA", "xyz"}, 0);
  e.Open(1, 1);
  e.Press({SR, SR, kCapture});
  e.GoTo(2, 2);
  e.st.PasteRequest = kTrue;
  e.Step();
  EXPECT_EQ(e.st.PasteRequest, kFalse);
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"AAA", "xAAyz"}));
}

TEST(Paste, PasteRequestWaitsWhileMarking) {
  BlocksEditor e({"AAA", "xyz"}, 0);
  e.Open(1, 1);
  e.Press({SR, SR, kCapture, SR});
  e.st.PasteRequest = kTrue;
  e.Step();
  EXPECT_EQ(e.st.PasteRequest, kTrue);
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"AAA", "xyz"}));
}

TEST(Paste, RefusedWithoutTextSpace) {
  for (int spare : {0, 1}) {
    SCOPED_TRACE(spare);
    BlocksEditor e({"AAA", "xyz"}, 0);
    e.Open(1, 1);
    e.Press({SR, SR, kCapture});
    e.GoTo(2, 2);
    // The paste needs more free space than its characters and the reserve.
    e.ed.textBudget = e.TextBytes() + 1280 + e.ed.paste.PasteCharCount + spare;
    e.Read(kIns);
    EXPECT_EQ(e.key, kNoOpKey);
    if (spare == 0) {
      EXPECT_EQ(e.st.ErrorCode, 1);
      EXPECT_EQ(e.platform.beeps, 1);
      EXPECT_EQ(e.Text(2), (std::vector<std::string>{"AAA", "xyz"}));
    } else {
      EXPECT_EQ(e.st.ErrorCode, 0);
      EXPECT_EQ(e.Text(2), (std::vector<std::string>{"AAA", "xAAyz"}));
    }
  }
}

TEST(Paste, ColumnRowsStopWhenTextSpaceRunsOut) {
  const std::string x(100, 'x');
  BlocksEditor e({x, x, x, "", "a", "b", "c"}, 0);
  e.ed.textBudget = 1 << 20;
  e.Open(1, 1);
  e.Press({SEnd, SD, SD, kCapture});
  ASSERT_EQ(e.ed.paste.PasteRows, 3);
  ASSERT_EQ(e.ed.paste.PasteWidth, 101);
  e.GoTo(5, 100);
  // Enough for the paste to start; the first row's padding uses up the rest.
  e.ed.textBudget = e.TextBytes() + 1280 + e.ed.paste.PasteCharCount + 1;
  e.Read(kIns);
  EXPECT_EQ(e.st.ErrorCode, 1);
  EXPECT_EQ(e.platform.beeps, 1);
  const std::string pad(98, ' ');
  EXPECT_EQ(e.Text(8),
            (std::vector<std::string>{x, x, x, "", "a" + pad + x, "b" + pad + x, "c", ""}));
}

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
    std::vector<Key> marking;
    int line, column;
  };
  const Full cases[] = {
      {"column rows", 0, {SR, SR, SR, SD, SD}, 10, 1},
      {"sentence lines", 0, {SD, SD, SR}, 10, 1},
      {"flowing sentence", 45, {SD, SD, SD, SR}, 10, 1},
  };
  for (const Full& c : cases) {
    SCOPED_TRACE(c.name);
    BlocksEditor e(full, c.wrap);
    e.Open(1, 1);
    e.Press(c.marking);
    e.Press(kCapture);
    e.GoTo(c.line, c.column);
    e.Read(kIns);
    EXPECT_EQ(e.st.ErrorCode, 2);
    // Every word of the text is still there, in order.
    std::vector<std::string> now = Words(e.Text()), before = Words(full);
    size_t at = 0;
    for (const std::string& word : before) {
      while (at < now.size() && now[at] != word) ++at;
      ASSERT_LT(at, now.size()) << word << " in " << ::testing::PrintToString(e.Text());
      ++at;
    }
  }
}

TEST(Paste, AMiddleLineHoldingCarriageReturnComesBackWhole) {
  BlocksEditor e({"alpha", "ab\rcd\r\nef", "omega", "", "xyz"}, 0);
  e.Open(1, 3);
  e.Press({SD, SD, kCapture});
  ASSERT_EQ(e.ed.paste.PasteRows, 1);
  e.GoTo(5, 1);
  e.Press(kIns);
  EXPECT_EQ(e.Text(8), (std::vector<std::string>{"alpha", "ab\rcd\r\nef", "omega", "", "  pha",
                                                 "ab\rcd\r\nef", "om", "xyz"}));
}

TEST(Paste, CarriageReturnsInSeveralMiddleLinesWithWrap) {
  BlocksEditor e({"alpha", "b\r", "\rc", "omega", "", "xyz"}, 45);
  e.Open(1, 3);
  e.Press({SD, SD, SD, kCapture});
  ASSERT_EQ(e.ed.paste.PasteRows, 2);
  e.GoTo(6, 1);
  e.Press(kIns);
  std::string all;
  for (const std::string& line : e.Text()) all += line + "|";
  EXPECT_NE(all.find("b\r"), std::string::npos) << all;
  EXPECT_NE(all.find("\rc"), std::string::npos) << all;
}

}  // namespace
}  // namespace quelp
