// Marking, capture into the paste buffer, and delete: tables of text,
// cursor and keys (with their Shift state) against the text, the cursor and
// the paste buffer afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks_fixture.h"
#include "support/key_text.h"

namespace quelp {
namespace {

using testing::BlocksEditor;
using testing::CursorText;
using testing::DrawCursor;
using testing::Key;
using testing::Keys;
using testing::ReadCursorText;

// Pads with empty lines to n, so that a table row needs to list only the lines that hold text. The
// default 15 matches both the fixture's maxLines and the number of lines its Text() returns; a
// change to one needs the others changed too.
std::vector<std::string> Lines(std::vector<std::string> text, size_t n = 15) {
  text.resize(n);
  return text;
}

// The block left in the editor's state.
struct Block {
  // Lines and columns count from 1 and both ends are inclusive, so a captured empty line has
  // lastColumn 0, one before its firstColumn. columnMode is -1 for a column block, which includes
  // a block on a single line, and 0 for a sentence block running in reading order.
  int firstLine, firstColumn, lastLine, lastColumn, columnMode;
};

// The paste buffer.
struct Paste {
  // For a column block, body holds rows x width cells, with short lines filled up with blanks. For
  // a sentence block, rows counts only the whole lines in the middle, and width has no meaning.
  int rows, width;
  // A sentence block is split in three: head is the marked end of its first line, body the middle
  // lines, each closed by CR LF, and tail the marked start of its last line. A column block leaves
  // head and tail empty.
  std::string body, head, tail;
  // Blanks added as filling are not counted: "bc  efgh" is 8 cells but 6 characters. In a sentence
  // block over two lines the line break is not counted either: "two three" and "four " give 9 + 5
  // = 14.
  int chars;
};

// A case: the text with the cursor drawn in as '|' ('~' before it for the
// columns past the end of a line); the keys by name, with their Shift state
// (`<S-Right>`); afterwards the whole text with the cursor, the block and
// the paste buffer.
struct Case {
  // The table uses designated initializers, which C++ accepts only in the order of declaration, so
  // moving a member here means reordering each row of the table.
  const char* name;
  std::vector<std::string> before;
  // Column at which words wrap; 0 turns wrapping off, so that a delete joins lines without
  // breaking them again.
  int wrap;
  // Marking goes on while Shift keys arrive, and the capture comes with the key that ends it. That
  // is why rows that only mark and copy finish with a plain key, whose own movement then shows in
  // the cursor of `after`.
  std::string keys;
  std::vector<std::string> after;
  Block block;
  Paste paste;
};

// The block covers the anchor cell and stops just before a cursor that has moved right. From
// column 5, Shift+Right puts the cursor on 6 and marks 5 alone, while Shift+Left puts it on 4 and
// marks 4 and 5. The first movement picks the kind of block: sideways gives a column block, down
// or up a sentence block, so the same two keys in the other order capture different text. A
// sentence block that returns to its anchor line is stored as a column block.
const Case kCases[] = {
    {.name = "shift-right from column 5 marks column 5 only",
     .before = {"abcd|efgh"},
     .wrap = 0,
     .keys = "<S-Right><Down>",
     .after = {"abcdefgh", "~~~~~|"},
     .block = {.firstLine = 1, .firstColumn = 5, .lastLine = 1, .lastColumn = 5, .columnMode = -1},
     .paste = {.rows = 1, .width = 1, .body = "e", .head = "", .tail = "", .chars = 1}},
    {.name = "shift-left from column 5 marks columns 4 and 5",
     .before = {"abcd|efgh"},
     .wrap = 0,
     .keys = "<S-Left><Down>",
     .after = {"abcdefgh", "~~~|"},
     .block = {.firstLine = 1, .firstColumn = 4, .lastLine = 1, .lastColumn = 5, .columnMode = -1},
     .paste = {.rows = 1, .width = 2, .body = "de", .head = "", .tail = "", .chars = 2}},
    {.name = "a key that cannot move marks the anchor cell",
     .before = {"|abcdefgh"},
     .wrap = 0,
     .keys = "<S-Left><Right>",
     .after = {"a|bcdefgh"},
     .block = {.firstLine = 1, .firstColumn = 1, .lastLine = 1, .lastColumn = 1, .columnMode = -1},
     .paste = {.rows = 1, .width = 1, .body = "a", .head = "", .tail = "", .chars = 1}},
    {.name = "down then right is a sentence block",
     .before = {"one |two three", "four five six"},
     .wrap = 0,
     .keys = "<S-Down><S-Right><Right>",
     .after = {"one two three", "four f|ive six"},
     .block = {.firstLine = 1, .firstColumn = 5, .lastLine = 2, .lastColumn = 5, .columnMode = 0},
     .paste =
         {.rows = 0, .width = 0, .body = "", .head = "two three", .tail = "four ", .chars = 14}},
    {.name = "right then down is a column block",
     .before = {"one |two three", "four five six"},
     .wrap = 0,
     .keys = "<S-Right><S-Down><Right>",
     .after = {"one two three", "four f|ive six"},
     .block = {.firstLine = 1, .firstColumn = 5, .lastLine = 2, .lastColumn = 5, .columnMode = -1},
     .paste = {.rows = 2, .width = 1, .body = "t ", .head = "", .tail = "", .chars = 2}},
    {.name = "a column block reaches past the line ends",
     .before = {"a|bc", "defgh"},
     .wrap = 0,
     .keys = "<S-Right><S-Right><S-Right><S-Right><S-Down><Up>",
     .after = {"abc~~|", "defgh"},
     .block = {.firstLine = 1, .firstColumn = 2, .lastLine = 2, .lastColumn = 5, .columnMode = -1},
     .paste = {.rows = 2, .width = 4, .body = "bc  efgh", .head = "", .tail = "", .chars = 6}},
    {.name = "typing captures, ends marking and types",
     .before = {"ab|cdefgh"},
     .wrap = 0,
     .keys = "<S-Right><S-Right>x",
     .after = {"abcdx|efgh"},
     .block = {.firstLine = 1, .firstColumn = 3, .lastLine = 1, .lastColumn = 4, .columnMode = -1},
     .paste = {.rows = 1, .width = 2, .body = "cd", .head = "", .tail = "", .chars = 2}},
    {.name = "three lines keep the middle line whole",
     .before = {"alpha |beta", "gamma delta", "epsilon zeta"},
     .wrap = 0,
     .keys = "<S-Down><S-Down><Left>",
     .after = {"alpha beta", "gamma delta", "epsil|on zeta"},
     .block = {.firstLine = 1, .firstColumn = 7, .lastLine = 3, .lastColumn = 6, .columnMode = 0},
     .paste = {.rows = 1,
               .width = 0,
               .body = "gamma delta\r\n",
               .head = "beta",
               .tail = "epsilo",
               .chars = 43}},
    {.name = "upwards the anchor character is in the block",
     .before = {"alpha beta", "ga|mma delta"},
     .wrap = 0,
     .keys = "<S-Up><S-Right><End>",
     .after = {"alpha beta~|", "gamma delta"},
     .block = {.firstLine = 1, .firstColumn = 4, .lastLine = 2, .lastColumn = 3, .columnMode = 0},
     .paste = {.rows = 0, .width = 0, .body = "", .head = "ha beta", .tail = "gam", .chars = 10}},
    {.name = "back on the anchor line it is the run it shows",
     .before = {"abcd|efgh", "ijklmnop"},
     .wrap = 0,
     .keys = "<S-Down><S-Up><S-Left><S-Left><Home>",
     .after = {"|abcdefgh", "ijklmnop"},
     .block = {.firstLine = 1, .firstColumn = 3, .lastLine = 1, .lastColumn = 5, .columnMode = -1},
     .paste = {.rows = 1, .width = 3, .body = "cde", .head = "", .tail = "", .chars = 3}},
    {.name = "ctrl-y keeps the line it deletes",
     .before = {"first", "|Hello", "third"},
     .wrap = 0,
     .keys = "<C-y>",
     .after = {"first", "|third"},
     .block = {.firstLine = 2, .firstColumn = 1, .lastLine = 2, .lastColumn = 5, .columnMode = -1},
     .paste = {.rows = 1, .width = 5, .body = "Hello", .head = "", .tail = "", .chars = 5}},
    {.name = "ctrl-y on an empty line keeps nothing",
     .before = {"first", "|", "third"},
     .wrap = 0,
     .keys = "<C-y>",
     .after = {"first", "|third"},
     .block = {.firstLine = 2, .firstColumn = 1, .lastLine = 2, .lastColumn = 0, .columnMode = -1},
     .paste = {.rows = 1, .width = 0, .body = "", .head = "", .tail = "", .chars = 0}},
    {.name = "ctrl-y while marking takes the line, not the block",
     .before = {"first", "H|ello", "third"},
     .wrap = 0,
     .keys = "<S-Right><S-Right><C-y>",
     .after = {"first", "thi|rd"},
     .block = {.firstLine = 2, .firstColumn = 1, .lastLine = 2, .lastColumn = 5, .columnMode = -1},
     .paste = {.rows = 1, .width = 5, .body = "Hello", .head = "", .tail = "", .chars = 5}},
    // Deletes.
    {.name = "a block within a line pulls the next line up",
     .before = {"The |quick brown fox.", "jumps over"},
     .wrap = 0,
     .keys = "<S-Right><S-Right><S-Right><S-Right><S-Right><S-Right><Del>",
     .after = {"The |brown fox.  jumps over"},
     .block = {.firstLine = 1, .firstColumn = 5, .lastLine = 1, .lastColumn = 10, .columnMode = -1},
     .paste = {.rows = 1, .width = 6, .body = "quick ", .head = "", .tail = "", .chars = 6}},
    {.name = "a blank line below goes too",
     .before = {"|abc def", "", "ghi"},
     .wrap = 0,
     .keys = "<S-Right><S-Right><S-Right><S-Right><Del>",
     .after = {"|def ", "ghi"},
     .block = {.firstLine = 1, .firstColumn = 1, .lastLine = 1, .lastColumn = 4, .columnMode = -1},
     .paste = {.rows = 1, .width = 4, .body = "abc ", .head = "", .tail = "", .chars = 4}},
    {.name = "shift-period deletes like Del",
     .before = {"|abc def", "", "ghi"},
     .wrap = 0,
     .keys = "<S-Right><S-Right><S-Right><S-Right><S-.>",
     .after = {"|def ", "ghi"},
     .block = {.firstLine = 1, .firstColumn = 1, .lastLine = 1, .lastColumn = 4, .columnMode = -1},
     .paste = {.rows = 1, .width = 4, .body = "abc ", .head = "", .tail = "", .chars = 4}},
    {.name = "a column block leaves the lines in place",
     .before = {"a|bcdef", "ghijkl", "mn"},
     .wrap = 0,
     .keys = "<S-Right><S-Right><S-Down><S-Down><Del>",
     .after = {"a|def", "gjkl", "m"},
     .block = {.firstLine = 1, .firstColumn = 2, .lastLine = 3, .lastColumn = 3, .columnMode = -1},
     .paste = {.rows = 3, .width = 2, .body = "bchin ", .head = "", .tail = "", .chars = 5}},
    {.name = "a sentence block joins its ends",
     .before = {"alpha |beta", "gamma delta", "epsilon zeta"},
     .wrap = 0,
     .keys = "<S-Down><S-Down><Del>",
     .after = {"alpha |n zeta"},
     .block = {.firstLine = 1, .firstColumn = 7, .lastLine = 3, .lastColumn = 6, .columnMode = 0},
     .paste = {.rows = 1,
               .width = 0,
               .body = "gamma delta\r\n",
               .head = "beta",
               .tail = "epsilo",
               .chars = 43}},
    {.name = "a sentence block back on its line deletes what it shows",
     .before = {"abcd|efgh", "ijkl"},
     .wrap = 0,
     .keys = "<S-Down><S-Up><S-Left><S-Left><Del>",
     .after = {"ab|fgh ijkl"},
     .block = {.firstLine = 1, .firstColumn = 3, .lastLine = 1, .lastColumn = 5, .columnMode = -1},
     .paste = {.rows = 1, .width = 3, .body = "cde", .head = "", .tail = "", .chars = 3}},
    {.name = "a delete re-wraps with word wrap on",
     .before = {"|aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii", "jjjj kkkk llll"},
     .wrap = 45,
     .keys = "<S-Right><S-Right><S-Right><S-Right><S-Right><Del>",
     .after = {"|bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj", "kkkk llll"},
     .block = {.firstLine = 1, .firstColumn = 1, .lastLine = 1, .lastColumn = 5, .columnMode = -1},
     .paste = {.rows = 1, .width = 5, .body = "aaaa ", .head = "", .tail = "", .chars = 5}},
};

// Each case gets an editor of its own, so no block, paste buffer or view carries over from the row
// before.
TEST(BlockCapture, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CursorText before = ReadCursorText(c.before);
    const CursorText after = ReadCursorText(c.after);
    BlocksEditor e(before.lines, c.wrap);
    e.Open(before.line, before.column);
    Press(e, c.keys);
    // Text and cursor are compared as one drawing, so a failure shows where the cursor stood in
    // the text. The expected lines are padded to 15 because Text() returns the empty ones as well.
    EXPECT_EQ(DrawCursor(e.Text(), e.st.CursorLine, e.st.CursorColumn),
              DrawCursor(Lines(after.lines), after.line, after.column));
    EXPECT_FALSE(e.ed.mark.MarkActive);
    const Block& b = c.block;
    EXPECT_EQ(e.st.BlockFirstLine, b.firstLine);
    EXPECT_EQ(e.st.BlockFirstColumn, b.firstColumn);
    EXPECT_EQ(e.st.BlockLastLine, b.lastLine);
    EXPECT_EQ(e.st.BlockLastColumn, b.lastColumn);
    EXPECT_EQ(e.st.BlockColumnMode, b.columnMode);
    const Paste& p = c.paste;
    EXPECT_EQ(e.ed.paste.PasteRows, p.rows);
    // The width is compared for column blocks only; the 0 in the sentence rows of the table is a
    // filler.
    if (b.columnMode) {
      EXPECT_EQ(e.ed.paste.PasteWidth, p.width);
    }
    EXPECT_EQ(e.Body(), p.body);
    EXPECT_EQ(e.ed.paste.PasteHead, p.head);
    EXPECT_EQ(e.ed.paste.PasteTail, p.tail);
    EXPECT_EQ(e.ed.paste.PasteCharCount, p.chars);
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
  Press(digit, "<S-9><Right>");
  Press(pgup, "<S-PgUp><Right>");
  EXPECT_LT(pgup.st.BlockFirstLine, 14);
  EXPECT_EQ(pgup.st.BlockLastLine, 14);
  // The page movement is vertical and comes first, so this is a sentence block.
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
  Press(e, "<S-Up><S-End>");
  // Guards the premise: unless the view has scrolled sideways, the delete would not have to deal
  // with a block start outside the original view.
  ASSERT_GT(e.st.ViewColumn, 1);
  Press(e, "<Del>");
  // The anchor at column 5 belongs to the block, so five of the ten b's go and the other five join
  // the first line.
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{std::string(60, 'a') + "bbbbb", ""}));
  // End stops two columns past the last character, 60 + 2 = 62. That is the upper end of the
  // block, where the delete leaves the cursor.
  EXPECT_EQ(e.st.CursorColumn, 62);
  EXPECT_GE(e.st.CursorColumn, e.st.ViewColumn);
  EXPECT_LT(e.st.CursorColumn, e.st.ViewColumn + e.st.WindowColumns);
}

