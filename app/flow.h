// The screens of the workflow and the routines they share.
#pragma once

#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/screen_layout.h"

namespace quelp {

// A description: ten lines of 45 characters.
inline constexpr int kDescriptionLines = 10;
inline constexpr int kLineWidth = 45;
// The text the editor works on: the ten lines and five below them that
// catch what word wrap pushes past the tenth.
inline constexpr int kTextLines = 15;

// Where the flow goes next. PathEntered is the drive/directory entry as
// left with Enter on what PathEntry holds, without showing the field.
enum class Screen { MainMenu, PathEntry, PathEntered, Editing, Checks, SavePrintMenu, Exit };

// Start-up and main screen (startup.cpp)
void StartUp(AppContext& app);
// Blanks the whole page in the current colours and homes the cursor.
void ClearScreen(AppContext& app);

// Texts that more than one screen shows.
inline constexpr const char* kChoiceLabel = "Choice:  ";  // before the answer of a choice
inline constexpr const char* kWorkingOn = "Working on ";  // before the file in hand

// Prompt primitives (prompts.cpp)
void ShowStatusLine(AppContext& app, const std::string& text);
void ClearMessageRows(AppContext& app, int first, int last);
void ClearMenuRows(AppContext& app, int first, int last);
KeyString GetChoice(AppContext& app, int row, int col, const std::string& allowed);
// GetChoice asked again while the answer is Enter or (unless upAnswers) the Up arrow.
KeyString ChoiceLoop(AppContext& app, int row, int col, const std::string& allowed,
                     bool upAnswers = false);
// Writes text at (row, col) in the colour role `colour` (a foreground) on
// black; the current colours are not changed.
void Say(AppContext& app, const std::string& text, int row, int col, int colour);
// Sets the current colours to foreground `fg` on background `bg`.
void SetColours(AppContext& app, int fg, int bg);
// Writes text at (row, col) in the current colours.
void SayCurrent(AppContext& app, const std::string& text, int row, int col);
// `before`, `path` and `after` as one line of the message box starting at
// column `col`: a path too long for the room left before the box's right
// edge (column 51) is shortened in the middle with "...", so that its
// drive and its end (the file name) stay.
std::string FitPath(const std::string& before, const std::string& path, const std::string& after,
                    int col);
// Lays out a choice prompt in the message box: blanks rows 2-4 (with the
// beep when `warning`), shows the status line, the subject on row 2, the
// options on row 3 with the first four characters of each option (at the
// columns in `optionCols`) highlighted, "Choice:  " on row 4, then runs
// the choice loop at row 4, column 31 and sets the colours back.
KeyString ChoicePrompt(AppContext& app, bool warning, const std::string& status,
                       const std::string& subject, const std::string& options,
                       const std::vector<int>& optionCols, const std::string& allowed);

// Main menu and editing step (flow.cpp)
// A fresh text: ten lines of blanks, then the empty lines that catch what
// word wrap pushes past the tenth.
void NewDescription(AppContext& app);
Screen MainMenu(AppContext& app);
Screen EditingStep(AppContext& app);
// Runs the screen and answers the one that follows it.
Screen NextScreen(AppContext& app, Screen screen);

// Drive/directory entry and loading (load.cpp)
Screen DriveDirectoryEntry(AppContext& app);
// What the entry does once the field is left with Enter: checks PathEntry
// and loads the FILE_ID.DIZ it names.
Screen LoadEnteredPath(AppContext& app);

// Validation and the abort/retry prompt (validate.cpp)
// The answer of the abort/retry prompt; GoOn is what a check that found
// nothing wrong leaves.
enum class Answer { GoOn = 0, Retry = 1, Abort = 2 };
// Leaves `result` as it was when the name is good.
void ValidatePath(AppContext& app, std::string& name, int readCheck, Answer& result);
void AskAbortRetry(AppContext& app, const std::string& message, Answer& result);
// The abort/retry message for a disk error code: its text, trimmed, and ".".
std::string DiskErrorMessage(int code);
// Letters a to z turned to A to Z; every other character kept.
std::string UpperCase(const std::string& text);

// Checks after editing (checks.cpp)
Screen RunChecks(AppContext& app);

// Save (save.cpp)
enum class SaveResult { Written = 0, Cancelled = 2 };  // Cancelled: cancelled or aborted
void SaveDescription(AppContext& app, const LineArray& text, const std::string& filePath,
                     int fileLoaded, SaveResult& result);

// Print (print.cpp)
void PrintDescription(AppContext& app, const std::string& fileName);
int CheckPrinter(AppContext& app, int printer);

// Save/Print menu and exit confirmation (save_print_menu.cpp)
Screen SavePrintMenu(AppContext& app);

// Emergency save (emergency_save.cpp): writes a changed, unsaved text, every
// line whole, to the first place of EmergencyDirectories that takes it;
// returns the host path written or "". `notice`, when given, receives the
// line for standard error: where the text went, or that it could not be
// written and why ("" when there was nothing to lose).
std::string EmergencySave(AppContext& app, std::string* notice = nullptr);
// Records the text as it stands as the one on disk (after a load or save).
void KeepAsSaved(AppContext& app);
// What an emergency save writes: every line up to the last non-blank one,
// whole, without trailing blanks, each ended by CR LF; or "" when nothing
// would be lost.
std::string EmergencyText(AppContext& app);
// The same into `data`, whose room is kept from one call to the next.
void EmergencyTextInto(AppContext& app, std::string& data);
// Where it goes: the host directories to try in order (the file's own, the
// start directory, the home directory, then $TMPDIR or /tmp), with the
// name the copy is named after in `name`.
std::vector<std::string> EmergencyDirectories(AppContext& app, std::string& name);
// Gives the platform what a crash would lose now (nothing, when nothing).
void UpdateCrashSnapshot(AppContext& app);

}  // namespace quelp
