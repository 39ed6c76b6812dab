// The checks a text goes through each time the editor is left: an empty
// text (with the offer to delete the file it came from), the separator in
// the first two lines, text pushed beyond the tenth line, and lines longer
// than a description's lines may be.
#include "app/flow.h"
#include "platform/keys.h"
#include "services/disk.h"
#include "services/sound.h"
#include "services/strings.h"

namespace quelp {

namespace {

// The status line and the options of the prompts that offer to go on.
constexpr const char* kContinueStatus = "<esc> = Continue processing ";
constexpr const char* kContinueOptions = "1  Return to editor     2  Continue processing";

const std::string& Line(const AppContext& app, int n) {
  static const std::string kEmpty;
  return n <= UpperBound(app.DescriptionLines) ? app.DescriptionLines[n] : kEmpty;
}

// Whether lines 1 to `last` are all blank.
bool BlankUpTo(const AppContext& app, int last) {
  for (int i = 1; i <= last; ++i)
    if (!IsBlank(Line(app, i))) return false;
  return true;
}

// Empty only when no line holds text, those beyond the tenth included:
// text pushed down there is still the user's.
bool TextIsEmpty(const AppContext& app) {
  return BlankUpTo(app, kTextLines);
}

bool HasSeparator(const AppContext& app) {
  return (Line(app, 1) + Line(app, 2)).find('-') != std::string::npos;
}

// "Y" deletes the file the empty text came from; a deletion that fails is
// shown with the abort/retry prompt until it succeeds or is abandoned.
Screen DeletePrompt(AppContext& app) {
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  Beep(app.sv);
  ShowStatusLine(app, "<esc> or <N> = Do not delete existing file ");
  SayCurrent(app, FitPath(kWorkingOn, app.FilePath, ".", kMessageCol), kSubjectRow, kMessageCol);
  SayCurrent(app, "Your edit field is empty.", kMessageRow, kMessageCol);
  Say(app, "Delete existing file?  ", kAnswerRow, kMessageCol, app.NormalColour);
  Say(app, "<Y>  <N>", kAnswerRow, 28, app.HighlightColour);
  const KeyString answer = ChoiceLoop(app, kAnswerRow, 38, "YN");
  SetColours(app, app.NormalColour, 0);
  if (answer != "Y") {
    ClearMessageRows(app, kSubjectRow, kAnswerRow);
    return Screen::PathEntry;
  }
  for (;;) {
    FileDelete(app.sv, app.FilePath);
    if (!DiskFailed(app.sv)) return Screen::MainMenu;
    Answer result = Answer::GoOn;
    AskAbortRetry(app, DiskErrorMessage(DiskErrorCode(app.sv)), result);
    if (result == Answer::Abort) return Screen::MainMenu;
  }
}

// True when the user goes back to the editor.
bool SeparatorPrompt(AppContext& app) {
  const KeyString answer =
      ChoicePrompt(app, true, kContinueStatus, "The separator is missing or misplaced.",
                   kContinueOptions, {5, 29}, "12RC");
  if (answer == "1" || answer == "R") {
    ClearMessageRows(app, kSubjectRow, kAnswerRow);
    return true;
  }
  return false;
}

// True when the user goes back to the editor; otherwise the excess lines
// have been blanked.
bool ExcessLinesPrompt(AppContext& app) {
  const KeyString answer =
      ChoicePrompt(app, true, "<esc> = Return to editor ", "You have more than ten lines of text.",
                   "1  Return to editor      2  Delete excess", {5, 30}, "12RD");
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  if (answer == "2" || answer == "D") {
    for (int i = kDescriptionLines + 1; i <= kTextLines && i <= UpperBound(app.DescriptionLines);
         ++i)
      app.DescriptionLines[i] = std::string(kLineWidth, ' ');
    return false;
  }
  return true;
}

// The length of a line as Save would see it: its trailing blanks (the
// padding of the line the cursor was on) do not count.
int TextLength(const std::string& line) {
  return StrLen(TrimTrailingBlanks(line));
}

// True when the user goes back to the editor, with the cursor at the end
// of line `n`; otherwise Save will cut the line, the user having been told.
bool LongLinePrompt(AppContext& app, int n) {
  const KeyString answer = ChoicePrompt(app, true, kContinueStatus,
                                        "Line " + std::to_string(n) + " is longer than " +
                                            std::to_string(kLineWidth) + " characters.",
                                        kContinueOptions, {5, 29}, "12RC");
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  if (answer == "1" || answer == "R") {
    app.editorState.CursorLine = static_cast<int16_t>(n);
    app.editorState.CursorColumn = static_cast<int16_t>(TextLength(Line(app, n)) + 1);
    return true;
  }
  return false;
}

// What an empty text leads to: nothing to do for a new one; for a loaded
// one, the offer to delete its file.
Screen EmptyText(AppContext& app) {
  if (!app.FileLoaded) return Screen::MainMenu;
  if (!FileExists(app.sv, app.FilePath)) {
    ClearMessageRows(app, kSubjectRow, kAnswerRow);
    return Screen::PathEntry;
  }
  return DeletePrompt(app);
}

}  // namespace

Screen RunChecks(AppContext& app) {
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  if (TextIsEmpty(app)) return EmptyText(app);
  // Text only below the tenth line has no separator to look for: what
  // matters is that it lies beyond the description.
  const bool onlyBeyond = BlankUpTo(app, kDescriptionLines);
  if (!onlyBeyond && !HasSeparator(app) && SeparatorPrompt(app)) return Screen::Editing;
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  ClearMenuRows(app, kMenuFirstRow, kMenuLastRow);
  for (int i = kDescriptionLines + 1; i <= kTextLines; ++i) {
    if (!IsBlank(Line(app, i)) && ExcessLinesPrompt(app)) return Screen::Editing;
  }
  // Deleting the excess may have left no text at all.
  if (onlyBeyond) return EmptyText(app);
  for (int i = 1; i <= kDescriptionLines; ++i) {
    if (TextLength(Line(app, i)) > kLineWidth && LongLinePrompt(app, i)) return Screen::Editing;
  }
  return Screen::SavePrintMenu;
}

}  // namespace quelp
