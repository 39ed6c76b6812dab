// The typical use in a real terminal: load a description from the start
// directory, change it, save it over itself and leave.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/e2e.h"
#include "support/files.h"
#include "support/terminal_setups.h"
#include "support/tmux.h"

namespace quelp {
namespace {

using testing::ExpectCleanExit;
using testing::PressExpect;
using testing::ReadFile;
using testing::TmuxOptions;
using testing::TmuxSession;
using testing::TypeExpect;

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
  ASSERT_TRUE(PressExpect(t, {"2"}, "Enter the FILE_ID.DIZ drive/directory:"));
  // The start directory, as offered.
  ASSERT_TRUE(PressExpect(t, {"Enter"}, "<esc> = Exit text editor"));
  EXPECT_NE(t.capture().find("HELLO - THERE"), std::string::npos);
  t.sendKeys({"End"});  // after the text and the one blank that continues it
  ASSERT_TRUE(TypeExpect(t, "AGAIN", "HELLO - THERE AGAIN"));
  ASSERT_TRUE(PressExpect(t, {"Escape"}, "1  Save file"));
  ASSERT_TRUE(PressExpect(t, {"1"}, "Save as:"));
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitForGone("Save as:")) << t.capture();
  ASSERT_TRUE(t.waitFor("1  Save file")) << t.capture();
  ASSERT_TRUE(PressExpect(t, {"3"}, "1  Create file"));
  t.sendKeys({"Escape"});
  ExpectCleanExit(t);
  EXPECT_EQ(ReadFile(file), "HELLO - THERE AGAIN\r\n");
  EXPECT_FALSE(std::filesystem::exists(file + ".save"));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TypicalUse, ::testing::ValuesIn(testing::AllTerminalSetups()),
                         [](const auto& info) { return testing::SetupName(info.param); });

}  // namespace
}  // namespace quelp
