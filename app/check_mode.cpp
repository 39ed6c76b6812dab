// The walk over the paths of --check and --fix, and what is done with each
// description found.
#include "app/check_mode.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "app/command_line.h"
#include "app/diz_check.h"
#include "app/screen_layout.h"
#include "services/disk.h"
#include "services/zip_host.h"

namespace quelp {

namespace {

constexpr int kProgressEvery = 64;
constexpr const char* kOtherArchive = "an archive of a kind quelp does not read (only ZIP)";

// Descriptions kept outside archives under names of their own, such as
// UPLOAD.DIZ, are found by the walk too.
bool HasDizSuffix(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string tail = name.substr(name.size() - 4);
  return tail[0] == '.' && (tail[1] | 32) == 'd' && (tail[2] | 32) == 'i' && (tail[3] | 32) == 'z';
}

// Archives of other kinds, which quelp does not read: reported, never
// taken for a description or passed over as if they held none.
bool IsOtherArchive(const std::string& name) {
  static const char* const kSuffixes[] = {".lha", ".lzh", ".rar", ".7z",  ".arj", ".arc", ".zoo",
                                          ".tar", ".tgz", ".gz",  ".bz2", ".xz",  ".cab"};
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const char* suffix : kSuffixes) {
    const size_t n = std::strlen(suffix);
    if (lower.size() > n && lower.compare(lower.size() - n, n, suffix) == 0) return true;
  }
  return false;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string BaseName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

class Walker {
 public:
  Walker(const CheckOptions& options, HostFs& fs, TextOut& out, TextOut& err)
      : opt_(options), fs_(fs), out_(out), err_(err) {}

  void Visit(const std::string& path) {
    struct stat st {};
    if (fs_.stat(path, st) != 0) return Unreadable(path, std::strerror(errno));
    if (S_ISDIR(st.st_mode)) {
      if (opt_.recursive) return Walk(path, st);
      std::string name;
      if (!FindDizIn(path, name)) return Unreadable(path, "no FILE_ID.DIZ in this directory");
      return File(Join(path, name), false);
    }
    if (!S_ISREG(st.st_mode)) return Unreadable(path, "not a regular file");
    File(path, !IsDescriptionFileName(BaseName(path)));
  }

  int Finish() {
    ClearProgress();
    return status_;
  }

 private:
  void Walk(const std::string& dir, const struct stat& st) {
    // A directory reached again (through a symbolic link) is not walked
    // twice, so links never lead into a loop.
    if (!visited_.insert({st.st_dev, st.st_ino}).second) return;
    std::vector<std::string> names;
    if (fs_.listDir(dir, names) != 0) return Unreadable(dir, std::strerror(errno));
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string path = Join(dir, name);
      const bool diz = HasDizSuffix(name);
      const bool zip = HasZipSuffix(name);
      struct stat entry {};
      if (fs_.stat(path, entry) != 0) {
        // A link that leads nowhere matters only where a description
        // would be.
        if (diz || zip) Unreadable(path, std::strerror(errno));
        continue;
      }
      if (S_ISDIR(entry.st_mode))
        Walk(path, entry);
      else if (S_ISREG(entry.st_mode) && (diz || zip))
        File(path, zip);
      else if (S_ISREG(entry.st_mode) && IsOtherArchive(name))
        Unreadable(path, kOtherArchive);
    }
  }

  bool FindDizIn(const std::string& dir, std::string& found) {
    std::vector<std::string> names;
    if (fs_.listDir(dir, names) != 0) return false;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      struct stat st {};
      if (IsDescriptionFileName(name) && fs_.stat(Join(dir, name), st) == 0 &&
          S_ISREG(st.st_mode)) {
        found = name;
        return true;
      }
    }
    return false;
  }

  // Reads a file, up to one byte more than a description can hold; false
  // (with the reason) when it cannot be read.
  bool ReadAll(const std::string& path, std::string& bytes, std::string& reason) {
    const int fd = fs_.open(path, O_RDONLY);
    if (fd < 0) {
      reason = std::strerror(errno);
      return false;
    }
    bytes.clear();
    char buf[65536];
    while (bytes.size() <= kMaxMemberBytes) {
      const ssize_t n = fs_.read(fd, buf, sizeof buf);
      if (n < 0) {
        reason = std::strerror(errno);
        fs_.close(fd);
        return false;
      }
      if (n == 0) break;
      bytes.append(buf, static_cast<size_t>(n));
    }
    fs_.close(fd);
    return true;
  }

