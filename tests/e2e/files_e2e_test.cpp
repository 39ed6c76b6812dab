// The built program in a real terminal: a description file loaded from a
// directory, changed and saved, and the bytes on the disk afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace quelp {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::TmuxOptions;
using testing::TmuxSession;
using testing::WriteFile;

const std::string kMainStatus = "<esc> = Exit program";
const std::string kPathStatus = "<esc> = Exit path function";
const std::string kEditorStatus = "<esc> = Exit text editor";
const std::string kSavePrintStatus = "<esc> = Exit Save/Print";
const std::string kSaveStatus = "<esc> = Exit save";

TEST(FilesEndToEnd, LoadChangeAndSaveARealFile) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string file = dir.path + "/FILE_ID.DIZ";
  // An LF-only line end among the CR LF ones; the blank line ends the
  // paragraph, so that word wrap keeps "third" on its own line.
  WriteFile(file, "  Quelp - a real file  \r\nsecond line\n\nthird\r\n");
  chmod(file.c_str(), 0640);

  TmuxOptions options;
  options.workingDirectory = dir.path;
  TmuxSession t(options);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor(kMainStatus)) << t.capture();

  // Load: the field offers the start directory, which holds the file.
  t.sendKeys({"2"});
  ASSERT_TRUE(t.waitFor(kPathStatus)) << t.capture();
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitFor(kEditorStatus)) << t.capture();
  ASSERT_TRUE(t.waitFor("Working on C:\\")) << t.capture();
  ASSERT_TRUE(t.waitFor("second line")) << t.capture();

  // Change line 2: End leaves one blank after its last word.
  t.sendKeys({"Down", "End"});
  t.sendText("changed");
  ASSERT_TRUE(t.waitFor("second line changed")) << t.capture();

  // Leave the editor, save under the proposed name, leave the menus.
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor(kSavePrintStatus)) << t.capture();
  t.sendKeys({"1"});
  ASSERT_TRUE(t.waitFor(kSaveStatus)) << t.capture();
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitFor(kSavePrintStatus)) << t.capture();
  t.sendKeys({"3"});
  ASSERT_TRUE(t.waitFor(kMainStatus)) << t.capture();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 0);

  EXPECT_EQ(ReadFile(file), "Quelp - a real file\r\nsecond line changed\r\n\r\nthird\r\n");
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Nothing else was left in the directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(FilesEndToEnd, AFailedLoadShowsItsMessageAndRetryAsksAgain) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  WriteFile(dir.path + "/FILE_ID.DIZ", std::string(80, 'x'));

  TmuxOptions options;
  options.workingDirectory = dir.path;
  TmuxSession t(options);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor(kMainStatus)) << t.capture();
  t.sendKeys({"2"});
  ASSERT_TRUE(t.waitFor(kPathStatus)) << t.capture();
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitFor("Buffer too small.")) << t.capture();
  ASSERT_TRUE(t.waitFor("Press <esc> to abort; press <enter> to retry.")) << t.capture();
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitFor(kPathStatus)) << t.capture();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor(kMainStatus)) << t.capture();
  t.sendKeys({"3"});
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(ReadFile(dir.path + "/FILE_ID.DIZ"), std::string(80, 'x'));
}

}  // namespace
}  // namespace quelp
