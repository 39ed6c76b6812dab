// The whole cycle through the main menu, the editor, the checks and the
// Save/Print menu with its exit confirmation, driven by keys.
#include <gtest/gtest.h>

#include "services/strings.h"
#include "support/key_text.h"
#include "support/scenario.h"
#include "support/screen_fixture.h"

namespace quelp::testing {
namespace {

// Keys are queued on a Cycle first, and nothing happens until run() plays them through the main
// menu, the editor, the checks and the Save/Print menu. A false result from run() means the
// program was still waiting when the keys ran out, so the test can inspect the screen, the
// application state and the file in the temporary directory at that point. A true result means the
// program ended. The status line on row 23 serves as the main evidence of which screen was
// reached.
const std::string kMainStatus = "<esc> = Exit program";
const std::string kEditStatus = "<esc> = Exit text editor          <F1> = Help";
// The arrow is written as Unicode here because statusLine() reads through row(); the test that
// reads row 23 through rowText() expects the single byte \x18 instead.
const std::string kMenuStatus = "<esc> = Exit Save/Print          <\u2191> = Return to editor";
const std::string kConfirmStatus = "<esc> = Cancel exit          <3> or <C> = Confirm exit";
const std::string kSaveAsStatus = "<esc> = Exit save";
const std::string kNoPrinterLine = "Equipment check shows you have no";

// A scenario whose current drive is D:, on a temporary directory, so that
// a new description is proposed as D:\FILE_ID.DIZ.
struct Cycle : Scenario {
  TempDir dir;
  Cycle() {
    AddDrive(platform, 'D', dir.path);
    platform.driveTable.current = 'D';
  }
  // Create, type a line with a separator, leave the editor.
  Cycle& written(const std::string& text = "Title - v1") {
    // The hyphen in the default text satisfies the separator check, so Escape leads straight to
    // the Save/Print menu. A text without one, such as "Title", stops at the separator prompt
    // instead.
    type("1").type(text).escape();
    return *this;
  }
  std::string statusLine() const { return TrimBlanks(row(23)); }
  std::string message(int r) const { return TrimBlanks(rowText(r, 2, 51)); }
  // The saved file's one line, without its CR LF and trailing blanks.
  std::string saved() const {
    // Failures come back as descriptive text rather than an empty string, so a failed comparison
    // shows what was in the file.
    std::string bytes = ReadFile(dir.file("FILE_ID.DIZ"));
    // The size test comes first because size() - 2 would wrap around on a shorter file.
    if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n") return "no CR LF: " + bytes;
    bytes.resize(bytes.size() - 2);
    // With the final CR LF cut off, a remaining LF means a second line. "Title - v1\r\n" is 12
    // bytes and passes as 10 characters.
    if (bytes.size() > 45 || bytes.find('\n') != std::string::npos) return "not one line: " + bytes;
    return TrimBlanks(bytes);
  }
  bool savedThere() const { return FileThere(dir.file("FILE_ID.DIZ")); }
  bool atMainMenuWithEmptyText() const {
    if (statusLine() != kMainStatus) return false;
    // The ten text rows are compared at their full width, columns 17 to 65, so a single leftover
    // character makes this false.
    for (int r = 7; r <= 16; ++r)
      if (rowText(r, 17, 65) != std::string(49, ' ')) return false;
    return TrimBlanks(rowText(19, 2, 79)) ==
           "1  Create file          2  Load file          3  Exit program";
  }
};

TEST(CycleTest, KeyPressedDuringTheBannerStartsCreate) {
  Cycle s;
  // Read before run(), so the difference below covers the banner as well as the wait after it; a
  // pause that ran its course would make it larger.
  const uint32_t start = s.platform.ticks();
  s.type("1");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.statusLine(), kEditStatus);
  EXPECT_EQ(s.app.FilePath, "FILE_ID.DIZ");
  EXPECT_EQ(s.app.FileLoaded, kFalse);
  // The pause ended at once; only the idle wait for more keys followed.
  EXPECT_EQ(s.platform.ticks() - start, s.platform.idleLimitTicks + 1);
}

TEST(CycleTest, CreateByDigitOrLetterLeavesTheMenuLineWhileEditing) {
  for (const char* k : {"1", "c", "C"}) {
    Cycle s;
    s.type(k);
    EXPECT_FALSE(s.run()) << k;
    EXPECT_EQ(s.statusLine(), kEditStatus) << k;
    EXPECT_EQ(TrimBlanks(s.rowText(19, 2, 79)),
              "1  Create file          2  Load file          3  Exit program");
    // Row 7, column 17 is the first cell of the text area, where a new text starts.
    EXPECT_EQ(s.platform.cursor.row, 7);
    EXPECT_EQ(s.platform.cursor.col, 17);
  }
}

TEST(CycleTest, LeavingAnEmptyNewTextReturnsToTheMainMenuSilently) {
  Cycle s;
  s.type("1").escape();
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(s.atMainMenuWithEmptyText());
  EXPECT_EQ(s.platform.beeps, 0);
  // The same fixture stands for the startup screen, so leaving an empty text must restore every
  // part of it.
  EXPECT_TRUE(ScreenMatchesFixture(s.platform, "startup_main_screen"));
}

TEST(CycleTest, SavePrintMenuScreen) {
  Cycle s;
  s.written();
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(ScreenMatchesFixture(s.platform, "cycle_save_print_menu"));
  EXPECT_EQ(s.statusLine(), kMenuStatus);
  EXPECT_EQ(s.platform.beeps, 0);
  EXPECT_EQ(s.attr(21, 46), 14);  // the choice field
}

TEST(CycleTest, EnterAtTheSavePrintMenuDoesNothing) {
  Cycle s;
  s.written().enter().enter();
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(ScreenMatchesFixture(s.platform, "cycle_save_print_menu"));
  EXPECT_EQ(s.platform.beeps, 0);
}

TEST(CycleTest, ExitConfirmationScreen) {
  Cycle s;
  s.written().type("3");
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(ScreenMatchesFixture(s.platform, "cycle_exit_confirmation"));
  EXPECT_EQ(s.statusLine(), kConfirmStatus);
  EXPECT_EQ(s.platform.beeps, 1);
  // The highlight covers each choice from its digit to its first letter, the two keys that select
  // it. "1  E" takes columns 5 to 8, "2  S" 18 to 21 and "3  C" 34 to 37.
  for (int c : {5, 6, 7, 8, 18, 19, 20, 21, 34, 35, 36, 37}) EXPECT_EQ(s.attr(3, c), 14) << c;
  // These are the cells bordering the highlights, which must keep the normal attribute.
  for (int c : {9, 17, 22, 33, 38}) EXPECT_EQ(s.attr(3, c), 7) << c;
}

// Each row of the Save/Print menu's state table, by the keys that reach it.
TEST(CycleTest, SavePrintStates) {
  struct Case {
    const char* what;
    std::string keys;
    std::string status;  // where the program waits afterwards
    bool saved;          // whether D:\FILE_ID.DIZ was written
    // FileSaved at the end of the run, which can differ from `saved`: after a save and another
    // trip through the editor the file is still there but the flag is false, so exit asks again.
    int fileSaved;
  };
  const Case cases[] = {
      {"save", "1<Enter>", kMenuStatus, true, kTrue},
      {"save by letter", "s<Enter>", kMenuStatus, true, kTrue},
      {"save cancelled", "1<Esc>", kMenuStatus, false, kFalse},
      {"print, no printer, abandoned", "2<Esc>", kMenuStatus, false, kFalse},
      {"print by letter", "p<Esc>", kMenuStatus, false, kFalse},
      {"up arrow", "<Up>", kEditStatus, false, kFalse},
      {"exit after a save", "1<Enter>3", kMainStatus, true, kTrue},
      {"exit by escape after a save", "1<Enter><Esc>", kMainStatus, true, kTrue},
      {"exit by letter after a save", "1<Enter>e", kMainStatus, true, kTrue},
      {"exit without saving", "3", kConfirmStatus, false, kFalse},
      {"exit after a cancelled save", "1<Esc>3", kConfirmStatus, false, kFalse},
      {"exit after printing", "2<Esc>3", kConfirmStatus, false, kFalse},
      {"confirm exit", "33", kMainStatus, false, kFalse},
      {"confirm exit by letter", "ec", kMainStatus, false, kFalse},
      {"confirmation: editor", "31", kEditStatus, false, kFalse},
      {"confirmation: editor by letter", "3e", kEditStatus, false, kFalse},
      {"confirmation: save", "32<Enter>", kMenuStatus, true, kTrue},
      {"confirmation: save, then exit", "3s<Enter>3", kMainStatus, true, kTrue},
      {"confirmation: escape", "3<Esc>", kMenuStatus, false, kFalse},
      {"confirmation: escape, exit asks again", "3<Esc>3", kConfirmStatus, false, kFalse},
      {"confirmation ignores Enter and Up", "3<Enter><Up>", kConfirmStatus, false, kFalse},
      {"save, back to the editor, out again", "1<Enter><Up><Esc>", kMenuStatus, true, kFalse},
      {"save, editor, out, exit asks", "1<Enter><Up><Esc>3", kConfirmStatus, true, kFalse},
  };
  for (const auto& c : cases) {
    // A fresh program and directory for each row, so no file or flag carries over from the row
    // before.
    Cycle s;
    s.written();
    s.keys(c.keys);
    EXPECT_FALSE(s.run()) << c.what;
    EXPECT_EQ(s.statusLine(), c.status) << c.what;
    EXPECT_EQ(s.savedThere(), c.saved) << c.what;
    if (c.saved) {
      EXPECT_EQ(s.saved(), "Title - v1") << c.what;
    }
    EXPECT_EQ(s.app.FileSaved, c.fileSaved) << c.what;
    if (c.status == kMainStatus) {
      EXPECT_TRUE(s.atMainMenuWithEmptyText()) << c.what;
    }
    // Whatever prompt was answered on the way must be wiped and the menu line put back.
    if (c.status == kMenuStatus) {
      EXPECT_EQ(s.message(2), "") << c.what;
      EXPECT_EQ(TrimBlanks(s.rowText(19, 2, 79)),
                "1  Save file         2  Print file         3  Exit Save/Print")
          << c.what;
    }
  }
}

// Row 23 of each screen: the text centred on a light grey bar.
TEST(CycleTest, EveryScreenShowsItsStatusLine) {
  struct Case {
    // Most of these texts end in a blank, which counts towards the length and so affects the
    // centring.
    std::string text;
    std::string keys;
    bool existing = false;  // D:\FILE_ID.DIZ there before
  };
  // "T-" is the first line and each repeat adds one, giving eleven. The hyphen keeps the separator
  // prompt from appearing, so the line count is what stops the user.
  const std::string elevenLines = "1T-" + Repeat(10, "<Enter>x") + "<Esc>";
  const Case cases[] = {
      {"<esc> = Exit program ", ""},
      {"<esc> = Exit text editor          <F1> = Help ", "1"},
      {"<esc> = Exit path function ", "2"},
      {"<esc> = Abort          <enter> = Retry ", "2<C-End>q:<Enter>"},
      {"<esc> = Continue processing ", "1T<Esc>"},
      {"<esc> = Return to editor ", elevenLines},
      {"<esc> = Exit Save/Print          <\x18> = Return to editor ", "1T-<Esc>"},
      {"<esc> = Exit save", "1T-<Esc>1"},
      {"<esc> = Cancel ", "1T-<Esc>1<Enter>", true},
      {"<esc> = Abort print ", "1T-<Esc>2"},
      {"<esc> = Cancel exit          <3> or <C> = Confirm exit ", "1T-<Esc>3"},
  };
  for (const auto& c : cases) {
    Cycle s;
    // The file has to exist before the keys are played, so that saving under its name brings up
    // the question whose status is "<esc> = Cancel".
    if (c.existing) WriteFile(s.dir.file("FILE_ID.DIZ"), "there\r\n");
    s.keys(c.keys);
    EXPECT_FALSE(s.run()) << c.text;
    std::string expected(80, ' ');
    const int n = static_cast<int>(c.text.size());
    // Index 0 of the string is column 1. For "<esc> = Exit program " n is 21, so the text goes in
    // at index 29 + 1 = 30, which is column 31. Replacing n characters by n keeps the row 80 wide.
    expected.replace((80 - n) / 2 + 1, n, c.text);
    EXPECT_EQ(s.rowText(23, 1, 80), expected);
    EXPECT_EQ(s.platform.rowAttributes(23), std::vector<int>(80, 0x70)) << c.text;
  }
}

TEST(CycleTest, PrintingFirstWarnsThatThereIsNoPrinter) {
  Cycle s;
  s.written().type("2");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.message(2), kNoPrinterLine);
  EXPECT_EQ(s.app.PrinterCount, 0);
}

