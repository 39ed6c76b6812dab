// DOS paths: their form, and how they map onto host paths on the drive
// table (case-blind lookup of each component, CP437 names as UTF-8).
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/cp437.h"
#include "services/disk.h"
#include "services/disk_internal.h"
#include "services/strings.h"

namespace quelp {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Decodes one UTF-8 host name into CP437; false when a character has no
// CP437 code or the bytes are not UTF-8.
bool Utf8ToCp437(const std::string& utf8, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    const int extra = b >= 0xF8 ? -1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size()) return false;
    char32_t ch = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      ch = (ch << 6) | (c & 0x3F);
    }
    const int code = UnicodeToCp437(ch);
    if (code < 0) return false;
    out += static_cast<char>(code);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

bool SameCaseBlind(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

bool GlobCaseBlind(const char* p, const char* s) {
  // Iterative * and ? matching with one backtrack point.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*s) {
    if (*p == '?' || (*p && *p != '*' && UpperAscii(*p) == UpperAscii(*s))) {
      ++p;
      ++s;
    } else if (*p == '*') {
      star = p++;
      resume = s;
    } else if (star) {
      p = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

// The components of `path` below `root` (both host paths); empty when
// `path` is not inside `root`.
std::vector<std::string> ComponentsBelow(const std::string& root, const std::string& path) {
  std::vector<std::string> parts;
  std::string base = root;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (path.compare(0, base.size(), base) != 0) return parts;
  if (base != "/" && path.size() > base.size() && path[base.size()] != '/') return parts;
  std::string rest = path.substr(base == "/" ? 0 : base.size());
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && rest[i] == '/') ++i;
    size_t j = i;
    while (j < rest.size() && rest[j] != '/') ++j;
    if (j > i) {
      const std::string part = rest.substr(i, j - i);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (part != ".") {
        parts.push_back(part);
      }
    }
    i = j;
  }
  return parts;
}

// The DOS form of one host name: its CP437 form in upper case; a name with
// a character outside CP437 keeps its ASCII and shows "_" for the rest.
std::string DosName(const std::string& host) {
  std::string dos;
  if (!Utf8ToCp437(host, dos)) {
    dos.clear();
    for (char c : host) dos += static_cast<unsigned char>(c) < 0x80 ? c : '_';
  }
  for (char& c : dos) c = UpperAscii(c);
  return dos;
}

// The names of a DOS path after its drive, "." left out.
std::vector<std::string> DosComponents(const std::string& rest) {
  std::vector<std::string> names;
  size_t i = 0;
  while (i <= rest.size()) {
    size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    names.push_back(rest.substr(i, j - i));
    i = j + 1;
  }
  return names;
}

// Other spellings of a name that a directory which cannot be listed may
// hold it under: all small letters, each word capitalised, all capitals.
std::vector<std::string> SpellingsOf(const std::string& name) {
  std::string lower = name;
  std::string words = name;
  std::string upper = name;
  bool wordStart = true;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const char small = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    lower[i] = small;
    upper[i] = UpperAscii(c);
    words[i] = letter && wordStart ? UpperAscii(c) : small;
    wordStart = !letter && !(static_cast<unsigned char>(c) >= 0x80);
  }
  std::vector<std::string> out;
  for (const std::string& s : {lower, words, upper})
    if (s != name && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  return out;
}

std::string HostPathOf(const Drive& drive, const std::vector<std::string>& parts) {
  std::string path = drive.root.empty() ? "/" : drive.root;
  for (const auto& part : parts) path = disk::JoinHost(path, part);
  return path;
}

}  // namespace

