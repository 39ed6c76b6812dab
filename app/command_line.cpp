// The command line, parsed with getopt_long, and the PATH it may name.
#include "app/command_line.h"

#include "app/screen_layout.h"

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/zip_member.h"

namespace quelp {

namespace {

// Every option of the command line: short forms in kShortOptions, long
// ones here; `val` is what getopt_long returns for each.
constexpr const char* kShortOptions = "hVr";
// The long options without a short form.
enum : int { kCheck = 256, kFix, kDryRun };
const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"check", no_argument, nullptr, kCheck},
    {"fix", no_argument, nullptr, kFix},
    {"recursive", no_argument, nullptr, 'r'},
    {"dry-run", no_argument, nullptr, kDryRun},
    {nullptr, 0, nullptr, 0},
};

const char* LongNameOf(int val) {
  for (const option* o = kLongOptions; o->name; ++o)
    if (o->val == val) return o->name;
  return nullptr;
}

// What getopt_long refused: the option as the user wrote it.
std::string RefusedOption(int optoptValue, const char* word) {
  if (const char* name = LongNameOf(optoptValue); name && word && std::strncmp(word, "--", 2) == 0)
    return "option '--" + std::string(name) + "' takes no argument";
  if (optoptValue > 0 && optoptValue < 128 && !LongNameOf(optoptValue))
    return std::string("unknown option '-") + static_cast<char>(optoptValue) + "'";
  return "unknown option '" + std::string(word ? word : "") + "'";
}

std::string SeeHelp(const std::string& text) {
  return text + " (see quelp --help)";
}

// The last component of a host path ("" when it ends in a slash) and the
// directory before it ("." when there is none).
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A ZIP archive by its name (*.zip in any case) or by its first bytes.
bool IsZipArchive(const std::string& path) {
  if (HasZipSuffix(BaseName(path))) return true;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string head(4, '\0');
  size_t got = 0;
  while (got < head.size()) {
    const ssize_t n = read(fd, head.data() + got, head.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  return got == head.size() && LooksLikeZip(head);
}

std::string ErrorFor(const std::string& path, int error) {
  return path + ": " + std::strerror(error);
}

}  // namespace

bool IsDescriptionFileName(const std::string& name) {
  if (name.size() != std::strlen(kDizName)) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kDizName[i]) return false;
  }
  return true;
}

CommandLine ParseCommandLine(int argc, char* const* argv) {
  CommandLine cl;
  // optind 0 starts getopt_long afresh, so the parser can run again (in a
  // test) on another argv.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int c = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'h':
        cl.help = true;
        break;
      case 'V':
        cl.version = true;
        break;
      case kCheck:
        cl.check = true;
        break;
      case kFix:
        cl.fix = true;
        break;
      case 'r':
        cl.recursive = true;
        break;
      case kDryRun:
        cl.dryRun = true;
        break;
      default:
        cl.error = SeeHelp(RefusedOption(optopt, optind > 0 ? argv[optind - 1] : nullptr));
        return cl;
    }
  }
  // getopt_long has moved the operands behind the options.
  for (int i = optind; i < argc; ++i) cl.operands.emplace_back(argv[i]);
  return cl;
}

std::string ResolveStartPath(const std::vector<std::string>& operands, StartPath& start) {
  start = StartPath{};
  if (operands.empty()) return "";
  if (operands.size() > 1)
    return SeeHelp("give one PATH at most, not " + std::to_string(operands.size()));
  const std::string& path = operands[0];
  if (path.empty()) return "'': " + std::string(std::strerror(ENOENT));

  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      start.directory = path;
      return "";
    }
    if (S_ISREG(st.st_mode) && IsZipArchive(path)) {
      start.directory = DirName(path);
      start.archive = BaseName(path);
      start.loadDescription = true;
      return "";
    }
    if (!IsDescriptionFileName(BaseName(path)))
      return path + ": neither a directory, a ZIP archive nor a file named " + kDizName;
    start.directory = DirName(path);
    start.loadDescription = true;
    return "";
  }
  const int error = errno;
  if (error != ENOENT || !IsDescriptionFileName(BaseName(path))) return ErrorFor(path, error);
  // A FILE_ID.DIZ that does not exist yet: its directory must.
  const std::string dir = DirName(path);
  if (::stat(dir.c_str(), &st) != 0) return ErrorFor(dir, errno);
  if (!S_ISDIR(st.st_mode)) return ErrorFor(dir, ENOTDIR);
  start.directory = dir;
  start.loadDescription = true;
  return "";
}

}  // namespace quelp
