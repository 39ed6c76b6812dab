// The Save/Print menu that follows the checks, and the confirmation asked
// before a text that was not saved is left.
#include "app/flow.h"
#include "platform/keys.h"
#include "services/strings.h"

namespace quelp {

namespace {

// Runs the menu as a loop: saving and printing come back to it, while leaving hands the next
// screen to the caller. FileSaved links the parts: Save sets it once the file is written, and the
// menu asks before exiting while it is zero. A cancelled save leaves the flag as it was.
void Save(AppContext& app) {
  SaveResult result = SaveResult::Cancelled;
  SaveDescription(app, app.DescriptionLines, app.FilePath, app.FileLoaded, result);
  if (result == SaveResult::Written) {
    app.FileSaved = kTrue;
    KeepAsSaved(app);
  }
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
}

enum class Leave { Stay, MainMenu, Editor };

// Escape and choice 2 both end in Stay. After a successful save the user is back in the menu,
// where the next exit needs no confirmation.
Leave ConfirmExit(AppContext& app) {
  const KeyString answer = ChoicePrompt(
      app, true, "<esc> = Cancel exit" + std::string(10, ' ') + "<3> or <C> = Confirm exit ",
      FitPath("", app.FilePath, " not saved.", kMessageCol),
      "1  Editor    2  Save file    3  Confirm exit", {5, 18, 34}, "123ESC");
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  if (answer == "3" || answer == "C") {
    ClearMenuRows(app, kMenuFirstRow, kMenuLastRow);
    return Leave::MainMenu;
  }
  if (answer == "1" || answer == "E") return Leave::Editor;
  if (answer == "2" || answer == "S") Save(app);
  return Leave::Stay;
}

}  // namespace

Screen SavePrintMenu(AppContext& app) {
  Say(app,
      "1  Save file" + std::string(9, ' ') + "2  Print file" + std::string(9, ' ') +
          "3  Exit Save/Print",
      19, 10, app.NormalColour);
  SayCurrent(app, kChoiceLabel, kMenuLastRow, 37);
  for (;;) {
    // Drawn on every turn because saving, printing and the confirmation put their own text on this
    // line; the menu's options are drawn only once.
    ShowStatusLine(app,
                   "<esc> = Exit Save/Print" + std::string(10, ' ') + "<\x18> = Return to editor ");
    // The last argument lets the up key through as an answer; ChoiceLoop would otherwise ignore
    // it.
    const KeyString answer = ChoiceLoop(app, kMenuLastRow, 46, "123SPE", true);
    if (answer == kUpKey) return Screen::Editing;
    if (answer == "1" || answer == "S") {
      Save(app);
    } else if (answer == "2" || answer == "P") {
      PrintDescription(app, app.FilePath);
    } else if (app.FileSaved) {  // "3", "E" or Escape
      ClearMenuRows(app, kMenuFirstRow, kMenuLastRow);
      return Screen::MainMenu;
    } else {
      switch (ConfirmExit(app)) {
        case Leave::MainMenu:
          return Screen::MainMenu;
        case Leave::Editor:
          return Screen::Editing;
        case Leave::Stay:
          break;
      }
    }
  }
}

}  // namespace quelp
