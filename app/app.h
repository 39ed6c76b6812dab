// The program: start-up, the main screen and the flow of screens.
#pragma once

#include "platform/platform.h"

namespace quelp {

struct AppContext;

// Runs the whole program on a platform until the user leaves it from the
// main menu; returns the process exit status.
int RunQuelp(Platform& platform);

// Start-up and the flow of screens on a context the caller built; clears
// the screen and returns 0 when the user leaves from the main menu.
int RunProgram(AppContext& app);

}  // namespace quelp