// Right ends the marking and fills the paste buffer; a mere copy must not make the description
// count as changed.
TEST(BlockCapture, CaptureLeavesTheTextAlone) {
  BlocksEditor e({"one two three", "four five six"}, 0);
  e.Open(1, 5);
  Press(e, "<S-Down><S-Right><Right>");
  EXPECT_EQ(e.st.TextChanged, kFalse);
}

// Read makes only the first of the two calls that a key takes, so the state between them can be
// checked. The delete has already happened there, in the block step.
TEST(BlockCapture, DeleteSetsTextChangedAndConsumesTheKey) {
  BlocksEditor e({"abcdef", "ghijkl"}, 0);
  e.Open(1, 2);
  Press(e, "<S-Right><S-Right>");
  Read(e, "<Del>");
  // Del is replaced once it has deleted the block. Were it left in `key`, the next call would
  // carry it out again as an ordinary Del at the cursor.
  EXPECT_EQ(e.key, kNoOpKey);
  EXPECT_EQ(e.st.TextChanged, kTrue);
  e.Step();
  EXPECT_EQ(e.st.KeyNotHandled, kTrue);
  // Columns 2 and 3 are gone, and the next line has moved up behind one joining blank.
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"adef ghijkl", ""}));
}

// Shift+Ins pastes when nothing is being marked. During marking it captures instead, and the
// unchanged text shows that no paste followed.
TEST(BlockCapture, ShiftInsWhileMarkingCapturesAndTogglesInsert) {
  BlocksEditor e({"abcdefgh"}, 0);
  e.Open(1, 3);
  Press(e, "<S-Right><S-Right><S-Ins>");
  EXPECT_EQ(e.Text(1), std::vector<std::string>{"abcdefgh"});
  EXPECT_EQ(e.Body(), "cd");
  EXPECT_EQ(e.st.InsertMode, 1);
}

