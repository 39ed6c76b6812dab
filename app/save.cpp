// Save: the Save-as field, the question before another file is replaced,
// and the writing of the description as a FILE_ID.DIZ file.
#include <string>

#include "app/flow.h"
#include "platform/keys.h"
#include "services/cursor.h"
#include "services/disk.h"
#include "services/strings.h"
#include "textin/textin.h"

namespace quelp {

namespace {

enum class Step { Write, Reenter, Cancel };

// The name proposed in the Save-as field: a bare file name (a text begun
// with Create) is placed in the current directory.
std::string ProposedName(Services& sv, const std::string& filePath) {
  if (filePath.find(':') != std::string::npos || filePath.find('\\') != std::string::npos)
    return UpperCase(filePath);
  std::string dir = CurrentDirectory(sv);
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return UpperCase(dir + filePath);
}

Step AskOverwrite(AppContext& app, const std::string& name) {
  const KeyString choice =
      ChoicePrompt(app, true, "<esc> = Cancel ", FitPath("", name, " already exists.", kMessageCol),
                   "1  Overwrite    2  Reenter path    3  Cancel", {5, 21, 40}, "123ORC");
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  if (choice == "1" || choice == "O") return Step::Write;
  if (choice == "2" || choice == "R") return Step::Reenter;
  return Step::Cancel;
}

// Writes lines 1 to `last` into a replacement of `name`, each cut to 45
// characters, without trailing blanks and ended by CR LF; the old file is replaced only once the
// new one is complete. Returns 0, or the error code of the failure, after
// which the old file is as it was.
int WriteDescription(AppContext& app, const LineArray& text, int last, const std::string& name) {
  Services& sv = app.sv;
  int handle = kNoHandle;
  FileReplaceBegin(sv, name, handle);
  if (handle == kNoHandle || DiskFailed(sv)) {
    const int code = DiskErrorCode(sv);
    if (handle != kNoHandle) FileReplaceAbandon(sv, handle);
    return code;
  }
  ClearMessageRows(app, kSubjectRow, kSubjectRow);
  SayCurrent(app, FitPath("Saving ", name, ".", kMessageCol), kSubjectRow, kMessageCol);
  for (int i = 1; i <= last; ++i) {
    // The line the cursor was on when the editor was left still holds the
    // blanks it was padded with; a description carries none.
    std::string line = TrimTrailingBlanks(text[i].substr(0, kLineWidth));
    FileWrite(sv, handle, line + "\r\n");
    if (DiskFailed(sv)) {
      const int code = DiskErrorCode(sv);
      FileReplaceAbandon(sv, handle);
      return code;
    }
  }
  FileReplaceCommit(sv, handle);
  if (DiskFailed(sv)) {
    const int code = DiskErrorCode(sv);
    FileReplaceAbandon(sv, handle);
    return code;
  }
  return 0;
}

}  // namespace

void SaveDescription(AppContext& app, const LineArray& text, const std::string& filePath,
                     int fileLoaded, SaveResult& result) {
  Services& sv = app.sv;
  result = SaveResult::Written;
  const std::string working = UpperCase(filePath);
  std::string name = ProposedName(sv, filePath);
  const int last = LastNonBlankLine(text, kDescriptionLines);

  for (;;) {
    ClearMessageRows(app, kSubjectRow, kAnswerRow);
    SayCurrent(app, FitPath(kWorkingOn, working, ".", kMessageCol), kSubjectRow, kMessageCol);
    ShowStatusLine(app, "<esc> = Exit save");
    SayCurrent(app, "Save as:  ", kMessageRow, kMessageCol);
    SetCursorPos(sv, kMessageRow, 15);
    FieldExit exit = FieldExit::Accepted;
    TEXTINWindow(sv, name, kMaxPathLength, kPathFieldWidth, kFalse, kFalse, exit,
                 app.InputAttribute);
    // Leaving the field backwards counts as leaving it with Escape.
    if (exit != FieldExit::Accepted) {
      result = SaveResult::Cancelled;
      return;
    }
    name = UpperCase(TrimBlanks(name));

    if (name != working) {
      Answer check = Answer::GoOn;
      ValidatePath(app, name, kFalse, check);
      if (check == Answer::Retry) continue;
      if (check == Answer::Abort) {
        result = SaveResult::Cancelled;
        return;
      }
    }
    ClearMessageRows(app, kMessageRow, kAnswerRow);

    if (FileExists(sv, name) && (name != working || !fileLoaded)) {
      const Step step = AskOverwrite(app, name);
      if (step == Step::Reenter) continue;
      if (step == Step::Cancel) {
        result = SaveResult::Cancelled;
        return;
      }
    }

    const int code = WriteDescription(app, text, last, name);
    if (code == 0) {
      ClearMessageRows(app, kSubjectRow, kAnswerRow);
      return;
    }
    Answer answer = Answer::GoOn;
    AskAbortRetry(app, DiskErrorMessage(code), answer);
    if (answer == Answer::Abort) {
      result = SaveResult::Cancelled;
      return;
    }
  }
}

}  // namespace quelp