TEST(CycleTest, ConfirmingExitNamesTheFileWorkedOn) {
  Cycle s;
  s.written().type("3");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.message(2), "FILE_ID.DIZ not saved.");
  EXPECT_EQ(s.message(3), "1  Editor    2  Save file    3  Confirm exit");
  EXPECT_EQ(s.message(4), "Choice:");
}

TEST(CycleTest, SavedTextIsGoneAtTheMainMenu) {
  Cycle s;
  // The last "1" is pressed at the main menu and means Create, while the first one means Save.
  s.written().type("1").enter().type("3").type("1");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.statusLine(), kEditStatus);
  for (int r = 7; r <= 16; ++r) EXPECT_EQ(s.rowText(r, 17, 65), std::string(49, ' ')) << r;
  EXPECT_EQ(s.saved(), "Title - v1");
}

TEST(CycleTest, ChecksRunAgainEachTimeTheEditorIsLeft) {
  Cycle s;
  // No separator: the prompt; back to the editor; out again: the prompt again.
  s.written("Title").type("1").escape();
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.platform.beeps, 2);
  EXPECT_EQ(s.message(2), "The separator is missing or misplaced.");
  EXPECT_EQ(s.statusLine(), "<esc> = Continue processing");
}

TEST(CycleTest, EscapeAtTheMainMenuEndsTheProgramFromAnyReturn) {
  Cycle s;
  // The first "3" asks to exit, the second confirms it without saving, and Escape then acts on the
  // main menu.
  s.written().type("3").type("3").escape();
  EXPECT_TRUE(s.run());
  EXPECT_EQ(s.status, 0);
}

}  // namespace
}  // namespace quelp::testing
