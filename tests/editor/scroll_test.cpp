#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_fixture.h"

namespace quelp::testing {
namespace {

// A text wider and longer than the window, each cell telling its place.
LineArray WideText() {
  LineArray lines(16);
  for (int n = 1; n <= 15; ++n) {
    std::string s;
    for (int c = 1; c <= 40 + 9 * n; ++c) s += static_cast<char>('A' + (n + c) % 26);
    if (n % 4 == 0) s = "  " + s.substr(0, 30);
    lines[n] = s;
  }
  return lines;
}

// The cells of the whole screen after a repaint of the same state over a
// window whose cells have all been spoilt first.
std::array<Cell, kScreenRows * kScreenCols> FullRepaint(EditorFixture& f) {
  auto saved = f.platform.page.cells;
  for (int r = f.st.ScreenRow - 1; r <= f.st.ScreenRow + f.st.WindowRows; ++r)
    for (int c = f.st.ScreenColumn - 1; c <= f.st.ScreenColumn + f.st.WindowColumns; ++c)
      f.platform.page.at(r, c) = Cell{'#', 0x4E};
  Repaint(f.ed);
  auto full = f.platform.page.cells;
  f.platform.page.cells = saved;
  return full;
}

void ExpectSameAsFullRepaint(EditorFixture& f, const std::string& what) {
  auto full = FullRepaint(f);
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c)
      ASSERT_EQ(f.platform.page.at(r, c), full[(r - 1) * kScreenCols + (c - 1)])
          << what << " at row " << r << " column " << c << " (cursor " << f.st.CursorLine << ","
          << f.st.CursorColumn << " view " << f.st.ViewLine << "," << f.st.ViewColumn << ")";
}

TEST(Scrolling, IncrementalPaintEqualsAFullRepaint) {
  struct Case {
    const char* name;
    std::string key, back;  // the key pressed, then the one that goes back
    int presses;
    bool doubled;  // the same key waiting each time
  } cases[] = {
      {.name = "down", .key = "<Down>", .back = "<Up>", .presses = 14, .doubled = false},
      {.name = "down doubled", .key = "<Down>", .back = "<Up>", .presses = 7, .doubled = true},
      {.name = "right", .key = "<Right>", .back = "<Left>", .presses = 120, .doubled = false},
      {.name = "right doubled", .key = "<Right>", .back = "<Left>", .presses = 60, .doubled = true},
  };
  for (const auto& c : cases) {
    EditorFixture f;
    f.st.WrapColumn = 0;
    f.lines = WideText();
    f.Open();
    for (int i = 0; i < c.presses; ++i) {
      if (c.doubled) f.platform.pushKeys(c.key);
      f.Press(c.key);
      ExpectSameAsFullRepaint(f, std::string(c.name) + " " + std::to_string(i));
    }
    // And back the other way.
    for (int i = 0; i < c.presses; ++i) {
      if (c.doubled) f.platform.pushKeys(c.back);
      f.Press(c.back);
      ExpectSameAsFullRepaint(f, std::string(c.name) + " back " + std::to_string(i));
    }
    EXPECT_EQ(f.st.ViewLine, 1) << c.name;
    EXPECT_EQ(f.st.ViewColumn, 1) << c.name;
  }
}

TEST(Scrolling, ASingleStepShowsTheTextAsItIsNow) {
  EditorFixture f;
  f.st.WrapColumn = 0;
  f.lines = WideText();
  f.Open();
  f.Press(Repeat(9, "<Down>"));
  // Spoil the first text column: the scroll shows each row from the text,
  // nothing of what the cells held before.
  for (int r = 7; r <= 16; ++r) f.platform.page.at(r, 17).attr = 0x1E;
  f.Press("<Down>");
  EXPECT_EQ(f.st.ViewLine, 2);
  for (int r = 7; r <= 16; ++r) {
    EXPECT_EQ(f.platform.page.at(r, 17).attr, 0x17) << r;
    EXPECT_EQ(f.RowText(r, 17, 50), f.Shown(r - 5, 1, 50)) << r;
  }
}

TEST(Scrolling, ViewRuleAfterJumps) {
  EditorFixture f;
  f.st.WrapColumn = 0;
  f.lines = WideText();
  f.Open();
  f.Press("<C-PgDn>");
  EXPECT_EQ(f.st.CursorLine, 15);
  EXPECT_EQ(f.st.CursorColumn, 40 + 9 * 15 + 1);
  EXPECT_EQ(f.st.ViewColumn, f.st.CursorColumn - 49);
  EXPECT_EQ(f.st.ViewLine, 6);
  ExpectSameAsFullRepaint(f, "ctrl-pgdn");
  f.Press("<Home>");
  EXPECT_EQ(f.st.CursorColumn, 1);
  EXPECT_EQ(f.st.ViewColumn, 1);
  f.Press("<End>");
  EXPECT_EQ(f.st.ViewColumn, f.st.CursorColumn - 49);
  // The ruler follows the view.
  EXPECT_EQ(f.RowText(6, 17, 50), [&] {
    std::string s;
    for (int i = 0; i < 50; ++i) s += f.ed.markedRuler[static_cast<size_t>(f.st.ViewColumn + i)];
    return s;
  }());
}

}  // namespace
}  // namespace quelp::testing
