// The emergency save: when the program is ended from outside while the
// text holds changes that were not saved, the text is written to a new
// file "<name>.save" beside the file worked on. The crash snapshot holds
// the same text and places, kept ready for a crash handler to write.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/flow.h"
#include "platform/drives.h"
#include "services/strings.h"

namespace quelp {

namespace {

constexpr int kMaxSuffix = 999;

// The lines as a saved file would hold them: up to the last non-blank one,
// each cut to 45 characters without trailing blanks, blank lines empty. Lines past the tenth are
// kept too: an emergency save must not drop text the checks have not seen.
std::vector<std::string> FileLines(const LineArray& text) {
  std::vector<std::string> lines;
  int last = 0;
  for (int i = 1; i <= UpperBound(text); ++i)
    if (!IsBlank(text[i])) last = i;
  for (int i = 1; i <= last; ++i) {
    lines.push_back(TrimTrailingBlanks(text[i].substr(0, kLineWidth)));
  }
  return lines;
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
  const DriveTable& table = app.sv.platform.drives();
  const std::string& path = app.FilePath;
  const size_t slash = path.rfind('\\');
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\' || slash == std::string::npos) {
    auto it = table.drives.find(table.current);
    if (it == table.drives.end()) return false;
    dir = it->second.currentDir;
    name = path.empty() ? "FILE_ID.DIZ" : path.substr(path.rfind('\\') + 1);
    return true;
  }
  auto it = table.drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
  if (it == table.drives.end()) return false;
  dir = it->second.root;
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

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return fsync(fd) == 0;
}

// Writes `data` to a new file `base`.save (then .save.1, .save.2, ...) in
// `dir`; the host path written, or "" when the directory takes no file.
std::string WriteNewFile(const std::string& dir, const std::string& name, const std::string& data) {
  if (dir.empty()) return {};
  const std::string base = dir + (dir.back() == '/' ? "" : "/") + name + ".save";
  for (int n = 0; n <= kMaxSuffix; ++n) {
    const std::string path = n == 0 ? base : base + "." + std::to_string(n);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    const bool written = WriteAll(fd, data);
    close(fd);
    if (written) return path;
    unlink(path.c_str());
    return {};
  }
  return {};
}

// The name a copy of the text is named after: the file's own name, or
// FILE_ID.DIZ for a new description.
std::string CopyName(const std::string& filePath) {
  const std::string name = filePath.substr(filePath.rfind('\\') + 1);
  return name.empty() ? "FILE_ID.DIZ" : name;
}

}  // namespace

std::string EmergencyText(AppContext& app) {
  if (!app.editorState.TextChanged || app.FileSaved) return {};
  const std::vector<std::string> lines = FileLines(app.DescriptionLines);
  if (lines.empty() || lines == FileLines(app.SavedText)) return {};
  std::string data;
  for (const auto& line : lines) data += line + "\r\n";
  return data;
}

std::vector<std::string> EmergencyDirectories(AppContext& app, std::string& name) {
  std::vector<std::string> dirs;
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
    dirs.push_back(dir);
  }
  if (std::string home = HomeDirectory(); !home.empty()) dirs.push_back(home);
  return dirs;
}

void UpdateCrashSnapshot(AppContext& app) {
  CrashSnapshot snapshot;
  snapshot.bytes = EmergencyText(app);
  if (!snapshot.bytes.empty()) {
    // Where the copy goes changes only with the file worked on.
    if (app.CrashSnapshotFor != app.FilePath || app.CrashSnapshotShown.bytes.empty()) {
      snapshot.directories = EmergencyDirectories(app, snapshot.name);
    } else {
      snapshot.directories = app.CrashSnapshotShown.directories;
      snapshot.name = app.CrashSnapshotShown.name;
    }
  }
  if (snapshot == app.CrashSnapshotShown && app.CrashSnapshotFor == app.FilePath) return;
  app.sv.platform.setCrashSnapshot(snapshot);
  app.CrashSnapshotShown = std::move(snapshot);
  app.CrashSnapshotFor = app.FilePath;
}

void KeepAsSaved(AppContext& app) {
  app.SavedText = app.DescriptionLines;
  UpdateCrashSnapshot(app);
}

std::string EmergencySave(AppContext& app) {
  const std::string data = EmergencyText(app);
  if (data.empty()) return {};
  std::string name;
  for (const std::string& dir : EmergencyDirectories(app, name)) {
    if (std::string written = WriteNewFile(dir, name, data); !written.empty()) return written;
  }
  return {};
}

}  // namespace quelp
