// The typical use in a real terminal: load a description from the start
// directory, change it, save it over itself and leave.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/tmux.h"

namespace quelp {
namespace {

using testing::TmuxOptions;
using testing::TmuxSession;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(TypicalUse, LoadEditSaveAndLeave) {
  struct Geometry {
    const char* term;
    int rows;
  };
  for (Geometry g : {Geometry{"xterm-256color", 25}, Geometry{"tmux-256color", 24}}) {
    SCOPED_TRACE(std::string(g.term) + " " + std::to_string(g.rows) + " rows");
    char dir[] = "/tmp/qr-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/FILE_ID.DIZ";
    std::ofstream(file, std::ios::binary) << "HELLO - THERE\r\n";

    TmuxOptions o;
    o.term = g.term;
    o.rows = g.rows;
    o.workingDirectory = dir;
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
    EXPECT_EQ(ReadBytes(file), "HELLO - THERE AGAIN\r\n");
    EXPECT_FALSE(std::filesystem::exists(file + ".save"));
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace quelp
