// The command line: `quelp [PATH]`, --help and --version, parsed with
// getopt_long into a plain record, without starting anything.
#pragma once

#include <string>
#include <vector>

namespace quelp {

struct CommandLine {
  bool help = false;       // -h, --help
  bool version = false;    // -V, --version
  bool check = false;      // --check: report what keeps descriptions from conforming
  bool fix = false;        // --fix: make them conform
  bool recursive = false;  // -r, --recursive: walk directory trees
  bool dryRun = false;     // --dry-run: say what --fix would change, write nothing
  // The words that are not options (PATH), in the order given.
  std::vector<std::string> operands;
  // Empty when the options are well formed; else one line (without the
  // program's name or a line end) saying what is wrong.
  std::string error;
};

// Parses argv (argv[0] is the program's name). Prints nothing.
CommandLine ParseCommandLine(int argc, char* const* argv);

// Where the editor starts, from the PATH of the command line.
struct StartPath {
  // The host directory to start in (the current directory of C:); empty:
  // the directory the program was started in.
  std::string directory;
  // PATH named a FILE_ID.DIZ: after the banner the program goes straight to
  // it, as Load with Enter on the start directory does.
  bool loadDescription = false;
  // PATH named a ZIP archive: its name in the start directory, whose
  // FILE_ID.DIZ is loaded (loadDescription is set too).
  std::string archive;
};

// Checks the operands of a run of the editor against the filesystem: none,
// a directory, a ZIP archive, or a FILE_ID.DIZ (any case) that exists or
// whose directory does. Returns "" and fills `start`, or the one-line error.
std::string ResolveStartPath(const std::vector<std::string>& operands, StartPath& start);

// True when `name` is FILE_ID.DIZ in any case.
bool IsDescriptionFileName(const std::string& name);

}  // namespace quelp
