#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/check_mode.h"
#include "platform/terminal/terminal_platform.h"

namespace {

constexpr const char* kVersion = "quelp 1.0.0";

constexpr const char* kUsage =
    "Usage: quelp [--help | --version]\n"
    "\n"
    "Quelp is a full-screen editor for FILE_ID.DIZ files: the description of\n"
    "at most ten lines of at most 45 characters that travels inside an\n"
    "archive uploaded to a bulletin board. It needs a terminal of at least\n"
    "80 columns by 24 rows.\n"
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
    "directory is the directory quelp was started in, written the DOS way\n"
    "(/home/ann/upload is C:\\HOME\\ANN\\UPLOAD).\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  if (quelp::IsCheckCommand(argc, argv)) return quelp::CheckCommand(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", kVersion);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "quelp: unknown argument '%s'\n\n", argv[1]);
    std::fputs(kUsage, stderr);
    return 2;
  }
  auto platform = quelp::MakeTerminalPlatform();
  if (!platform) {
    std::fputs("quelp: cannot use this terminal\n", stderr);
    return 1;
  }
  return quelp::RunQuelp(*platform);
}