// Ctrl+Y first puts "Hello" into the paste buffer, so that a capture made by Escape would show up
// as different contents.
TEST(BlockCapture, EscapeEndsMarkingAndKeepsTheBuffer) {
  BlocksEditor e({"first", "Hello", "third"}, 0);
  e.Open(2, 1);
  Press(e, "<C-y>");
  Press(e, "<S-Right><S-Right><S-Down>");
  Read(e, "<Esc>");
  // Escape is used up by ending the marking and does not reach the next call as a key of its own.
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
  Press(e, "<S-Right><S-Right>");
  const testing::CellSet marked = e.HighlightedCells();
  // All the keys are queued in advance because help reads its keys inside a single EditText call;
  // the test gets no turn in between to push more.
  e.platform.pushKeys("<F1><Down>");
  e.platform.pushKey(kEscapeKey);
  e.Step();  // reads F1: marking goes on
  EXPECT_TRUE(e.ed.mark.MarkActive);
  e.Step();  // opens help, which takes Down and Escape
  EXPECT_TRUE(e.platform.scriptUsedUp());
  EXPECT_TRUE(e.ed.mark.MarkActive);
  EXPECT_EQ(e.HighlightedCells(), marked);
  Press(e, "<S-Right><End>");
  // The block is still anchored at column 2. The cursor stood on 4 before help and moves to 5
  // after it, which marks columns 2 to 4.
  EXPECT_EQ(e.Body(), "bcd");
}

