// Start-up: the colour scheme from the display type, the banner and its
// pause, the start directory, and the main screen that stays for the run.
#include "app/flow.h"
#include "editor/description_window.h"
#include "services/cursor.h"
#include "services/disk.h"
#include "services/keyboard.h"
#include "services/strings.h"
#include "services/video.h"

namespace quelp {

namespace {

constexpr int kBannerRow = kStatusRow;
// Two seconds of the 18.2 Hz clock, rounded up to whole ticks.
constexpr uint32_t kBannerTicks = 37;

void ChooseColours(AppContext& app) {
  const bool colour = DisplayType(app.sv) == DisplayKind::VgaColour;
  app.ColourDisplay = colour ? kTrue : kFalse;
  app.AccentColour = colour ? 4 : 7;
  app.NormalColour = 7;
  app.TitleColour = colour ? 10 : 7;
  app.HighlightColour = colour ? 14 : 15;
  app.MenuColour = colour ? 9 : 7;
  app.StripColour = MakeAttr(colour ? app.AccentColour : 0, 7);
}

// Shows the banner and waits until two seconds have passed or a key is
// waiting; the key stays in the queue for the main menu to read.
void ShowBanner(AppContext& app) {
  ClearScreen(app);
  PrintAt(app.sv, "Quelp  Tagwriterworks  Made by Brambleworthian; free to copy and share.",
          kBannerRow, 1, MakeAttr(7, 0));
  WaitForKeyOrTicks(app.sv, kBannerTicks);
  ClearScreen(app);
}

void DrawLineNumberStrip(AppContext& app) {
  PrintAt(app.sv, "  ", 6, 14, app.StripColour);
  for (int n = 1; n <= 10; ++n) {
    std::string number = IntToStr(n);
    if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
    PrintAt(app.sv, number, 6 + n, 14, app.StripColour);
  }
  PrintAt(app.sv, "  ", 17, 14, app.StripColour);
}

void DrawMainScreen(AppContext& app) {
  PrintAt(app.sv, "Brambleworthian", 2, 60, MakeAttr(7, 0));
  Say(app, "Quelp v1.0", 3, 63, app.AccentColour);
  Say(app, "Tagwriterworks", 4, 61, app.NormalColour);
  DrawBox(app.sv, 1, 55, 5, 80, 1, MakeAttr(app.TitleColour, 0));
  DrawBox(app.sv, 18, 1, 22, 80, 1, MakeAttr(app.MenuColour, 0));
  DrawBox(app.sv, 1, 1, 5, 52, 1, MakeAttr(app.AccentColour, 0));
  for (int row = kMenuFirstRow; row <= kMenuLastRow; ++row)
    SayCurrent(app, std::string(78, ' '), row, 2);
  DrawLineNumberStrip(app);
}

// The editor's window and habits, fixed for the whole run.
void SetUpEditorState(AppContext& app) {
  app.editorState = DescriptionWindowState(app.ColourDisplay ? 23 : 7);
}

}  // namespace

void ClearScreen(AppContext& app) {
  ClearPage(app.sv, app.CurrentColour);
  SetCursorPos(app.sv, 1, 1);
}

void StartUp(AppContext& app) {
  ChooseColours(app);
  // The printers are counted when printing first needs them.
  app.PrinterCount = kPrintersUncounted;
  SetColours(app, 7, 0);
  ShowBanner(app);
  app.StartDirectory = CurrentDirectory(app.sv);
  app.PathEntry = app.StartDirectory;
  app.InputAttribute = MakeAttr(app.HighlightColour, 0);
  ClearScreen(app);
  DrawMainScreen(app);
  SetUpEditorState(app);
  SetColours(app, app.NormalColour, 0);
}

}  // namespace quelp
