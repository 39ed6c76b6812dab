#include "platform/terminal/terminal_platform.h"

namespace quelp {

std::unique_ptr<Platform> MakeTerminalPlatform() { return nullptr; }

}  // namespace quelp
