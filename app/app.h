// The program: start-up, the main screen and the flow of screens.
#pragma once

#include <string>

#include "platform/platform.h"

namespace quelp {

struct AppContext;

// What follows the banner: the main menu, or the FILE_ID.DIZ of the start
// directory loaded at once, as Load with Enter on the offered directory
// does (a file that is not there yet starts a new description).
enum class FirstScreen { MainMenu, LoadStartFile };

// Runs the whole program on a platform until the user leaves it from the
// main menu; returns the process exit status. With `startArchive` (a ZIP
// archive's name in the start directory) LoadStartFile loads the
// archive's FILE_ID.DIZ.
int RunQuelp(Platform& platform, FirstScreen first = FirstScreen::MainMenu,
             const std::string& startArchive = "");

// Start-up and the flow of screens on a context the caller built; clears
// the screen and returns 0 when the user leaves from the main menu.
int RunProgram(AppContext& app, FirstScreen first = FirstScreen::MainMenu,
               const std::string& startArchive = "");

}  // namespace quelp
