// Drive and path validation and the abort/retry prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/flow.h"
#include "app/load_save_fixture.h"
#include "services/disk.h"
#include "services/video.h"

namespace quelp::testing {
namespace {

// Checks ValidatePath, which completes a typed path to a full FILE_ID.DIZ name and tests its
// drive, and AskAbortRetry, the prompt it shows on a failure. ValidatePath replaces the name on
// success and leaves it alone on failure, and reports through its Answer argument. A failing case
// is called twice: without a key, so that ScriptEnd leaves the prompt on the page to be read, and
// then with the key that answers it.
class ValidateTest : public WorkflowFixture {};

// Exactly one of name and message is filled in, and an empty message marks a case that must
// succeed. readCheck is kTrue to test the drive for reading and kFalse for writing.
struct PathCase {
  std::string typed;
  int readCheck;
  std::string name;     // the full name on success, else ""
  std::string message;  // the message shown, else ""
};

TEST_F(ValidateTest, NamesAreCompletedAndChecked) {
  // 3 characters of drive and root and 50 of directory; "\FILE_ID.DIZ" adds 12, which makes 65.
  const std::string deep = "d:\\" + std::string(50, 'a');
  // Blanks around the whole path are dropped, but one before a backslash is an error. Backslashes
  // may pile up at the end but not in the middle. A path that already ends in file_id.diz does not
  // get the name twice, even with a backslash after it.
  const std::vector<PathCase> cases = {
      {"d:", kTrue, "D:\\FILE_ID.DIZ", ""},
      {"d:\\", kFalse, "D:\\FILE_ID.DIZ", ""},
      {"d:\\work\\\\\\", kTrue, "D:\\WORK\\FILE_ID.DIZ", ""},
      {"  d:\\work\\file_id.diz  ", kTrue, "D:\\WORK\\FILE_ID.DIZ", ""},
      {"d:\\work\\file_id.diz\\", kFalse, "D:\\WORK\\FILE_ID.DIZ", ""},
      {"\\work", kTrue, "", "Invalid drive."},
      {"", kTrue, "", "Invalid drive."},
      {"d", kFalse, "", "Invalid drive."},
      {"q:\\work", kTrue, "", "Invalid drive."},
      {"q:\\work", kFalse, "", "Invalid drive."},
      {"d:file_id.diz", kTrue, "", "Invalid path."},
      {"d:\\my \\dir", kTrue, "", "Invalid path."},
      {"d:\\my \\dir", kFalse, "", "Invalid path."},
      {"d:\\work\\..\\x", kTrue, "", "Invalid path."},
      {"d:\\.\\x", kFalse, "", "Invalid path."},
      {"d:\\a|b", kFalse, "", "Invalid path."},
      {"d:\\a\\\\b", kTrue, "", "Invalid path."},
      {"d:\\a*", kTrue, "", "Invalid path."},
      {deep, kTrue, "D:\\" + std::string(50, 'A') + "\\FILE_ID.DIZ", ""},  // 65 characters
      {"d:\\my uploads\\tool-1.2.3", kFalse, "D:\\MY UPLOADS\\TOOL-1.2.3\\FILE_ID.DIZ", ""},
      {"d:\\" + std::string(kMaxPathLength, 'a'), kTrue, "", "Invalid path."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // A copy, because ValidatePath writes the completed name into its argument and c.typed is
    // needed for the comparison.
    std::string name = c.typed;
    Answer result = Answer::GoOn;
    if (c.message.empty()) {
      ValidatePath(app, name, c.readCheck, result);
      EXPECT_EQ(result, Answer::GoOn);
      EXPECT_EQ(name, c.name);
      continue;
    }
    // The script is empty here, so the call ends at the prompt with the message still in row 3.
    EXPECT_THROW(ValidatePath(app, name, c.readCheck, result), ScriptEnd);
    EXPECT_EQ(MessageRow(3), "   " + c.message);
    platform.pushKey(kEnterKey);
    ValidatePath(app, name, c.readCheck, result);
    EXPECT_EQ(result, Answer::Retry);
    EXPECT_EQ(name, c.typed);  // left as it was
  }
}

TEST_F(ValidateTest, DrivesAreTestedForReadingOrWriting) {
  // All four drives share one host directory, so OLD\FILE_ID.DIZ is there on each and the outcomes
  // differ through the drive settings alone.
  const std::string dir = root.string();
  AddDrive(platform.driveTable, 'E', dir).ready = false;
  AddDrive(platform.driveTable, 'F', dir).writeProtected = true;
  // 1000 free bytes are too few for a new file and the 2048 of H: are enough; the limit lies
  // somewhere between.
  AddDrive(platform.driveTable, 'G', dir).freeBytes = 1000;
  AddDrive(platform.driveTable, 'H', dir).freeBytes = 2048;
  std::filesystem::create_directory(root / "OLD");
  WriteFile(root / "OLD" / "FILE_ID.DIZ", "old\r\n");
  // The same drive can pass one check and fail the other: F: and G: can be read but refuse a new
  // file. G:\OLD passes for writing since a file is already there.
  const std::vector<PathCase> cases = {
      {"e:\\", kTrue, "", "Unable to read E: drive."},
      {"e:\\", kFalse, "", "Unable to write to E: drive."},
      {"f:\\", kTrue, "F:\\FILE_ID.DIZ", ""},
      {"f:\\", kFalse, "", "Unable to write to F: drive."},
      {"g:\\", kTrue, "G:\\FILE_ID.DIZ", ""},
      {"g:\\", kFalse, "", "Inadequate space on G: drive."},
      {"g:\\old", kFalse, "G:\\OLD\\FILE_ID.DIZ", ""},  // an existing file is replaced
      {"h:\\", kFalse, "H:\\FILE_ID.DIZ", ""},
      {"e:\\a \\b", kTrue, "", "Unable to read E: drive."},  // the drive is checked first
      {"g:\\a \\b", kFalse, "", "Inadequate space on G: drive."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed + (c.readCheck ? " read" : " write"));
    std::string name = c.typed;
    Answer result = Answer::GoOn;
    if (c.message.empty()) {
      ValidatePath(app, name, c.readCheck, result);
      EXPECT_EQ(result, Answer::GoOn);
      EXPECT_EQ(name, c.name);
      continue;
    }
    EXPECT_THROW(ValidatePath(app, name, c.readCheck, result), ScriptEnd);
    EXPECT_EQ(MessageRow(3), "   " + c.message);
    // Escape this time, where the test above answers with Enter: the result is Abort, and the
    // typed name stays as it was here too.
    platform.pushKey(kEscapeKey);
    ValidatePath(app, name, c.readCheck, result);
    EXPECT_EQ(result, Answer::Abort);
    EXPECT_EQ(name, c.typed);
  }
  EXPECT_FALSE(std::filesystem::exists(root / "LIKE-WOW.MAN"));
}

// A file of the user's that has the scratch file's name must come through the write check with its
// bytes unchanged.
TEST_F(ValidateTest, TheWriteTestKeepsAScratchFileThatWasThere) {
  WriteFile(root / "LIKE-WOW.MAN", "mine");
  std::string name = "d:\\";
  Answer result = Answer::GoOn;
  ValidatePath(app, name, kFalse, result);
  EXPECT_EQ(result, Answer::GoOn);
  EXPECT_EQ(ReadFile(root / "LIKE-WOW.MAN"), "mine");
}

TEST_F(ValidateTest, TheAbortRetryPrompt) {
  // Puts a line in row 2 first, to show that the prompt uses rows 3 and 4 and leaves the heading
  // alone.
  SayCurrent(app, "Working on D:\\FILE_ID.DIZ.", 2, 5);
  Answer result = Answer::GoOn;
  EXPECT_THROW(AskAbortRetry(app, "Disk is full.", result), ScriptEnd);
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_EQ(MessageRow(2), "   Working on D:\\FILE_ID.DIZ.");
  EXPECT_EQ(MessageRow(3), "   Disk is full.");
  EXPECT_EQ(MessageRow(4), "   Press <esc> to abort; press <enter> to retry.");
  const std::string status = "<esc> = Abort" + std::string(10, ' ') + "<enter> = Retry ";
  // 21 blanks, 13 + 10 + 16 characters of status text and 20 blanks fill the 80 columns, so
  // nothing of an earlier status line can remain.
  EXPECT_EQ(Cells(23, 1, 80), std::string(21, ' ') + status + std::string(20, ' '));
  const int highlight = MakeAttr(app.HighlightColour, 0);
  for (int col = 5; col <= 51; ++col) {
    // The sentence starts at column 5, which puts "<esc>" at columns 11 to 15 and "<enter>" at 33
    // to 39. It ends at column 49; the loop runs on to 51 to see that the cells after it have the
    // normal colour.
    const bool key = (col >= 11 && col < 16) || (col >= 33 && col < 40);
    EXPECT_EQ(platform.page.at(4, col).attr, key ? highlight : MakeAttr(app.NormalColour, 0))
        << "column " << col;
  }
}

TEST_F(ValidateTest, OnlyEscapeAndEnterAnswer) {
  for (const KeyString& answer : {kEscapeKey, kEnterKey}) {
    // Letters, a blank, a digit and Up come before the real answer and must be passed over without
    // ending the prompt.
    platform.pushText("ay 1");
    platform.pushKey(kUpKey);
    platform.pushKey(answer);
    Answer result = Answer::GoOn;
    AskAbortRetry(app, "Printer not ready.", result);
    EXPECT_EQ(result, answer == kEscapeKey ? Answer::Abort : Answer::Retry);
    // The answer clears the message and the prompt line.
    EXPECT_EQ(MessageRow(3), "");
    EXPECT_EQ(MessageRow(4), "");
  }
  EXPECT_EQ(platform.beeps, 2);  // one each, none for the ignored keys
}

// Code 0 gets a full sentence too, so the message row is not left empty for it.
TEST_F(ValidateTest, DiskErrorMessagesAreTrimmedAndEndInAFullStop) {
  EXPECT_EQ(DiskErrorMessage(75), "Access denied.");
  EXPECT_EQ(DiskErrorMessage(83), "Buffer too small.");
  EXPECT_EQ(DiskErrorMessage(0), "Undefined error.");
}

}  // namespace
}  // namespace quelp::testing
