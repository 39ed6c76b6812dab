// Marking, capture into the paste buffer, and delete: tables of text,
// cursor and keys (with their Shift state) against the text, the cursor and
// the paste buffer afterwards.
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

const Key SR = Shifted(scan::kRight), SL = Shifted(scan::kLeft), SU = Shifted(scan::kUp),
          SD = Shifted(scan::kDown), SEnd = Shifted(scan::kEnd);
const Key kDel = Plain(scan::kDel), kCtrlY = Char('\x19');

std::vector<std::string> Lines(std::vector<std::string> text, size_t n = 15) {
  text.resize(n);
  return text;
}

struct Buffer {
  int firstLine, firstColumn, lastLine, lastColumn, columnMode;
  int rows, width;
  std::string body, head, tail;
  int charCount;
};

struct Case {
  const char* name;
  std::vector<std::string> text;
  int wrap;
  int line, column;
  std::vector<Key> keys;
  std::vector<std::string> after;  // the text afterwards
  int cursorLine, cursorColumn;
  Buffer buffer;
};

const Case kCases[] = {
    {"shift-right from column 5 marks column 5 only",
     {"abcdefgh"},
     0,
     1,
     5,
     {SR, Plain(scan::kDown)},
     {"abcdefgh"},
     2,
     6,
     {1, 5, 1, 5, -1, 1, 1, "e", "", "", 1}},
    {"shift-left from column 5 marks columns 4 and 5",
     {"abcdefgh"},
     0,
     1,
     5,
     {SL, Plain(scan::kDown)},
     {"abcdefgh"},
     2,
     4,
     {1, 4, 1, 5, -1, 1, 2, "de", "", "", 2}},
    {"a key that cannot move marks the anchor cell",
     {"abcdefgh"},
     0,
     1,
     1,
     {SL, Plain(scan::kRight)},
     {"abcdefgh"},
     1,
     2,
     {1, 1, 1, 1, -1, 1, 1, "a", "", "", 1}},
    {"down then right is a sentence block",
     {"one two three", "four five six"},
     0,
     1,
     5,
     {SD, SR, Plain(scan::kRight)},
     {"one two three", "four five six"},
     2,
     7,
     {1, 5, 2, 5, 0, 0, 0, "", "two three", "four ", 14}},
    {"right then down is a column block",
     {"one two three", "four five six"},
     0,
     1,
     5,
     {SR, SD, Plain(scan::kRight)},
     {"one two three", "four five six"},
     2,
     7,
     {1, 5, 2, 5, -1, 2, 1, "t ", "", "", 2}},
    {"a column block reaches past the line ends",
     {"abc", "defgh"},
     0,
     1,
     2,
     {SR, SR, SR, SR, SD, Plain(scan::kUp)},
     {"abc", "defgh"},
     1,
     6,
     {1, 2, 2, 5, -1, 2, 4, "bc  efgh", "", "", 6}},
    {"typing captures, ends marking and types",
     {"abcdefgh"},
     0,
     1,
     3,
     {SR, SR, Char('x')},
     {"abcdxefgh"},
     1,
     6,
     {1, 3, 1, 4, -1, 1, 2, "cd", "", "", 2}},
    {"three lines keep the middle line whole",
     {"alpha beta", "gamma delta", "epsilon zeta"},
     0,
     1,
     7,
     {SD, SD, Plain(scan::kLeft)},
     {"alpha beta", "gamma delta", "epsilon zeta"},
     3,
     6,
     {1, 7, 3, 6, 0, 1, 0, "gamma delta\r\n", "beta", "epsilo", 4 + 6 + 10 + 11 + 12}},
    {"upwards the anchor character is in the block",
     {"alpha beta", "gamma delta"},
     0,
     2,
     3,
     {SU, SR, Plain(scan::kEnd)},
     {"alpha beta", "gamma delta"},
     1,
     12,
     {1, 4, 2, 3, 0, 0, 0, "", "ha beta", "gam", 10}},
    {"back on the anchor line it is the run it shows",
     {"abcdefgh", "ijklmnop"},
     0,
     1,
     5,
     {SD, SU, SL, SL, Plain(scan::kHome)},
     {"abcdefgh", "ijklmnop"},
     1,
     1,
     {1, 3, 1, 5, -1, 1, 3, "cde", "", "", 3}},
    {"ctrl-y keeps the line it deletes",
     {"first", "Hello", "third"},
     0,
     2,
     1,
     {kCtrlY},
     {"first", "third"},
     2,
     1,
     {2, 1, 2, 5, -1, 1, 5, "Hello", "", "", 5}},
    {"ctrl-y on an empty line keeps nothing",
     {"first", "", "third"},
     0,
     2,
     1,
     {kCtrlY},
     {"first", "third"},
     2,
     1,
     {2, 1, 2, 0, -1, 1, 0, "", "", "", 0}},
    {"ctrl-y while marking takes the line, not the block",
     {"first", "Hello", "third"},
     0,
     2,
     2,
     {SR, SR, kCtrlY},
     {"first", "third"},
     2,
     4,
     {2, 1, 2, 5, -1, 1, 5, "Hello", "", "", 5}},
    // Deletes.
    {"a block within a line pulls the next line up",
     {"The quick brown fox.", "jumps over"},
     0,
     1,
     5,
     {SR, SR, SR, SR, SR, SR, kDel},
     {"The brown fox.  jumps over"},
     1,
     5,
     {1, 5, 1, 10, -1, 1, 6, "quick ", "", "", 6}},
    {"a blank line below goes too",
     {"abc def", "", "ghi"},
     0,
     1,
     1,
     {SR, SR, SR, SR, kDel},
     {"def ", "ghi"},
     1,
     1,
     {1, 1, 1, 4, -1, 1, 4, "abc ", "", "", 4}},
    {"shift-period deletes like Del",
     {"abc def", "", "ghi"},
     0,
     1,
     1,
     {SR, SR, SR, SR, Char('.', true)},
     {"def ", "ghi"},
     1,
     1,
     {1, 1, 1, 4, -1, 1, 4, "abc ", "", "", 4}},
    {"a column block leaves the lines in place",
     {"abcdef", "ghijkl", "mn"},
     0,
     1,
     2,
     {SR, SR, SD, SD, kDel},
     {"adef", "gjkl", "m"},
     1,
     2,
     {1, 2, 3, 3, -1, 3, 2, "bchin ", "", "", 5}},
    {"a sentence block joins its ends",
     {"alpha beta", "gamma delta", "epsilon zeta"},
     0,
     1,
     7,
     {SD, SD, kDel},
     {"alpha n zeta"},
     1,
     7,
     {1, 7, 3, 6, 0, 1, 0, "gamma delta\r\n", "beta", "epsilo", 43}},
    {"a sentence block back on its line deletes what it shows",
     {"abcdefgh", "ijkl"},
     0,
     1,
     5,
     {SD, SU, SL, SL, kDel},
     {"abfgh ijkl"},
     1,
     3,
     {1, 3, 1, 5, -1, 1, 3, "cde", "", "", 3}},
    {"a delete re-wraps with word wrap on",
     {"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii", "jjjj kkkk llll"},
     45,
     1,
     1,
     {SR, SR, SR, SR, SR, kDel},
     {"bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj", "kkkk llll"},
     1,
     1,
     {1, 1, 1, 5, -1, 1, 5, "aaaa ", "", "", 5}},
};

