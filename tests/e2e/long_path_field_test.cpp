// The drive/directory field in a real terminal, started in a directory
// deeper than the field is wide: the window over the start directory, its
// markers, End and Home, and loading and saving from there.
#include <gtest/gtest.h>
#include <stdlib.h>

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
using testing::TmuxOptions;
using testing::TmuxSession;
using testing::TypeExpect;

namespace fs = std::filesystem;

// Builds the text the field is expected to show for an absolute host path: "C:" goes in front,
// each slash becomes a backslash and a to z become capitals, while blanks and digits stay, so
// "/tmp/a b" gives "C:\TMP\A B".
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
  // With more than 60 characters, the first 30 and the last 29 cannot overlap, so the views after
  // Home and End show different parts of the path.
  ASSERT_GT(dos.size(), 60u);

  for (const int rows : {24, 25}) {
    SCOPED_TRACE(rows);
    TmuxOptions o;
    o.rows = rows;
    o.workingDirectory = start;
    TmuxSession t(o);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("<esc> = Exit program "));
    ASSERT_TRUE(PressExpect(t, {"2"}, "<esc> = Exit path function"));
    // The first 30 characters, and the marker after them.
    ASSERT_TRUE(t.waitFor(" " + dos.substr(0, 30) + "\u25ba")) << t.capture();
    EXPECT_EQ(t.cursor(), std::make_pair(3, 10));

    // The last 29 characters fill columns 10 to 38, which leaves column 39 blank for the cursor
    // behind the text.
    ASSERT_TRUE(PressExpect(t, {"End"}, "\u25c4" + dos.substr(dos.size() - 29) + " "));
    EXPECT_EQ(t.cursor(), std::make_pair(3, 39));
    // The window is expected to stay put here: INCOMING is 8 characters long, well inside the 29
    // on view.
    ASSERT_TRUE(PressExpect(t, {"C-Left"}, "\u25c4" + dos.substr(dos.size() - 29) + " "));
    ASSERT_TRUE(PressExpect(t, {"Home"}, " " + dos.substr(0, 30) + "\u25ba"));
    EXPECT_EQ(t.cursor(), std::make_pair(3, 10));

    // Enter loads from the start directory.
    ASSERT_TRUE(PressExpect(t, {"Enter"}, "Deep - in the tree"));
    ASSERT_TRUE(t.waitFor("Working on C:\\...\\INCOMING\\FILE_ID.DIZ.")) << t.capture();
    t.sendKeys({"End"});
    ASSERT_TRUE(TypeExpect(t, "again", "Deep - in the tree again"));
    ASSERT_TRUE(PressExpect(t, {"Escape"}, "<esc> = Exit Save/Print"));
    ASSERT_TRUE(PressExpect(t, {"1"}, "<esc> = Exit save"));
    t.sendKeys({"Enter"});
    // The save prompt has to be gone before "3" is sent, or the key could land in its field
    // instead of the menu.
    ASSERT_TRUE(t.waitForGone("<esc> = Exit save")) << t.capture();
    ASSERT_TRUE(PressExpect(t, {"3"}, "<esc> = Exit program "));
    t.sendKeys({"3"});
    ExpectCleanExit(t);
    // The directory is in small letters on disk though the field shows capitals, so this also
    // proves that the save reached the real one.
    EXPECT_EQ(ReadFile(start + "/FILE_ID.DIZ"), "Deep - in the tree again\r\n");
    // Puts the original text back for the next pass; the temporary stream closes at the end of the
    // statement, before another session starts.
    std::ofstream(start + "/FILE_ID.DIZ", std::ios::binary) << "Deep - in the tree\r\n";
  }
}

}  // namespace
}  // namespace quelp
