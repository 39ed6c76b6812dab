// Saving through the whole program: the Save-as field, the already-exists
// question and the failures, from the Save/Print menu and back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/testing/faulty_fs.h"
#include "support/scenario.h"
#include "support/screen_fixture.h"

namespace quelp::testing {
namespace {

// The program with drive D: (the current drive) on a temporary directory.
struct DriveD : Scenario {
  DriveD() {
    AddDrive(platform, 'D', dir.path);
    platform.driveTable.current = 'D';
  }
  // Create, a line of text with its separator, leave the line (which
  // drops its trailing blanks) and the editor, Save.
  DriveD& createAndSave() {
    keys("1Quelp - new<Down><Esc>1");
    return *this;
  }
  DriveD& loadAndSave() {
    keys("2<A-c>d:<Enter>");
    keys("<End>changed<Esc>1");
    return *this;
  }
  std::string message(int r) const {
    std::string text = rowText(r, 2, 51);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  int filesInDir() const {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir.path),
                                          std::filesystem::directory_iterator()));
  }
  TempDir dir;
};

TEST(SaveFlowTest, ANewDescriptionIsSavedInTheCurrentDirectory) {
  DriveD s;
  s.createAndSave().enter().type("3").escape();
  EXPECT_TRUE(s.run());
  EXPECT_EQ(ReadFile(s.dir.file("FILE_ID.DIZ")), "Quelp - new\r\n");
  EXPECT_EQ(s.filesInDir(), 1);
}

TEST(SaveFlowTest, TheAlreadyExistsPromptEvenAtTheFirstSave) {
  DriveD s;
  WriteFile(s.dir.file("FILE_ID.DIZ"), "someone else's\r\n");
  s.createAndSave().enter();
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(ScreenMatchesFixture(s.platform, "save_already_exists"));

  DriveD t;
  WriteFile(t.dir.file("FILE_ID.DIZ"), "someone else's\r\n");
  t.createAndSave().enter().type("1").type("3").escape();
  EXPECT_TRUE(t.run());
  EXPECT_EQ(ReadFile(t.dir.file("FILE_ID.DIZ")), "Quelp - new\r\n");
}

TEST(SaveFlowTest, CancelledSavesLeaveTheTextUnsaved) {
  for (const char* leave : {"<Esc>", "<Up>"}) {
    DriveD s;
    s.createAndSave().keys(leave).type("3");
    EXPECT_FALSE(s.run());
    EXPECT_EQ(s.message(2), "   FILE_ID.DIZ not saved.");
    EXPECT_FALSE(FileThere(s.dir.file("FILE_ID.DIZ")));
  }
}

TEST(SaveFlowTest, AChangedNameIsCheckedBeforeWriting) {
  struct Case {
    std::string typed, message;
  };
  for (const Case& c :
       {Case{"q:\\", "Invalid drive."}, Case{"f:\\", "Unable to write to F: drive."},
        Case{"g:\\", "Inadequate space on G: drive."}, Case{"d:\\a\\..", "Invalid path."},
        Case{"d:\\nowhere", "Path not found."}, Case{"d:\\ro", "Read-only conflict."}}) {
    SCOPED_TRACE(c.typed);
    DriveD s;
    AddDrive(s.platform, 'F', s.dir.path).writeProtected = true;
    AddDrive(s.platform, 'G', s.dir.path).freeBytes = 1000;
    std::filesystem::create_directory(s.dir.file("RO"));
    WriteFile(s.dir.file("RO/FILE_ID.DIZ"), "read only\r\n");
    chmod(s.dir.file("RO/FILE_ID.DIZ").c_str(), 0444);
    s.createAndSave().keys("<A-c>").type(c.typed).enter();
    if (c.typed == "d:\\ro") s.type("1");  // overwrite it
    EXPECT_FALSE(s.run());
    EXPECT_EQ(s.message(3), "   " + c.message);
    EXPECT_EQ(ReadFile(s.dir.file("RO/FILE_ID.DIZ")), "read only\r\n");
  }
}

