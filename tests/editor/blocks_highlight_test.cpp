// The block highlight while marking: after every key the cells shown in the
// mark attribute are exactly the block's visible cells, and only attributes
// change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks_fixture.h"

namespace quelp {
namespace {

using testing::BlocksEditor;
using testing::Keys;
using testing::Repeat;

// Zero padding keeps the numbers two digits wide, so odd lines are 40 characters long and even
// ones 44. Both fit within wrap column 45, and the uneven ends put Shift-End at a different column
// from line to line.
std::vector<std::string> Paragraphs() {
  std::vector<std::string> text;
  for (int n = 1; n <= 15; ++n)
    text.push_back("Sentence" + std::string(n < 10 ? "0" : "") + std::to_string(n) +
                   " has words, more on even lines" + (n % 2 ? "" : " too"));
  return text;
}

// Lines longer than the window, for marking with the view scrolled sideways.
std::vector<std::string> LongLines() {
  std::vector<std::string> text;
  for (int n = 1; n <= 12; ++n) {
    std::string line;
    for (int k = 0; k < 9; ++k) line += "w" + std::to_string(n) + "_" + std::to_string(k) + "abcd ";
    text.push_back(line);
  }
  return text;
}

// text is a function, so that a run can build the lines for the editor and again for the
// comparison at the end. columnBlock is compared after the last key alone, since the mode may
// change on the way.
struct Sequence {
  const char* name;
  std::vector<std::string> (*text)();
  int wrap;
  int line, column;  // where marking starts
  std::string keys;  // checked after each
  bool columnBlock;  // the mode the block ends in
};

const Sequence kSequences[] = {
    {.name = "right then down is a column block",
     .text = Paragraphs,
     .wrap = 45,
     .line = 3,
     .column = 5,
     .keys = "<S-Right><S-Right><S-Right><S-Down><S-Down><S-Left><S-Up>",
     .columnBlock = true},
    {.name = "left from the middle",
     .text = Paragraphs,
     .wrap = 45,
     .line = 4,
     .column = 10,
     .keys = "<S-Left><S-Left><S-Left><S-Down>" + Repeat(5, "<S-Right>"),
     .columnBlock = true},
    {.name = "down then right is a sentence block",
     .text = Paragraphs,
     .wrap = 45,
     .line = 2,
     .column = 8,
     .keys = "<S-Down><S-Right><S-Right><S-Down><S-Left><S-Up>",
     .columnBlock = false},
    {.name = "up from the anchor",
     .text = Paragraphs,
     .wrap = 45,
     .line = 6,
     .column = 12,
     .keys = "<S-Up><S-Up><S-Right><S-Left><S-Left><S-Down><S-Down><S-Down>",
     .columnBlock = false},
    {.name = "back to the anchor line",
     .text = Paragraphs,
     .wrap = 45,
     .line = 5,
     .column = 10,
     .keys = "<S-Down><S-Up><S-Left><S-Left>" + Repeat(4, "<S-Right>"),
     .columnBlock = false},
    {.name = "keypad digits",
     .text = Paragraphs,
     .wrap = 45,
     .line = 4,
     .column = 6,
     .keys = "<S-6><S-6><S-2><S-3><S-8><S-4><S-7><S-1><S-9>",
     .columnBlock = true},
    {.name = "scrolling down and back",
     .text = Paragraphs,
     .wrap = 45,
     .line = 7,
     .column = 4,
     .keys = Repeat(6, "<S-Down>") + "<S-Right><S-Down><S-Down>" + Repeat(10, "<S-Up>"),
     .columnBlock = false},
    {.name = "pages",
     .text = Paragraphs,
     .wrap = 45,
     .line = 2,
     .column = 3,
     .keys = "<S-Right><S-PgDn><S-PgDn><S-PgUp><S-Down><S-PgUp>",
     .columnBlock = true},
    {.name = "column block wraps to a sentence block",
     .text = Paragraphs,
     .wrap = 45,
     .line = 3,
     .column = 3,
     .keys = "<S-Right><S-Down>" + Repeat(5, "<S-Left>"),
     .columnBlock = false},
    {.name = "word moves",
     .text = Paragraphs,
     .wrap = 45,
     .line = 2,
     .column = 1,
     .keys = "<S-C-Right><S-C-Right><S-C-Right><S-Down>" + Repeat(4, "<S-C-Left>"),
     .columnBlock = false},
    {.name = "home and end",
     .text = Paragraphs,
     .wrap = 45,
     .line = 3,
     .column = 20,
     .keys = "<S-End><S-Down><S-Home><S-Up><S-End>",
     .columnBlock = true},
    {.name = "view scrolled sideways",
     .text = LongLines,
     .wrap = 0,
     .line = 2,
     .column = 40,
     .keys = "<S-End><S-Down><S-Down><S-Home><S-End><S-Left><S-Left><S-Up><S-C-Left>",
     .columnBlock = true},
    {.name = "sentence block scrolled sideways",
     .text = LongLines,
     .wrap = 0,
     .line = 2,
     .column = 40,
     .keys = "<S-Down><S-End><S-Down><S-Home><S-End><S-Left><S-Up><S-Up><S-C-Left><S-End>",
     .columnBlock = false},
    {.name = "column block scrolled sideways",
     .text = LongLines,
     .wrap = 0,
     .line = 3,
     .column = 45,
     .keys = Repeat(8, "<S-Right>") + "<S-Down><S-Down><S-End><S-Home><S-Right>",
     .columnBlock = true},
    {.name = "cannot move",
     .text = Paragraphs,
     .wrap = 45,
     .line = 1,
     .column = 1,
     .keys = "<S-Left><S-Up><S-Home>",
     .columnBlock = true},
};

TEST(BlockHighlight, FollowsTheBlockAfterEveryKey) {
  for (const Sequence& s : kSequences) {
    SCOPED_TRACE(s.name);
    BlocksEditor e(s.text(), s.wrap);
    e.Open(s.line, s.column);
    const std::string shownBefore = e.ShownText();
    const std::vector<KeyEvent> keys = Keys(s.keys);
    for (size_t i = 0; i < keys.size(); ++i) {
      e.Press(keys[i]);
      SCOPED_TRACE("after key " + std::to_string(i + 1));
      // A failure here ends the whole test, later sequences included, because the cells of an
      // inactive block say nothing.
      ASSERT_TRUE(e.ed.mark.MarkActive);
      // The expected cells follow the mode the editor is in at this key, so a sequence may switch
      // modes halfway; the check after the loop pins the final one.
      EXPECT_EQ(e.HighlightedCells(), e.ExpectedCells(e.ed.mark.MarkColumnMode != 0));
      // Only attributes change while marking: the text area shows the text.
      EXPECT_EQ(e.ShownText(), e.TextAsShown());
      // r and c are offsets from the window's top-left screen cell. A cell left in some third
      // colour fails here, even where the set of highlighted cells is right.
      for (int r = 0; r < e.st.WindowRows; ++r)
        for (int c = 0; c < e.st.WindowColumns; ++c) {
          int attr = e.platform.page.at(e.st.ScreenRow + r, e.st.ScreenColumn + c).attr;
          EXPECT_TRUE(attr == e.st.TextColour || attr == e.ed.MarkAttribute) << r << "," << c;
        }
    }
    EXPECT_EQ(e.ed.mark.MarkColumnMode != 0, s.columnBlock);
    EXPECT_EQ(e.st.BlockShown, kTrue);
    // Marking must not edit the text. Resizing pads the 12 long lines with empty ones to the 15
    // that are read back.
    std::vector<std::string> unchanged = s.text();
    unchanged.resize(15);
    EXPECT_EQ(e.Text(15), unchanged);
  }
}

// Cells that a scroll carries into the window, or that a block leaves
// while the view moves, show the block as it is now and nothing older.
TEST(BlockHighlight, CellsAScrollBringsInShowTheBlockAsItIs) {
  // The plain moves place the cursor and the view; nothing is checked until the marking keys,
  // which start the block from there.
  struct Case {
    const char* name;
    std::vector<std::string> (*text)();
    int wrap;
    int line, column;
    std::string moves;    // plain keys before marking
    std::string marking;  // checked after each
  };
  // In the second case eight rights take the cursor from column 45 to 53, and ten lefts bring it
  // to 43, across the anchor column. In the third, 49 lefts go from column 60 to 11 before marking
  // begins, and the two marked lefts go on to column 9.
  const Case cases[] = {
      {.name = "back to the anchor line after a page up",
       .text = [] { return std::vector<std::string>(10, std::string(45, ' ')); },
       .wrap = 45,
       .line = 1,
       .column = 1,
       .moves = Repeat(10, "<Down>"),
       .marking = "<S-PgUp><S-Down><S-Down>"},
      {.name = "column block scrolled right and back",
       .text = LongLines,
       .wrap = 0,
       .line = 2,
       .column = 45,
       .moves = "",
       .marking = Repeat(8, "<S-Right>") + "<S-Down>" + Repeat(10, "<S-Left>")},
      {.name = "sentence block scrolled left from its anchor column",
       .text = LongLines,
       .wrap = 0,
       .line = 3,
       .column = 60,
       .moves = Repeat(49, "<Left>"),
       .marking = "<S-Down><S-Left><S-Left>"},
      {.name = "column block scrolled right from its anchor column",
       .text = LongLines,
       .wrap = 0,
       .line = 3,
       .column = 60,
       .moves = "",
       .marking = "<S-Left><S-Down><S-Right><S-Right><S-Right><S-Up>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlocksEditor e(c.text(), c.wrap);
    e.Open(c.line, c.column);
    Press(e, c.moves);
    const std::vector<KeyEvent> marking = Keys(c.marking);
    for (size_t i = 0; i < marking.size(); ++i) {
      e.Press(marking[i]);
      SCOPED_TRACE("after marking key " + std::to_string(i + 1));
      ASSERT_TRUE(e.ed.mark.MarkActive);
      // Compared after each key, because a cell left over from one scroll could be painted over by
      // the next and escape a single check at the end.
      EXPECT_EQ(e.HighlightedCells(), e.ExpectedCells(e.ed.mark.MarkColumnMode != 0));
    }
  }
}

TEST(BlockHighlight, EscapeRemovesTheHighlight) {
  BlocksEditor e(Paragraphs());
  e.Open(3, 5);
  Press(e, "<S-Right><S-Right><S-Down>");
  // Without this, the empty set after Escape would also pass if nothing had ever been highlighted.
  ASSERT_FALSE(e.HighlightedCells().empty());
  Press(e, "<Esc>");
  EXPECT_FALSE(e.ed.mark.MarkActive);
  EXPECT_TRUE(e.HighlightedCells().empty());
  EXPECT_EQ(e.st.BlockShown, kFalse);
  EXPECT_EQ(e.ShownText(), e.TextAsShown());
}

TEST(BlockHighlight, ColoursOfAMonochromeText) {
  // Text in black on light grey highlights in light grey on black.
  BlocksEditor e(Paragraphs());
  // Set before marking, so that the mark colour is worked out from it. 112 is 7 * 16 + 0; with
  // background and foreground exchanged it becomes 0 * 16 + 7, which is 7.
  e.st.TextColour = 112;
  e.Open(2, 2);
  Press(e, "<S-Right><S-Right>");
  EXPECT_EQ(e.ed.MarkAttribute, 7);
  // Two steps right from column 2 leave the cursor at column 4, whose cell is not in the block:
  // the end column is exclusive.
  EXPECT_EQ(e.HighlightedCells(), (testing::CellSet{{2, 2}, {2, 3}}));
}

}  // namespace
}  // namespace quelp
