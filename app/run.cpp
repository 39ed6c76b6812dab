#include "app/app.h"

#include "app/flow.h"

namespace quelp {

int RunProgram(AppContext& app) {
  StartUp(app);
  Screen screen = Screen::MainMenu;
  while (screen != Screen::Exit) screen = NextScreen(app, screen);
  SetColours(app, 7, 0);
  ClearScreen(app);
  return 0;
}

int RunQuelp(Platform& platform) {
  Services sv(platform);
  AppContext app(sv);
  platform.emergencySave = [&app]() { return EmergencySave(app); };
  int status = RunProgram(app);
  platform.emergencySave = nullptr;
  return status;
}

}  // namespace quelp
