// The drive/directory field in a real terminal, started in a directory
// deeper than the field is wide: the window over the start directory, its
// markers, End and Home, and loading and saving from there.
#include <gtest/gtest.h>
#include <stdlib.h>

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
using testing::TmuxOptions;
using testing::TmuxSession;

namespace fs = std::filesystem;

std::string DosForm(const std::string& host) {
  std::string dos = "C:";
  for (char c : host) dos += c == '/' ? '\\' : (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return dos;
}

TEST(LongPathField, TheFieldScrollsOverADeepStartDirectory) {
  testing::TempDir scratch("quelp-long-");
  ASSERT_FALSE(scratch.path.empty());
  const std::string start =
      scratch.path + "/descriptions for the bbs/uploads from this week/incoming";
  fs::create_directories(start);
  { std::ofstream(start + "/FILE_ID.DIZ", std::ios::binary) << "Deep - in the tree\r\n"; }
  const std::string dos = DosForm(start);
  ASSERT_GT(dos.size(), 60u);

  for (const int rows : {24, 25}) {
    SCOPED_TRACE(rows);
    TmuxOptions o;
    o.rows = rows;
    o.workingDirectory = start;
    TmuxSession t(o);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("<esc> = Exit program "));
    t.sendKeys({"2"});
    ASSERT_TRUE(t.waitFor("<esc> = Exit path function"));
    // The first 30 characters, and the marker after them.
    ASSERT_TRUE(t.waitFor(" " + dos.substr(0, 30) + "\u25ba")) << t.capture();
    EXPECT_EQ(t.cursor(), std::make_pair(3, 10));

    t.sendKeys({"End"});
    ASSERT_TRUE(t.waitFor("\u25c4" + dos.substr(dos.size() - 29) + " ")) << t.capture();
    EXPECT_EQ(t.cursor(), std::make_pair(3, 39));
    t.sendKeys({"C-Left"});
    ASSERT_TRUE(t.waitFor("\u25c4" + dos.substr(dos.size() - 29) + " ")) << t.capture();
    t.sendKeys({"Home"});
    ASSERT_TRUE(t.waitFor(" " + dos.substr(0, 30) + "\u25ba")) << t.capture();
    EXPECT_EQ(t.cursor(), std::make_pair(3, 10));

    // Enter loads from the start directory.
    t.sendKeys({"Enter"});
    ASSERT_TRUE(t.waitFor("Deep - in the tree")) << t.capture();
    ASSERT_TRUE(t.waitFor("Working on C:\\...\\INCOMING\\FILE_ID.DIZ.")) << t.capture();
    t.sendKeys({"End"});
    t.sendText("again");
    ASSERT_TRUE(t.waitFor("Deep - in the tree again")) << t.capture();
    t.sendKeys({"Escape"});
    ASSERT_TRUE(t.waitFor("<esc> = Exit Save/Print")) << t.capture();
    t.sendKeys({"1"});
    ASSERT_TRUE(t.waitFor("<esc> = Exit save")) << t.capture();
    t.sendKeys({"Enter"});
    ASSERT_TRUE(t.waitForGone("<esc> = Exit save")) << t.capture();
    t.sendKeys({"3"});
    ASSERT_TRUE(t.waitFor("<esc> = Exit program ")) << t.capture();
    t.sendKeys({"3"});
    ASSERT_TRUE(t.waitForExit()) << t.capture();
    EXPECT_EQ(t.exitStatus(), 0);
    EXPECT_EQ(ReadFile(start + "/FILE_ID.DIZ"), "Deep - in the tree again\r\n");
    std::ofstream(start + "/FILE_ID.DIZ", std::ios::binary) << "Deep - in the tree\r\n";
  }
}

}  // namespace
}  // namespace quelp
