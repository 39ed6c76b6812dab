// Save: the Save-as field, the already-exists question, the bytes written
// and the failures.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "app/flow.h"
#include "app/load_save_fixture.h"
#include "platform/testing/faulty_fs.h"
#include "services/video.h"
#include "support/key_text.h"

namespace quelp::testing {
namespace {

// Drives SaveDescription through scripted keys and checks the screen, the answer returned and the
// bytes on disk. A test puts text in app.DescriptionLines, queues the keys, then calls Save,
// because SaveDescription reads the queue while it runs. When the keys run out before it has
// finished, ScriptEnd is thrown and the prompt it was waiting at stays on the page, which is how
// the tests look at a screen in mid-save. Drive D: stands for the host directory root, so a save
// to D:\FILE_ID.DIZ is read back from root.
class SaveTest : public WorkflowFixture {
 protected:
  // fileLoaded says whether the text came from filePath; with kTrue a save under that same name
  // skips the already-exists question. The result starts from a value no test expects, so a
  // SaveDescription that returned without setting it would fail the comparison.
  SaveResult Save(const std::string& filePath, int fileLoaded) {
    auto result = static_cast<SaveResult>(-7);
    SaveDescription(app, app.DescriptionLines, filePath, fileLoaded, result);
    return result;
  }
  std::string Saved(const std::string& relative = "FILE_ID.DIZ") {
    return ReadFile(root / relative);
  }
};

// Each case saves over the file of the case before. That raises no question because fileLoaded is
// kTrue and the name stays the same.
TEST_F(SaveTest, WritesTheLinesAsFileIdDiz) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string bytes;
  };
  // 45 characters and 4 more, 49 in all: the cut at 45 has to drop exactly "TAIL".
  const std::string l49 = std::string(45, 'x') + "TAIL";
  // The s suffix on the blanks-and-NUL case keeps the NUL inside a four-character string; a plain
  // literal would end there and test two blanks. In the last case nine empty lines come before
  // "ten", so nine bare CR LF pairs are expected: empty lines are dropped at the end of the text,
  // not at its start.
  const std::vector<Case> cases = {
      {"a blank line in between is written empty, trailing ones are dropped",
       {"one", "two", "three", std::string(45, ' '), "five"},
       "one\r\ntwo\r\nthree\r\n\r\nfive\r\n"},
      {"lines are cut to 45 characters", {l49, "short"}, std::string(45, 'x') + "\r\nshort\r\n"},
      {"a line of blanks and NULs is blank", {"a", "  \0 "s, "c"}, "a\r\n\r\nc\r\n"},
      {"inner and leading blanks are kept, trailing ones dropped",
       {"  in  dent  "},
       "  in  dent\r\n"},
      {"the blanks a typed line was padded with are dropped",
       {"Hello" + std::string(45, ' ')},
       "Hello\r\n"},
      {"only line 10",
       {"", "", "", "", "", "", "", "", "", "ten"},
       "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nten\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BlankText();
    // The description's lines count from 1, the vector's from 0.
    for (size_t i = 0; i < c.lines.size(); ++i) app.DescriptionLines[i + 1] = c.lines[i];
    // Ten lines make up a description; text in element 11 must not reach the file.
    app.DescriptionLines[11] = "overflow is never written";
    // Takes the proposed name in the Save-as field. It is queued before the call since Save does
    // not return until it is answered.
    Enter();
    EXPECT_EQ(Save("D:\\FILE_ID.DIZ", kTrue), SaveResult::Written);
    EXPECT_EQ(Saved(), c.bytes);
    // A finished save leaves the three message rows blank.
    for (int row = 2; row <= 4; ++row) EXPECT_EQ(MessageRow(row), "");
  }
}

// No key is queued, so Save stops at the field and the page can be read. The path is given in
// lower case and shown in upper case.
TEST_F(SaveTest, TheSaveAsScreenProposesTheFileWorkedOn) {
  SetText({"text"});
  EXPECT_THROW(Save("d:\\work\\file_id.diz", kTrue), ScriptEnd);
  EXPECT_EQ(MessageRow(2), "   Working on D:\\WORK\\FILE_ID.DIZ.");
  EXPECT_EQ(MessageRow(3), "   Save as:  D:\\WORK\\FILE_ID.DIZ");
  // "Save as:  " fills columns 5 to 14, so column 15 is the first cell of the input field.
  EXPECT_EQ(platform.page.at(3, 15).attr, app.InputAttribute);
  EXPECT_NE(Cells(23, 1, 80).find("<esc> = Exit save"), std::string::npos);
}

// A name without a drive stays as it is in the "Working on" row, while the field completes it from
// the current directory of D:. The first call shows the proposal, the second accepts it with
// Enter.
TEST_F(SaveTest, ANewDescriptionIsProposedInTheCurrentDirectory) {
  std::filesystem::create_directory(root / "WORK");
  platform.driveTable.drives['D'].currentDir = (root / "WORK").string();
  SetText({"new"});
  EXPECT_THROW(Save("FILE_ID.DIZ", kFalse), ScriptEnd);
  EXPECT_EQ(MessageRow(2), "   Working on FILE_ID.DIZ.");
  EXPECT_EQ(MessageRow(3), "   Save as:  D:\\WORK\\FILE_ID.DIZ");
  Enter();
  EXPECT_EQ(Save("FILE_ID.DIZ", kFalse), SaveResult::Written);
  EXPECT_EQ(Saved("WORK/FILE_ID.DIZ"), "new\r\n");
}

// The single Enter answers the field. Had the question come up as well, the keys would have run
// out and Save would have thrown.
TEST_F(SaveTest, ALoadedFileUnderItsOwnNameIsReplacedWithoutAQuestion) {
  WriteFile(root / "FILE_ID.DIZ", "old\r\n");
  SetText({"new"});
  Enter();
  EXPECT_EQ(Save("D:\\FILE_ID.DIZ", kTrue), SaveResult::Written);
  EXPECT_EQ(Saved(), "new\r\n");
  EXPECT_EQ(platform.beeps, 0);
}

TEST_F(SaveTest, TheOwnNameIsNotCheckedAgain) {
  // A full disk: a new name would be refused, the loaded file's own is not.
  platform.driveTable.drives['D'].freeBytes = 0;
  WriteFile(root / "FILE_ID.DIZ", "old\r\n");
  SetText({"new"});
  Enter();
  // The path differs in case from the file on disk and still counts as the loaded file's own name.
  EXPECT_EQ(Save("d:\\file_id.diz", kTrue), SaveResult::Written);
  EXPECT_EQ(Saved(), "new\r\n");
  EXPECT_EQ(platform.beeps, 0);

  // The same full disk with another directory: D:\OTHER\FILE_ID.DIZ is a new name, so the space
  // check applies and refuses it.
  std::filesystem::create_directory(root / "OTHER");
  TypeField("d:\\other");
  EXPECT_THROW(Save("D:\\FILE_ID.DIZ", kTrue), ScriptEnd);
  EXPECT_EQ(MessageRow(3), "   Inadequate space on D: drive.");
}

TEST_F(SaveTest, LeavingTheFieldCancels) {
  WriteFile(root / "FILE_ID.DIZ", "old\r\n");
  SetText({"new"});
  // Each of the three keys leaves the field at once, before anything is written, so the old file
  // serves all three rounds.
  for (const char* key : {"<Esc>", "<Up>", "<S-Tab>"}) {
    platform.pushKeys(key);
    EXPECT_EQ(Save("D:\\FILE_ID.DIZ", kTrue), SaveResult::Cancelled);
    EXPECT_EQ(Saved(), "old\r\n");
  }
}

// TypeField also ends the field, so no Enter follows it. The typed directory, with its closing
// backslash, is completed with FILE_ID.DIZ.
TEST_F(SaveTest, ADirectoryTypedGetsTheFileName) {
  std::filesystem::create_directory(root / "SUB");
  SetText({"into sub"});
  TypeField("d:\\sub\\");
  EXPECT_EQ(Save("FILE_ID.DIZ", kFalse), SaveResult::Written);
  EXPECT_EQ(Saved("SUB/FILE_ID.DIZ"), "into sub\r\n");
  // No scratch file may be left behind, neither in the directory saved to nor in the one above.
  EXPECT_FALSE(std::filesystem::exists(root / "SUB" / "LIKE-WOW.MAN"));
  EXPECT_FALSE(std::filesystem::exists(root / "LIKE-WOW.MAN"));
}

TEST_F(SaveTest, TheAlreadyExistsPrompt) {
  WriteFile(root / "FILE_ID.DIZ", "old\r\n");
  SetText({"new"});
  Enter();
  // With fileLoaded kFalse an existing file raises the question even under the proposed name. No
  // answer is queued, so the prompt stays on the page.
  EXPECT_THROW(Save("FILE_ID.DIZ", kFalse), ScriptEnd);
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_EQ(MessageRow(2), "   D:\\FILE_ID.DIZ already exists.");
  EXPECT_EQ(MessageRow(3), "   1  Overwrite    2  Reenter path    3  Cancel");
  EXPECT_EQ(MessageRow(4), std::string(20, ' ') + "Choice:");
  EXPECT_NE(Cells(23, 1, 80).find("<esc> = Cancel "), std::string::npos);
  const int highlight = MakeAttr(app.HighlightColour, 0);
  // The digit, the two blanks after it and the first letter of each choice are highlighted: "1  O"
  // at columns 5 to 8, "2  R" at 21 to 24, "3  C" at 40 to 43. Column 9, the "v" of Overwrite, is
  // back in the normal colour.
  for (int col : {5, 6, 7, 8, 21, 22, 23, 24, 40, 41, 42, 43})
    EXPECT_EQ(platform.page.at(3, col).attr, highlight) << "column " << col;
  EXPECT_EQ(platform.page.at(3, 9).attr, MakeAttr(app.NormalColour, 0));
  // The old bytes stay until the question has been answered.
  EXPECT_EQ(Saved(), "old\r\n");
}

TEST_F(SaveTest, TheAlreadyExistsAnswers) {
  struct Case {
    std::string keys;  // after Enter in the Save-as field
    SaveResult result;
    std::string bytes;
  };
  // A digit or the first letter picks a choice. In "r<Enter>1" the r goes back to the field, Enter
  // accepts the same name, the question comes again and 1 overwrites; in "2<Esc>" the Esc leaves
  // the field that 2 brought back.
  const std::vector<Case> cases = {
      {"3", SaveResult::Cancelled, "old\r\n"},
      {"c", SaveResult::Cancelled, "old\r\n"},
      {"<Esc>", SaveResult::Cancelled, "old\r\n"},
      {"<Enter><Up>xo", SaveResult::Written, "new\r\n"},  // ignored, refused, then Overwrite
      {"1", SaveResult::Written, "new\r\n"},
      {"r<Enter>1", SaveResult::Written, "new\r\n"},  // the field again with the same name
      {"2<Esc>", SaveResult::Cancelled, "old\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // Written anew for each case, since the cases that overwrite leave "new" behind.
    WriteFile(root / "FILE_ID.DIZ", "old\r\n");
    SetText({"new"});
    Enter();
    platform.pushKeys(c.keys);
    EXPECT_EQ(Save("FILE_ID.DIZ", kFalse), c.result);
    // No key may be left over: a prompt that closed too early would leave some in the queue.
    EXPECT_TRUE(platform.scriptUsedUp());
    EXPECT_EQ(Saved(), c.bytes);
  }
}

// After 2 the script ends inside the field, which must offer the refused name again and not an
// empty field.
TEST_F(SaveTest, ReenterShowsTheSameName) {
  WriteFile(root / "FILE_ID.DIZ", "old\r\n");
  SetText({"new"});
  Enter();
  platform.pushKey("2");
  EXPECT_THROW(Save("FILE_ID.DIZ", kFalse), ScriptEnd);
  EXPECT_EQ(MessageRow(3), "   Save as:  D:\\FILE_ID.DIZ");
}

// The text is loaded, but the typed directory makes the name differ from the one it was loaded
// under. The file there is a stranger's, so the question is asked, with one beep, before it is
// replaced.
TEST_F(SaveTest, AnotherExistingNameAsksEvenForALoadedText) {
  std::filesystem::create_directory(root / "OTHER");
  WriteFile(root / "OTHER" / "FILE_ID.DIZ", "other\r\n");
  SetText({"mine"});
  TypeField("d:\\other");
  platform.pushKey("1");
  EXPECT_EQ(Save("D:\\FILE_ID.DIZ", kTrue), SaveResult::Written);
  EXPECT_EQ(Saved("OTHER/FILE_ID.DIZ"), "mine\r\n");
  EXPECT_EQ(platform.beeps, 1);
}

// One failing save: the text typed into the Save-as field and the message expected, without the
// three blanks that stand before it in the row.
struct SaveFailure {
  const char* what;
  std::string typed;
  std::string message;
};

// Each case runs three times: with no answer, to read the prompt; with Escape, to abort; and with
// Enter, to retry.
TEST_F(SaveTest, FailuresAreShownWithTheAbortRetryPrompt) {
  std::filesystem::create_directory(root / "RO");
  WriteFile(root / "RO" / "FILE_ID.DIZ", "read only\r\n");
  MakeReadOnly(root / "RO" / "FILE_ID.DIZ");
  const std::vector<SaveFailure> cases = {
      {"a bad drive", "q:\\", "Invalid drive."},
      {"a malformed path", "d:\\a\\..\\b", "Invalid path."},
      {"a missing directory", "d:\\nowhere", "Path not found."},
      {"a read-only file", "d:\\ro", "Read-only conflict."},
  };
  SetText({"text"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TypeField(c.typed);
    // This file exists, so the already-exists question comes first and the write fails after it.
    // The other three fail before any question, where a "1" would be a stray key.
    if (std::string(c.what) == "a read-only file") platform.pushKey("1");  // overwrite it
    EXPECT_THROW(Save("FILE_ID.DIZ", kFalse), ScriptEnd);
    EXPECT_EQ(MessageRow(3), "   " + c.message);
    EXPECT_EQ(MessageRow(4), "   Press <esc> to abort; press <enter> to retry.");

    // Abort: not saved. Retry: the Save-as field again, with the name last used.
    TypeField(c.typed);
    if (std::string(c.what) == "a read-only file") platform.pushKey("1");
    Escape();
    EXPECT_EQ(Save("FILE_ID.DIZ", kFalse), SaveResult::Cancelled);
    TypeField(c.typed);
    if (std::string(c.what) == "a read-only file") platform.pushKey("1");
    Enter();
    // Enter chose Retry and the keys end there, so the throw comes from the Save-as field shown
    // again.
    EXPECT_THROW(Save("FILE_ID.DIZ", kFalse), ScriptEnd);
    EXPECT_EQ(Cells(3, 5, 10), "Save as:  ");
  }
  // Twelve failed saves later the read-only file has its old bytes, and nothing was written under
  // the name first proposed.
  EXPECT_EQ(ReadFile(root / "RO" / "FILE_ID.DIZ"), "read only\r\n");
  EXPECT_FALSE(std::filesystem::exists(root / "FILE_ID.DIZ"));
}

// Makes one file system call of the save fail at a time. At whichever step that happens, the old
// file must stay complete.
TEST_F(SaveTest, AFailedWriteLeavesTheOldFileAsItWas) {
  struct Case {
    const char* call;
    int nth;
    int error;
    std::string message;
  };
  // nth picks which call of that name fails. The second write is failed as well, so an error after
  // part of the text has gone out is covered too.
  const std::vector<Case> cases = {
      {"write", 1, ENOSPC, "Disk is full."},
      {"write", 2, ENOSPC, "Disk is full."},
      {"write", 2, EIO, "Device I/O error."},
      {"fsync", 1, ENOSPC, "Disk is full."},
      {"replaceWithUnnamed", 1, EIO, "Device I/O error."},
      {"createUnnamed", 1, ENOSPC, "Disk is full."},
  };
  auto faulty = std::make_unique<FaultyFs>(MakePosixFs());
  // Kept to set faults after ownership has moved to platform.hostFs; it is valid as long as the
  // platform holds that object.
  FaultyFs* fs = faulty.get();
  platform.hostFs = std::move(faulty);
  const std::string old = "old line 1\r\nold line 2\r\n";
  SetText({"new 1", "new 2", "new 3"});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.nth) + " " + c.message);
    WriteFile(root / "FILE_ID.DIZ", old);
    fs->clearFaults();
    fs->failCall(c.call, c.nth, c.error);
    Enter();
    EXPECT_THROW(Save("D:\\FILE_ID.DIZ", kTrue), ScriptEnd);
    // "Saving" once the new file has been made.
    EXPECT_EQ(MessageRow(2), std::string(c.call) == "createUnnamed"
                                 ? "   Working on D:\\FILE_ID.DIZ."
                                 : "   Saving D:\\FILE_ID.DIZ.");
    EXPECT_EQ(MessageRow(3), "   " + c.message);
    EXPECT_EQ(Saved(), old);
    // FILE_ID.DIZ is the one entry in root, so a failed save has left no partial or temporary file
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root),
                            std::filesystem::directory_iterator()),
              1);

    // Abort: not saved, the old file as it was. Retry: saved in full.
    fs->clearFaults();
    fs->failCall(c.call, c.nth, c.error);
    Enter();
    Escape();
    EXPECT_EQ(Save("D:\\FILE_ID.DIZ", kTrue), SaveResult::Cancelled);
    EXPECT_EQ(Saved(), old);
    fs->clearFaults();
    // The fault hits one call and is not cleared before the retry. With the second write failing,
    // the retry's writes come after it in the count and go through.
    fs->failCall(c.call, c.nth, c.error);
    // Three Enters: accept the name, choose Retry at the error, then accept the name again.
    Enter();
    Enter();  // Retry
    Enter();  // the Save-as field again
    EXPECT_EQ(Save("D:\\FILE_ID.DIZ", kTrue), SaveResult::Written);
    EXPECT_EQ(Saved(), "new 1\r\nnew 2\r\nnew 3\r\n");
  }
}