TEST(BlockCapture, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BlocksEditor e(c.text, c.wrap);
    e.Open(c.line, c.column);
    e.Press(c.keys);
    EXPECT_EQ(e.Text(), Lines(c.after));
    EXPECT_EQ(e.st.CursorLine, c.cursorLine);
    EXPECT_EQ(e.st.CursorColumn, c.cursorColumn);
    EXPECT_FALSE(e.ed.mark.MarkActive);
    const Buffer& b = c.buffer;
    EXPECT_EQ(e.st.BlockFirstLine, b.firstLine);
    EXPECT_EQ(e.st.BlockFirstColumn, b.firstColumn);
    EXPECT_EQ(e.st.BlockLastLine, b.lastLine);
    EXPECT_EQ(e.st.BlockLastColumn, b.lastColumn);
    EXPECT_EQ(e.st.BlockColumnMode, b.columnMode);
    EXPECT_EQ(e.ed.paste.PasteRows, b.rows);
    if (b.columnMode) {
      EXPECT_EQ(e.ed.paste.PasteWidth, b.width);
    }
    EXPECT_EQ(e.Body(), b.body);
    EXPECT_EQ(e.ed.paste.PasteHead, b.head);
    EXPECT_EQ(e.ed.paste.PasteTail, b.tail);
    EXPECT_EQ(e.ed.paste.PasteCharCount, b.charCount);
    // After the block step the screen shows the text without a highlight.
    EXPECT_TRUE(e.HighlightedCells().empty());
    EXPECT_EQ(e.ShownText(), e.TextAsShown());
  }
}

