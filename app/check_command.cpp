// The command line of --check and --fix.
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <iostream>

#include "app/check_mode.h"

namespace quelp {

bool IsCheckCommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;
    if (std::strcmp(argv[i], "--check") == 0 || std::strcmp(argv[i], "--fix") == 0) return true;
  }
  return false;
}

int CheckCommand(int argc, char** argv) {
  CheckOptions options;
  bool check = false;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!options_done && arg[0] == '-' && arg[1] != '\0') {
      if (std::strcmp(arg, "--") == 0)
        options_done = true;
      else if (std::strcmp(arg, "--check") == 0)
        check = true;
      else if (std::strcmp(arg, "--fix") == 0)
        options.fix = true;
      else if (std::strcmp(arg, "-r") == 0 || std::strcmp(arg, "--recursive") == 0)
        options.recursive = true;
      else if (std::strcmp(arg, "--dry-run") == 0)
        options.dryRun = true;
      else {
        std::cerr << "quelp: unknown option '" << arg << "'\n";
        return kCheckUnreadable;
      }
      continue;
    }
    options.paths.push_back(arg);
  }
  if (check && options.fix) {
    std::cerr << "quelp: --check and --fix cannot be given together\n";
    return kCheckUnreadable;
  }
  if (options.dryRun && !options.fix) {
    std::cerr << "quelp: --dry-run goes with --fix\n";
    return kCheckUnreadable;
  }
  if (options.paths.empty()) {
    std::cerr << "quelp: " << (options.fix ? "--fix" : "--check") << " needs at least one path\n";
    return kCheckUnreadable;
  }
  options.progress = options.recursive && isatty(STDERR_FILENO);
  options.now = std::time(nullptr);
  auto fs = MakePosixFs();
  std::ios::sync_with_stdio(false);
  return RunCheckMode(options, *fs, std::cout, std::cerr);
}

}  // namespace quelp
