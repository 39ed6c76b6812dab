// The drive/directory entry of Load and the reading of FILE_ID.DIZ files.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "app/flow.h"
#include "app/load_save_fixture.h"
#include "platform/testing/faulty_fs.h"

namespace quelp::testing {
namespace {

// A test queues its keys first and then calls DriveDirectoryEntry, which reads them and returns
// the screen to show next. When the queue runs dry while a key is still wanted, ScriptEnd is
// thrown; tests that look at a prompt let this happen and then read the screen page. A further
// call in the same test goes on from what app holds, such as PathEntry and the text lines.
class LoadTest : public WorkflowFixture {
 protected:
  // Loads D:\FILE_ID.DIZ holding `bytes` by accepting the offered "D:".
  Screen LoadBytes(const std::string& bytes) {
    WriteFile(root / "FILE_ID.DIZ", bytes);
    app.PathEntry = "D:";
    // Queued before the call, since nothing can press a key while DriveDirectoryEntry is running.
    Enter();
    return DriveDirectoryEntry(app);
  }
  // Both ends are included, hence the + 1 on the second iterator. Text lines count from 1, and
  // last must stay below 16, the size BlankText gives the vector.
  std::vector<std::string> Lines(int first, int last) const {
    return std::vector<std::string>(app.DescriptionLines.begin() + first,
                                    app.DescriptionLines.begin() + last + 1);
  }
};

// An empty text line is 45 blanks, as BlankText makes it, not an empty string.
const std::string kBlank(45, ' ');

struct LoadCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;  // expected text lines 1 to 10
};

// Takes a copy and fills it up to ten lines, so a case lists just the lines its file supplies and
// still checks that the rest are blank.
std::vector<std::string> Padded(std::vector<std::string> lines) {
  while (lines.size() < 10) lines.push_back(kBlank);
  return lines;
}

TEST_F(LoadTest, ReadsFilesIntoTheTextLines) {
  using namespace std::string_literals;
  const std::string l49(49, 'x');
  // The z is the 46th character, the first one past the usual 45, so a cut at 45 would show.
  const std::string l46 = std::string(45, 'y') + "z";
  std::string twelve;
  std::vector<std::string> ten;
  for (int i = 1; i <= 12; ++i) {
    twelve += "line " + std::to_string(i) + "\r\n";
    if (i <= 10) ten.push_back("line " + std::to_string(i));
  }
  // The s suffix on the first case keeps the NULs in the string; as a plain literal it would end
  // at the first NUL and the second line would be lost.
  const std::vector<LoadCase> cases = {
      {"blanks and NULs stripped", "   Hello   \r\n\0\0World\0\r\n"s, {"Hello", "World"}},
      {"blank lines keep their places",
       "One\r\nTwo\r\n   \r\nFour\r\n\r\nSix\r\n",
       {"One", "Two", kBlank, "Four", kBlank, "Six"}},
      {"only the first ten lines", twelve, ten},
      {"46 to 49 characters taken in full", l49 + "\r\n" + l46 + "\r\n", {l49, l46}},
      {"LF-only line ends", "One\nTwo\n\nFour\n", {"One", "Two", kBlank, "Four"}},
      {"CR CR LF line ends", "One\r\r\nTwo\r\r\n", {"One", "Two"}},
      {"last line without a line end, Ctrl-Z dropped", "One\r\nTwo\x1a", {"One", "Two"}},
      {"a 0-byte file", "", {}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    // Clears what the case before left, so that its lines cannot pass for lines of this file.
    BlankText();
    EXPECT_EQ(LoadBytes(cases[i].bytes), Screen::Editing);
    EXPECT_EQ(Lines(1, 10), Padded(cases[i].lines));
    EXPECT_EQ(app.FileLoaded, kTrue);
    EXPECT_EQ(app.FilePath, "D:\\FILE_ID.DIZ");
    // MessageRow cuts trailing blanks but not leading ones, so the three blanks of the margin
    // belong to the expected text.
    EXPECT_EQ(MessageRow(2), "   Working on D:\\FILE_ID.DIZ.");
  }
}

TEST_F(LoadTest, AMissingFileStartsAnEmptyTextNotLoaded) {
  // The fixture starts with a blank text, so a line is planted here to show that the load itself
  // blanks it when there is no file.
  app.DescriptionLines[1] = "left over";
  app.PathEntry = "d:\\";
  Enter();
  EXPECT_EQ(DriveDirectoryEntry(app), Screen::Editing);
  EXPECT_EQ(app.FileLoaded, kFalse);
  EXPECT_EQ(app.FilePath, "D:\\FILE_ID.DIZ");
  EXPECT_EQ(Lines(1, 10), Padded({}));
  EXPECT_EQ(platform.beeps, 0);
}

// The offer is the last path with "\FILE_ID.DIZ" cut off its end. The backslash is part of what is
// searched for: "FILE_ID.DIZ" and "XFILE_ID.DIZ" have none before the name and stay whole.
TEST_F(LoadTest, TheFieldOffersTheDirectoryOfTheLastFile) {
  struct Case {
    std::string before, offered;
  };
  const std::vector<Case> cases = {
      {"D:\\WORK\\FILE_ID.DIZ", "D:\\WORK"},
      {"D:\\FILE_ID.DIZ", "D:"},
      {"D\\FILE_ID.DIZ", "D:\\"},  // too short once cut: the start directory
      {"D:\\WORK", "D:\\WORK"},
      {"FILE_ID.DIZ", "FILE_ID.DIZ"},
      {"XFILE_ID.DIZ", "XFILE_ID.DIZ"},
      {"d:\\work\\file_id.diz", "d:\\work\\file_id.diz"},  // the search is case-sensitive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    app.PathEntry = c.before;
    // Escape leaves the field without an edit, and the offer stays in app.PathEntry where it can
    // be compared.
    Escape();
    EXPECT_EQ(DriveDirectoryEntry(app), Screen::MainMenu);
    EXPECT_EQ(app.PathEntry, c.offered);
    EXPECT_EQ(Cells(3, 10, static_cast<int>(c.offered.size())), c.offered);
  }
}

TEST_F(LoadTest, AnOfferLongerThanTheFieldIsOfferedForEditing) {
  const std::string deep = "A_DIRECTORY_NAME_30_CHARACTERS";
  std::filesystem::create_directory(root / deep);
  WriteFile(root / deep / "FILE_ID.DIZ", "deep\r\n");
  // 3 characters for the drive and 30 for the name, 3 more than the field can show.
  app.PathEntry = "D:\\" + deep;  // 33 characters
  EXPECT_THROW(DriveDirectoryEntry(app), ScriptEnd);
  // The window shows the first 30 characters, the marker after it the rest.
  EXPECT_EQ(Row(3).substr(9, 30), "D:\\A_DIRECTORY_NAME_30_CHARACT");
  // The field covers columns 10 to 39. The mark in column 40 shows that text goes on to the right;
  // the blank in column 9 shows that none is hidden to the left.
  EXPECT_EQ(platform.page.at(3, 40).ch, 0x10);
  EXPECT_EQ(platform.page.at(3, 9).ch, ' ');
  // End shows the end; Enter loads from there.
  platform.pushKeys("<End><Enter>");
  // PathEntry still holds the long path after the first call, so the field offers it again and
  // nothing has to be typed.
  EXPECT_EQ(DriveDirectoryEntry(app), Screen::Editing);
  EXPECT_EQ(app.FilePath, "D:\\" + deep + "\\FILE_ID.DIZ");
  EXPECT_EQ(app.DescriptionLines[1], "deep");
}

TEST_F(LoadTest, ThePromptAndItsStatusLine) {
  EXPECT_THROW(DriveDirectoryEntry(app), ScriptEnd);
  EXPECT_EQ(MessageRow(2), "   Enter the FILE_ID.DIZ drive/directory:");
  EXPECT_NE(Row(23).find("<esc> = Exit path function"), std::string::npos);
  EXPECT_EQ(platform.page.at(3, 10).ch, 'D');
  EXPECT_EQ(platform.page.at(3, 10).attr, app.InputAttribute);
}

TEST_F(LoadTest, BackwardExitsLeaveForTheMainMenu) {
  for (const char* key : {"<Esc>", "<Up>", "<S-Tab>"}) {
    platform.pushKeys(key);
    EXPECT_EQ(DriveDirectoryEntry(app), Screen::MainMenu);
  }
  EXPECT_EQ(platform.beeps, 0);
}

// However the path is typed, with a closing backslash, with the file name, or with blanks around
// it and extra backslashes, it must come out as the same full name in upper case. TypeField clears
// the field first, because from the second round on it offers the directory of the round before.
TEST_F(LoadTest, TypedPathsNameTheFileWorkedOn) {
  std::filesystem::create_directory(root / "WORK");
  WriteFile(root / "WORK" / "FILE_ID.DIZ", "In work\r\n");
  for (const std::string typed : {"d:\\work\\", "d:\\work\\file_id.diz", " D:\\WORK\\\\\\ "}) {
    SCOPED_TRACE(typed);
    BlankText();
    TypeField(typed);
    EXPECT_EQ(DriveDirectoryEntry(app), Screen::Editing);
    EXPECT_EQ(app.FilePath, "D:\\WORK\\FILE_ID.DIZ");
    EXPECT_EQ(app.PathEntry, "D:\\WORK\\FILE_ID.DIZ");
    EXPECT_EQ(app.DescriptionLines[1], "In work");
  }
}

struct FailureCase {
  const char* what;
  std::string typed;
  std::string message;
};

TEST_F(LoadTest, FailuresAreShownWithTheAbortRetryPrompt) {
  std::filesystem::create_directory(root / "LONG");
  // The second line has 50 characters, one over the limit of 49, and follows a good line.
  WriteFile(root / "LONG" / "FILE_ID.DIZ", "ok\r\n" + std::string(50, 'x') + "\r\n");
  std::filesystem::create_directory(root / "LF");
  WriteFile(root / "LF" / "FILE_ID.DIZ", std::string(60, 'x'));
  // A directory where the file should be: it cannot be opened as a file.
  std::filesystem::create_directories(root / "HELD" / "FILE_ID.DIZ");
  const std::vector<FailureCase> cases = {
      {"no drive", "\\work", "Invalid drive."},
      {"unknown drive", "q:\\work", "Invalid drive."},
      {"no backslash after the drive", "d:file_id.diz", "Invalid path."},
      {"a blank at the end of a name", "d:\\my \\dir", "Invalid path."},
      {"a missing directory", "d:\\nowhere", "Path not found."},
      {"a line of more than 49 characters", "d:\\long", "Buffer too small."},
      {"a file of one long line without line ends", "d:\\lf", "Buffer too small."},
      {"a directory in the file's place", "d:\\held", "Access denied."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // At the prompt: the message and the keys.
    TypeField(c.typed);
    // The script holds no answer, so the call stops at the prompt with its message still on the
    // screen.
    EXPECT_THROW(DriveDirectoryEntry(app), ScriptEnd);
    EXPECT_EQ(MessageRow(3), "   " + c.message);
    EXPECT_EQ(MessageRow(4), "   Press <esc> to abort; press <enter> to retry.");
    EXPECT_NE(Cells(23, 1, 80).find("<esc> = Abort" + std::string(10, ' ') + "<enter> = Retry "),
              std::string::npos);
    // Letters do nothing; Escape aborts, Enter retries.
    for (const KeyString& answer : {kEscapeKey, kEnterKey}) {
      // The call above ended at the prompt, so each answer needs a new call with the path typed
      // again.
      TypeField(c.typed);
      platform.pushText("xy");
      platform.pushKey(answer);
      // Retry does not load again by itself. It returns Screen::PathEntry, and the caller has to
      // run the entry once more.
      EXPECT_EQ(DriveDirectoryEntry(app),
                answer == kEscapeKey ? Screen::MainMenu : Screen::PathEntry);
      // Shows that x and y were read and passed over, not left in the queue.
      EXPECT_TRUE(platform.scriptUsedUp());
      EXPECT_EQ(MessageRow(3), "");
      EXPECT_EQ(MessageRow(4), "");
    }
  }
}

TEST_F(LoadTest, AReadErrorIsReported) {
  auto faulty = std::make_unique<FaultyFs>(MakePosixFs());
  // The raw pointer is taken before the move, because faulty is empty afterwards. The platform
  // then owns the object, and fs is valid as long as hostFs keeps it.
  FaultyFs* fs = faulty.get();
  platform.hostFs = std::move(faulty);
  WriteFile(root / "FILE_ID.DIZ", "one\r\ntwo\r\n");
  fs->failCall("read", 1, EIO);
  app.PathEntry = "D:";
  Enter();
  EXPECT_THROW(DriveDirectoryEntry(app), ScriptEnd);
  // The name of the file is already on row 2 when the read fails, and the error goes below it.
  EXPECT_EQ(MessageRow(2), "   Working on D:\\FILE_ID.DIZ.");
  EXPECT_EQ(MessageRow(3), "   Device I/O error.");
}

TEST_F(LoadTest, RetryAfterTheDriveBecomesReadable) {
  // A: gets the same root as D:, so the file written below is found on both. The reference lets
  // the test switch the drive to ready later.
  Drive& drive = AddDrive(platform.driveTable, 'A', root.string());
  drive.ready = false;
  WriteFile(root / "FILE_ID.DIZ", "on the floppy\r\n");
  TypeField("a:");
  EXPECT_THROW(DriveDirectoryEntry(app), ScriptEnd);
  EXPECT_EQ(MessageRow(3), "   Unable to read A: drive.");
  TypeField("a:");
  Enter();  // Retry
  EXPECT_EQ(DriveDirectoryEntry(app), Screen::PathEntry);
  // The drive failed before a full name was made, so the entry keeps what was typed. Where the
  // file was found but could not be loaded, PathEntry holds the full name, as in the next test.
  EXPECT_EQ(app.PathEntry, "a:");
  drive.ready = true;
  Enter();
  EXPECT_EQ(DriveDirectoryEntry(app), Screen::Editing);
  EXPECT_EQ(app.FilePath, "A:\\FILE_ID.DIZ");
  EXPECT_EQ(app.DescriptionLines[1], "on the floppy");
}

TEST_F(LoadTest, ARetriedLoadNeverMixesTwoFiles) {
  std::filesystem::create_directory(root / "BAD");
  // Two good lines come before the one of 55 characters, so the load fails after it has read
  // something.
  WriteFile(root / "BAD" / "FILE_ID.DIZ", "first\r\nsecond\r\n" + std::string(55, 'x'));
  std::filesystem::create_directory(root / "GOOD");
  WriteFile(root / "GOOD" / "FILE_ID.DIZ", "\r\n\r\nthird only\r\n");
  TypeField("d:\\bad");
  Enter();  // Retry
  EXPECT_EQ(DriveDirectoryEntry(app), Screen::PathEntry);
  // The drive/directory entry again offers the directory just tried.
  EXPECT_EQ(app.PathEntry, "D:\\BAD\\FILE_ID.DIZ");
  TypeField("d:\\good");
  EXPECT_EQ(DriveDirectoryEntry(app), Screen::Editing);
  EXPECT_EQ(Lines(1, 4), (std::vector<std::string>{kBlank, kBlank, "third only", kBlank}));
}

TEST_F(LoadTest, TheRetriedEntryShowsItsPromptCleanly) {
  std::filesystem::create_directory(root / "A_RATHER_LONG_NAME");
  // "Working on" with this path fills 48 cells of the row and the prompt only 41. If the row were
  // not blanked first, the end of the path would stay behind the prompt.
  WriteFile(root / "A_RATHER_LONG_NAME" / "FILE_ID.DIZ", std::string(80, 'x'));
  TypeField("d:\\a_rather_long_name");
  Enter();
  EXPECT_EQ(DriveDirectoryEntry(app), Screen::PathEntry);
  EXPECT_THROW(DriveDirectoryEntry(app), ScriptEnd);
  EXPECT_EQ(MessageRow(2), "   Enter the FILE_ID.DIZ drive/directory:");
}

}  // namespace
}  // namespace quelp::testing