TEST(BlockCapture, KeypadNineAndShiftPgUpMarkTheSamePage) {
  std::vector<std::string> text;
  for (char c = 'a'; c <= 'o'; ++c) text.push_back(std::string(3, c));
  BlocksEditor digit(text, 0), pgup(text, 0);
  digit.Open(14, 2);
  pgup.Open(14, 2);
  digit.Press({Char('9', true), Plain(scan::kRight)});
  pgup.Press({Shifted(scan::kPgUp), Plain(scan::kRight)});
  EXPECT_LT(pgup.st.BlockFirstLine, 14);
  EXPECT_EQ(pgup.st.BlockLastLine, 14);
  EXPECT_EQ(pgup.st.BlockColumnMode, kFalse);
  EXPECT_EQ(digit.st.BlockFirstLine, pgup.st.BlockFirstLine);
  EXPECT_EQ(digit.st.BlockFirstColumn, pgup.st.BlockFirstColumn);
  EXPECT_EQ(digit.st.BlockLastColumn, pgup.st.BlockLastColumn);
  EXPECT_EQ(digit.Body(), pgup.Body());
  EXPECT_EQ(digit.ed.paste.PasteHead, pgup.ed.paste.PasteHead);
  EXPECT_EQ(digit.ed.paste.PasteTail, "nn");
}

TEST(BlockCapture, DeleteKeepsTheCursorInTheWindow) {
  // Marked upwards to the end of a long line: the block starts right of the
  // view in which marking began.
  BlocksEditor e({std::string(60, 'a'), "bbbbbbbbbb"}, 0);
  e.Open(2, 5);
  e.Press({SU, SEnd});
  ASSERT_GT(e.st.ViewColumn, 1);
  e.Press(kDel);
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{std::string(60, 'a') + "bbbbb", ""}));
  EXPECT_EQ(e.st.CursorColumn, 62);
  EXPECT_GE(e.st.CursorColumn, e.st.ViewColumn);
  EXPECT_LT(e.st.CursorColumn, e.st.ViewColumn + e.st.WindowColumns);
}

TEST(BlockCapture, CaptureLeavesTheTextAlone) {
  BlocksEditor e({"one two three", "four five six"}, 0);
  e.Open(1, 5);
  e.Press({SD, SR, Plain(scan::kRight)});
  EXPECT_EQ(e.st.TextChanged, kFalse);
}

TEST(BlockCapture, DeleteSetsTextChangedAndConsumesTheKey) {
  BlocksEditor e({"abcdef", "ghijkl"}, 0);
  e.Open(1, 2);
  e.Press({SR, SR});
  e.Read(kDel);
  EXPECT_EQ(e.key, kNoOpKey);
  EXPECT_EQ(e.st.TextChanged, kTrue);
  e.Step();
  EXPECT_EQ(e.st.KeyNotHandled, kTrue);
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"adef ghijkl", ""}));
}

