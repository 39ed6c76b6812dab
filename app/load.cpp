// The drive/directory entry of Load and the reading of a FILE_ID.DIZ file
// into the description text.
#include <string>

#include "app/flow.h"
#include "services/cursor.h"
#include "services/disk.h"
#include "services/strings.h"
#include "textin/textin.h"

namespace quelp {

namespace {

constexpr int kReadBufferLength = 50;

// The field offers the directory of the last file worked on:
// D:\WORK\FILE_ID.DIZ becomes D:\WORK, D:\FILE_ID.DIZ becomes D:.
void OfferDirectory(AppContext& app) {
  const size_t pos = app.PathEntry.find(kDizName);
  if (pos == std::string::npos || pos < 2) return;
  app.PathEntry.resize(pos - 1);
  if (app.PathEntry.size() < 2) app.PathEntry = app.StartDirectory;
}

// Shows the error of `code` with the abort/retry prompt: Retry asks for the
// drive and directory again, Abort goes back to the main menu.
Screen ReportLoadError(AppContext& app, int code) {
  Answer result = Answer::GoOn;
  AskAbortRetry(app, DiskErrorMessage(code), result);
  return result == Answer::Retry ? Screen::PathEntry : Screen::MainMenu;
}

// Reads up to ten lines of an open file into the text and closes it.
Screen ReadDescription(AppContext& app, int handle) {
  Services& sv = app.sv;
  const int32_t size = FileSize(sv, handle);
  if (size < 0) {
    const int code = DiskErrorCode(sv);
    FileClose(sv, handle);
    return ReportLoadError(app, code);
  }
  if (size > 0) {
    for (int i = 1; i <= kDescriptionLines; ++i) {
      std::string buffer(kReadBufferLength, ' ');
      const std::string line = TrimBlanks(FileReadLine(sv, handle, buffer));
      if (DiskFailed(sv)) {
        const int code = DiskErrorCode(sv);
        if (code == disk::kInputPastEnd) break;  // the file has ended
        FileClose(sv, handle);
        return ReportLoadError(app, code);
      }
      if (!IsBlank(line)) app.DescriptionLines[i] = line;
    }
  }
  FileClose(sv, handle);
  app.FileLoaded = kTrue;
  return Screen::Editing;
}

Screen LoadDescription(AppContext& app) {
  Services& sv = app.sv;
  // A load always starts from a fresh text, so that a retried load never
  // mixes the lines of two files.
  NewDescription(app);
  int handle = kNoHandle;
  if (!FileExists(sv, app.FilePath)) {
    FileOpen(sv, app.FilePath, handle, OpenMode::Read);
    const int code = DiskErrorCode(sv);
    if (code == disk::kFileNotFound)
      return Screen::Editing;  // a new file: start from an empty text
    if (handle == kNoHandle || code != 0) {
      if (handle != kNoHandle) FileClose(sv, handle);
      return ReportLoadError(app, code);
    }
    // The search missed a file that opens all the same: read it.
    return ReadDescription(app, handle);
  }
  // Reading only: a file that may be read but not written loads.
  FileOpen(sv, app.FilePath, handle, OpenMode::Read);
  if (handle == kNoHandle || DiskFailed(sv)) {
    const int code = DiskErrorCode(sv);
    if (handle != kNoHandle) FileClose(sv, handle);
    return ReportLoadError(app, code);
  }
  return ReadDescription(app, handle);
}

}  // namespace

Screen DriveDirectoryEntry(AppContext& app) {
  Services& sv = app.sv;
  app.FilePath = kDizName;
  OfferDirectory(app);
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  ShowStatusLine(app, "<esc> = Exit path function ");
  SayCurrent(app, std::string("Enter the ") + kDizName + " drive/directory:", kSubjectRow,
             kMessageCol);

  SetCursorPos(sv, kMessageRow, 10);
  FieldExit exit = FieldExit::Accepted;
  TEXTINWindow(sv, app.PathEntry, kMaxPathLength, kPathFieldWidth, kFalse, kFalse, exit,
               app.InputAttribute);
  if (exit != FieldExit::Accepted) return Screen::MainMenu;
  return LoadEnteredPath(app);
}

Screen LoadEnteredPath(AppContext& app) {
  app.FilePath = kDizName;
  Answer result = Answer::GoOn;
  ValidatePath(app, app.PathEntry, kTrue, result);
  if (result == Answer::Abort) return Screen::MainMenu;
  if (result == Answer::Retry) return Screen::PathEntry;

  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  app.FilePath = app.PathEntry;
  SayCurrent(app, FitPath(kWorkingOn, app.FilePath, ".", kMessageCol), kSubjectRow, kMessageCol);
  app.FileLoaded = kFalse;
  return LoadDescription(app);
}

}  // namespace quelp
