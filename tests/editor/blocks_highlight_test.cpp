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
using testing::Char;
using testing::Key;
using testing::Plain;
using testing::Shifted;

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

struct Sequence {
  const char* name;
  std::vector<std::string> (*text)();
  int wrap;
  int line, column;
  std::vector<Key> keys;
  bool columnBlock;  // the mode the block ends in
};

const Key SR = Shifted(scan::kRight), SL = Shifted(scan::kLeft), SU = Shifted(scan::kUp),
          SD = Shifted(scan::kDown), SHome = Shifted(scan::kHome), SEnd = Shifted(scan::kEnd),
          SPgDn = Shifted(scan::kPgDn), SPgUp = Shifted(scan::kPgUp),
          SCtrlRight = Shifted(scan::kCtrlRight), SCtrlLeft = Shifted(scan::kCtrlLeft);

const Sequence kSequences[] = {
    {"right then down is a column block", Paragraphs, 45, 3, 5, {SR, SR, SR, SD, SD, SL, SU}, true},
    {"left from the middle", Paragraphs, 45, 4, 10, {SL, SL, SL, SD, SR, SR, SR, SR, SR}, true},
    {"down then right is a sentence block", Paragraphs, 45, 2, 8, {SD, SR, SR, SD, SL, SU}, false},
    {"up from the anchor", Paragraphs, 45, 6, 12, {SU, SU, SR, SL, SL, SD, SD, SD}, false},
    {"back to the anchor line", Paragraphs, 45, 5, 10, {SD, SU, SL, SL, SR, SR, SR, SR}, false},
    {"keypad digits",
     Paragraphs,
     45,
     4,
     6,
     {Char('6', true), Char('6', true), Char('2', true), Char('3', true), Char('8', true),
      Char('4', true), Char('7', true), Char('1', true), Char('9', true)},
     true},
    {"scrolling down and back",
     Paragraphs,
     45,
     7,
     4,
     {SD, SD, SD, SD, SD, SD, SR, SD, SD, SU, SU, SU, SU, SU, SU, SU, SU, SU, SU},
     false},
    {"pages", Paragraphs, 45, 2, 3, {SR, SPgDn, SPgDn, SPgUp, SD, SPgUp}, true},
    {"column block wraps to a sentence block",
     Paragraphs,
     45,
     3,
     3,
     {SR, SD, SL, SL, SL, SL, SL},
     false},
    {"word moves",
     Paragraphs,
     45,
     2,
     1,
     {SCtrlRight, SCtrlRight, SCtrlRight, SD, SCtrlLeft, SCtrlLeft, SCtrlLeft, SCtrlLeft},
     false},
    {"home and end", Paragraphs, 45, 3, 20, {SEnd, SD, SHome, SU, SEnd}, true},
    {"view scrolled sideways",
     LongLines,
     0,
     2,
     40,
     {SEnd, SD, SD, SHome, SEnd, SL, SL, SU, SCtrlLeft},
     true},
    {"sentence block scrolled sideways",
     LongLines,
     0,
     2,
     40,
     {SD, SEnd, SD, SHome, SEnd, SL, SU, SU, SCtrlLeft, SEnd},
     false},
    {"column block scrolled sideways",
     LongLines,
     0,
     3,
     45,
     {SR, SR, SR, SR, SR, SR, SR, SR, SD, SD, SEnd, SHome, SR},
     true},
    {"cannot move", Paragraphs, 45, 1, 1, {SL, SU, SHome}, true},
};

