// The terminal's own key definitions, read from terminfo.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace quelp::term {

// The key sequences terminfo defines for the current terminal (after
// setupterm or newterm), with the PC key each one is.
std::vector<std::pair<std::string, KeyEvent>> TerminfoKeySequences();

}  // namespace quelp::term
