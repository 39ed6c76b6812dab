// The emergency save: when the program is ended from outside while the
// text holds changes that were not saved, the text is written to a new
// file "<name>.save" beside the file worked on, or else in the start
// directory, the home directory or the temporary directory. The crash
// snapshot holds the same text and places, kept ready for a crash handler
// to write.
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/flow.h"
#include "platform/drives.h"
#include "services/disk.h"
#include "services/emergency.h"
#include "services/strings.h"

namespace quelp {

namespace {

// Whether line `last` (1 or more) is the last line of `text` that holds more
// than blanks; looks at the lines below it only when it holds more itself.
bool LastTextLineIs(const LineArray& text, int last) {
  return last <= UpperBound(text) && !IsBlank(text[static_cast<size_t>(last)]) &&
         LastNonBlankLine(text, UpperBound(text)) == last;
}

// Line `i` without its trailing blanks.
std::string_view TrimmedLine(const LineArray& text, int i) {
  const std::string_view line = text[static_cast<size_t>(i)];
  return line.substr(0, LengthWithoutTrailingBlanks(line));
}

// The host directory entry of `dir` matching `name`: exactly, else
// case-blind (first match in byte order); "" when there is none.
std::string FindEntry(const std::string& dir, const std::string& name) {
  if (access((dir + "/" + name).c_str(), F_OK) == 0) return name;
  DIR* d = opendir(dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0 && (found.empty() || e->d_name < found))
      found = e->d_name;
  }
  closedir(d);
  return found;
}

// The host directory holding the file worked on, and the file's name.
bool HostLocation(AppContext& app, std::string& dir, std::string& name) {
  const std::string& path = app.FilePath;
  const size_t slash = path.rfind('\\');
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\' || slash == std::string::npos) {
    const Drive* current = CurrentHostDrive(app.sv);
    if (!current) return false;
    dir = current->currentDir;
    name = path.empty() ? kDizName : path.substr(path.rfind('\\') + 1);
    return true;
  }
  const Drive* drive =
      HostDrive(app.sv, static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
  if (!drive) return false;
  dir = drive->root;
  std::string part;
  for (size_t i = 3; i < slash; ++i) {
    if (path[i] != '\\') part += path[i];
    if (path[i] == '\\' || i + 1 == slash) {
      if (part.empty()) continue;
      std::string entry = FindEntry(dir, part);
      if (entry.empty()) return false;
      dir += (dir.empty() || dir.back() != '/' ? "/" : "") + entry;
      part.clear();
    }
  }
  name = path.substr(slash + 1);
  return !name.empty();
}

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

// The temporary directory: $TMPDIR, else /tmp.
std::string TemporaryDirectory() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return tmp;
  return "/tmp";
}

// The start directory: the current directory of the current drive, which
// the program never changes.
std::string StartDirectory(AppContext& app) {
  const Drive* current = CurrentHostDrive(app.sv);
  return current ? current->currentDir : std::string();
}

// The name a copy of the text is named after: the file's own name, or
// FILE_ID.DIZ for a new description.
std::string CopyName(const std::string& filePath) {
  const std::string name = filePath.substr(filePath.rfind('\\') + 1);
  return name.empty() ? kDizName : name;
}

}  // namespace

// The lines of the text up to the last non-blank one, each whole but
// without trailing blanks, blank lines empty, each ended by CR LF. Nothing
// is cut and the lines past the tenth are kept: this copy is where the text
// goes when nothing else can save it, so it holds every character even
// where that makes it no valid description.
std::string EmergencyText(AppContext& app) {
  std::string data;
  EmergencyTextInto(app, data);
  return data;
}

void EmergencyTextInto(AppContext& app, std::string& data) {
  data.clear();
  if (!app.editorState.TextChanged || app.FileSaved) return;
  const LineArray& text = app.DescriptionLines;
  const int last = LastNonBlankLine(text, UpperBound(text));
  if (last == 0) return;
  if (LastTextLineIs(app.SavedText, last)) {
    int same = 1;
    while (same <= last &&
           (text[static_cast<size_t>(same)] == app.SavedText[static_cast<size_t>(same)] ||
            TrimmedLine(text, same) == TrimmedLine(app.SavedText, same)))
      ++same;
    if (same > last) return;
  }
  data.reserve(static_cast<size_t>(last) * (kLineWidth + 2));
  for (int i = 1; i <= last; ++i) {
    data += TrimmedLine(text, i);
    data += "\r\n";
  }
}

std::vector<std::string> EmergencyDirectories(AppContext& app, std::string& name) {
  std::vector<std::string> dirs;
  auto add = [&dirs](const std::string& dir) {
    if (dir.empty()) return;
    for (const std::string& known : dirs)
      if (known == dir) return;
    dirs.push_back(dir);
  };
  std::string dir, located;
  name = CopyName(app.FilePath);
  if (HostLocation(app, dir, located) && !dir.empty()) {
    // The description of an archive is saved beside the archive, named
    // after both: UPLOAD.ZIP.FILE_ID.DIZ.save.
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      const size_t slash = dir.rfind('/');
      name = dir.substr(slash + 1) + "." + name;
      dir = slash == 0 ? "/" : dir.substr(0, slash);
    }
    add(dir);
  }
  add(StartDirectory(app));
  add(HomeDirectory());
  add(TemporaryDirectory());
  return dirs;
}

void UpdateCrashSnapshot(AppContext& app) {
  // The text is made again each time and compared with the one the
  // platform holds: as cheap as telling whether the lines changed, and it
  // cannot miss a change.
  std::string& bytes = app.CrashSnapshotNext;
  EmergencyTextInto(app, bytes);
  CrashSnapshot& shown = app.CrashSnapshotShown;
  if (!bytes.empty() && !shown.bytes.empty() && app.CrashSnapshotFor == app.FilePath) {
    // Where the copy goes changes only with the file worked on: only the
    // text can be new. The two buffers trade places, so neither is made
    // anew.
    if (bytes == shown.bytes) return;
    shown.bytes.swap(bytes);
    SetCrashSnapshot(app.sv, shown);
    return;
  }
  CrashSnapshot snapshot;
  snapshot.bytes = bytes;
  if (!snapshot.bytes.empty()) snapshot.directories = EmergencyDirectories(app, snapshot.name);
  if (snapshot == app.CrashSnapshotShown && app.CrashSnapshotFor == app.FilePath) return;
  SetCrashSnapshot(app.sv, snapshot);
  app.CrashSnapshotShown = std::move(snapshot);
  app.CrashSnapshotFor = app.FilePath;
}

void KeepAsSaved(AppContext& app) {
  app.SavedText = app.DescriptionLines;
  UpdateCrashSnapshot(app);
}

std::string EmergencySave(AppContext& app, std::string* notice) {
  if (notice) notice->clear();
  const std::string data = EmergencyText(app);
  if (data.empty()) return {};
  std::string name, path, line;
  const std::vector<std::string> dirs = EmergencyDirectories(app, name);
  WriteEmergencyCopy(dirs, name, data, path, line);
  if (notice) *notice = line;
  return path;
}

}  // namespace quelp
