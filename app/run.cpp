#include "app/app.h"

#include "app/flow.h"
#include "services/emergency.h"

namespace quelp {

namespace {

// Takes the emergency save and the crash snapshot away when the context
// they come from goes.
struct EmergencySaveRelease {
  ~EmergencySaveRelease() { WithdrawEmergencySave(sv); }
  Services& sv;
};

}  // namespace

// The emergency save is offered from start-up until the user leaves.
int RunProgram(AppContext& app, FirstScreen first, const std::string& startArchive) {
  OfferEmergencySave(app.sv, [&app]() {
    std::string notice;
    EmergencySave(app, &notice);
    return notice;
  });
  StartUp(app);
  // An archive stands where a directory can: the entry takes it as the
  // directory of its FILE_ID.DIZ.
  if (!startArchive.empty()) {
    std::string entry = app.StartDirectory;
    if (entry.empty() || entry.back() != '\\') entry += '\\';
    app.PathEntry = entry + UpperCase(startArchive);
  }
  Screen screen = first == FirstScreen::LoadStartFile ? Screen::PathEntered : Screen::MainMenu;
  while (screen != Screen::Exit) screen = NextScreen(app, screen);
  WithdrawEmergencySave(app.sv);  // the user has left: nothing is lost
  SetColours(app, 7, 0);
  ClearScreen(app);
  return 0;
}

int RunQuelp(Platform& platform, FirstScreen first, const std::string& startArchive) {
  Services sv(platform);
  AppContext app(sv);
  EmergencySaveRelease release{sv};
  return RunProgram(app, first, startArchive);
}

}  // namespace quelp
