// The program: start-up, the main screen and the flow of screens.
#pragma once

#include "platform/platform.h"

namespace quelp {

// Runs the whole program on a platform until the user leaves it from the
// main menu; returns the process exit status.
int RunQuelp(Platform& platform);

}  // namespace quelp
