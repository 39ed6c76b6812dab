// The terminal platform: the page on the user's terminal, drawn by the
// platform's own renderer from the terminal's terminfo entry.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace quelp {

// Takes over the terminal; it is put back as it was when the platform is
// destroyed, and on every signal that ends the program. When the terminal
// cannot be used, gives nullptr and says why.
std::unique_ptr<Platform> MakeTerminalPlatform(std::string& why);

}  // namespace quelp
