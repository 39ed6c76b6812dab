// The built program in a real terminal: a description file loaded from a
// directory, changed and saved, and the bytes on the disk afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/e2e.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace quelp {
namespace {

using testing::ExpectCleanExit;
using testing::PressExpect;
using testing::ReadFile;
using testing::SaveAsOfferedAndLeave;
using testing::TempDir;
using testing::TmuxOptions;
using testing::TmuxSession;
using testing::TypeExpect;
using testing::WriteFile;

const std::string kMainStatus = "<esc> = Exit program";
const std::string kPathStatus = "<esc> = Exit path function";
const std::string kEditorStatus = "<esc> = Exit text editor";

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
  ASSERT_TRUE(PressExpect(t, {"2"}, kPathStatus));
  ASSERT_TRUE(PressExpect(t, {"Enter"}, kEditorStatus));
  ASSERT_TRUE(t.waitFor("Working on C:\\")) << t.capture();
  ASSERT_TRUE(t.waitFor("second line")) << t.capture();

  // Change line 2: End leaves one blank after its last word.
  t.sendKeys({"Down", "End"});
  ASSERT_TRUE(TypeExpect(t, "changed", "second line changed"));

  // Leave the editor, save under the proposed name, leave the menus.
  ASSERT_TRUE(SaveAsOfferedAndLeave(t));
  ExpectCleanExit(t);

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
  ASSERT_TRUE(PressExpect(t, {"2"}, kPathStatus));
  ASSERT_TRUE(PressExpect(t, {"Enter"}, "Buffer too small."));
  ASSERT_TRUE(t.waitFor("Press <esc> to abort; press <enter> to retry.")) << t.capture();
  ASSERT_TRUE(PressExpect(t, {"Enter"}, kPathStatus));
  ASSERT_TRUE(PressExpect(t, {"Escape"}, kMainStatus));
  t.sendKeys({"3"});
  ExpectCleanExit(t);
  EXPECT_EQ(ReadFile(dir.path + "/FILE_ID.DIZ"), std::string(80, 'x'));
}

}  // namespace
}  // namespace quelp
