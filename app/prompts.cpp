// The small routines every screen of the workflow is built from: the status
// line, the blanking of the message and menu areas, and the single-key
// choice prompt with its layout in the message box.
#include <cctype>

#include "app/flow.h"
#include "platform/keys.h"
#include "services/cursor.h"
#include "services/sound.h"
#include "services/strings.h"
#include "services/video.h"
#include "textin/textin.h"

namespace quelp {

namespace {

constexpr int kStatusAttribute = 0x70;  // black on light grey

void BlankRows(AppContext& app, int first, int last, int limit, int width) {
  if (last > limit) last = limit;
  const std::string blanks(static_cast<size_t>(width), ' ');
  for (int row = first; row <= last; ++row) SayCurrent(app, blanks, row, 2);
}

// Text written into the message area (rows 2 to 4) or the menu area (rows
// 19 to 21) stops at the area's right edge, so that a long file name never
// runs over the frames and the title box, which are drawn only once.
std::string FitArea(const std::string& text, int row, int col) {
  int lastCol = 0;
  if (row >= kSubjectRow && row <= kAnswerRow) lastCol = kMessageLastCol;
  if (row >= kMenuFirstRow && row <= kMenuLastRow) lastCol = 79;
  if (lastCol == 0 || col > lastCol) return text;
  const auto room = static_cast<size_t>(lastCol - col + 1);
  return text.size() > room ? text.substr(0, room) : text;
}

}  // namespace

std::string FitPath(const std::string& before, const std::string& path, const std::string& after,
                    int col) {
  const int room = kMessageLastCol - col + 1 - StrLen(before) - StrLen(after);
  const std::string ellipsis = "...";
  if (StrLen(path) <= room) return before + path + after;
  // The drive stays (C:\ or C:), then the dots, then as much of the end as
  // there is room for; it starts at a backslash where that keeps at least
  // half of it.
  size_t head = 0;
  if (path.size() >= 2 && path[1] == ':') head = path.size() >= 3 && path[2] == '\\' ? 3 : 2;
  int tailRoom = room - static_cast<int>(head) - StrLen(ellipsis);
  if (tailRoom < 1) {
    head = 0;
    tailRoom = MaxInt(room - StrLen(ellipsis), 0);
  }
  std::string tail = path.substr(path.size() - static_cast<size_t>(tailRoom));
  const size_t slash = tail.find('\\');
  if (slash != std::string::npos && 2 * slash <= tail.size()) tail.erase(0, slash);
  return before + path.substr(0, head) + ellipsis + tail + after;
}

void SetColours(AppContext& app, int fg, int bg) {
  app.CurrentColour = MakeAttr(fg, bg);
}

void SayCurrent(AppContext& app, const std::string& text, int row, int col) {
  PrintAt(app.sv, FitArea(text, row, col), row, col, app.CurrentColour);
}

void Say(AppContext& app, const std::string& text, int row, int col, int colour) {
  PrintAt(app.sv, FitArea(text, row, col), row, col, MakeAttr(colour, 0));
}

void ShowStatusLine(AppContext& app, const std::string& text) {
  const int n = StrLen(text);
  SetColours(app, 0, 7);
  PrintAt(app.sv, std::string(kScreenCols, ' '), kStatusRow, 1, kStatusAttribute);
  PrintAt(app.sv, text, kStatusRow, (80 - n) / 2 + 2, kStatusAttribute);
  SetColours(app, 7, 0);
}

void ClearMessageRows(AppContext& app, int first, int last) {
  BlankRows(app, first, last, kAnswerRow, 50);
}

void ClearMenuRows(AppContext& app, int first, int last) {
  BlankRows(app, first, last, kMenuLastRow, 78);
}

KeyString GetChoice(AppContext& app, int row, int col, const std::string& allowed) {
  const int fieldColour = MakeAttr(app.HighlightColour, 0);
  std::string text;
  for (;;) {
    FieldExit exit = FieldExit::Accepted;
    SetCursorPos(app.sv, row, col);
    TEXTIN(app.sv, text, 1, 0, 0, exit, fieldColour);
    if (exit == FieldExit::Escape) return kEscapeKey;
    if (exit == FieldExit::Back) return kUpKey;
    if (text == kEnterKey) return kEnterKey;
    if (IsBlank(text)) continue;
    const KeyString answer(1, static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))));
    if (text.size() == 1 && allowed.find(answer) != std::string::npos) return answer;
    Beep(app.sv);
  }
}

KeyString ChoiceLoop(AppContext& app, int row, int col, const std::string& allowed,
                     bool upAnswers) {
  for (;;) {
    KeyString answer = GetChoice(app, row, col, allowed);
    if (answer == kEnterKey) continue;
    if (answer == kUpKey && !upAnswers) continue;
    return answer;
  }
}

KeyString ChoicePrompt(AppContext& app, bool warning, const std::string& status,
                       const std::string& subject, const std::string& options,
                       const std::vector<int>& optionCols, const std::string& allowed) {
  ClearMessageRows(app, kSubjectRow, kAnswerRow);
  if (warning) Beep(app.sv);
  ShowStatusLine(app, status);
  SayCurrent(app, subject, kSubjectRow, kMessageCol);
  Say(app, options, kMessageRow, kMessageCol, app.NormalColour);
  SayCurrent(app, kChoiceLabel, kAnswerRow, 22);
  for (int col : optionCols) {
    const size_t from = static_cast<size_t>(col - 5);
    if (from < options.size()) Say(app, options.substr(from, 4), 3, col, app.HighlightColour);
  }
  KeyString answer = ChoiceLoop(app, kAnswerRow, 31, allowed);
  SetColours(app, app.NormalColour, 0);
  return answer;
}

}  // namespace quelp
