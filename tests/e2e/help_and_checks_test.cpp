// The help window and the checks after editing in a real terminal, on the
// terminal types people use: F1 opens the help and Escape closes it, a text
// without its separator is reported, and leaving unsaved asks first.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/terminal_setups.h"
#include "support/tmux.h"

namespace quelp {
namespace {

using testing::TmuxOptions;
using testing::TmuxSession;

struct HelpAndChecks : ::testing::TestWithParam<testing::TerminalSetup> {};

TEST_P(HelpAndChecks, HelpWindowSeparatorCheckAndExitConfirmation) {
  TmuxSession t(testing::OptionsFor(GetParam()));
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor("<esc> = Exit program "));
  t.sendKeys({"1"});
  ASSERT_TRUE(t.waitFor("<esc> = Exit text editor"));
  t.sendText("NO HYPHEN HERE");
  ASSERT_TRUE(t.waitFor("NO HYPHEN HERE"));

  t.sendKeys({"F1"});
  ASSERT_TRUE(t.waitFor("Press Escape to exit help")) << t.capture();
  EXPECT_NE(t.capture().find("Ctrl-Y          - Delete the current line"), std::string::npos);
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForGone("Press Escape to exit help")) << t.capture();
  EXPECT_NE(t.capture().find("NO HYPHEN HERE"), std::string::npos);  // the text under it is back

  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor("The separator is missing or misplaced.")) << t.capture();
  t.sendKeys({"2"});
  ASSERT_TRUE(t.waitFor("1  Save file")) << t.capture();
  t.sendKeys({"3"});
  ASSERT_TRUE(t.waitFor("FILE_ID.DIZ not saved.")) << t.capture();
  t.sendKeys({"3"});
  ASSERT_TRUE(t.waitFor("1  Create file")) << t.capture();
  t.sendKeys({"3"});
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  EXPECT_EQ(t.standardError(), "");
}

// The other two checks: text past line ten ("Delete excess"), and a loaded
// file whose text was deleted (the delete prompt, answered "y").
TEST_P(HelpAndChecks, ExcessLinesAndEmptyTextPrompts) {
  testing::DizDirectory dir("HELLO - THERE\r\n");
  ASSERT_FALSE(dir.path.empty());
  const std::string& file = dir.file;
  TmuxOptions o = testing::OptionsFor(GetParam());
  o.workingDirectory = dir.path;
  TmuxSession t(o);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor("<esc> = Exit program "));

  t.sendKeys({"1"});
  ASSERT_TRUE(t.waitFor("<esc> = Exit text editor"));
  t.sendText("A - B");
  for (int i = 0; i < 10; ++i) t.sendKeys({"Down"});
  t.sendKeys({"Home"});
  t.sendText("x");
  ASSERT_TRUE(t.waitFor("  11:  2")) << t.capture();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor("You have more than ten lines of text.")) << t.capture();
  t.sendKeys({"2"});
  ASSERT_TRUE(t.waitFor("1  Save file")) << t.capture();
  t.sendKeys({"3"});
  ASSERT_TRUE(t.waitFor("FILE_ID.DIZ not saved.")) << t.capture();
  t.sendKeys({"3"});
  ASSERT_TRUE(t.waitFor("1  Create file")) << t.capture();

  t.sendKeys({"2"});
  ASSERT_TRUE(t.waitFor("Enter the FILE_ID.DIZ drive/directory:"));
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitFor("Working on ")) << t.capture();
  t.sendKeys({"C-PageUp"});  // the cursor is still where the last text left it
  ASSERT_TRUE(t.waitFor("HELLO - THERE")) << t.capture();
  t.sendKeys({"C-y"});
  ASSERT_TRUE(t.waitForGone("HELLO - THERE")) << t.capture();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor("Your edit field is empty.")) << t.capture();
  t.sendKeys({"y"});
  ASSERT_TRUE(t.waitFor("<esc> = Exit program ")) << t.capture();
  EXPECT_FALSE(std::filesystem::exists(file));
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
}

INSTANTIATE_TEST_SUITE_P(Terminals, HelpAndChecks,
                         ::testing::ValuesIn(testing::AllTerminalSetups()),
                         [](const auto& info) { return testing::SetupName(info.param); });

}  // namespace
}  // namespace quelp