TEST(BlockCapture, ShiftInsWhileMarkingCapturesAndTogglesInsert) {
  BlocksEditor e({"abcdefgh"}, 0);
  e.Open(1, 3);
  e.Press({SR, SR, Shifted(scan::kIns)});
  EXPECT_EQ(e.Text(1), std::vector<std::string>{"abcdefgh"});
  EXPECT_EQ(e.Body(), "cd");
  EXPECT_EQ(e.st.InsertMode, 1);
}

TEST(BlockCapture, EscapeEndsMarkingAndKeepsTheBuffer) {
  BlocksEditor e({"first", "Hello", "third"}, 0);
  e.Open(2, 1);
  e.Press(kCtrlY);
  e.Press({SR, SR, SD});
  e.Read(Char('\x1b'));
  EXPECT_EQ(e.key, kNoOpKey);
  e.Step();
  EXPECT_FALSE(e.ed.mark.MarkActive);
  EXPECT_EQ(e.Body(), "Hello");
  EXPECT_EQ(e.st.BlockFirstLine, 2);
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"first", "third"}));
}

TEST(BlockCapture, HelpWhileMarkingKeepsTheBlock) {
  BlocksEditor e({"abcdefgh", "ijklmnop"}, 0);
  e.Open(1, 2);
  e.Press({SR, SR});
  const testing::CellSet marked = e.HighlightedCells();
  e.platform.pushKey(ExtendedKey(scan::kF1));
  e.platform.pushKey(ExtendedKey(scan::kDown));
  e.platform.pushKey(kEscapeKey);
  e.Step();  // reads F1: marking goes on
  EXPECT_TRUE(e.ed.mark.MarkActive);
  e.Step();  // opens help, which takes Down and Escape
  EXPECT_TRUE(e.platform.scriptUsedUp());
  EXPECT_TRUE(e.ed.mark.MarkActive);
  EXPECT_EQ(e.HighlightedCells(), marked);
  e.Press({SR, Plain(scan::kEnd)});
  EXPECT_EQ(e.Body(), "bcd");
}

TEST(BlockCapture, ExtendedCodeThreeKeepsMarking) {
  BlocksEditor e({"abcdefgh"}, 0);
  e.Open(1, 2);
  e.Press({SR, Plain(scan::kCtrl2), SR, Plain(scan::kHome)});
  EXPECT_EQ(e.Body(), "bc");
}

TEST(BlockCapture, CutRequestBeforeAnyMarkHasNoEffect) {
  BlocksEditor e({"abcdef"}, 0);
  e.Open(1, 3);
  e.st.CutRequest = kTrue;
  e.Step();
  EXPECT_EQ(e.st.CutRequest, kFalse);
  EXPECT_EQ(e.st.BlockFirstLine, 0);
  EXPECT_EQ(e.Text(1), std::vector<std::string>{"abcdef"});
  EXPECT_EQ(e.st.TextChanged, kFalse);
}

TEST(BlockCapture, CutRequestDeletesTheBlockMarkedLast) {
  BlocksEditor e({"abcdef", "ghi"}, 0);
  e.Open(1, 2);
  e.Press({SR, SR, Plain(scan::kEnd)});
  ASSERT_EQ(e.st.CursorColumn, 8);
  e.st.CutRequest = kTrue;
  e.Step();
  EXPECT_EQ(e.st.CutRequest, kFalse);
  EXPECT_EQ(e.key, kNoOpKey);
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"adef ghi", ""}));
  EXPECT_EQ(e.st.CursorColumn, 2);
}

TEST(BlockCapture, CutRequestIgnoresABlockBeyondAShorterText) {
  std::vector<std::string> text(15, "words here");
  BlocksEditor e(text, 0);
  e.Open(12, 1);
  e.Press({SD, SD, Plain(scan::kRight)});
  e.lines.assign(11, "short");
  e.Open(1, 1);
  e.st.CutRequest = kTrue;
  e.Step();
  EXPECT_EQ(e.st.CutRequest, kFalse);
  EXPECT_EQ(e.lines, LineArray(11, "short"));
}

