// The single-line input field: a fixed-width field on one screen row,
// edited in overtype or insert mode, left with an exit code that says how.
// A field may hold more characters than it has cells: its window then
// scrolls sideways to keep the cursor in view, and a marker in the cell
// just before or just after the window shows that the text runs on there.
#include "textin/textin.h"

#include "services/cursor.h"
#include "services/equipment.h"
#include "services/keyboard.h"
#include "services/sound.h"
#include "services/strings.h"
#include "services/video.h"

namespace quelp {

namespace {

// The two-note tone that answers a refused character.
const char* const kRefusalTone = "L16O3EC";

// The markers of a scrolled window (CP437 triangles): text runs on to the
// left, to the right.
constexpr char kMoreLeft = '\x11';
constexpr char kMoreRight = '\x10';

// Everything the field keeps while it is open. Positions are 1-based:
// `cur` runs from 1 to maxlen + 1, and work holds exactly maxlen characters.
// The window shows positions first + 1 to first + window.
struct Field {
  Field(Services& s, std::string& t, int capacity, int cells, int digits, int capitals,
        FieldExit& how, int attr)
      : sv(s),
        text(t),
        maxlen(capacity),
        window(cells),
        numeric(digits),
        upper(capitals),
        exit(how),
        colour(attr),
        row(CursorRow(s)),
        firstCol(CursorCol(s)) {}

  Services& sv;
  std::string& text;
  int maxlen;
  int window;  // the field's cells on the screen; maxlen when it never scrolls
  int numeric;
  int upper;
  FieldExit& exit;
  int colour;

  int row;        // screen row of the field
  int firstCol;   // screen column of the field's first cell
  int first = 0;  // positions scrolled out of the window to the left
  // Whether each marker is shown, and the cell it covers as it was when the
  // field opened.
  bool leftMarker = false;
  bool rightMarker = false;
  CellBuffer underLeft;
  CellBuffer underRight;
  bool colourscreen = true;
  std::string work;
  int len = 0;
  int cur = 1;
  bool insert = false;
  bool done = false;

