// The checks after editing as the whole program reaches them: an emptied
// text from a loaded file, a name whose file did not exist, and a loaded
// file written back under its own name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "services/strings.h"
#include "support/scenario.h"
#include "support/screen_fixture.h"

namespace quelp::testing {
namespace {

struct Loaded : Scenario {
  TempDir dir;
  Loaded() {
    AddDrive(platform, 'D', dir.path);
    platform.driveTable.current = 'D';  // the field then offers the short D:\ to clear
    mkdir(dir.file("work").c_str(), 0700);
  }
  std::string file() const { return dir.file("work/FILE_ID.DIZ"); }
  // Load D:\WORK and leave the editor at once.
  Loaded& loadAndLeave() {
    type("2");
    key(ExtendedKey(scan::kCtrlEnd));  // empty the offered directory
    type("d:\\work").enter().escape();
    return *this;
  }
  std::string statusLine() const { return TrimBlanks(row(23)); }
  std::string message(int r) const { return TrimBlanks(rowText(r, 2, 51)); }
};

TEST(ChecksFlowTest, EmptiedLoadedFileOffersItsDeletion) {
  Loaded s;
  WriteFile(s.file(), "");
  s.loadAndLeave();
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(ScreenMatchesFixture(s.platform, "checks_flow_delete_prompt"));
  EXPECT_EQ(s.statusLine(), "<esc> or <N> = Do not delete existing file");
  EXPECT_EQ(s.platform.beeps, 1);
}

TEST(ChecksFlowTest, DeletionAnswers) {
  struct Case {
    KeyString key;
    bool kept;
    std::string status;
  };
  const Case cases[] = {{"y", false, "<esc> = Exit program"},
                        {"n", true, "<esc> = Exit path function"},
                        {kEscapeKey, true, "<esc> = Exit path function"}};
  for (const auto& c : cases) {
    Loaded s;
    WriteFile(s.file(), "\r\n   \r\n");
    s.loadAndLeave().key(c.key);
    EXPECT_FALSE(s.run()) << c.key;
    EXPECT_EQ(FileThere(s.file()), c.kept) << c.key;
    EXPECT_EQ(s.statusLine(), c.status) << c.key;
    // Kept: the field offers the directory of the file just kept.
    if (c.kept) {
      EXPECT_EQ(TrimBlanks(s.rowText(3, 10, 39)), "D:\\WORK") << c.key;
    }
  }
}

TEST(ChecksFlowTest, NameWithoutAFileReturnsToTheMainMenuSilently) {
  Loaded s;
  s.loadAndLeave();
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.statusLine(), "<esc> = Exit program");
  EXPECT_EQ(s.platform.beeps, 0);
  EXPECT_FALSE(FileThere(s.file()));
}

TEST(ChecksFlowTest, LoadedFileIsWrittenBackUnderItsOwnName) {
  Loaded s;
  WriteFile(s.file(), "Old title - v1\r\nsecond line\r\n");
  s.loadAndLeave().type("1").enter();
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.statusLine(), "<esc> = Exit Save/Print          <\u2191> = Return to editor");
  EXPECT_EQ(s.app.FileSaved, kTrue);
  const std::string bytes = ReadFile(s.file());
  EXPECT_EQ(bytes.substr(0, 14), "Old title - v1");
  EXPECT_NE(bytes.find("second line"), std::string::npos);
}

}  // namespace
}  // namespace quelp::testing
