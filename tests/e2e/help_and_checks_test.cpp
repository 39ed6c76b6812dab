// The help window and the checks after editing in a real terminal, on the
// terminal types people use: F1 opens the help and Escape closes it, a text
// without its separator is reported, and leaving unsaved asks first.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/e2e.h"
#include "support/terminal_setups.h"
#include "support/tmux.h"

namespace quelp {
namespace {

using testing::ExpectCleanExit;
using testing::PressExpect;
using testing::TmuxOptions;
using testing::TmuxSession;
using testing::TypeExpect;

struct HelpAndChecks : ::testing::TestWithParam<testing::TerminalSetup> {};

TEST_P(HelpAndChecks, HelpWindowSeparatorCheckAndExitConfirmation) {
  TmuxSession t(testing::OptionsFor(GetParam()));
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor("<esc> = Exit program "));
  ASSERT_TRUE(PressExpect(t, {"1"}, "<esc> = Exit text editor"));
  ASSERT_TRUE(TypeExpect(t, "NO HYPHEN HERE", "NO HYPHEN HERE"));

  ASSERT_TRUE(PressExpect(t, {"F1"}, "Press Escape to exit help"));
  EXPECT_NE(t.capture().find("Ctrl-Y          - Delete the current line"), std::string::npos);
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForGone("Press Escape to exit help")) << t.capture();
  EXPECT_NE(t.capture().find("NO HYPHEN HERE"), std::string::npos);  // the text under it is back

  ASSERT_TRUE(PressExpect(t, {"Escape"}, "The separator is missing or misplaced."));
  ASSERT_TRUE(PressExpect(t, {"2"}, "1  Save file"));
  ASSERT_TRUE(PressExpect(t, {"3"}, "FILE_ID.DIZ not saved."));
  ASSERT_TRUE(PressExpect(t, {"3"}, "1  Create file"));
  t.sendKeys({"3"});
  ExpectCleanExit(t);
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

  ASSERT_TRUE(PressExpect(t, {"1"}, "<esc> = Exit text editor"));
  t.sendText("A - B");
  for (int i = 0; i < 10; ++i) t.sendKeys({"Down"});
  t.sendKeys({"Home"});
  ASSERT_TRUE(TypeExpect(t, "x", "  11:  2"));
  ASSERT_TRUE(PressExpect(t, {"Escape"}, "You have more than ten lines of text."));
  ASSERT_TRUE(PressExpect(t, {"2"}, "1  Save file"));
  ASSERT_TRUE(PressExpect(t, {"3"}, "FILE_ID.DIZ not saved."));
  ASSERT_TRUE(PressExpect(t, {"3"}, "1  Create file"));

  ASSERT_TRUE(PressExpect(t, {"2"}, "Enter the FILE_ID.DIZ drive/directory:"));
  ASSERT_TRUE(PressExpect(t, {"Enter"}, "Working on "));
  // The cursor is still where the last text left it.
  ASSERT_TRUE(PressExpect(t, {"C-PageUp"}, "HELLO - THERE"));
  t.sendKeys({"C-y"});
  ASSERT_TRUE(t.waitForGone("HELLO - THERE")) << t.capture();
  ASSERT_TRUE(PressExpect(t, {"Escape"}, "Your edit field is empty."));
  ASSERT_TRUE(PressExpect(t, {"y"}, "<esc> = Exit program "));
  EXPECT_FALSE(std::filesystem::exists(file));
  t.sendKeys({"Escape"});
  ExpectCleanExit(t);
}

INSTANTIATE_TEST_SUITE_P(Terminals, HelpAndChecks,
                         ::testing::ValuesIn(testing::AllTerminalSetups()),
                         [](const auto& info) { return testing::SetupName(info.param); });

}  // namespace
}  // namespace quelp
