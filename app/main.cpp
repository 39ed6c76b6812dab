/*
 * Takes the command line through a chain of early returns that ends in printed text, a batch check
 * or fix, or the full-screen editor. The order of the steps matters: a parse error comes before
 * everything else, and the batch commands leave before the process changes directory or a terminal
 * is set up. For the editor, the start path is resolved and made the process's directory first,
 * and only then is the platform made and handed to RunQuelp. Refused arguments give status 2, an
 * unusable current directory or terminal gives 1, and otherwise the status comes from the command
 * that ran.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/check_mode.h"
#include "app/command_line.h"
#include "platform/drives.h"
#include "platform/terminal/terminal_platform.h"

namespace {

constexpr const char* kVersion = "quelp 1.0.0";

// The exit statuses at the end of this text are the ones main and Refuse return, so a change to
// either belongs in both.
constexpr const char* kUsage =
    "Usage: quelp [PATH]\n"
    "       quelp --check [-r] PATH...\n"
    "       quelp --fix [-r] [--dry-run] PATH...\n"
    "       quelp -h | --help | -V | --version\n"
    "\n"
    "Quelp is a full-screen editor for FILE_ID.DIZ files: the description of\n"
    "at most ten lines of at most 45 characters that travels inside an\n"
    "archive uploaded to a bulletin board. It needs a terminal of at least\n"
    "80 columns by 24 rows.\n"
    "\n"
    "PATH is a directory to start in, or a FILE_ID.DIZ file (in any case) to\n"
    "edit at once: its directory is the start directory, and after the banner\n"
    "the file is loaded as Load does; one that does not exist yet starts a new\n"
    "description to be saved there. PATH may be a ZIP archive: it stands for\n"
    "a directory, and its FILE_ID.DIZ (the top-level member of that name, in\n"
    "any case) is loaded; saving rewrites the archive, keeping every other\n"
    "member as it was. Without PATH quelp starts in the current directory, at\n"
    "the main menu. Example: quelp ~/upload/GAME.ZIP\n"
    "\n"
    "Main menu: 1 create a description, 2 load one, 3 or Escape to leave.\n"
    "Editor: the cursor keys, Home, End, PgUp and PgDn move; Ins switches\n"
    "insert and overtype; Shift with a cursor key marks a block, Del\n"
    "deletes it and Shift-Ins pastes it; F1 shows the editor's help;\n"
    "Escape leaves the editor for the Save/Print menu.\n"
    "Input fields: Enter accepts, Escape cancels, Alt-C clears the field,\n"
    "Alt-R restores it.\n"
    "\n"
    "Files: drive C: is the root of the filesystem, and its current\n"
    "directory is the start directory: PATH's, or else the directory\n"
    "quelp was started in, written the DOS way (/home/ann/upload is\n"
    "C:\\HOME\\ANN\\UPLOAD).\n"
    "\n"
    "Checking a collection: --check reads each description (a file, a\n"
    "directory holding a FILE_ID.DIZ, a ZIP archive) and prints one line per\n"
    "problem as PATH:LINE: message; --fix rewrites each one that does not\n"
    "conform (CR LF line ends, no end-of-file mark, no trailing blanks or\n"
    "blank lines, long lines broken at blanks) and leaves, with the reason,\n"
    "one that would then be empty, longer than ten lines or without its\n"
    "separator. Example: quelp --check -r ~/files\n"
    "\n"
    "  --check          check descriptions, write nothing\n"
    "  --fix            make descriptions conform, one line per fix\n"
    "  -r, --recursive  walk directories: every *.diz and *.zip below them\n"
    "  --dry-run        with --fix: print the same lines, write nothing\n"
    "  -h, --help       show this text and exit\n"
    "  -V, --version    show the version and exit\n"
    "\n"
    "Exit status: 0 when left from the main menu, 1 when the terminal cannot\n"
    "be used, 2 for a command line it does not take. With --check and --fix:\n"
    "0 when every description conforms (afterwards), 1 when one does not, 2\n"
    "when one could not be read or written.\n";

// Returns the status as well as printing, so that main can refuse and leave in one statement. The
// message goes in as an argument, not as the format, so a percent sign in a path is printed as it
// stands.
int Refuse(const std::string& error) {
  std::fprintf(stderr, "quelp: %s\n", error.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const quelp::CommandLine cl = quelp::ParseCommandLine(argc, argv);
  if (!cl.error.empty()) return Refuse(cl.error);
  // Help is tested before version, so it wins when both are set; both go to standard output with
  // status 0.
  if (cl.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("%s\n", kVersion);
    return 0;
  }
  // Leaving here, ahead of the chdir below, keeps relative operands relative to the directory
  // quelp was started in.
  if (quelp::IsCheckCommand(cl)) return quelp::CheckCommand(cl);
  quelp::StartPath start;
  // An empty string means the path was resolved and `start` can be used; an empty
  // `start.directory` then leaves the process where it is.
  if (const std::string error = quelp::ResolveStartPath(cl.operands, start); !error.empty())
    return Refuse(error);
  // The start directory is the process's own, which drive C: takes as its
  // current directory.
  if (!start.directory.empty() && ::chdir(start.directory.c_str()) != 0)
    return Refuse(start.directory + ": " + std::strerror(errno));

  // Drive C:'s current directory is the start directory: the program does
  // not start without one.
  if (std::string problem; quelp::HostCurrentDirectory(problem).empty()) {
    // Status 1, not 2: the arguments were accepted, but the surroundings do not let the editor
    // run.
    std::fprintf(stderr, "quelp: cannot tell the current directory: %s\n", problem.c_str());
    return 1;
  }

  std::string why;
  auto platform = quelp::MakeTerminalPlatform(why);
  // A null platform is the sign of failure, and `why` then supplies the reason shown to the user.
  if (!platform) {
    std::fprintf(stderr, "quelp: cannot use this terminal: %s\n", why.c_str());
    return 1;
  }
  return quelp::RunQuelp(
      *platform,
      start.loadDescription ? quelp::FirstScreen::LoadStartFile : quelp::FirstScreen::MainMenu,
      start.archive);
}
