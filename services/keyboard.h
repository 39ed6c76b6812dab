// Keyboard, cursor, timer, sound and equipment services.
#pragma once

#include <string>
#include <vector>

#include "services/services.h"

namespace quelp {

// One character, or code 0 followed by the scan code; empty: no key.
using KeyString = std::string;

// PC scan codes of the extended keys the program uses.
namespace scan {
inline constexpr int kShiftTab = 15, kAltR = 19, kAltC = 46, kF1 = 59;
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79;
inline constexpr int kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr int kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118;
inline constexpr int kCtrlHome = 119, kCtrlPgUp = 132, kCtrl2 = 3;
}  // namespace scan

inline KeyString ExtendedKey(int scancode) {
  return KeyString{'\0', static_cast<char>(scancode)};
}
inline const KeyString kEscapeKey = "\x1b";
inline const KeyString kEnterKey = "\r";
inline const KeyString kUpKey = ExtendedKey(scan::kUp);

// Never waits longer than one clock tick; "" when no key is waiting.
KeyString ReadKey(Services& sv);
// 0 none, 1..255 the character code, minus the scan code of an extended key.
int PeekKey(Services& sv);
int ShiftDown(Services& sv);
// Blocks until a key is waiting (the key is left in the queue).
void WaitForKey(Services& sv);
// True when a key is waiting, a key of code 0 too.
bool KeyWaiting(Services& sv);
// Blocks until a key is waiting or `ticks` clock ticks have passed since
// the call (the key is left in the queue).
void WaitForKeyOrTicks(Services& sv, uint32_t ticks);

void SetCursorPos(Services& sv, int row, int col);
void SetCursorCol(Services& sv, int col);
void SetCursorRow(Services& sv, int row);
int CursorRow(Services& sv);
int CursorCol(Services& sv);
void ShowCursor(Services& sv, int on);
void SetCursorShape(Services& sv, int first, int last);

uint32_t TickCount(Services& sv);
void WaitTicks(Services& sv, int n);

void GetEquipment(Services& sv, int& floppies, int& printers, int& commports);
// In place of the BIOS byte at 0040:0063h: true when the display
// controller is the colour one (selects cursor shapes of 8 scan lines).
bool ColourController(Services& sv);

void Beep(Services& sv);
// Plays a music string such as "L16O3EC".
void PlayNotes(Services& sv, const std::string& music);
// The notes of a music string.
std::vector<Note> ParseMusic(const std::string& music);

}  // namespace quelp