TEST(BlockHighlight, FollowsTheBlockAfterEveryKey) {
  for (const Sequence& s : kSequences) {
    SCOPED_TRACE(s.name);
    BlocksEditor e(s.text(), s.wrap);
    e.Open(s.line, s.column);
    const std::string shownBefore = e.ShownText();
    for (size_t i = 0; i < s.keys.size(); ++i) {
      e.Press(s.keys[i]);
      SCOPED_TRACE("after key " + std::to_string(i + 1));
      ASSERT_TRUE(e.ed.mark.MarkActive);
      EXPECT_EQ(e.HighlightedCells(), e.ExpectedCells(e.ed.mark.MarkColumnMode != 0));
      // Only attributes change while marking: the text area shows the text.
      EXPECT_EQ(e.ShownText(), e.TextAsShown());
      for (int r = 0; r < e.st.WindowRows; ++r)
        for (int c = 0; c < e.st.WindowColumns; ++c) {
          int attr = e.platform.page.at(e.st.ScreenRow + r, e.st.ScreenColumn + c).attr;
          EXPECT_TRUE(attr == e.st.TextColour || attr == e.ed.MarkAttribute) << r << "," << c;
        }
    }
    EXPECT_EQ(e.ed.mark.MarkColumnMode != 0, s.columnBlock);
    EXPECT_EQ(e.st.BlockShown, kTrue);
    std::vector<std::string> unchanged = s.text();
    unchanged.resize(15);
    EXPECT_EQ(e.Text(15), unchanged);
  }
}

// Cells that a scroll carries into the window, or that a block leaves
// while the view moves, show the block as it is now and nothing older.
TEST(BlockHighlight, CellsAScrollBringsInShowTheBlockAsItIs) {
  struct Case {
    const char* name;
    std::vector<std::string> (*text)();
    int wrap;
    int line, column;
    std::vector<Key> moves;    // plain keys before marking
    std::vector<Key> marking;  // checked after each
  };
  const Key Down = Plain(scan::kDown);
  const Case cases[] = {
      {"back to the anchor line after a page up",
       [] { return std::vector<std::string>(10, std::string(45, ' ')); },
       45,
       1,
       1,
       std::vector<Key>(10, Down),
       {SPgUp, SD, SD}},
      {"column block scrolled right and back",
       LongLines,
       0,
       2,
       45,
       {},
       {SR, SR, SR, SR, SR, SR, SR, SR, SD, SL, SL, SL, SL, SL, SL, SL, SL, SL, SL}},
      {"sentence block scrolled left from its anchor column",
       LongLines,
       0,
       3,
       60,
       std::vector<Key>(49, Plain(scan::kLeft)),
       {SD, SL, SL}},
      {"column block scrolled right from its anchor column",
       LongLines,
       0,
       3,
       60,
       {},
       {SL, SD, SR, SR, SR, SU}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlocksEditor e(c.text(), c.wrap);
    e.Open(c.line, c.column);
    e.Press(c.moves);
    for (size_t i = 0; i < c.marking.size(); ++i) {
      e.Press(c.marking[i]);
      SCOPED_TRACE("after marking key " + std::to_string(i + 1));
      ASSERT_TRUE(e.ed.mark.MarkActive);
      EXPECT_EQ(e.HighlightedCells(), e.ExpectedCells(e.ed.mark.MarkColumnMode != 0));
    }
  }
}

TEST(BlockHighlight, EscapeRemovesTheHighlight) {
  BlocksEditor e(Paragraphs());
  e.Open(3, 5);
  e.Press({SR, SR, SD});
  ASSERT_FALSE(e.HighlightedCells().empty());
  e.Press(Char('\x1b'));
  EXPECT_FALSE(e.ed.mark.MarkActive);
  EXPECT_TRUE(e.HighlightedCells().empty());
  EXPECT_EQ(e.st.BlockShown, kFalse);
  EXPECT_EQ(e.ShownText(), e.TextAsShown());
}

TEST(BlockHighlight, ColoursOfAMonochromeText) {
  // Text in black on light grey highlights in light grey on black.
  BlocksEditor e(Paragraphs());
  e.st.TextColour = 112;
  e.Open(2, 2);
  e.Press({SR, SR});
  EXPECT_EQ(e.ed.MarkAttribute, 7);
  EXPECT_EQ(e.HighlightedCells(), (testing::CellSet{{2, 2}, {2, 3}}));
}

}  // namespace
}  // namespace quelp