// Ctrl+2 comes without Shift and still does not end the marking. Had it done so, the second
// Shift+Right would have started a new block at column 3 and the buffer would hold "c" alone.
TEST(BlockCapture, ExtendedCodeThreeKeepsMarking) {
  BlocksEditor e({"abcdefgh"}, 0);
  e.Open(1, 2);
  Press(e, "<S-Right><C-2><S-Right><Home>");
  EXPECT_EQ(e.Body(), "bc");
}

// A caller can ask for a cut through the state, without a key. The request is cleared even when
// there is nothing to cut; BlockFirstLine 0 means that no block exists.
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

// The block outlives its marking: a later request cuts what the Block fields describe, wherever
// the cursor is by then.
TEST(BlockCapture, CutRequestDeletesTheBlockMarkedLast) {
  BlocksEditor e({"abcdef", "ghi"}, 0);
  e.Open(1, 2);
  Press(e, "<S-Right><S-Right><End>");
  // End has taken the cursor two columns past the six characters, away from the block, so column 2
  // at the end of the test can only come from the delete.
  ASSERT_EQ(e.st.CursorColumn, 8);
  e.st.CutRequest = kTrue;
  e.Step();
  EXPECT_EQ(e.st.CutRequest, kFalse);
  EXPECT_EQ(e.key, kNoOpKey);
  EXPECT_EQ(e.Text(2), (std::vector<std::string>{"adef ghi", ""}));
  EXPECT_EQ(e.st.CursorColumn, 2);
}