  char& at(int pos) { return work[static_cast<size_t>(pos - 1)]; }
  // Positions from..to of work (empty when to < from).
  std::string span(int from, int to) const {
    if (to < from) return {};
    return work.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  }
};

// Underline in overtype, full block in insert; a monochrome controller has
// 14 scan lines to the cell, a colour one 8.
void SetInsert(Field& f, bool on) {
  f.insert = on;
  const int bottom = f.colourscreen ? 7 : 13;
  SetCursorShape(f.sv, on ? 0 : bottom - 1, bottom);
}

bool Scrolls(const Field& f) {
  return f.maxlen > f.window;
}

// Paints the visible part of positions from..to of work in their cells.
void Paint(Field& f, int from, int to) {
  from = MaxInt(from, f.first + 1);
  to = MinInt(to, f.first + f.window);
  if (to < from) return;
  PrintAt(f.sv, f.span(from, to), f.row, f.firstCol + from - f.first - 1, f.colour);
}

// One marker cell: the marker, or the cell as it was before the field.
void ShowMarker(Field& f, int col, bool on, bool& shown, const CellBuffer& under, char marker) {
  if (on == shown || under.empty()) return;
  shown = on;
  if (on)
    PrintAt(f.sv, std::string(1, marker), f.row, col, f.colour);
  else
    RestoreRect(f.sv, f.row, col, f.row, col, under);
}

void ShowMarkers(Field& f) {
  if (!Scrolls(f)) return;
  ShowMarker(f, f.firstCol - 1, f.first > 0, f.leftMarker, f.underLeft, kMoreLeft);
  ShowMarker(f, f.firstCol + f.window, f.len > f.first + f.window, f.rightMarker, f.underRight,
             kMoreRight);
}

// Scrolls the window so that it shows position `cur` (a cursor after the
// field's last position stands in the cell after the window), repainting
// it when it moved; then the markers.
void ScrollToCursor(Field& f) {
  const int target = MinInt(f.cur, f.maxlen);
  int first = f.first;
  if (target <= first) first = target - 1;
  if (target > first + f.window) first = target - f.window;
  if (first != f.first) {
    f.first = first;
    Paint(f, 1, f.maxlen);
  }
  ShowMarkers(f);
}

// The screen cursor stands on the cell of position `cur`.
void PlaceCursor(Field& f) {
  ScrollToCursor(f);
  SetCursorCol(f.sv, f.firstCol + f.cur - f.first - 1);
}

// Paints positions cur..to of work.
void PaintFromCursor(Field& f, int to) {
  Paint(f, f.cur, to);
  ShowMarkers(f);
}

// The opening steps from clearing the exit on, with `work` already trimmed.
// False when the text does not fit the field: then nothing is painted.
bool OpenWith(Field& f, std::string work) {
  f.exit = FieldExit::Accepted;
  f.insert = false;
  f.cur = 1;
  f.first = 0;
  f.len = StrLen(work);
  if (f.len > f.maxlen) return false;
  f.work = std::move(work);
  f.work.resize(static_cast<size_t>(f.maxlen), ' ');
  PlaceCursor(f);
  PaintFromCursor(f, f.maxlen);
  ShowCursor(f.sv, kTrue);
  SetInsert(f, false);
  return true;
}

bool Open(Field& f, const std::string& source) {
  f.colourscreen = ColourController(f.sv);
  std::string work = TrimBlanks(source);
  if (Scrolls(f)) {
    // A scrolling field takes a text of any length: it grows to hold it
    // and a window's width more.
    f.maxlen = MaxInt(f.maxlen, StrLen(work) + f.window);
    if (f.underLeft.empty() && f.firstCol > 1)
      SaveRect(f.sv, f.row, f.firstCol - 1, f.row, f.firstCol - 1, f.underLeft);
    const int after = f.firstCol + f.window;
    if (f.underRight.empty() && after <= kScreenCols)
      SaveRect(f.sv, f.row, after, f.row, after, f.underRight);
  }
  return OpenWith(f, std::move(work));
}

void Finish(Field& f) {
  SetInsert(f, false);
  f.text = f.span(1, f.len);
  ShowCursor(f.sv, kFalse);
  f.done = true;
}

// The character at `cur` leaves; the rest moves left and a space enters at
// the end of the field.
void DeleteAtCursor(Field& f) {
  if (f.cur > f.len) return;
  f.work.erase(static_cast<size_t>(f.cur - 1), 1);
  f.work.push_back(' ');
  --f.len;
  PaintFromCursor(f, f.maxlen);
}

// Key handlers.

void ExitBack(Field& f) {
  f.exit = FieldExit::Back;
  Finish(f);
}
void Accept(Field& f) {
  Finish(f);
}
void EscapeField(Field& f) {
  f.exit = FieldExit::Escape;
  Finish(f);
}

void Clear(Field& f) {
  OpenWith(f, std::string());
}
void Restore(Field& f) {
  Open(f, f.text);
}

void Home(Field& f) {
  f.cur = 1;
}
void Left(Field& f) {
  if (f.cur == 1) {
    ExitBack(f);
  } else {
    --f.cur;
  }
}
void Right(Field& f) {
  ++f.cur;
}
void End(Field& f) {
  f.cur = f.len + 1;
}

void ToggleInsert(Field& f) {
  if (f.insert) {
    SetInsert(f, false);
  } else if (f.cur <= f.len && f.len < f.maxlen) {
    SetInsert(f, true);
  }
}

void Delete(Field& f) {
  DeleteAtCursor(f);
}

void Backspace(Field& f) {
  if (f.cur == 1) return;
  --f.cur;
  PlaceCursor(f);
  DeleteAtCursor(f);
}

// To the first character of the current word, or of the previous one when
// the cursor is at a word's start or in spaces.
void WordLeft(Field& f) {
  int pos = f.cur;
  while (pos > 1 && f.at(pos - 1) == ' ') --pos;
  while (pos > 1 && f.at(pos - 1) != ' ') --pos;
  f.cur = pos;
}

// To the first character of the next word; nowhere when there is none.
void WordRight(Field& f) {
  int pos = f.cur;
  while (pos <= f.len && f.at(pos) != ' ') ++pos;
  if (pos > f.len) return;
  while (pos <= f.len && f.at(pos) == ' ') ++pos;
  if (pos > f.len) return;
  f.cur = pos;
}

// Blanks the text from the cursor to its end.
void ClearToEnd(Field& f) {
  if (f.cur > f.len) return;
  const int last = f.len;
  for (int pos = f.cur; pos <= last; ++pos) f.at(pos) = ' ';
  f.len = f.cur - 1;
  PaintFromCursor(f, last);
}

using KeyAction = void (*)(Field&);

struct ExtendedBinding {
  int scancode;
  KeyAction action;
};

constexpr ExtendedBinding kExtendedKeys[] = {
    {scan::kShiftTab, ExitBack},
    {scan::kAltC, Clear},
    {scan::kHome, Home},
    {scan::kUp, ExitBack},
    {scan::kLeft, Left},
    {scan::kRight, Right},
    {scan::kEnd, End},
    {scan::kDown, Accept},
    {scan::kIns, ToggleInsert},
    {scan::kDel, Delete},
    {scan::kCtrlLeft, WordLeft},
    {scan::kCtrlRight, WordRight},
    {scan::kCtrlEnd, ClearToEnd},
    {scan::kAltR, Restore},
};

struct ControlBinding {
  int code;
  KeyAction action;
};

constexpr ControlBinding kControlKeys[] = {
    {ctrl::kBackspace, Backspace},
    {ctrl::kTab, Accept},
    {ctrl::kEnter, Accept},
    {ctrl::kEscape, EscapeField},
};

void TypeCharacter(Field& f, unsigned char ch) {
  if (f.upper && ch >= 'a' && ch <= 'z') ch &= 0x5F;
  if (f.numeric && (ch < '0' || ch > '9')) {
    PlayNotes(f.sv, kRefusalTone);
    return;
  }
  const int old = f.cur;
  if (!f.insert) {
    f.at(old) = static_cast<char>(ch);
    if (old > f.len) f.len = old;
    Paint(f, old, old);
    f.cur = old + 1;
    PlaceCursor(f);
    if (f.len == f.maxlen && f.cur > f.len) Finish(f);
    return;
  }
  ++f.len;
  f.work.insert(static_cast<size_t>(old - 1), 1, static_cast<char>(ch));
  f.work.pop_back();
  Paint(f, old, f.len);
  f.cur = old + 1;
  PlaceCursor(f);
  if (f.len == f.maxlen) Finish(f);
}

void HandleKey(Field& f, const KeyString& key) {
  const auto first = static_cast<unsigned char>(key[0]);
  if (first == 0 && key.size() >= 2) {
    const int code = static_cast<unsigned char>(key[1]);
    for (const auto& binding : kExtendedKeys) {
      if (binding.scancode == code) {
        binding.action(f);
        return;
      }
    }
    return;
  }
  if (first < 32) {
    for (const auto& binding : kControlKeys) {
      if (binding.code == first) {
        binding.action(f);
        return;
      }
    }
    return;
  }
  TypeCharacter(f, first);
}

}  // namespace

void TEXTIN(Services& sv, std::string& text, int maxlen, int numeric, int upper, FieldExit& exit,
            int colour) {
  TEXTINWindow(sv, text, maxlen, maxlen, numeric, upper, exit, colour);
}

void TEXTINWindow(Services& sv, std::string& text, int maxlen, int window, int numeric, int upper,
                  FieldExit& exit, int colour) {
  if (window > maxlen || window < 1) window = maxlen;
  Field f(sv, text, maxlen, window, numeric, upper, exit, colour);
  if (!Open(f, text)) return;
  while (!f.done) {
    if (f.insert && f.cur > f.len) SetInsert(f, false);
    if (f.cur > f.maxlen) {
      Finish(f);
      break;
    }
    // Sleep until a key comes rather than polling tick by tick.
    WaitForKey(sv);
    const KeyString key = ReadKey(sv);
    if (key.empty()) continue;
    HandleKey(f, key);
    if (!f.done) PlaceCursor(f);
  }
}

}  // namespace quelp
