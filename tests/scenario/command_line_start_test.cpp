// A FILE_ID.DIZ named on the command line: after the banner the program
// goes straight to it as Load with Enter on the start directory would, and
// the main menu follows the Save/Print menu as usual.
#include <gtest/gtest.h>

#include <string>

#include "support/scenario.h"
#include "support/screen_fixture.h"

namespace quelp::testing {
namespace {

// The program started in drive D:'s root (a temporary directory), told to
// load the FILE_ID.DIZ there at once.
struct StartFile : Scenario {
  StartFile() {
    AddDrive(platform, 'D', dir.path);
    platform.driveTable.current = 'D';
    first = FirstScreen::LoadStartFile;
  }
  std::string message(int r) const {
    std::string text = rowText(r, 2, 51);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  TempDir dir;
};

TEST(CommandLineStartTest, AnExistingFileIsLoadedAfterTheBanner) {
  StartFile s;
  WriteFile(s.dir.file("file_id.diz"), "Quelp - the editor\r\nline two\r\n");
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(ScreenMatchesFixture(s.platform, "command_line_load"));
  EXPECT_EQ(s.app.FileLoaded, -1);
  EXPECT_EQ(s.platform.beeps, 0);
}

TEST(CommandLineStartTest, AfterSavingTheMainMenuFollows) {
  StartFile s;
  WriteFile(s.dir.file("FILE_ID.DIZ"), "Quelp - the editor\r\n");
  s.keys("<End>v2");  // End leaves one blank after the text
  s.escape();         // the checks pass
  s.type("1");        // Save
  s.enter();          // under its own name: no question
  s.type("3");        // leave the Save/Print menu
  EXPECT_FALSE(s.run());
  EXPECT_EQ(ReadFile(s.dir.file("FILE_ID.DIZ")), "Quelp - the editor v2\r\n");
  EXPECT_NE(s.row(23).find("<esc> = Exit program"), std::string::npos);
  EXPECT_EQ(s.rowText(19, 10, 23), "1  Create file");
  EXPECT_EQ(s.rowText(7, 17, 61), std::string(45, ' '));

  StartFile t;
  WriteFile(t.dir.file("FILE_ID.DIZ"), "Quelp - the editor\r\n");
  t.escape().type("3").type("3");  // leave the Save/Print menu, confirm leaving unsaved
  t.escape();                      // the main menu: leave the program
  EXPECT_TRUE(t.run());
  EXPECT_EQ(t.status, 0);
}

TEST(CommandLineStartTest, AFileNotThereYetStartsANewDescriptionSavedUnderItsName) {
  StartFile s;
  s.type("New - a description");
  s.escape().type("1").enter().type("3").escape();
  EXPECT_TRUE(s.run());
  EXPECT_EQ(ReadFile(s.dir.file("FILE_ID.DIZ")), "New - a description\r\n");
  EXPECT_EQ(s.platform.beeps, 0);

  StartFile t;
  EXPECT_FALSE(t.run());
  EXPECT_EQ(t.message(2), "   Working on D:\\FILE_ID.DIZ.");
  EXPECT_EQ(t.app.FileLoaded, 0);
  EXPECT_NE(t.row(23).find("<esc> = Exit text editor"), std::string::npos);
}

TEST(CommandLineStartTest, AFailedLoadHasItsPromptAbortAndRetry) {
  const std::string tooLong = std::string(70, 'x') + "\r\n";
  StartFile s;
  WriteFile(s.dir.file("FILE_ID.DIZ"), tooLong);
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.message(2), "   Working on D:\\FILE_ID.DIZ.");
  EXPECT_EQ(s.message(3), "   Buffer too small.");
  EXPECT_EQ(s.platform.beeps, 1);

  StartFile a;
  WriteFile(a.dir.file("FILE_ID.DIZ"), tooLong);
  a.escape();  // Abort: the main menu
  EXPECT_FALSE(a.run());
  EXPECT_NE(a.row(23).find("<esc> = Exit program"), std::string::npos);
  EXPECT_EQ(a.message(2), "");

  StartFile r;
  WriteFile(r.dir.file("FILE_ID.DIZ"), tooLong);
  r.enter();  // Retry: the field, offering the directory of the file
  EXPECT_FALSE(r.run());
  EXPECT_EQ(r.message(2), "   Enter the FILE_ID.DIZ drive/directory:");
  EXPECT_EQ(r.rowText(3, 10, 12), "D: ");
}

}  // namespace
}  // namespace quelp::testing
