// Print: the no-printer warning, the placement prompt, the confirmation,
// the readiness test and the printout itself.
#include <string>

#include "app/flow.h"
#include "services/equipment.h"
#include "services/keyboard.h"
#include "services/printer.h"
#include "services/sound.h"
#include "services/strings.h"

namespace quelp {

namespace {

// Leads the user from the questions to the printout: PrintDescription asks them in turn, tests the
// printer until it is ready or the user aborts, then sends the text through SendLine. The chosen
// layout travels in a Placement that AskPlacement fills and the sending loops read. Giving up at a
// step returns to the caller without a result. The questions share the three message rows, so each
// one blanks them before it writes.
constexpr int kPrinter = 1;
constexpr int kCentreIndent = 17;
constexpr int kCentreEmptyLines = 24;
constexpr const char* kNotReady = "Printer not ready.";

struct Placement {
  int indent = 0;
  bool centred = false;
};

// Starts the wait over when it yields an empty key, so callers always have a real key to compare.
KeyString WaitKey(Services& sv) {
  KeyString key;
  do {
    WaitForKey(sv);
    key = ReadKey(sv);
  } while (key.empty());
  return key;
}

// False when the user chose to give up (Escape).
bool NoPrinterWarning(AppContext& app) {
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  Beep(app.sv);
  SayCurrent(app, "Equipment check shows you have no ", kSubjectRow, kMessageCol);
  SayCurrent(app, "printer.  Press <esc> to abort; press", kMessageRow, kMessageCol);
  SayCurrent(app, "any other key to proceed.", kAnswerRow, kMessageCol);
  // Written over the same word in the sentence: 16 characters precede it from column 5, which
  // gives column 21. Rewording the sentence moves this column.
  Say(app, "<esc>", kMessageRow, 21, app.HighlightColour);
  SetColours(app, app.NormalColour, 0);
  if (WaitKey(app.sv) == kEscapeKey) {
    ClearMessageRows(app, kSubjectRow, kAnswerRow);
    return false;
  }
  return true;
}

// False on Escape; otherwise the placement chosen.
bool AskPlacement(AppContext& app, Placement& placement) {
  // The question can be asked again after Confirm::Back; without this reset, choosing 3 and then 1
  // would keep the indent and the empty lines.
  placement = Placement{};
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  SayCurrent(app, "Print Placement", kSubjectRow, 20);
  SayCurrent(app, "1 Normal      2 Top Center     3 Dead Center", kMessageRow, kMessageCol);
  SayCurrent(app, "Choice:", kAnswerRow, 23);
  Say(app, "1 N", kMessageRow, kMessageCol, app.HighlightColour);
  Say(app, "2 T", kMessageRow, 19, app.HighlightColour);
  Say(app, "3 D", kMessageRow, 36, app.HighlightColour);
  SetColours(app, app.NormalColour, 0);
  const KeyString choice = ChoiceLoop(app, kAnswerRow, 32, "123NTD");
  if (choice == kEscapeKey) {
    ClearMessageRows(app, kSubjectRow, kAnswerRow);
    return false;
  }
  if (choice == "2" || choice == "T") placement.indent = kCentreIndent;
  if (choice == "3" || choice == "D") {
    placement.indent = kCentreIndent;
    placement.centred = true;
  }
  return true;
}

enum class Confirm { Print, Back, Abort };

Confirm AskConfirmation(AppContext& app, const std::string& fileName) {
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  SayCurrent(app, "Be sure your printer is on.  Press <enter> to", kSubjectRow, kMessageCol);
  SayCurrent(app, FitPath("print ", fileName, ".", kMessageCol), kMessageRow, kMessageCol);
  SayCurrent(app, "Press <esc> abort the print function.", kAnswerRow, kMessageCol);
  Say(app, "<enter>", kSubjectRow, 40, app.HighlightColour);
  Say(app, "<esc>", kAnswerRow, 11, app.HighlightColour);
  SetColours(app, app.NormalColour, 0);
  for (;;) {
    const KeyString key = WaitKey(app.sv);
    if (key == kUpKey || key == kEscapeKey) {
      ClearMessageRows(app, kSubjectRow, kAnswerRow);
      return key == kUpKey ? Confirm::Back : Confirm::Abort;
    }
    // Other keys are ignored. The rows stay filled here, since PrintDescription clears them before
    // its own message.
    if (key == kEnterKey) return Confirm::Print;
  }
}

// Sends one line and its CR LF. When the printer refuses a character, the
// user may retry, which sends exactly what was not yet accepted. False when
// the user gave up.
bool SendLine(AppContext& app, const std::string& text) {
  std::string rest = text + "\r\n";
  for (;;) {
    int accepted = kAllAccepted;
    PrinterWrite(app.sv, kPrinter, rest, accepted);
    if (accepted == kAllAccepted) return true;
    // With "AB\r\n" and 1 character accepted, "B\r\n" is left for the retry, so nothing is printed
    // twice.
    rest.erase(0, static_cast<size_t>(accepted));
    Answer result = Answer::GoOn;
    AskAbortRetry(app, kNotReady, result);
    if (result == Answer::Abort) return false;
  }
}

}  // namespace

// Tests with the time-out set to 1 and puts the saved value back before returning, so the lines
// sent afterwards run under the earlier setting. Nonzero means ready.
int CheckPrinter(AppContext& app, int printer) {
  Services& sv = app.sv;
  const int saved = PrinterTimeout(sv, printer);
  SetPrinterTimeout(sv, printer, 1);
  const int ready = PrinterReady(sv, printer);
  SetPrinterTimeout(sv, printer, saved);
  return ready;
}

void PrintDescription(AppContext& app, const std::string& fileName) {
  Services& sv = app.sv;
  // The count is kept in the context, so later printouts skip this query; the other two results
  // are dropped.
  if (app.PrinterCount == kPrintersUncounted) {
    int floppies = 0, commports = 0;
    GetEquipment(sv, floppies, app.PrinterCount, commports);
  }
  ShowStatusLine(app, "<esc> = Abort print ");
  if (app.PrinterCount == 0 && !NoPrinterWarning(app)) return;

  Placement placement;
  // Confirm::Back matches neither test below, so the loop asks for the placement again.
  for (;;) {
    if (!AskPlacement(app, placement)) return;
    const Confirm answer = AskConfirmation(app, fileName);
    if (answer == Confirm::Abort) return;
    if (answer == Confirm::Print) break;
  }

  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  SayCurrent(app, FitPath("Printing ", fileName, ".", kMessageCol), kSubjectRow, kMessageCol);
  while (!CheckPrinter(app, kPrinter)) {
    Answer result = Answer::GoOn;
    AskAbortRetry(app, kNotReady, result);
    if (result == Answer::Abort) {
      ClearMessageRows(app, kSubjectRow, kAnswerRow);
      return;
    }
  }

  const LineArray& text = app.DescriptionLines;
  const int last = LastNonBlankLine(text, kDescriptionLines);

  const std::string indent(static_cast<size_t>(placement.indent), ' ');
  // Only choice 3 gets these 24 empty lines; choice 2 has the same indent of 17 but starts at
  // once.
  if (placement.centred)
    for (int i = 0; i < kCentreEmptyLines; ++i)
      if (!SendLine(app, "")) return;
  for (int i = 1; i <= last; ++i)
    if (!SendLine(app, indent + text[i])) return;
  // The form feed ends the page, so the next printout does not continue on this one.
  if (!SendLine(app, "\f")) return;
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
}

}  // namespace quelp