// The Block fields stay in the state when the caller swaps the text, so they may name lines that
// are no longer there. Such a request must be dropped without touching the line array.
TEST(BlockCapture, CutRequestIgnoresABlockBeyondAShorterText) {
  std::vector<std::string> text(15, "words here");
  BlocksEditor e(text, 0);
  e.Open(12, 1);
  Press(e, "<S-Down><S-Down><Right>");
  e.lines.assign(11, "short");
  e.Open(1, 1);
  e.st.CutRequest = kTrue;
  e.Step();
  EXPECT_EQ(e.st.CutRequest, kFalse);
  EXPECT_EQ(e.lines, LineArray(11, "short"));
}

// One call does both steps here: it captures the block being marked and deletes it. The blank at
// the end of "adef " is the one that joins the next line, added even though that line is empty.
TEST(BlockCapture, CutRequestWhileMarkingCutsWithoutAKey) {
  BlocksEditor e({"abcdef"}, 0);
  e.Open(1, 2);
  Press(e, "<S-Right><S-Right>");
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
    // Keys pressed before the budget is cut; empty for Ctrl+Y, which takes its line without any
    // marking.
    std::string marking;  // key names
    const char* key;
    int32_t bufferBudget;
    // Beeps expected in all; of these failures only the one of the sentence block is audible.
    int beeps;
  };
  // The column block of two characters gets 50001, one less than the 50002 with which
  // JustEnoughMemory cuts the same block. The Ctrl+Y row likewise has one less than 50000 plus the
  // five characters of "alpha".
  const Failure failures[] = {
      {"column block", {"abcdef", "ghi"}, 1, 2, "<S-Right><S-Right>", "<Del>", 50001, 0},
      {"sentence block", {"alpha", "beta", "gamma"}, 1, 2, "<S-Down><S-Down>", "<Del>", 40005, 1},
      {"ctrl-y", {"alpha", "beta"}, 1, 1, "", "<C-y>", 50004, 0},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    BlocksEditor e(f.text, 0);
    e.Open(f.line, f.column);
    Press(e, "<S-Left><Right>");  // a first capture fills the buffer
    // There must be a block at this point, or the 0 expected after the failure would prove
    // nothing.
    ASSERT_NE(e.st.BlockFirstLine, 0);
    Press(e, f.marking);
    e.ed.paste.PasteBody.clear();
    e.ed.bufferBudget = f.bufferBudget;
    // Read stops after the call in which the capture fails, before the next call can change the
    // error, the key or the screen.
    Read(e, f.key);
    EXPECT_EQ(e.st.ErrorCode, EditorError::NotEnoughMemory);
    // With the key emptied, the next call has no Del or Ctrl+Y to carry out, so text that could
    // not be saved in the buffer is not deleted either.
    EXPECT_EQ(e.key, "");
    EXPECT_EQ(e.st.BlockFirstLine, 0);
    EXPECT_FALSE(e.ed.mark.MarkActive);
    EXPECT_EQ(e.platform.beeps, f.beeps);
    e.Step();
    EXPECT_TRUE(e.HighlightedCells().empty()) << "the highlight outlived the block";
    EXPECT_EQ(e.ShownText(), e.TextAsShown());
    EXPECT_EQ(e.Text(3), Lines(f.text, 3));
    // The buffer is empty: a paste does nothing.
    Press(e, "<S-Ins>");
    EXPECT_EQ(e.Text(3), Lines(f.text, 3));
  }
}

