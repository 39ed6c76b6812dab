// The emergency save: what it writes, where, and when it writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "app/flow.h"
#include "support/scenario.h"

namespace quelp::testing {
namespace {

struct EmergencySaveTest : ::testing::Test {
  HeadlessPlatform platform;
  Services sv{platform};
  AppContext app{sv};
  TempDir start, drive, home;
  std::string oldHome;

  void SetUp() override {
    if (const char* h = std::getenv("HOME")) oldHome = h;
    setenv("HOME", home.path.c_str(), 1);
    platform.driveTable.drives['C'].currentDir = start.path;
    AddDrive(platform, 'D', drive.path);
    app.DescriptionLines.assign(16, std::string());
    for (int i = 1; i <= 10; ++i) app.DescriptionLines[i] = std::string(45, ' ');
    KeepAsSaved(app);
    app.FilePath = "FILE_ID.DIZ";
    app.DescriptionLines[1] = "Title - v1";
    app.DescriptionLines[3] = std::string(50, 'x');
    app.editorState.TextChanged = kTrue;
  }
  void TearDown() override { setenv("HOME", oldHome.c_str(), 1); }

  const std::string kExpected = "Title - v1\r\n\r\n" + std::string(45, 'x') + "\r\n";
};

TEST_F(EmergencySaveTest, NewTextGoesToTheStartDirectory) {
  const std::string written = EmergencySave(app);
  EXPECT_EQ(written, start.file("FILE_ID.DIZ.save"));
  EXPECT_EQ(ReadFile(written), kExpected);
  struct stat st;
  ASSERT_EQ(stat(written.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(EmergencySaveTest, LoadedTextGoesBesideItsFile) {
  ASSERT_EQ(mkdir(drive.file("work").c_str(), 0700), 0);
  app.FilePath = "D:\\WORK\\FILE_ID.DIZ";
  EXPECT_EQ(EmergencySave(app), drive.file("work/FILE_ID.DIZ.save"));
  EXPECT_EQ(ReadFile(drive.file("work/FILE_ID.DIZ.save")), kExpected);
}

TEST_F(EmergencySaveTest, AnArchivesTextGoesBesideTheArchive) {
  ASSERT_EQ(mkdir(drive.file("work").c_str(), 0700), 0);
  WriteFile(drive.file("work/upload.zip"), "PK\5\6" + std::string(18, '\0'));
  app.FilePath = "D:\\WORK\\UPLOAD.ZIP\\FILE_ID.DIZ";
  EXPECT_EQ(EmergencySave(app), drive.file("work/upload.zip.FILE_ID.DIZ.save"));
  EXPECT_EQ(ReadFile(drive.file("work/upload.zip.FILE_ID.DIZ.save")), kExpected);
}

TEST_F(EmergencySaveTest, TextPastTheTenthLineIsKept) {
  app.DescriptionLines[12] = "overflow";
  std::string expected = kExpected;
  for (int i = 4; i <= 11; ++i) expected += "\r\n";
  EXPECT_EQ(ReadFile(EmergencySave(app)), expected + "overflow\r\n");
}

TEST_F(EmergencySaveTest, TakenNamesAndLinksAreLeftAlone) {
  WriteFile(start.file("FILE_ID.DIZ.save"), "older");
  WriteFile(drive.file("target"), "not mine");
  ASSERT_EQ(symlink(drive.file("target").c_str(), start.file("FILE_ID.DIZ.save.1").c_str()), 0);
  EXPECT_EQ(EmergencySave(app), start.file("FILE_ID.DIZ.save.2"));
  EXPECT_EQ(ReadFile(start.file("FILE_ID.DIZ.save")), "older");
  EXPECT_EQ(ReadFile(drive.file("target")), "not mine");
  EXPECT_EQ(ReadFile(start.file("FILE_ID.DIZ.save.2")), kExpected);
}

TEST_F(EmergencySaveTest, HomeDirectoryWhenTheFilesDirectoryTakesNothing) {
  app.FilePath = "D:\\GONE\\FILE_ID.DIZ";
  EXPECT_EQ(EmergencySave(app), home.file("FILE_ID.DIZ.save"));
  EXPECT_EQ(ReadFile(home.file("FILE_ID.DIZ.save")), kExpected);
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(start.path.c_str(), 0500), 0);
    app.FilePath = "FILE_ID.DIZ";
    EXPECT_EQ(EmergencySave(app), home.file("FILE_ID.DIZ.save.1"));
    chmod(start.path.c_str(), 0700);
  }
}

TEST_F(EmergencySaveTest, NothingToLoseWritesNothing) {
  struct Case {
    const char* what;
    void (*change)(AppContext&);
  };
  const Case cases[] = {
      {"never edited", [](AppContext& a) { a.editorState.TextChanged = kFalse; }},
      {"saved", [](AppContext& a) { a.FileSaved = kTrue; }},
      {"as on disk", [](AppContext& a) { KeepAsSaved(a); }},
      {"all blank",
       [](AppContext& a) {
         for (int i = 1; i <= 15; ++i) a.DescriptionLines[i] = std::string(45, ' ');
       }},
  };
  for (const auto& c : cases) {
    SetUp();
    c.change(app);
    EXPECT_EQ(EmergencySave(app), "") << c.what;
    EXPECT_FALSE(FileThere(start.file("FILE_ID.DIZ.save"))) << c.what;
  }
}

TEST(EmergencySaveHookTest, TheRunningProgramOffersTheHook) {
  Scenario s;
  TempDir start;
  s.platform.driveTable.drives['C'].currentDir = start.path;
  EXPECT_FALSE(s.run());  // waiting at the main menu
  ASSERT_TRUE(s.platform.emergencySave);
  EXPECT_EQ(s.platform.emergencySave(), "");  // a fresh text: nothing to lose
  s.app.FilePath = "FILE_ID.DIZ";
  s.app.DescriptionLines[1] = "Typed before the hang-up";
  s.app.editorState.TextChanged = kTrue;
  EXPECT_EQ(s.platform.emergencySave(), start.file("FILE_ID.DIZ.save"));
  EXPECT_EQ(ReadFile(start.file("FILE_ID.DIZ.save")), "Typed before the hang-up\r\n");

  Scenario left;
  left.escape();
  EXPECT_TRUE(left.run());
  EXPECT_FALSE(left.platform.emergencySave);
}

}  // namespace
}  // namespace quelp::testing
