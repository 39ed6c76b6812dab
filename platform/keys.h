// The key vocabulary: the PC scan codes of the extended keys and the
// control characters by name, and the names of keys as text (`<S-Right>`,
// `<C-PgUp>`, `a`) printed from keys and parsed into keys.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace quelp {

// One character, or code 0 followed by the scan code; empty: no key.
using KeyString = std::string;

// Scan codes of the PC keyboard BIOS (enhanced keyboard) for the keys whose
// character code is 0.
namespace scan {
inline constexpr int kNoOp = 1;  // not a key: the editor's "key consumed"
inline constexpr int kCtrl2 = 3, kShiftTab = 15;
inline constexpr int kAltQ = 16, kAltW = 17, kAltE = 18, kAltR = 19, kAltT = 20, kAltY = 21,
                     kAltU = 22, kAltI = 23, kAltO = 24, kAltP = 25, kAltA = 30, kAltS = 31,
                     kAltD = 32, kAltF = 33, kAltG = 34, kAltH = 35, kAltJ = 36, kAltK = 37,
                     kAltL = 38, kAltZ = 44, kAltX = 45, kAltC = 46, kAltV = 47, kAltB = 48,
                     kAltN = 49, kAltM = 50;
inline constexpr int kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66,
                     kF9 = 67, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr int kShiftF1 = 84, kShiftF11 = 135, kShiftF12 = 136;  // F2..F10 follow F1
inline constexpr int kCtrlF1 = 94, kCtrlF11 = 137, kCtrlF12 = 138;
inline constexpr int kAltF1 = 104, kAltF11 = 139, kAltF12 = 140;
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kCentre = 76, kRight = 77,
                     kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr int kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118,
                     kCtrlHome = 119, kCtrlPgUp = 132, kCtrlUp = 141, kCtrlCentre = 143,
                     kCtrlDown = 145, kCtrlIns = 146, kCtrlDel = 147;
inline constexpr int kAltHome = 151, kAltUp = 152, kAltPgUp = 153, kAltLeft = 155, kAltRight = 157,
                     kAltEnd = 159, kAltDown = 160, kAltPgDn = 161, kAltIns = 162, kAltDel = 163;
inline constexpr int kAlt1 = 120;  // Alt-1..9, 0, -, = run from here to 131
}  // namespace scan

// Control characters the program gives a meaning to.
namespace ctrl {
inline constexpr char kBackspace = 8, kTab = 9, kEnter = 13, kCtrlN = 14, kCtrlP = 16, kCtrlY = 25,
                      kEscape = 27;
}  // namespace ctrl

inline KeyString ExtendedKey(int scancode) {
  return KeyString{'\0', static_cast<char>(scancode)};
}
inline const KeyString kEscapeKey(1, ctrl::kEscape);
inline const KeyString kEnterKey(1, ctrl::kEnter);
inline const KeyString kUpKey = ExtendedKey(scan::kUp);

// True when `key` is the extended key of this scan code.
inline bool IsExtended(const KeyString& key, int scancode) {
  return key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == scancode;
}

// A cursor or function key of the PC keyboard and the scan code it gives
// alone and with Shift, Ctrl or Alt held (0: the PC has no code for that
// combination). For the cursor keys Shift gives the plain code; the Shift
// flag tells them apart.
struct PcKey {
  const char* name;
  int plain;
  int shift;
  int ctrl;
  int alt;
};

// Up, Down, Right, Left, Home, End, PgUp, PgDn, Ins, Del, Centre, F1 to F12,
// in that order.
std::span<const PcKey> PcKeys();
// The scan code of Alt with this character (either case), or 0.
int AltScanCode(char ch);

// A key's name: a printable character stands for itself; other keys are
// named in angle brackets, Shift, Ctrl and Alt as "S-", "C-" and "A-":
// `<Enter>`, `<BS>`, `<C-y>`, `<S-Right>`, `<C-PgUp>`, `<A-c>`, `<S-F1>`,
// `<lt>` for "<" itself. A key held with Shift where the code alone does
// not tell it (a cursor key, a character) is written with "S-": `<S-0>`.
// A code with no name is `<Char-N>` or `<Ext-N>` (decimal).
std::string KeyName(const KeyEvent& key);
std::string KeyName(const KeyString& key, bool shift = false);

// Parses text of such names into keys (every character outside angle
// brackets is one key); Shift-marked names carry the Shift flag. False, with
// `error` saying why, when a name in brackets is unknown or not closed;
// `keys` then holds the keys before it.
bool ParseKeys(std::string_view text, std::vector<KeyEvent>& keys, std::string* error = nullptr);

}  // namespace quelp
