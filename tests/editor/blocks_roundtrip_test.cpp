// Round trips through the paste buffer: what is captured reads back the same
// where it is pasted, and a deleted block pasted back at its start restores
// the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks_fixture.h"

namespace quelp {
namespace {

using testing::BlocksEditor;
using testing::Repeat;

// Ctrl-PgUp captures the block; Shift-Ins pastes it; Del deletes it.

std::vector<std::string> Trimmed(std::vector<std::string> text) {
  for (std::string& line : text)
    while (!line.empty() && line.back() == ' ') line.pop_back();
  return text;
}

// A paragraph as word wrap fills it: full lines that flow into each other,
// so that a paste that re-wraps it lays it out the same again. (Loading
// takes the lines as they are.)
std::vector<std::string> Paragraph() {
  return {"The archive holds the full release of the",
          "program with its manual, sample files and a",
          "short guide to setting it up on a bulletin",
          "board system; upload it whole, and keep the",
          "description with it so that callers know what",
          "they are getting.",
          "",
          "Second paragraph follows here."};
}

TEST(BlockRoundTrip, ColumnBlockReadsBackWherePasted) {
  for (int wrap : {0, 45}) {
    SCOPED_TRACE(wrap);
    BlocksEditor e({"abc def", "ghi jkl", "mno pqr"}, wrap);
    e.Open(1, 5);
    Press(e, "<S-Right><S-Right><S-Right><S-Down><S-Down><C-PgUp>");
    e.GoTo(6, 1);
    Press(e, "<S-Ins>");
    EXPECT_EQ(e.Text(8), (std::vector<std::string>{"abc def", "ghi jkl", "mno pqr", "", "", "def",
                                                   "jkl", "pqr"}));
  }
}

TEST(BlockRoundTrip, SentenceBlockReadsBackWherePastedWithoutWrap) {
  BlocksEditor e({"abcdef", "ghijkl", "mnopqr"}, 0);
  e.Open(1, 3);
  Press(e, "<S-Down><S-Down><C-PgUp>");
  e.GoTo(6, 1);
  Press(e, "<S-Ins>");
  // The first line keeps its indentation; the block ends before column 3.
  EXPECT_EQ(e.Text(8), (std::vector<std::string>{"abcdef", "ghijkl", "mnopqr", "", "", "  cdef",
                                                 "ghijkl", "mn"}));
}

TEST(BlockRoundTrip, SentenceBlockReadsBackWherePastedWithWrap) {
  std::vector<std::string> text = Paragraph();
  text.resize(10);
  BlocksEditor e(text, 45);
  e.Open(1, 1);
  const std::vector<std::string> loaded = Trimmed(e.Text());
  // The whole first paragraph, up to the blank line after it.
  Press(e, Repeat(6, "<S-Down>") + "<C-PgUp>");
  e.GoTo(10, 1);
  Press(e, "<S-Ins>");
  std::vector<std::string> want(loaded.begin(), loaded.begin() + 9);
  want.insert(want.end(), loaded.begin(), loaded.begin() + 6);
  EXPECT_EQ(Trimmed(e.Text()), want);
}

struct Restore {
  const char* name;
  std::vector<std::string> text;
  int wrap;
  int line, column;
  std::string marking;
};

const Restore kRestores[] = {
    {.name = "column block at the line ends",
     .text = {"abcXYZ", "defUVW", "ghiRST", "jkl"},
     .wrap = 0,
     .line = 1,
     .column = 4,
     .marking = "<S-Right><S-Right><S-Right><S-Down><S-Down>"},
    {.name = "column block at the ends of indented lines",
     .text = {" abc XYZ", " def UVW", " ghi RST", " jkl"},
     .wrap = 45,
     .line = 1,
     .column = 6,
     .marking = "<S-Right><S-Right><S-Right><S-Down><S-Down>"},
    {.name = "a word within a flowing paragraph",
     .text = Paragraph(),
     .wrap = 45,
     .line = 2,
     .column = 13,
     .marking = "<S-C-Right>"},
    {.name = "a word at the start of a line",
     .text = Paragraph(),
     .wrap = 45,
     .line = 3,
     .column = 1,
     .marking = "<S-C-Right><S-C-Right>"},
    {.name = "a sentence block across the paragraph",
     .text = Paragraph(),
     .wrap = 45,
     .line = 1,
     .column = 13,
     .marking = "<S-Down><S-Down><S-Right><S-Right>"},
    {.name = "a sentence block marked upwards",
     .text = Paragraph(),
     .wrap = 45,
     .line = 5,
     .column = 10,
     .marking = "<S-Up><S-Up><S-Up><S-Left>"},
    {.name = "a block back on its own line",
     .text = Paragraph(),
     .wrap = 45,
     .line = 4,
     .column = 20,
     .marking = "<S-Down><S-Up><S-Left><S-Left><S-Left><S-Left>"},
    {.name = "a one-line block without wrap",
     .text = {"alpha beta gamma"},
     .wrap = 0,
     .line = 1,
     .column = 7,
     .marking = "<S-C-Right>"},
};

TEST(BlockRoundTrip, DeleteThenPasteAtTheStartRestores) {
  for (const Restore& r : kRestores) {
    SCOPED_TRACE(r.name);
    BlocksEditor e(r.text, r.wrap);
    e.Open(r.line, r.column);
    const std::vector<std::string> before = Trimmed(e.Text());
    Press(e, r.marking);
    Press(e, "<Del>");
    ASSERT_NE(Trimmed(e.Text()), before);
    // The delete leaves the cursor at the block's start.
    EXPECT_EQ(e.st.CursorLine, e.st.BlockFirstLine);
    EXPECT_EQ(e.st.CursorColumn, e.st.BlockFirstColumn);
    Press(e, "<S-Ins>");
    EXPECT_EQ(Trimmed(e.Text()), before);
  }
}

}  // namespace
}  // namespace quelp
