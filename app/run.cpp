#include "app/app.h"

#include "app/flow.h"

namespace quelp {

namespace {

// Takes the emergency save and the crash snapshot away when the context
// they come from goes.
struct EmergencySaveRelease {
  ~EmergencySaveRelease() {
    platform.emergencySave = nullptr;
    platform.setCrashSnapshot({});
  }
  Platform& platform;
};

}  // namespace

// The emergency save is offered from start-up until the user leaves.
int RunProgram(AppContext& app, FirstScreen first) {
  app.sv.platform.emergencySave = [&app]() { return EmergencySave(app); };
  StartUp(app);
  Screen screen = first == FirstScreen::LoadStartFile ? Screen::PathEntered : Screen::MainMenu;
  while (screen != Screen::Exit) screen = NextScreen(app, screen);
  app.sv.platform.emergencySave = nullptr;
  app.sv.platform.setCrashSnapshot({});  // the user has left: nothing is lost
  SetColours(app, 7, 0);
  ClearScreen(app);
  return 0;
}

int RunQuelp(Platform& platform, FirstScreen first) {
  Services sv(platform);
  AppContext app(sv);
  EmergencySaveRelease release{platform};
  return RunProgram(app, first);
}

}  // namespace quelp