TEST(BlockCapture, CutRequestWhileMarkingCutsWithoutAKey) {
  BlocksEditor e({"abcdef"}, 0);
  e.Open(1, 2);
  e.Press({SR, SR});
  e.st.CutRequest = kTrue;
  e.Step();
  EXPECT_FALSE(e.ed.mark.MarkActive);
  EXPECT_EQ(e.Text(1), std::vector<std::string>{"adef "});
}

// Memory that does not suffice: the capture fails, the buffer is emptied and
// the key that asked for it does nothing.
TEST(BlockCapture, FailedCaptures) {
  struct Failure {
    const char* name;
    std::vector<std::string> text;
    int line, column;
    std::vector<Key> marking;
    Key key;
    int32_t bufferBudget;
    int beeps;
  };
  const Failure failures[] = {
      {"column block", {"abcdef", "ghi"}, 1, 2, {SR, SR}, kDel, 50001, 0},
      {"sentence block", {"alpha", "beta", "gamma"}, 1, 2, {SD, SD}, kDel, 40005, 1},
      {"ctrl-y", {"alpha", "beta"}, 1, 1, {}, kCtrlY, 50004, 0},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    BlocksEditor e(f.text, 0);
    e.Open(f.line, f.column);
    e.Press({SL, Plain(scan::kRight)});  // a first capture fills the buffer
    ASSERT_NE(e.st.BlockFirstLine, 0);
    e.Press(f.marking);
    e.ed.paste.PasteBody.clear();
    e.ed.bufferBudget = f.bufferBudget;
    e.Read(f.key);
    EXPECT_EQ(e.st.ErrorCode, 1);
    EXPECT_EQ(e.key, "");
    EXPECT_EQ(e.st.BlockFirstLine, 0);
    EXPECT_FALSE(e.ed.mark.MarkActive);
    EXPECT_EQ(e.platform.beeps, f.beeps);
    e.Step();
    EXPECT_EQ(e.Text(3), Lines(f.text, 3));
    // The buffer is empty: a paste does nothing.
    e.Press(Shifted(scan::kIns));
    EXPECT_EQ(e.Text(3), Lines(f.text, 3));
  }
}

TEST(BlockCapture, JustEnoughMemory) {
  BlocksEditor e({"abcdef", "ghi"}, 0);
  e.Open(1, 2);
  e.Press({SR, SR});
  e.ed.bufferBudget = 50002;
  e.Press(kDel);
  EXPECT_EQ(e.Text(1), std::vector<std::string>{"adef ghi"});
}

TEST(BlockCapture, ColumnBlockOfMoreThan65536CellsFails) {
  std::vector<std::string> text(15, std::string(250, 'x'));
  BlocksEditor e(text, 0);
  e.ed.textBudget = 1 << 20;
  e.ed.bufferBudget = 1 << 22;
  e.Open(1, 1);
  e.Press(SEnd);
  e.Press(std::vector<Key>(14, SD));
  ASSERT_EQ(e.ed.mark.MarkColumnMode, kTrue);
  e.Read(Plain(scan::kRight));
  EXPECT_EQ(e.st.ErrorCode, 0);  // 15 x 250 cells fit
  e.Step();
  EXPECT_EQ(e.ed.paste.PasteRows, 15);
}

TEST(BlockCapture, LiteralCtrlYIsTextNotACapture) {
  BlocksEditor e({"first", "Hello", "third"}, 0);
  e.Open(2, 6);
  e.Press(Char('\x10'));  // Ctrl-P
  e.Press(kCtrlY);
  EXPECT_EQ(e.st.BlockFirstLine, 0);
  EXPECT_EQ(e.Text(3), (std::vector<std::string>{"first", "Hello\x19", "third"}));
}

}  // namespace
}  // namespace quelp
