#include "editor/help_window.h"

#include <string>

#include "editor/editor_internal.h"
#include "services/cursor.h"
#include "services/keyboard.h"
#include "services/video.h"

namespace quelp {

namespace {

// Box-drawing characters of the help frame.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kRule = '\xCD', kSide = '\xBA', kTitleLeft = '\xB5', kTitleRight = '\xC6';
constexpr char kPageArrow = '\x12';

constexpr int kHelpAttr = 112;
constexpr int kShadowAttr = 8;
constexpr int kIndicatorAttr = 240;

// The saved area under the window and its shadow.
constexpr int kSavedTop = 2, kSavedLeft = 22, kSavedBottom = 12, kSavedRight = 80;
constexpr int kBoxTop = 2, kBoxLeft = 22;
constexpr int kPageTop = 3, kPageRows = 8, kPageWidth = 56;
constexpr int kIndicatorRow = 10, kIndicatorCol = 78;
constexpr int kFirstPage = 2, kSecondPage = 11;

std::string Rule(int n) {
  return std::string(static_cast<size_t>(n), kRule);
}

std::string Titled(char left, int before, const std::string& title, int after, char right) {
  return left + Rule(before) + kTitleLeft + title + kTitleRight + Rule(after) + right;
}

std::string Inside(const std::string& text, char end = kSide) {
  return kSide + text + end;
}

bool SwitchesPage(int peeked) {
  return peeked == -scan::kUp || peeked == -scan::kPgUp || peeked == -scan::kDown ||
         peeked == -scan::kPgDn;
}

}  // namespace

void GetHelpText(std::vector<char>& buffer) {
  const std::string rows[kHelpRows] = {
      Titled(kTopLeft, 23, " Help ", 24, kTopRight),
      Inside(" Home/End        - Move cursor to start/end of line    "),
      Inside(" Ctrl-Home/End   - Move cursor to top/bottom of screen "),
      Inside(" PgUp/PgDn       - Display previous/next page          "),
      Inside(" Ctrl-PgUp/PgDn  - Display first/last page             "),
      Inside(" Ctrl-Left/Right - Move cursor by whole words          "),
      Inside(" Ctrl-Y          - Delete the current line             "),
      Inside(" Ctrl-N          - Insert a new line above             "),
      Inside(" Escape          - Exit edit window                    ", kPageArrow),
      Titled(kBottomLeft, 13, " Press Escape to exit help ", 13, kBottomRight),
      Inside("                                                       "),
      Inside(" Use the Shift-Cursor keys to begin a block operation. "),
      Inside(" To mark a column use Shift-Right and then Shift-Down. "),
      Inside(" Once a block has been marked, any key except Escape   "),
      Inside(" will capture it into the Paste buffer.  If Delete is  "),
      Inside(" pressed, the block will be captured and then deleted. "),
      Inside(" Use Shift-Ins to paste the block at a new location.   "),
      Inside("                                                       ", kPageArrow),
  };
  buffer.clear();
  buffer.reserve(kHelpRows * kHelpColumns);
  for (const std::string& row : rows) buffer.insert(buffer.end(), row.begin(), row.end());
}

// Shows the help window until Esc (taken) or any key that does not turn the
// page (left waiting for the editor). Waits for input a tick at a time, so
// an open window uses no processor time.
void ShowHelp(EditorContext& ed) {
  Services& sv = ed.sv;
  CellBuffer saved;
  SaveRect(sv, kSavedTop, kSavedLeft, kSavedBottom, kSavedRight, saved);
  std::vector<char> help;
  GetHelpText(help);

  ShowCursor(sv, 0);
  SetCursorPos(sv, kBoxTop, kBoxLeft);
  PrintBufferBlock(sv, help.data(), kHelpColumns, 10, 1, kHelpColumns, kHelpAttr);
  ColorRect(sv, kPageTop, 79, 11, 80, kShadowAttr);
  ColorRect(sv, 12, 24, 12, 80, kShadowAttr);
  SetCursorPos(sv, kIndicatorRow, kIndicatorCol);
  PrintAtCursor(sv, std::string(1, kPageArrow), kIndicatorAttr);
  int helpPage = kFirstPage;

  for (;;) {
    const int peeked = PeekKey(sv);
    // A waiting key of code 0 peeks as 0 too: it is a key all the same.
    if (peeked == 0 && !KeyWaiting(sv)) {
      WaitForKey(sv);
      continue;
    }
    if (SwitchesPage(peeked)) {
      helpPage = helpPage == kFirstPage ? kSecondPage : kFirstPage;
      ReadKey(sv);
      SetCursorPos(sv, kPageTop, kBoxLeft);
      PrintBufferBlock(sv, help.data() + (helpPage - 1) * kHelpColumns, kHelpColumns, kPageRows, 1,
                       kPageWidth, kHelpAttr);
      continue;
    }
    if (peeked == ctrl::kEscape) ReadKey(sv);
    break;
  }
  RestoreRect(sv, kSavedTop, kSavedLeft, kSavedBottom, kSavedRight, saved);
}

}  // namespace quelp