// Saving puts a new file in the old one's place, so the mode has to be carried over. 0640 differs
// from the 0644 a new file gets under the common umask of 022, which would show a lost mode.
TEST_F(SaveTest, TheSavedFileKeepsItsPermissions) {
  WriteFile(root / "FILE_ID.DIZ", "old\r\n");
  chmod((root / "FILE_ID.DIZ").c_str(), 0640);
  SetText({"new"});
  Enter();
  EXPECT_EQ(Save("D:\\FILE_ID.DIZ", kTrue), SaveResult::Written);
  struct stat st {};
  ASSERT_EQ(stat((root / "FILE_ID.DIZ").c_str(), &st), 0);
  // The mask removes the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Eleven backspaces take away exactly "FILE_ID.DIZ". The backslash before it stays, so "new" names
// the directory NEW below, and the file name is added to that again.
TEST_F(SaveTest, ALongProposedNameIsOfferedForEditing) {
  const std::string dir = "A_DIRECTORY_WITH_A_LONG_NAME";
  std::filesystem::create_directory(root / dir);
  std::filesystem::create_directory(root / dir / "NEW");
  platform.driveTable.drives['D'].currentDir = (root / dir).string();
  SetText({"deep"});
  // The proposed D:\A_DIRECTORY_WITH_A_LONG_NAME\FILE_ID.DIZ is edited at
  // its end: the file name gives way to a directory below.
  platform.pushKeys("<End>" + Repeat(11, "<BS>") + "new");
  Enter();
  EXPECT_EQ(Save("FILE_ID.DIZ", kFalse), SaveResult::Written);
  EXPECT_EQ(Saved(dir + "/NEW/FILE_ID.DIZ"), "deep\r\n");
  EXPECT_FALSE(std::filesystem::exists(root / dir / "FILE_ID.DIZ"));
}

}  // namespace
}  // namespace quelp::testing
