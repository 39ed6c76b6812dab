// Drive and path validation, and the abort/retry prompt that every failure
// of the workflow goes through.
#include <string>

#include "app/flow.h"
#include "services/disk.h"
#include "services/keyboard.h"
#include "services/sound.h"
#include "services/strings.h"

namespace quelp {

namespace {

constexpr int32_t kMinimumFreeBytes = 2048;

// The directory a full file name lies in: D:\WORK for D:\WORK\FILE_ID.DIZ,
// D:\ for D:\FILE_ID.DIZ, and the drive alone (its current directory) for
// a name without a backslash.
std::string DirectoryOf(const std::string& name) {
  const size_t slash = name.find_last_of('\\');
  if (slash == std::string::npos) return name.substr(0, 2);
  return name.substr(0, slash == 2 ? 3 : slash);
}

}  // namespace

std::string UpperCase(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string DiskErrorMessage(int code) {
  return TrimBlanks(DiskErrorText(code)) + ".";
}

void ValidatePath(AppContext& app, std::string& name, int readCheck, Answer& result) {
  Services& sv = app.sv;
  std::string text = UpperCase(TrimBlanks(name));
  const std::string drive = text.substr(0, 2);
  while (!text.empty() && text.back() == '\\') text.pop_back();
  if (text.find(kDizName) == std::string::npos) text += std::string("\\") + kDizName;

  // The drive is tested in the directory the name is about: the one the
  // file is read from or written into. One that is not there (or a name
  // that cannot be one) is not the drive's fault: opening the file says so.
  const std::string dir = DirectoryOf(text);
  auto elsewhere = [&sv]() {
    return DiskErrorCode(sv) == disk::kPathNotFound || DiskErrorCode(sv) == disk::kBadFilename;
  };
  auto failed = [&](int ok) { return !ok && !elsewhere(); };

  std::string message;
  if (text.size() < 2 || text[1] != ':' || !DriveValid(sv, drive)) {
    message = "Invalid drive.";
  } else if (readCheck) {
    if (failed(DirectoryReady(sv, dir))) message = "Unable to read " + drive + " drive.";
  } else if (failed(DirectoryWritable(sv, dir))) {
    message = "Unable to write to " + drive + " drive.";
  } else if (const int32_t free = DirectoryFree(sv, dir);
             free < kMinimumFreeBytes && !elsewhere() &&
             (InsideArchive(sv, text) || !FileExists(sv, text))) {
    // An existing file is replaced whatever the free space, but an archive
    // is always written anew.
    ClearMessageRows(app, kMessageRow, kAnswerRow);
    message = "Inadequate space on " + drive + " drive.";
  }
  if (message.empty() && (text.size() < 3 || text[2] != '\\' || !PathValid(text)))
    message = "Invalid path.";

  if (message.empty())
    name = text;
  else
    AskAbortRetry(app, message, result);
}

void AskAbortRetry(AppContext& app, const std::string& message, Answer& result) {
  Services& sv = app.sv;
  Beep(sv);
  ShowStatusLine(app, "<esc> = Abort" + std::string(10, ' ') + "<enter> = Retry ");
  ClearMessageRows(app, kMessageRow, kAnswerRow);
  SayCurrent(app, message, kMessageRow, kMessageCol);
  SayCurrent(app, "Press <esc> to abort; press <enter> to retry.", kAnswerRow, kMessageCol);
  Say(app, "<esc>", kAnswerRow, 11, app.HighlightColour);
  Say(app, "<enter>", kAnswerRow, 33, app.HighlightColour);
  SetColours(app, app.NormalColour, 0);

  KeyString key;
  do {
    WaitForKey(sv);
    key = ReadKey(sv);
  } while (key != kEscapeKey && key != kEnterKey);

  ClearMessageRows(app, kMessageRow, kAnswerRow);
  result = key == kEscapeKey ? Answer::Abort : Answer::Retry;
}

}  // namespace quelp