  // A file named on the command line or found by the walk; `maybeArchive`
  // when it is a ZIP archive if its name or its first bytes say so.
  void File(const std::string& path, bool maybeArchive) {
    Tick();
    if (maybeArchive && HasZipSuffix(BaseName(path))) return Archive(path);
    if (maybeArchive && IsOtherArchive(BaseName(path))) return Unreadable(path, kOtherArchive);
    std::string bytes;
    std::string reason;
    if (!ReadAll(path, bytes, reason)) return Unreadable(path, reason);
    if (maybeArchive && LooksLikeZip(bytes)) return Archive(path);
    if (bytes.size() > kMaxMemberBytes) return Unreadable(path, "too large for a description");
    Description(path, bytes, [&](const std::string& fixed) {
      const int code = ReplaceHostFile(fs_, path, fixed);
      return code == 0 ? std::string() : DiskErrorText(code);
    });
  }

  // The archive is read where it lies; a fix rewrites it beside itself.
  void Archive(const std::string& path) {
    int code = 0;
    const ZipMember member = ReadHostArchiveDiz(fs_, path, code);
    const std::string memberPath = Join(path, member.name.empty() ? kDizName : member.name);
    if (code != 0) return Unreadable(path, DiskErrorText(code));
    switch (member.status) {
      case ZipStatus::Ok:
        break;
      case ZipStatus::NoMember:
        return Finding(memberPath, 1, "missing from the archive");
      case ZipStatus::Encrypted:
        return Unreadable(memberPath, "encrypted");
      case ZipStatus::TooLarge:
        return Unreadable(memberPath, "too large for a description");
      case ZipStatus::NoMemory:
        return Unreadable(path, "out of memory");
      case ZipStatus::NoLibrary:
        return Unreadable(path, "libzip cannot be loaded, so no archive can be read");
      case ZipStatus::Damaged:
      case ZipStatus::WriteFailed:
        return Unreadable(path, "not a ZIP archive libzip can read (" + member.detail + ")");
    }
    Description(memberPath, member.bytes, [&](const std::string& fixed) {
      std::string detail;
      int failed = 0;
      const ZipStatus status = ReplaceHostArchiveDiz(fs_, path, fixed, opt_.now, detail, failed);
      if (failed != 0) return DiskErrorText(failed);
      if (status != ZipStatus::Ok) return "the archive cannot be rewritten (" + detail + ")";
      return std::string();
    });
  }

  // Checks or fixes one description; `write` puts fixed bytes in its place
  // and gives the reason when it could not.
  template <typename Write>
  void Description(const std::string& path, const std::string& bytes, Write write) {
    if (!opt_.fix) {
      for (const DizFinding& f : CheckDiz(bytes)) Finding(path, f.line, f.message);
      return;
    }
    const DizFix fix = FixDiz(bytes);
    if (fix.outcome == DizFix::Outcome::Conforms) return;
    if (fix.outcome == DizFix::Outcome::Refused) {
      for (const DizFinding& f : fix.reasons) Finding(path, f.line, f.message);
      return;
    }
    if (!opt_.dryRun) {
      const std::string failure = write(fix.bytes);
      if (!failure.empty()) return Unreadable(path, "not written: " + failure);
    }
    ClearProgress();
    out_ << path << ": fixed: " << fix.changes << '\n';
  }

  void Finding(const std::string& path, int line, const std::string& message) {
    ClearProgress();
    out_ << path << ':' << line << ": " << message << '\n';
    status_ = std::max(status_, kCheckFindings);
  }

  void Unreadable(const std::string& path, const std::string& reason) {
    ClearProgress();
    out_.flush();
    err_ << "quelp: " << path << ": " << reason << '\n';
    status_ = kCheckUnreadable;
  }

  void Tick() {
    ++seen_;
    if (!opt_.progress || seen_ % kProgressEvery != 0) return;
    out_.flush();
    err_ << "\rchecked " << seen_ << (seen_ == 1 ? " description" : " descriptions");
    err_.flush();
    progressShown_ = true;
  }

  void ClearProgress() {
    if (!progressShown_) return;
    err_ << "\r\033[K";
    err_.flush();
    progressShown_ = false;
  }

  const CheckOptions& opt_;
  HostFs& fs_;
  TextOut& out_;
  TextOut& err_;
  std::set<std::pair<dev_t, ino_t>> visited_;
  int status_ = kCheckConforms;
  long seen_ = 0;
  bool progressShown_ = false;
};

}  // namespace

int RunCheckMode(const CheckOptions& options, HostFs& fs, TextOut& out, TextOut& err) {
  Walker walker(options, fs, out, err);
  for (const std::string& path : options.paths) walker.Visit(path);
  return walker.Finish();
}

}  // namespace quelp
