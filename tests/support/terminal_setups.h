// The terminals the end-to-end roads run on: 80x24 and 80x25 under the
// common TERM values, and once without colours (NO_COLOR).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace quelp::testing {

struct TerminalSetup {
  std::string term;
  int rows;
  bool noColor;
};

inline std::vector<TerminalSetup> AllTerminalSetups() {
  std::vector<TerminalSetup> setups;
  for (const char* term : {"xterm-256color", "screen-256color", "tmux-256color", "xterm"})
    for (int rows : {24, 25}) setups.push_back({term, rows, false});
  setups.push_back({"xterm-256color", 25, true});
  return setups;
}

inline std::string SetupName(const TerminalSetup& s) {
  std::string name = s.term + "_80x" + std::to_string(s.rows) + (s.noColor ? "_NO_COLOR" : "");
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

// How a test's name shows a setup.
inline void PrintTo(const TerminalSetup& s, std::ostream* os) {
  *os << SetupName(s);
}

inline TmuxOptions OptionsFor(const TerminalSetup& s) {
  TmuxOptions o;
  o.term = s.term;
  o.rows = s.rows;
  if (s.noColor) o.environment.push_back("NO_COLOR=1");
  return o;
}

// A fresh directory under /tmp holding a FILE_ID.DIZ with `contents`,
// removed with everything in it when the test ends, however it ends.
struct DizDirectory {
  explicit DizDirectory(const std::string& contents) : dir("qd-") {
    if (!path.empty()) WriteFile(file, contents);
  }
  TempDir dir;
  std::string path = dir.path;  // empty when the directory could not be made
  std::string file = path + "/FILE_ID.DIZ";
};

}  // namespace quelp::testing