// The counterpart to the column block in FailedCaptures: one more byte of budget and the delete
// goes through.
TEST(BlockCapture, JustEnoughMemory) {
  BlocksEditor e({"abcdef", "ghi"}, 0);
  e.Open(1, 2);
  Press(e, "<S-Right><S-Right>");
  e.ed.bufferBudget = 50002;
  Press(e, "<Del>");
  EXPECT_EQ(e.Text(1), std::vector<std::string>{"adef ghi"});
}

TEST(BlockCapture, ColumnBlockOfMoreThan65536CellsFails) {
  std::vector<std::string> text(15, std::string(250, 'x'));
  BlocksEditor e(text, 0);
  // Both budgets are raised before the editor opens, so that neither of them is what limits this
  // large text and its capture.
  e.ed.textBudget = 1 << 20;
  e.ed.bufferBudget = 1 << 22;
  e.Open(1, 1);
  Press(e, "<S-End>");
  for (int i = 0; i < 14; ++i) Press(e, "<S-Down>");
  ASSERT_EQ(e.ed.mark.MarkColumnMode, kTrue);
  Read(e, "<Right>");
  EXPECT_EQ(e.st.ErrorCode, EditorError::None);  // 15 x 250 cells fit
  e.Step();
  EXPECT_EQ(e.ed.paste.PasteRows, 15);
}

// Ctrl+P makes the next key literal, so Ctrl+Y enters its control code 0x19 at the cursor, just
// after "Hello". No line is deleted, and BlockFirstLine 0 shows that nothing was captured.
TEST(BlockCapture, LiteralCtrlYIsTextNotACapture) {
  BlocksEditor e({"first", "Hello", "third"}, 0);
  e.Open(2, 6);
  Press(e, "<C-p>");
  Press(e, "<C-y>");
  EXPECT_EQ(e.st.BlockFirstLine, 0);
  EXPECT_EQ(e.Text(3), (std::vector<std::string>{"first", "Hello\x19", "third"}));
}

}  // namespace
}  // namespace quelp
