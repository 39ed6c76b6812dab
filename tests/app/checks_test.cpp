// The checks after editing: the empty text with the delete prompt, the
// separator, text beyond the tenth line, and lines longer than 45.
#include <gtest/gtest.h>

#include "app/flow.h"
#include "services/strings.h"
#include "support/scenario.h"
#include "support/screen_fixture.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace quelp::testing {
namespace {

// The main screen drawn, then a text as the editor would leave it.
struct Checks {
  // Members are built in the order declared: sv takes platform and app takes sv, so moving a line
  // up would hand a constructor an object that does not exist yet.
  HeadlessPlatform platform;
  Services sv{platform};
  AppContext app{sv};
  TempDir dir;

  explicit Checks(const std::vector<std::pair<int, std::string>>& lines = {}) {
    platform.idleLimitTicks = 50;
    StartUp(app);
    AddDrive(platform, 'D', dir.path);
    app.DescriptionLines.assign(16, std::string());
    for (int i = 1; i <= 10; ++i) app.DescriptionLines[i] = std::string(45, ' ');
    // Runs after the blank fill so that a test's text wins. The text goes in exactly as given,
    // neither padded nor cut to 45, and n must be 1 to 15 because operator[] checks no bounds.
    for (const auto& [n, text] : lines) app.DescriptionLines[n] = text;
    // A bare name with FileLoaded false stands for a new text. Tests that need a loaded one set
    // both fields again before Run.
    app.FilePath = "FILE_ID.DIZ";
    app.FileLoaded = kFalse;
  }
  // Runs the checks on the keys given; Screen::Exit stands for "still
  // waiting for a key".
  Screen Run(std::string_view keys) {
    // Run may be called more than once on one object. Each call enters RunChecks from the top,
    // with the text and file as the previous call left them.
    platform.pushKeys(keys);
    try {
      return RunChecks(app);
    } catch (const ScriptEnd&) {
      // If RunChecks itself returned Screen::Exit, the tests could not tell it from a script that
      // ran out.
      return Screen::Exit;
    }
  }
  // The CP437 characters of row r, columns c1 to c2.
  std::string Cells(int r, int c1, int c2) const {
    // Both ends count, so the result has c2 - c1 + 1 characters: columns 5 to 30 give 26. An
    // expected text must have exactly that length, or be compared after TrimBlanks.
    std::string out;
    for (int c = c1; c <= c2; ++c) out += static_cast<char>(platform.page.at(r, c).ch);
    return out;
  }
  // Compares the 50 characters in columns 2 to 51 of each row and not their attributes, so a
  // colour left behind on blanks does not fail it.
  bool MessageAreaBlank() const {
    for (int r = 2; r <= 4; ++r)
      if (Cells(r, 2, 51) != std::string(50, ' ')) return false;
    return true;
  }
  int Attr(int r, int c) const { return platform.page.at(r, c).attr; }
};

TEST(ChecksTest, EmptyTextNotLoadedGoesToTheMainMenuSilently) {
  Checks t;
  // With no keys to read, getting MainMenu rather than Exit shows that nothing was asked.
  EXPECT_EQ(t.Run(""), Screen::MainMenu);
  EXPECT_EQ(t.platform.beeps, 0);
  EXPECT_TRUE(t.MessageAreaBlank());
}

// An empty text from a file that was loaded.
struct EmptyLoaded : Checks {
  // The base constructor has already run, so these values replace the ones for a new text. The
  // file lies in the directory behind drive D, which is why the DOS path leads to it.
  EmptyLoaded() {
    WriteFile(dir.file("FILE_ID.DIZ"), "old text\r\n");
    app.FilePath = "D:\\FILE_ID.DIZ";
    app.FileLoaded = kTrue;
  }
  bool FileKept() const { return FileThere(dir.file("FILE_ID.DIZ")); }
};

TEST(ChecksTest, EmptyTextFromAFileNoLongerThereGoesToThePathEntry) {
  EmptyLoaded t;
  // Removed only after construction: FileLoaded and the path still claim a file, and the disk
  // alone says otherwise.
  std::remove(t.dir.file("FILE_ID.DIZ").c_str());
  EXPECT_EQ(t.Run(""), Screen::PathEntry);
  EXPECT_EQ(t.platform.beeps, 0);
  EXPECT_TRUE(t.MessageAreaBlank());
}

TEST(ChecksTest, DeletePromptScreen) {
  EmptyLoaded t;
  EXPECT_EQ(t.Run(""), Screen::Exit);
  EXPECT_TRUE(ScreenMatchesFixture(t.platform, "checks_delete_prompt"));
  EXPECT_EQ(t.platform.beeps, 1);
  // Column 27 below has the normal attribute, which fixes the left edge of the highlight at 28.
  for (int c = 28; c <= 35; ++c) EXPECT_EQ(t.Attr(4, c), 14) << c;
  EXPECT_EQ(t.Attr(4, 38), 14);  // the choice field
  EXPECT_EQ(t.Attr(4, 27), 7);
  EXPECT_TRUE(t.FileKept());
}

TEST(ChecksTest, DeletePromptAnswers) {
  struct Case {
    std::string key;
    Screen next;
    bool kept;
  };
  const Case cases[] = {{"y", Screen::MainMenu, false},
                        {"Y", Screen::MainMenu, false},
                        {"n", Screen::PathEntry, true},
                        {"<Esc>", Screen::PathEntry, true}};
  for (const auto& c : cases) {
    // A new object for each answer, since "y" removes the file the next case needs.
    EmptyLoaded t;
    // None of the three keys before the answer may settle the prompt. Enter and Up are also
    // silent, which is why the beep count below stays at 2.
    EXPECT_EQ(t.Run("<Enter><Up>x" + c.key), c.next) << c.key;
    EXPECT_EQ(t.FileKept(), c.kept) << c.key;
    EXPECT_EQ(t.platform.beeps, 2) << c.key;  // the prompt's and the refused "x"
    if (c.kept) {
      EXPECT_TRUE(t.MessageAreaBlank()) << c.key;
    }
  }
}

TEST(ChecksTest, FailedDeleteIsReportedWithAbortRetry) {
  EmptyLoaded t;
  // The protection is set on the simulated drive, and it stays set for every later attempt in the
  // run.
  t.platform.driveTable.drives['D'].writeProtected = true;
  // The "y" answers the delete prompt, so Exit here means that the error report is now waiting for
  // its own answer.
  EXPECT_EQ(t.Run("y"), Screen::Exit);
  EXPECT_EQ(t.Cells(2, 5, 30), "Working on D:\\FILE_ID.DIZ.");
  EXPECT_EQ(t.Cells(3, 5, 28), "Write protect violation.");
  EXPECT_TRUE(t.FileKept());

  // Retry tries the deletion again; Abort gives up and goes to the main menu.
  EmptyLoaded retried;
  retried.platform.driveTable.drives['D'].writeProtected = true;
  // Enter chooses Retry, which fails again because the drive is still protected, and Esc then
  // aborts. Of the three beeps one belongs to the delete prompt, which leaves two for the two
  // failures.
  EXPECT_EQ(retried.Run("y<Enter><Esc>"), Screen::MainMenu);
  EXPECT_EQ(retried.platform.beeps, 3);
  EXPECT_TRUE(retried.FileKept());
}

// Text pushed below the tenth line, lines 1 to 10 blank: not an empty
// text, and no separator to miss; the more-than-ten-lines prompt comes
// first. Deleting the excess leaves an empty text, which is then treated
// as one.
TEST(ChecksTest, TextOnlyBeyondTheTenthLineIsNotEmpty) {
  struct Case {
    const char* what;
    bool loaded;
    std::string key;
    Screen next;
  };
  const Case cases[] = {
      {"new, return", false, "1", Screen::Editing},
      {"new, escape", false, "<Esc>", Screen::Editing},
      {"new, delete excess", false, "2", Screen::MainMenu},
      {"loaded, return", true, "1", Screen::Editing},
      {"loaded, delete excess", true, "2", Screen::Exit},  // the delete prompt waits
  };
  for (const auto& c : cases) {
    Checks t({{11, "eleven"}, {12, "twelve"}});
    if (c.loaded) {
      WriteFile(t.dir.file("FILE_ID.DIZ"), "eleven\r\ntwelve\r\n");
      t.app.FilePath = "D:\\FILE_ID.DIZ";
      t.app.FileLoaded = kTrue;
    }
    // The first run only shows that the prompt comes up and waits. The second run starts the
    // checks again, meets the same prompt and gives it the answer.
    EXPECT_EQ(t.Run(""), Screen::Exit) << c.what;
    EXPECT_EQ(t.Cells(2, 5, 41), "You have more than ten lines of text.") << c.what;
    EXPECT_EQ(t.platform.beeps, 1) << c.what;
    EXPECT_EQ(t.Run(c.key), c.next) << c.what;
    // Deleted lines become 45 blanks, the same form as an untouched line, and the vector keeps its
    // size.
    EXPECT_EQ(t.app.DescriptionLines[12], c.key == "2" ? std::string(45, ' ') : "twelve") << c.what;
    if (c.loaded) {
      // Deleting the excess lines touches the text alone. The file on disk survives until its own
      // prompt is answered.
      EXPECT_TRUE(FileThere(t.dir.file("FILE_ID.DIZ"))) << c.what;
      if (c.next == Screen::Exit) {
        EXPECT_EQ(t.Cells(3, 5, 29), "Your edit field is empty.");
      }
    }
  }
}

TEST(ChecksTest, LongLinePromptScreen) {
  Checks t({{1, "Title - v1"}, {4, std::string(40, 'a') + " bcdefgh"}});
  EXPECT_EQ(t.Run(""), Screen::Exit);
  EXPECT_TRUE(ScreenMatchesFixture(t.platform, "checks_long_line_prompt"));
  EXPECT_EQ(TrimBlanks(t.Cells(23, 1, 80)), "<esc> = Continue processing");
  EXPECT_EQ(t.platform.beeps, 1);
  // The highlight is two groups of four columns, and the columns checked next sit right beside
  // them to fix where they end.
  for (int c : {5, 6, 7, 8, 29, 30, 31, 32}) EXPECT_EQ(t.Attr(3, c), 14) << c;
  for (int c : {9, 28, 33}) EXPECT_EQ(t.Attr(3, c), 7) << c;
}

TEST(ChecksTest, LongLinePromptAnswers) {
  struct Case {
    std::string key;
    Screen next;
  };
  const Case cases[] = {{"1", Screen::Editing},
                        {"r", Screen::Editing},
                        {"2", Screen::SavePrintMenu},
                        {"C", Screen::SavePrintMenu},
                        {"<Esc>", Screen::SavePrintMenu}};
  const std::string longLine = "Title - " + std::string(40, 'x');  // 48 characters
  for (const auto& c : cases) {
    // The padding the cursor line keeps does not count, and a line of 45
    // is not too long.
    Checks t({{1, longLine + "   "}, {2, std::string(45, 'y')}});
    EXPECT_EQ(t.Run("<Enter><Up>" + c.key), c.next) << c.key;
    // One beep covers the 48-character line; a second would mean that the line of 45 was
    // questioned too.
    EXPECT_EQ(t.platform.beeps, 1) << c.key;
    EXPECT_TRUE(t.MessageAreaBlank()) << c.key;
    EXPECT_EQ(t.app.DescriptionLines[1], longLine + "   ") << c.key;  // nothing cut here
    if (c.next == Screen::Editing) {
      // Back at the end of the long line.
      EXPECT_EQ(t.app.editorState.CursorLine, 1) << c.key;
      // One past the last character that is not blank: 48 + 1 = 49. Counting the three padding
      // blanks would give 52.
      EXPECT_EQ(t.app.editorState.CursorColumn, 49) << c.key;
    }
  }
}

TEST(ChecksTest, EachLongLineIsNamedInTurn) {
  const std::vector<std::pair<int, std::string>> text = {
      {1, "Title - v1"}, {3, std::string(46, 'a')}, {7, std::string(49, 'b')}};
  Checks first(text);
  EXPECT_EQ(first.Run(""), Screen::Exit);
  EXPECT_EQ(TrimBlanks(first.Cells(2, 5, 51)), "Line 3 is longer than 45 characters.");
  Checks second(text);
  EXPECT_EQ(second.Run("2"), Screen::Exit);
  EXPECT_EQ(TrimBlanks(second.Cells(2, 5, 51)), "Line 7 is longer than 45 characters.");
  Checks both(text);
  EXPECT_EQ(both.Run("22"), Screen::SavePrintMenu);
  EXPECT_EQ(both.platform.beeps, 2);
}

TEST(ChecksTest, SeparatorIsAHyphenInLineOneOrTwo) {
  struct Case {
    std::vector<std::pair<int, std::string>> lines;
    bool prompted;
  };
  const Case cases[] = {
      {{{1, "Title - v1.0"}}, false},
      {{{1, "Title"}, {2, "-"}}, false},
      {{{1, "Title"}, {2, "by someone"}, {3, "---------"}}, true},
      {{{1, "No separator anywhere"}}, true},
  };
  for (const auto& c : cases) {
    Checks t(c.lines);
    // The result is the same with or without a prompt, so the beep and the unread "2" tell the
    // cases apart: a key left over means nothing asked for it.
    EXPECT_EQ(t.Run("2"), Screen::SavePrintMenu);
    EXPECT_EQ(t.platform.beeps, c.prompted ? 1 : 0) << c.lines[0].second;
    EXPECT_EQ(t.platform.keysLeft(), c.prompted ? 0u : 1u) << c.lines[0].second;
  }
}

TEST(ChecksTest, SeparatorPromptScreen) {
  Checks t({{1, "Title"}});
  EXPECT_EQ(t.Run(""), Screen::Exit);
  EXPECT_TRUE(ScreenMatchesFixture(t.platform, "checks_separator_prompt"));
  EXPECT_EQ(t.platform.beeps, 1);
  for (int c : {5, 6, 7, 8, 29, 30, 31, 32}) EXPECT_EQ(t.Attr(3, c), 14) << c;
  for (int c : {9, 28, 33}) EXPECT_EQ(t.Attr(3, c), 7) << c;
}

TEST(ChecksTest, SeparatorPromptAnswers) {
  struct Case {
    std::string key;
    Screen next;
  };
  // Esc continues here, as it does at the long line prompt. At the excess lines prompt it goes
  // back to editing instead, so that nothing is deleted.
  const Case cases[] = {{"1", Screen::Editing},       {"r", Screen::Editing},
                        {"R", Screen::Editing},       {"2", Screen::SavePrintMenu},
                        {"c", Screen::SavePrintMenu}, {"<Esc>", Screen::SavePrintMenu}};
  for (const auto& c : cases) {
    Checks t({{1, "Title"}});
    EXPECT_EQ(t.Run("<Enter><Up>" + c.key), c.next) << c.key;
    EXPECT_EQ(t.platform.beeps, 1) << c.key;  // Enter and Up did nothing
    EXPECT_TRUE(t.MessageAreaBlank()) << c.key;
  }
}

TEST(ChecksTest, ExcessLinesPromptScreen) {
  Checks t({{1, "Title - v1"}, {12, "pushed past line ten"}});
  EXPECT_EQ(t.Run(""), Screen::Exit);
  EXPECT_TRUE(ScreenMatchesFixture(t.platform, "checks_excess_prompt"));
  for (int c : {5, 6, 7, 8, 30, 31, 32, 33}) EXPECT_EQ(t.Attr(3, c), 14) << c;
}

TEST(ChecksTest, ExcessLinesPromptAnswers) {
  struct Case {
    std::string key;
    Screen next;
    bool blanked;
  };
  const Case cases[] = {{"1", Screen::Editing, false},
                        {"R", Screen::Editing, false},
                        {"<Esc>", Screen::Editing, false},
                        {"2", Screen::SavePrintMenu, true},
                        {"d", Screen::SavePrintMenu, true}};
  for (const auto& c : cases) {
    Checks t({{1, "Title - v1"}, {11, "eleven"}, {15, "fifteen"}});
    EXPECT_EQ(t.Run(c.key), c.next) << c.key;
    EXPECT_EQ(t.platform.beeps, 1);  // asked once, not once per line
    EXPECT_EQ(t.app.DescriptionLines[11], c.blanked ? std::string(45, ' ') : "eleven");
    EXPECT_EQ(t.app.DescriptionLines[15], c.blanked ? std::string(45, ' ') : "fifteen");
    EXPECT_EQ(t.app.DescriptionLines[1], "Title - v1");
    EXPECT_TRUE(t.MessageAreaBlank());
  }
}

TEST(ChecksTest, MenuAreaIsClearedBeforeTheSavePrintMenu) {
  // A short line with a hyphen passes every check, so the run reaches the menu without a key.
  Checks t({{1, "Title - v1"}});
  EXPECT_EQ(t.Run(""), Screen::SavePrintMenu);
  for (int r = 19; r <= 21; ++r) EXPECT_EQ(t.Cells(r, 2, 79), std::string(78, ' ')) << r;
}

}  // namespace
}  // namespace quelp::testing
