// --check and --fix from the command line: the options checked, then the
// mode run on the real filesystem, standard output and standard error.
#include <unistd.h>

#include <ctime>
#include <iostream>

#include "app/check_mode.h"

namespace quelp {

namespace {

int Refuse(const std::string& error) {
  std::cerr << "quelp: " << error << " (see quelp --help)\n";
  return kCheckUnreadable;
}

}  // namespace

bool IsCheckCommand(const CommandLine& cl) {
  return cl.check || cl.fix || cl.recursive || cl.dryRun;
}

int CheckCommand(const CommandLine& cl) {
  if (cl.check && cl.fix) return Refuse("--check and --fix cannot be given together");
  if (!cl.check && !cl.fix) return Refuse("-r and --dry-run go with --check or --fix");
  if (cl.dryRun && !cl.fix) return Refuse("--dry-run goes with --fix");
  if (cl.operands.empty())
    return Refuse(std::string(cl.fix ? "--fix" : "--check") + " needs at least one PATH");
  CheckOptions options;
  options.fix = cl.fix;
  options.recursive = cl.recursive;
  options.dryRun = cl.dryRun;
  options.paths = cl.operands;
  options.progress = cl.recursive && isatty(STDERR_FILENO);
  options.now = std::time(nullptr);
  auto fs = MakePosixFs();
  std::ios::sync_with_stdio(false);
  return RunCheckMode(options, *fs, std::cout, std::cerr);
}

}  // namespace quelp
