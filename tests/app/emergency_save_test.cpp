// The emergency save: what it writes, where, and when it writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "app/flow.h"
#include "support/scenario.h"

namespace quelp::testing {
namespace {

// Sets an environment variable for the life of the object.
struct ScopedEnv {
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }
  void set(const std::string& value) { setenv(name_, value.c_str(), 1); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

struct EmergencySaveTest : ::testing::Test {
  HeadlessPlatform platform;
  Services sv{platform};
  AppContext app{sv};
  TempDir start, drive, home, tmp;
  ScopedEnv homeEnv{"HOME", home.path};
  ScopedEnv tmpEnv{"TMPDIR", tmp.path};

  void SetUp() override {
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
  std::string Save(std::string* notice = nullptr) { return EmergencySave(app, notice); }

  // Every line whole: the line of 50 is not cut.
  const std::string kExpected = "Title - v1\r\n\r\n" + std::string(50, 'x') + "\r\n";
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

TEST_F(EmergencySaveTest, EveryLineIsWrittenWholeUpToLineFifteen) {
  // A line of 48 characters, and text pushed down to line 15 as one line
  // of 211; trailing blanks go, blank lines are empty.
  const std::string line48 = "Quelp - a full-screen editor for descriptions two";
  std::string line211;
  while (line211.size() < 211) line211 += "word ";
  line211.resize(211);
  app.DescriptionLines[1] = line48 + "   ";
  app.DescriptionLines[12] = "overflow";
  app.DescriptionLines[15] = line211;
  std::string expected = line48 + "\r\n\r\n" + std::string(50, 'x') + "\r\n";
  for (int i = 4; i <= 11; ++i) expected += "\r\n";
  expected += "overflow\r\n\r\n\r\n" + line211 + "\r\n";
  std::string notice;
  const std::string written = Save(&notice);
  EXPECT_EQ(ReadFile(written), expected);
  EXPECT_EQ(notice, "quelp: unsaved description written to " + written);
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

// Beside the file, the start directory, the home directory, the temporary
// directory: each place that takes no file passes the text on to the next.
TEST_F(EmergencySaveTest, EachPlaceInTurn) {
  ASSERT_EQ(mkdir(drive.file("work").c_str(), 0700), 0);
  app.FilePath = "D:\\WORK\\FILE_ID.DIZ";
  std::string name;
  EXPECT_EQ(EmergencyDirectories(app, name),
            (std::vector<std::string>{drive.file("work"), start.path, home.path, tmp.path}));
  EXPECT_EQ(name, "FILE_ID.DIZ");
  EXPECT_EQ(Save(), drive.file("work/FILE_ID.DIZ.save"));

  app.FilePath = "D:\\GONE\\FILE_ID.DIZ";  // a directory that is not there
  EXPECT_EQ(Save(), start.file("FILE_ID.DIZ.save"));

  platform.driveTable.drives['C'].currentDir = start.file("gone");
  EXPECT_EQ(Save(), home.file("FILE_ID.DIZ.save"));

  homeEnv.set(home.file("gone"));
  EXPECT_EQ(Save(), tmp.file("FILE_ID.DIZ.save"));
  for (const std::string& copy : {start.file("FILE_ID.DIZ.save"), home.file("FILE_ID.DIZ.save"),
                                  tmp.file("FILE_ID.DIZ.save")})
    EXPECT_EQ(ReadFile(copy), kExpected) << copy;

  // Without $TMPDIR, /tmp; a new description starts with the start
  // directory, which is where it would be saved.
  unsetenv("TMPDIR");
  app.FilePath = "FILE_ID.DIZ";
  platform.driveTable.drives['C'].currentDir = start.path;
  EXPECT_EQ(EmergencyDirectories(app, name),
            (std::vector<std::string>{start.path, home.file("gone"), "/tmp"}));
  if (geteuid() != 0) {
    // A directory the user may not write is passed by too.
    ASSERT_EQ(chmod(start.path.c_str(), 0500), 0);
    tmpEnv.set(tmp.path);
    EXPECT_EQ(Save(), tmp.file("FILE_ID.DIZ.save.1"));
    chmod(start.path.c_str(), 0700);
  }
}

TEST_F(EmergencySaveTest, NoPlaceTakesItAndTheNoticeSaysWhy) {
  app.FilePath = "D:\\GONE\\FILE_ID.DIZ";
  WriteFile(drive.file("plain"), "a file, not a directory");
  platform.driveTable.drives['C'].currentDir = drive.file("plain");
  homeEnv.set("/nonexistent-home");
  tmpEnv.set(drive.file("no-tmp"));
  std::string notice;
  EXPECT_EQ(Save(&notice), "");
  EXPECT_EQ(notice, "quelp: the unsaved description could not be written: " + drive.file("plain") +
                        ": not a directory; /nonexistent-home: no such "
                        "directory; " +
                        drive.file("no-tmp") + ": no such directory");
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
      {"as on disk but for trailing blanks",
       [](AppContext& a) {
         KeepAsSaved(a);
         for (std::string& line : a.SavedText) line = TrimTrailingBlanks(line);
         a.DescriptionLines[1] += "  ";
       }},
      {"all blank",
       [](AppContext& a) {
         for (int i = 1; i <= 15; ++i) a.DescriptionLines[i] = std::string(45, ' ');
       }},
  };
  for (const auto& c : cases) {
    SetUp();
    c.change(app);
    std::string notice = "unchanged";
    EXPECT_EQ(Save(&notice), "") << c.what;
    EXPECT_EQ(notice, "") << c.what;  // nothing to say
    EXPECT_FALSE(FileThere(start.file("FILE_ID.DIZ.save"))) << c.what;
  }
}

// A text that matches the one on disk line for line but for a further
// line on disk (or one more of its own) is a change: it is written.
TEST_F(EmergencySaveTest, ALineMoreOrLessThanOnDiskIsAChange) {
  for (const int extra : {4, 3}) {
    SetUp();
    KeepAsSaved(app);
    if (extra == 4) app.SavedText[4] = "further line";        // on disk only
    if (extra == 3) app.SavedText[3] = std::string(45, ' ');  // the 50 x's are new
    const std::string written = Save();
    ASSERT_FALSE(written.empty()) << extra;
    EXPECT_EQ(ReadFile(written), kExpected) << extra;
    ASSERT_EQ(unlink(written.c_str()), 0);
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
  // The hook gives the line for standard error.
  EXPECT_EQ(s.platform.emergencySave(),
            "quelp: unsaved description written to " + start.file("FILE_ID.DIZ.save"));
  EXPECT_EQ(ReadFile(start.file("FILE_ID.DIZ.save")), "Typed before the hang-up\r\n");

  Scenario left;
  left.escape();
  EXPECT_TRUE(left.run());
  EXPECT_FALSE(left.platform.emergencySave);
}

}  // namespace
}  // namespace quelp::testing
