// The program: start-up, the main screen and the flow of screens.
#pragma once

#include "platform/platform.h"

namespace quelp {

struct AppContext;

// What follows the banner: the main menu, or the FILE_ID.DIZ of the start
// directory loaded at once, as Load with Enter on the offered directory
// does (a file that is not there yet starts a new description).
enum class FirstScreen { MainMenu, LoadStartFile };

// Runs the whole program on a platform until the user leaves it from the
// main menu; returns the process exit status.
int RunQuelp(Platform& platform, FirstScreen first = FirstScreen::MainMenu);

// Start-up and the flow of screens on a context the caller built; clears
// the screen and returns 0 when the user leaves from the main menu.
int RunProgram(AppContext& app, FirstScreen first = FirstScreen::MainMenu);

}  // namespace quelp
