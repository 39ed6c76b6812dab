// Blocks and help in a real terminal: mark a word with Shift-Right, capture
// it, paste it elsewhere with Shift-Ins; cut with Shift-Del; the help window
// with its second page.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/e2e.h"
#include "support/tmux.h"

namespace quelp {
namespace {

using testing::PressExpect;
using testing::TmuxSession;
using testing::TypeExpect;

const std::string kMainStatus = "<esc> = Exit program ";
const std::string kEditorStatus = "<esc> = Exit text editor";

// Text line n of the editor window as the pane shows it, from the window's
// first column (row 7, column 17) on; the pane's rows are UTF-8.
std::string WindowLine(TmuxSession& t, int n) {
  const std::string row = t.captureLines()[static_cast<size_t>(6 + n - 1)];
  size_t at = 0;
  for (int column = 1; column < 17 && at < row.size(); ++column) {
    ++at;
    while (at < row.size() && (static_cast<unsigned char>(row[at]) & 0xC0) == 0x80) ++at;
  }
  return row.substr(at);
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Reads the pane until window line n starts with `text`; false after ten seconds.
bool WaitForLine(TmuxSession& t, int n, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline)
    if (StartsWith(WindowLine(t, n), text)) return true;
  return false;
}

void OpenEditor(TmuxSession& t) {
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor(kMainStatus)) << t.capture();
  ASSERT_TRUE(PressExpect(t, {"1"}, kEditorStatus));
}

TEST(BlocksRoad, MarkCopyAndPasteAWord) {
  TmuxSession t;
  OpenEditor(t);
  ASSERT_TRUE(TypeExpect(t, "Hello world", "Hello world"));
  ASSERT_TRUE(
      PressExpect(t, {"Home", "S-Right", "S-Right", "S-Right", "S-Right", "S-Right"}, "   1:  6"));
  // Down captures the block and then moves the cursor.
  ASSERT_TRUE(PressExpect(t, {"Down"}, "   2:  6"));
  t.sendKeys({"S-IC"});
  ASSERT_TRUE(WaitForLine(t, 2, "     Hello ")) << t.capture();
  EXPECT_TRUE(StartsWith(WindowLine(t, 1), "Hello world ")) << t.capture();
  // The cursor stays where the paste went in.
  EXPECT_EQ(t.cursor(), std::make_pair(8, 22));
}

TEST(BlocksRoad, CutAWordAndPasteItBack) {
  TmuxSession t;
  OpenEditor(t);
  ASSERT_TRUE(TypeExpect(t, "one two three", "one two three"));
  t.sendKeys({"Home", "C-Right", "C-S-Right", "DC"});
  ASSERT_TRUE(WaitForLine(t, 1, "one three ")) << t.capture();
  t.sendKeys({"Down", "Home", "Home", "S-IC"});
  ASSERT_TRUE(WaitForLine(t, 2, "two ")) << t.capture();
  EXPECT_TRUE(StartsWith(WindowLine(t, 1), "one three ")) << t.capture();
}

TEST(BlocksRoad, HelpPagesAndBack) {
  TmuxSession t;
  OpenEditor(t);
  const std::string before = t.capture();
  ASSERT_TRUE(PressExpect(t, {"F1"}, "Home/End        - Move cursor to start/end of line"));
  EXPECT_NE(t.capture().find("Press Escape to exit help"), std::string::npos);
  ASSERT_TRUE(PressExpect(t, {"Down"}, "Use the Shift-Cursor keys to begin a block operation."));
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForGone("Press Escape to exit help")) << t.capture();
  // Still in the editor, with the screen as it was.
  EXPECT_NE(t.capture().find(kEditorStatus), std::string::npos);
  EXPECT_EQ(t.capture(), before);
}

}  // namespace
}  // namespace quelp
