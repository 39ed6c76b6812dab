// quelp --check and quelp --fix: descriptions checked (and rewritten) from
// the command line, over loose files, directories and ZIP archives.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "platform/host_fs.h"

namespace quelp {

struct CheckOptions {
  bool fix = false;
  bool recursive = false;
  bool dryRun = false;
  // A count of the descriptions seen so far, kept on one line of the error
  // stream (for a terminal).
  bool progress = false;
  std::vector<std::string> paths;
  time_t now = 0;  // the time given to an archive's rewritten FILE_ID.DIZ
};

// Where the mode writes its lines: standard output or error in the
// program, a string in tests.
class TextOut {
 public:
  virtual ~TextOut() = default;
  virtual void write(std::string_view text) = 0;
  virtual void flush() {}

  TextOut& operator<<(std::string_view text) {
    write(text);
    return *this;
  }
  TextOut& operator<<(char c) {
    write(std::string_view(&c, 1));
    return *this;
  }
  TextOut& operator<<(long n) {
    write(std::to_string(n));
    return *this;
  }
  TextOut& operator<<(int n) { return *this << static_cast<long>(n); }
};

// Exit statuses.
inline constexpr int kCheckConforms = 0;
inline constexpr int kCheckFindings = 1;  // a description does not conform
inline constexpr int kCheckUnreadable = 2;

// Checks or fixes every description the paths name: a FILE_ID.DIZ (or any
// file named on the command line), a directory holding one, a ZIP archive;
// with `recursive`, every FILE_ID.DIZ and every ZIP archive in the trees
// under directories. Findings and fixes go to `out`, one line each, as
// PATH:LINE: message; what could not be read or written goes to `err`,
// after what `out` holds so far. Returns the worst of the statuses above.
int RunCheckMode(const CheckOptions& options, HostFs& fs, TextOut& out, TextOut& err);

}  // namespace quelp

namespace quelp {

// Whether the command line asks for --check or --fix (or gives one of
// their options).
bool IsCheckCommand(const CommandLine& cl);
// Runs --check or --fix as the command line says, on the real filesystem,
// standard output and standard error; returns the exit status (2, with one
// line on standard error, for options that do not go together).
int CheckCommand(const CommandLine& cl);

}  // namespace quelp
