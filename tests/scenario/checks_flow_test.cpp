// The checks after editing as the whole program reaches them: an emptied
// text from a loaded file, a name whose file did not exist, a loaded file
// written back under its own name, a text pushed below the tenth line, and
// lines a column paste made longer than 45.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "services/strings.h"
#include "support/key_text.h"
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
    keys("2<C-End>");  // empty the offered directory
    keys("d:\\work<Enter><Esc>");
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
    const char* key;
    bool kept;
    std::string status;
  };
  const Case cases[] = {{"y", false, "<esc> = Exit program"},
                        {"n", true, "<esc> = Exit path function"},
                        {"<Esc>", true, "<esc> = Exit path function"}};
  for (const auto& c : cases) {
    Loaded s;
    WriteFile(s.file(), "\r\n   \r\n");
    s.loadAndLeave().keys(c.key);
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

// A loaded text pushed below the tenth line is not empty: the file is
// not offered for deletion, and the more-than-ten-lines check follows.
TEST(ChecksFlowTest, TextPushedBelowLineTenIsNotEmpty) {
  Loaded s;
  WriteFile(s.file(), "Tool - v1\r\nsecond\r\n");
  s.keys("2<C-End>d:\\work<Enter>");
  for (int i = 0; i < 10; ++i) s.keys("<C-n>");
  s.escape();
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.message(2), "You have more than ten lines of text.");
  EXPECT_EQ(s.statusLine(), "<esc> = Return to editor");
  EXPECT_EQ(ReadFile(s.file()), "Tool - v1\r\nsecond\r\n");
}

TEST(ChecksFlowTest, TextPushedBelowLineTenGoesBackToTheEditor) {
  // Escape at the more-than-ten-lines check goes back to the editor with
  // the text as it was.
  Loaded s;
  WriteFile(s.file(), "Tool - v1\r\nsecond\r\n");
  s.keys("2<C-End>d:\\work<Enter>");
  for (int i = 0; i < 10; ++i) s.keys("<C-n>");
  s.escape().escape();
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.statusLine(), "<esc> = Exit text editor          <F1> = Help");
  EXPECT_EQ(s.app.DescriptionLines[11], "Tool - v1");
  EXPECT_EQ(s.app.DescriptionLines[12], "second");
  EXPECT_EQ(ReadFile(s.file()), "Tool - v1\r\nsecond\r\n");
}

// Two lines of a text, a column block of their first five characters
// copied and pasted at column 44 of the first: both lines run to column 48.
struct ColumnPaste : Loaded {
  ColumnPaste() {
    type("1").type("ABCDE - x").enter().type("FGHIJ");
    keys("<C-PgUp>").keys(Repeat(5, "<S-Right>")).keys("<S-Down><C-PgUp>");  // copies the block
    keys("<C-PgUp><End>").keys(Repeat(33, "<Right>")).keys("<S-Ins>");
  }
  static std::string line1() { return "ABCDE - x" + std::string(34, ' ') + "ABCDE"; }
  static std::string line2() { return "FGHIJ" + std::string(38, ' ') + "FGHIJ"; }
};

TEST(ChecksFlowTest, ColumnPasteBeyondTheMarginIsNamed) {
  ColumnPaste s;
  s.escape();
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.app.DescriptionLines[1], ColumnPaste::line1());
  EXPECT_EQ(s.app.DescriptionLines[2], ColumnPaste::line2());
  EXPECT_EQ(s.message(2), "Line 1 is longer than 45 characters.");
  EXPECT_EQ(s.message(3), "1  Return to editor     2  Continue processing");
  EXPECT_EQ(s.statusLine(), "<esc> = Continue processing");
}

TEST(ChecksFlowTest, ColumnPasteContinuedIsSavedCut) {
  // Told of each line in turn, the user goes on: Save writes 45
  // characters of each.
  ColumnPaste told;
  told.escape().escape();
  EXPECT_FALSE(told.run());
  EXPECT_EQ(told.message(2), "Line 2 is longer than 45 characters.");

  ColumnPaste s;
  s.escape().escape().escape().type("1").enter();
  EXPECT_FALSE(s.run());
  EXPECT_EQ(ReadFile(s.dir.file("FILE_ID.DIZ")), ColumnPaste::line1().substr(0, 45) + "\r\n" +
                                                     ColumnPaste::line2().substr(0, 45) + "\r\n");
}

TEST(ChecksFlowTest, ColumnPasteReturnedToIsBrokenAtTheMargin) {
  // Back in the editor at the end of line 1, which the editor's set-up
  // breaks at the margin like any long line: nothing is lost, and the
  // cursor stays at the end of what was line 1.
  ColumnPaste s;
  s.escape().type("1");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.statusLine(), "<esc> = Exit text editor          <F1> = Help");
  const std::vector<std::string> shown = {"ABCDE - x", "ABCDE", "FGHIJ", "FGHIJ"};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(TrimBlanks(s.app.DescriptionLines[i]), shown[i - 1]);
  EXPECT_EQ(s.app.editorState.CursorLine, 2);
  EXPECT_EQ(s.app.editorState.CursorColumn, 6);

  // Then the text passes the checks and is saved whole.
  ColumnPaste saved;
  saved.escape().type("1").escape().type("1").enter();
  EXPECT_FALSE(saved.run());
  EXPECT_EQ(ReadFile(saved.dir.file("FILE_ID.DIZ")), "ABCDE - x\r\nABCDE\r\nFGHIJ\r\nFGHIJ\r\n");
}

}  // namespace
}  // namespace quelp::testing
