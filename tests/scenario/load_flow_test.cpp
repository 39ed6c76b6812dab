// Loading through the whole program: from the main menu to the editor and
// on to saving, with the failures of the drive/directory entry.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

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
  // "2" at the main menu, then the drive/directory typed over the offer.
  DriveD& load(const std::string& path) {
    type("2");
    keys("<A-c>").type(path).enter();
    return *this;
  }
  std::string message(int r) const {
    std::string text = rowText(r, 2, 51);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  TempDir dir;
};

TEST(LoadFlowTest, LoadEditAndSaveARealFile) {
  DriveD s;
  std::filesystem::create_directory(s.dir.file("WORK"));
  WriteFile(s.dir.file("WORK/FILE_ID.DIZ"),
            "  Quelp - the editor  \r\nline two\r\n\r\nline four\r\nline five\x1a");
  s.load("d:\\work");
  // End leaves one blank after the line's last word.
  s.keys("<Down><End>more");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.message(2), "   Working on D:\\WORK\\FILE_ID.DIZ.");
  EXPECT_EQ(s.rowText(8, 17, 29), "line two more");
  EXPECT_EQ(s.rowText(7, 17, 36), "Quelp - the editor  ");

  DriveD t;
  std::filesystem::create_directory(t.dir.file("WORK"));
  WriteFile(t.dir.file("WORK/FILE_ID.DIZ"),
            "  Quelp - the editor  \r\nline two\r\n\r\nline four\r\nline five\x1a");
  t.load("d:\\work");
  t.keys("<Down><End>more");
  t.escape();   // leave the editor: the checks pass
  t.type("1");  // Save
  t.enter();    // the proposed name, the file's own: no question
  t.type("3");  // leave the Save/Print menu: saved, so no question
  t.escape();   // leave the program
  EXPECT_TRUE(t.run());
  EXPECT_EQ(ReadFile(t.dir.file("WORK/FILE_ID.DIZ")),
            "Quelp - the editor\r\nline two more\r\n\r\nline four\r\nline five\r\n");
  EXPECT_EQ(t.platform.beeps, 0);
}

TEST(LoadFlowTest, AFileThatDoesNotExistStartsAnEmptyText) {
  DriveD s;
  s.load("d:\\");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.message(2), "   Working on D:\\FILE_ID.DIZ.");
  EXPECT_EQ(s.app.FileLoaded, 0);
  EXPECT_EQ(s.rowText(7, 17, 61), std::string(45, ' '));
  EXPECT_NE(s.row(23).find("<esc> = Exit text editor"), std::string::npos);

  // Leaving the empty text at once goes back to the main menu silently.
  DriveD t;
  t.load("d:\\").escape();
  EXPECT_FALSE(t.run());
  EXPECT_EQ(t.platform.beeps, 0);
  EXPECT_NE(t.row(23).find("<esc> = Exit program"), std::string::npos);
  EXPECT_FALSE(FileThere(t.dir.file("FILE_ID.DIZ")));
}

TEST(LoadFlowTest, EscapeOrUpInTheFieldGoesBackToTheMainMenu) {
  for (const char* leave : {"<Esc>", "<Up>"}) {
    DriveD s;
    s.type("2").keys(leave);
    EXPECT_FALSE(s.run());
    EXPECT_EQ(s.message(2), "");
    EXPECT_NE(s.row(23).find("<esc> = Exit program"), std::string::npos);
    EXPECT_EQ(s.platform.beeps, 0);
  }
}

TEST(LoadFlowTest, AnUnreadableFileWithItsPrompt) {
  DriveD s;
  // A directory in the file's place cannot be opened as a file.
  std::filesystem::create_directory(s.dir.file("FILE_ID.DIZ"));
  s.load("d:");
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(ScreenMatchesFixture(s.platform, "load_access_denied"));
  EXPECT_EQ(s.platform.beeps, 1);
}

TEST(LoadFlowTest, AbortGoesToTheMainMenuRetryToTheFieldAgain) {
  DriveD s;
  WriteFile(s.dir.file("FILE_ID.DIZ"), std::string(70, 'x') + "\r\n");
  s.load("d:").escape();
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.message(2), "");
  EXPECT_NE(s.row(23).find("<esc> = Exit program"), std::string::npos);

  DriveD t;
  WriteFile(t.dir.file("FILE_ID.DIZ"), std::string(70, 'x') + "\r\n");
  t.load("d:").enter();  // Retry: the field offers D: again
  EXPECT_FALSE(t.run());
  EXPECT_EQ(t.message(2), "   Enter the FILE_ID.DIZ drive/directory:");
  EXPECT_EQ(t.rowText(3, 10, 12), "D: ");

  DriveD u;
  WriteFile(u.dir.file("FILE_ID.DIZ"), std::string(70, 'x') + "\r\n");
  std::filesystem::create_directory(u.dir.file("GOOD"));
  WriteFile(u.dir.file("GOOD/FILE_ID.DIZ"), "good - one\r\n");
  u.load("d:").enter();
  u.keys("<A-c>d:\\good<Enter>");
  EXPECT_FALSE(u.run());
  EXPECT_EQ(u.message(2), "   Working on D:\\GOOD\\FILE_ID.DIZ.");
  EXPECT_EQ(u.rowText(7, 17, 27), "good - one ");
}

TEST(LoadFlowTest, TheValidationMessagesOnTheWay) {
  struct Case {
    std::string typed, message;
  };
  for (const Case& c :
       {Case{"\\work", "Invalid drive."}, Case{"q:\\work", "Invalid drive."},
        Case{"d:file_id.diz", "Invalid path."}, Case{"d:\\my \\dir", "Invalid path."},
        Case{"d:\\nowhere", "Path not found."}, Case{"e:", "Unable to read E: drive."}}) {
    SCOPED_TRACE(c.typed);
    DriveD s;
    AddDrive(s.platform, 'E', s.dir.path).ready = false;
    s.load(c.typed);
    EXPECT_FALSE(s.run());
    EXPECT_EQ(s.message(3), "   " + c.message);
  }
}

TEST(LoadFlowTest, AKeptFileOffersItsDirectoryAgain) {
  DriveD s;
  std::filesystem::create_directory(s.dir.file("WORK"));
  WriteFile(s.dir.file("WORK/FILE_ID.DIZ"), "");  // 0 bytes: an empty text, loaded
  s.load("d:\\work");
  s.escape();   // the empty text: the delete prompt
  s.type("n");  // keep the file
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.message(2), "   Enter the FILE_ID.DIZ drive/directory:");
  EXPECT_EQ(s.rowText(3, 10, 16), "D:\\WORK");
  EXPECT_TRUE(FileThere(s.dir.file("WORK/FILE_ID.DIZ")));
}

}  // namespace
}  // namespace quelp::testing
