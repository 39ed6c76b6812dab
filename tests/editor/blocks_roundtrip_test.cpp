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
using testing::Key;
using testing::Plain;
using testing::Shifted;

const Key SR = Shifted(scan::kRight), SL = Shifted(scan::kLeft), SD = Shifted(scan::kDown),
          SU = Shifted(scan::kUp), SEnd = Shifted(scan::kEnd),
          SCtrlRight = Shifted(scan::kCtrlRight);
const Key kIns = Shifted(scan::kIns), kDel = Plain(scan::kDel);
const Key kCapture = Plain(scan::kCtrlPgUp);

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
    e.Press({SR, SR, SR, SD, SD, kCapture});
    e.GoTo(6, 1);
    e.Press(kIns);
    EXPECT_EQ(e.Text(8), (std::vector<std::string>{"abc def", "ghi jkl", "mno pqr", "", "", "def",
                                                   "jkl", "pqr"}));
  }
}

TEST(BlockRoundTrip, SentenceBlockReadsBackWherePastedWithoutWrap) {
  BlocksEditor e({"abcdef", "ghijkl", "mnopqr"}, 0);
  e.Open(1, 3);
  e.Press({SD, SD, kCapture});
  e.GoTo(6, 1);
  e.Press(kIns);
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
  e.Press({SD, SD, SD, SD, SD, SD, kCapture});
  e.GoTo(10, 1);
  e.Press(kIns);
  std::vector<std::string> want(loaded.begin(), loaded.begin() + 9);
  want.insert(want.end(), loaded.begin(), loaded.begin() + 6);
  EXPECT_EQ(Trimmed(e.Text()), want);
}

struct Restore {
  const char* name;
  std::vector<std::string> text;
  int wrap;
  int line, column;
  std::vector<Key> marking;
};

const Restore kRestores[] = {
    {"column block at the line ends",
     {"abcXYZ", "defUVW", "ghiRST", "jkl"},
     0,
     1,
     4,
     {SR, SR, SR, SD, SD}},
    {"column block at the ends of indented lines",
     {" abc XYZ", " def UVW", " ghi RST", " jkl"},
     45,
     1,
     6,
     {SR, SR, SR, SD, SD}},
    {"a word within a flowing paragraph", Paragraph(), 45, 2, 13, {SCtrlRight}},
    {"a word at the start of a line", Paragraph(), 45, 3, 1, {SCtrlRight, SCtrlRight}},
    {"a sentence block across the paragraph", Paragraph(), 45, 1, 13, {SD, SD, SR, SR}},
    {"a sentence block marked upwards", Paragraph(), 45, 5, 10, {SU, SU, SU, SL}},
    {"a block back on its own line", Paragraph(), 45, 4, 20, {SD, SU, SL, SL, SL, SL}},
    {"a one-line block without wrap", {"alpha beta gamma"}, 0, 1, 7, {SCtrlRight}},
};

TEST(BlockRoundTrip, DeleteThenPasteAtTheStartRestores) {
  for (const Restore& r : kRestores) {
    SCOPED_TRACE(r.name);
    BlocksEditor e(r.text, r.wrap);
    e.Open(r.line, r.column);
    const std::vector<std::string> before = Trimmed(e.Text());
    e.Press(r.marking);
    e.Press(kDel);
    ASSERT_NE(Trimmed(e.Text()), before);
    // The delete leaves the cursor at the block's start.
    EXPECT_EQ(e.st.CursorLine, e.st.BlockFirstLine);
    EXPECT_EQ(e.st.CursorColumn, e.st.BlockFirstColumn);
    e.Press(kIns);
    EXPECT_EQ(Trimmed(e.Text()), before);
  }
}

}  // namespace
}  // namespace quelp
