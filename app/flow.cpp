// The main menu, the editing step and the order of the screens.
#include "app/flow.h"

#include "services/cursor.h"
#include "services/keyboard.h"
#include "services/strings.h"
#include "services/video.h"

namespace quelp {

namespace {

void PlaceEditorCursor(AppContext& app) {
  SetCursorPos(app.sv, kEditorRow, kEditorCol);
}

}  // namespace

void NewDescription(AppContext& app) {
  app.DescriptionLines.assign(1 + kTextLines, std::string());
  for (int i = 1; i <= kDescriptionLines; ++i)
    app.DescriptionLines[i] = std::string(kLineWidth, ' ');
}

Screen MainMenu(AppContext& app) {
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  NewDescription(app);
  UpdateCrashSnapshot(app);  // a text left here is given up
  PlaceEditorCursor(app);
  app.editorAction = EditorAction::SetUp;
  EditText(app.ed, app.DescriptionLines, app.EditorKey, app.editorAction, app.editorState);
  ShowStatusLine(app, "<esc> = Exit program ");
  Say(app,
      "1  Create file" + std::string(10, ' ') + "2  Load file" + std::string(10, ' ') +
          "3  Exit program",
      19, 10, app.NormalColour);
  SayCurrent(app, kChoiceLabel, kMenuLastRow, 35);
  const KeyString answer = ChoiceLoop(app, kMenuLastRow, 44, "123CLE");
  if (answer == "1" || answer == "C") {
    app.FileLoaded = kFalse;
    app.FilePath = kDizName;
    return Screen::Editing;
  }
  if (answer == "2" || answer == "L") {
    ClearMessageRows(app, kSubjectRow, kAnswerRow);
    return Screen::PathEntry;
  }
  return Screen::Exit;  // "3", "E" or Escape
}

Screen EditingStep(AppContext& app) {
  app.FileSaved = kFalse;
  ShowStatusLine(app, "<esc> = Exit text editor" + std::string(10, ' ') + "<F1> = Help ");
  PlaceEditorCursor(app);
  app.editorAction = EditorAction::SetUp;
  do {
    const bool handedKey = !app.EditorKey.empty();
    EditText(app.ed, app.DescriptionLines, app.EditorKey, app.editorAction, app.editorState);
    if (app.EditorKey.empty()) {
      // No key is waiting: the page goes to the terminal first, then the
      // snapshot is brought up to date, then the program sleeps until a key.
      ShowPage(app.sv);
      UpdateCrashSnapshot(app);
      WaitForKey(app.sv);
    } else if (handedKey) {
      // A call handed no key that hands one back only looked for it; the
      // call handed that key comes next at once and brings the snapshot up
      // to date.
      UpdateCrashSnapshot(app);
    }
  } while (app.EditorKey != kEscapeKey);
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  return Screen::Checks;
}

namespace {

Screen RunScreen(AppContext& app, Screen screen) {
  switch (screen) {
    case Screen::MainMenu:
    case Screen::PathEntry:
    case Screen::PathEntered: {
      // A text begun or loaded is what is on disk until it is edited.
      const Screen next = screen == Screen::MainMenu    ? MainMenu(app)
                          : screen == Screen::PathEntry ? DriveDirectoryEntry(app)
                                                        : LoadEnteredPath(app);
      if (next == Screen::Editing) KeepAsSaved(app);
      return next;
    }
    case Screen::Editing:
      return EditingStep(app);
    case Screen::Checks:
      return RunChecks(app);
    case Screen::SavePrintMenu:
      return SavePrintMenu(app);
    case Screen::Exit:
      break;
  }
  return Screen::Exit;
}

}  // namespace

Screen NextScreen(AppContext& app, Screen screen) {
  const Screen next = RunScreen(app, screen);
  UpdateCrashSnapshot(app);
  return next;
}

}  // namespace quelp