namespace disk {

std::string JoinHost(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string HostDirName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string HostBaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HasWildcards(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

bool WildcardMatch(const std::string& pattern, const std::string& hostName) {
  std::string dos;
  if (!Utf8ToCp437(hostName, dos)) return false;
  // As in DOS, *.* stands for every name, with or without a full stop.
  return GlobCaseBlind(pattern == "*.*" ? "*" : pattern.c_str(), dos.c_str());
}

std::string LookupComponent(HostFs& fs, const std::string& dir, const std::string& dos) {
  const std::string exact = Cp437ToUtf8(dos);
  struct stat st {};
  if (fs.lstat(JoinHost(dir, exact), st) == 0) return exact;
  if (errno != ENOENT) return exact;
  std::vector<std::string> names;
  if (fs.listDir(dir, names) != 0) {
    // A directory that may be searched but not read (mode 711) still
    // finds a name by its usual spellings.
    for (const std::string& spelling : SpellingsOf(exact))
      if (fs.lstat(JoinHost(dir, spelling), st) == 0) return spelling;
    return exact;
  }
  std::sort(names.begin(), names.end());
  std::string converted;
  for (const auto& name : names)
    if (Utf8ToCp437(name, converted) && SameCaseBlind(converted, dos)) return name;
  return exact;
}

int FindDrive(Services& sv, const std::string& arg, Drive*& drive) {
  DriveTable& table = sv.platform.drives();
  char letter = table.current;
  if (!arg.empty()) letter = UpperAscii(arg[0]);
  auto it = table.drives.find(letter);
  if (letter < 'A' || letter > 'Z' || it == table.drives.end()) return kInvalidDrive;
  drive = &it->second;
  return drive->ready ? 0 : kDriveNotReady;
}

int ResolveName(Services& sv, const std::string& name, HostName& out, bool wildcards) {
  if (name.empty() || name.size() > kMaxNameLength || name.find('\0') != std::string::npos)
    return kBadFilename;
  std::string rest = name;
  std::string driveArg;
  if (name.size() >= 2 && name[1] == ':') {
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return kBadFilename;
    driveArg = name.substr(0, 1);
    rest = name.substr(2);
  }
  // Wildcards are for searching, and only in the last component.
  const size_t lastSep = rest.find_last_of("\\/");
  const std::string dirs = lastSep == std::string::npos ? "" : rest.substr(0, lastSep + 1);
  if (HasWildcards(dirs) || (!wildcards && HasWildcards(rest))) return kBadFilename;

  Drive* drive = nullptr;
  const int code = FindDrive(sv, driveArg, drive);
  if (code == kInvalidDrive)
    return kPathNotFound;  // a path on a drive that does not exist is not found
  if (code != 0) return code;

  // The current directory is known by its host names: a path through it
  // in DOS form (as the start directory is offered) goes through those,
  // whatever characters they hold.
  const std::vector<std::string> current = ComponentsBelow(drive->root, drive->currentDir);
  const std::vector<std::string> names = DosComponents(rest);
  std::vector<std::string> parts;
  size_t next = 0;
  if (rest.empty() || !IsSeparator(rest[0])) {
    parts = current;
  } else {
    next = 1;  // the empty name before the first backslash
    size_t k = 0;
    while (k < current.size() && next + k < names.size() &&
           SameCaseBlind(DosName(current[k]), names[next + k]))
      ++k;
    if (k == current.size() && k > 0) {
      parts = current;
      next += k;
    }
  }
  HostFs& fs = sv.platform.fs();
  std::string leaf;
  for (size_t n = next; n < names.size(); ++n) {
    const std::string& part = names[n];
    const bool last = n + 1 == names.size();
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      if (last && wildcards && HasWildcards(part))
        parts.push_back(part);
      else
        parts.push_back(LookupComponent(fs, HostPathOf(*drive, parts), part));
    }
    if (last) leaf = part;
  }
  out.drive = drive;
  out.letter = driveArg.empty() ? sv.platform.drives().current : UpperAscii(driveArg[0]);
  out.path = HostPathOf(*drive, parts);
  out.leaf = leaf;
  return 0;
}

OpenFile* FindFile(Services& sv, int handle) {
  auto it = sv.disk.files.find(handle);
  return it == sv.disk.files.end() ? nullptr : &it->second;
}

int AddFile(Services& sv, const OpenFile& file) {
  for (int handle = kFirstHandle; handle <= kLastHandle; ++handle) {
    if (sv.disk.files.count(handle) == 0) {
      sv.disk.files[handle] = file;
      return handle;
    }
  }
  return kNoHandle;
}

}  // namespace disk

int PathValid(const std::string& path) {
  if (path.empty() || StrLen(path) > kMaxPathLength) return kFalse;
  static const char kRefused[] = "\"/*?|<>";
  for (size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (c < 32 || std::strchr(kRefused, c) != nullptr) return kFalse;
    if (c == ':' && (i != 1 || !std::isalpha(static_cast<unsigned char>(path[0])))) return kFalse;
  }
  const char last = path.back();
  if (last == ':' || last == '\\') return kFalse;
  // The names between the drive and the backslashes: none empty (no
  // doubled backslash), none "." or "..", none starting or ending in a blank.
  const size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  size_t i = start;
  while (i <= path.size()) {
    size_t j = path.find('\\', i);
    if (j == std::string::npos) j = path.size();
    const std::string name = path.substr(i, j - i);
    const bool leading = j == start;  // a backslash right after the drive: from the root
    if (name.empty() && !leading) return kFalse;
    if (name == "." || name == "..") return kFalse;
    if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) return kFalse;
    i = j + 1;
  }
  return kTrue;
}

std::string CurrentDirectory(Services& sv) {
  DriveTable& table = sv.platform.drives();
  std::string text(1, table.current);
  text += ":\\";
  auto it = table.drives.find(table.current);
  if (it == table.drives.end()) return text;
  const auto parts = ComponentsBelow(it->second.root, it->second.currentDir);
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) text += '\\';
    text += DosName(parts[k]);
  }
  return text;
}

}  // namespace quelp
