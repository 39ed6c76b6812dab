// The typical use in a real terminal: load a description from the start
// directory, change it, save it over itself and leave.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/terminal_setups.h"
#include "support/tmux.h"

namespace quelp {
namespace {

using testing::ReadFile;
using testing::TmuxOptions;
using testing::TmuxSession;

struct TypicalUse : ::testing::TestWithParam<testing::TerminalSetup> {};

TEST_P(TypicalUse, LoadEditSaveAndLeave) {
  testing::DizDirectory dir("HELLO - THERE\r\n");
  ASSERT_FALSE(dir.path.empty());
  const std::string& file = dir.file;

  TmuxOptions o = testing::OptionsFor(GetParam());
  o.workingDirectory = dir.path;
  TmuxSession t(o);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor("<esc> = Exit program "));
  t.sendKeys({"2"});
  ASSERT_TRUE(t.waitFor("Enter the FILE_ID.DIZ drive/directory:"));
  t.sendKeys({"Enter"});  // the start directory, as offered
  ASSERT_TRUE(t.waitFor("<esc> = Exit text editor")) << t.capture();
  EXPECT_NE(t.capture().find("HELLO - THERE"), std::string::npos);
  t.sendKeys({"End"});  // after the text and the one blank that continues it
  t.sendText("AGAIN");
  ASSERT_TRUE(t.waitFor("HELLO - THERE AGAIN")) << t.capture();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor("1  Save file")) << t.capture();
  t.sendKeys({"1"});
  ASSERT_TRUE(t.waitFor("Save as:")) << t.capture();
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitForGone("Save as:")) << t.capture();
  ASSERT_TRUE(t.waitFor("1  Save file")) << t.capture();
  t.sendKeys({"3"});
  ASSERT_TRUE(t.waitFor("1  Create file")) << t.capture();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  EXPECT_EQ(t.standardError(), "");
  EXPECT_EQ(ReadFile(file), "HELLO - THERE AGAIN\r\n");
  EXPECT_FALSE(std::filesystem::exists(file + ".save"));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TypicalUse, ::testing::ValuesIn(testing::AllTerminalSetups()),
                         [](const auto& info) { return testing::SetupName(info.param); });

}  // namespace
}  // namespace quelp