TEST(SaveFlowTest, ADiskThatFillsKeepsTheOldFile) {
  const std::string old = "Quelp - old\r\nsecond line\r\n";
  DriveD s;
  WriteFile(s.dir.file("FILE_ID.DIZ"), old);
  auto faulty = std::make_unique<FaultyFs>(MakePosixFs());
  faulty->failCall("write", 2, ENOSPC);
  s.platform.hostFs = std::move(faulty);
  s.loadAndSave().enter();
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(ScreenMatchesFixture(s.platform, "save_disk_full"));
  EXPECT_EQ(ReadFile(s.dir.file("FILE_ID.DIZ")), old);
  EXPECT_EQ(s.filesInDir(), 1);

  // Abort, then leave without saving: the old file is as it was.
  DriveD t;
  WriteFile(t.dir.file("FILE_ID.DIZ"), old);
  auto faulty2 = std::make_unique<FaultyFs>(MakePosixFs());
  faulty2->failCall("write", 2, ENOSPC);
  t.platform.hostFs = std::move(faulty2);
  t.loadAndSave().enter().escape();  // Abort
  t.type("3").type("3").escape();    // exit, confirm exit, leave the program
  EXPECT_TRUE(t.run());
  EXPECT_EQ(ReadFile(t.dir.file("FILE_ID.DIZ")), old);
  EXPECT_EQ(t.filesInDir(), 1);

  // Retry once there is room again: saved in full.
  DriveD u;
  WriteFile(u.dir.file("FILE_ID.DIZ"), old);
  auto faulty3 = std::make_unique<FaultyFs>(MakePosixFs());
  faulty3->failCall("write", 2, ENOSPC);
  u.platform.hostFs = std::move(faulty3);
  u.loadAndSave().enter().enter().enter();  // Retry, the Save-as field again
  u.type("3").escape();                     // saved: the menu is left at once
  EXPECT_TRUE(u.run());
  EXPECT_EQ(ReadFile(u.dir.file("FILE_ID.DIZ")), "Quelp - old changed\r\nsecond line\r\n");
}

// D: made a sticky world-writable directory where another user (nobody)
// has put FILE_ID.DIZ as a link to a file only root may write.
struct PlantedLink : DriveD {
  PlantedLink() {
    WriteFile(outside.file("crontab"), kTarget);
    chmod(outside.file("crontab").c_str(), 0600);
    symlink(outside.file("crontab").c_str(), dir.file("FILE_ID.DIZ").c_str());
    lchown(dir.file("FILE_ID.DIZ").c_str(), 65534, 65534);
    chmod(dir.path.c_str(), 01777);
  }
  TempDir outside;
  static constexpr const char* kTarget = "* * * * * root /bin/true\n";
};

TEST(SaveFlowTest, APlantedLinkIsRefusedOnSaveAndLoad) {
  if (geteuid() != 0) GTEST_SKIP() << "a link of another user takes root to make";
  PlantedLink s;
  s.createAndSave().enter().type("1");  // the name offered; overwrite it
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.message(3), "   Access denied.");
  EXPECT_EQ(s.message(4), "   Press <esc> to abort; press <enter> to retry.");
  EXPECT_EQ(ReadFile(s.outside.file("crontab")), PlantedLink::kTarget);
  EXPECT_TRUE(std::filesystem::is_symlink(s.dir.file("FILE_ID.DIZ")));
  EXPECT_EQ(s.filesInDir(), 1);

  PlantedLink t;
  t.keys("2<A-c>d:<Enter>");
  EXPECT_FALSE(t.run());
  EXPECT_EQ(t.message(3), "   Access denied.");
  EXPECT_EQ(ReadFile(t.outside.file("crontab")), PlantedLink::kTarget);
}

}  // namespace
}  // namespace quelp::testing
