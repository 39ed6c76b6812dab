/*
 * Ties the ways a terminal names a key (escape sequence, number, final byte, terminfo name) to PC
 * keys and builds the key events for them. Most rows name a key by its KeyId, which MakeKey turns
 * into a scan code for the modifiers held. KeyDecoder loads the fixed sequences when it is built
 * and looks up numbers and final bytes while it parses. The tables are constant, so no order of
 * calls is needed.
 */
#include "platform/terminal/key_tables.h"

#include <array>

namespace quelp::term {

namespace {

// The PC keys by their scan codes alone, with Shift, with Ctrl and with Alt.
constexpr std::array<PcKey, kKeyCount> kPcKeys = {{
    {"Up", scan::kUp, scan::kUp, scan::kCtrlUp, scan::kAltUp},
    {"Down", scan::kDown, scan::kDown, scan::kCtrlDown, scan::kAltDown},
    {"Right", scan::kRight, scan::kRight, scan::kCtrlRight, scan::kAltRight},
    {"Left", scan::kLeft, scan::kLeft, scan::kCtrlLeft, scan::kAltLeft},
    {"Home", scan::kHome, scan::kHome, scan::kCtrlHome, scan::kAltHome},
    {"End", scan::kEnd, scan::kEnd, scan::kCtrlEnd, scan::kAltEnd},
    {"PgUp", scan::kPgUp, scan::kPgUp, scan::kCtrlPgUp, scan::kAltPgUp},
    {"PgDn", scan::kPgDn, scan::kPgDn, scan::kCtrlPgDn, scan::kAltPgDn},
    {"Ins", scan::kIns, scan::kIns, scan::kCtrlIns, scan::kAltIns},
    {"Del", scan::kDel, scan::kDel, scan::kCtrlDel, scan::kAltDel},
    {"Centre", scan::kCentre, scan::kCentre, scan::kCtrlCentre, 0},
    {"F1", scan::kF1, scan::kShiftF1, scan::kCtrlF1, scan::kAltF1},
    {"F2", scan::kF2, scan::kShiftF1 + 1, scan::kCtrlF1 + 1, scan::kAltF1 + 1},
    {"F3", scan::kF3, scan::kShiftF1 + 2, scan::kCtrlF1 + 2, scan::kAltF1 + 2},
    {"F4", scan::kF4, scan::kShiftF1 + 3, scan::kCtrlF1 + 3, scan::kAltF1 + 3},
    {"F5", scan::kF5, scan::kShiftF1 + 4, scan::kCtrlF1 + 4, scan::kAltF1 + 4},
    {"F6", scan::kF6, scan::kShiftF1 + 5, scan::kCtrlF1 + 5, scan::kAltF1 + 5},
    {"F7", scan::kF7, scan::kShiftF1 + 6, scan::kCtrlF1 + 6, scan::kAltF1 + 6},
    {"F8", scan::kF8, scan::kShiftF1 + 7, scan::kCtrlF1 + 7, scan::kAltF1 + 7},
    {"F9", scan::kF9, scan::kShiftF1 + 8, scan::kCtrlF1 + 8, scan::kAltF1 + 8},
    {"F10", scan::kF10, scan::kShiftF1 + 9, scan::kCtrlF1 + 9, scan::kAltF1 + 9},
    {"F11", scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11},
    {"F12", scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12},
}};

// One list serves both "ESC [" and "ESC O". Case matters: rxvt's lower-case endings carry
// modifiers of their own and stand in kFixedSequences.
constexpr FinalByteKey kFinalByteKeys[] = {
    {'A', kKeyUp},   {'B', kKeyDown}, {'C', kKeyRight},  {'D', kKeyLeft},
    {'H', kKeyHome}, {'F', kKeyEnd},  {'E', kKeyCentre}, {'G', kKeyCentre},
    {'P', kKeyF1},   {'Q', kKeyF2},   {'R', kKeyF3},     {'S', kKeyF4},
};

// The first number of "ESC [ n ~" and of rxvt's "$", "^" and "@" endings. Home and End have two
// numbers each (1 and 7, 4 and 8); a number not listed, such as 16, makes the decoder drop the
// sequence.
constexpr TildeKey kTildeKeys[] = {
    {1, kKeyHome}, {2, kKeyIns},  {3, kKeyDel},  {4, kKeyEnd},  {5, kKeyPgUp},
    {6, kKeyPgDn}, {7, kKeyHome}, {8, kKeyEnd},  {11, kKeyF1},  {12, kKeyF2},
    {13, kKeyF3},  {14, kKeyF4},  {15, kKeyF5},  {17, kKeyF6},  {18, kKeyF7},
    {19, kKeyF8},  {20, kKeyF9},  {21, kKeyF10}, {23, kKeyF11}, {24, kKeyF12},
};

// Sequences matched whole, before the general parser, which would drop them: it finds no key for
// "ESC O a", for example. A row with kKeyCount is a key outside kPcKeys and gives its scan code or
// else its character in the last two columns. The bytes must differ from row to row, since a later
// duplicate would replace the earlier one in the decoder's map.
constexpr FixedSequence kFixedSequences[] = {
    {"\x1b[[A", "Linux console", kKeyF1, 0, 0, 0},
    {"\x1b[[B", "Linux console", kKeyF2, 0, 0, 0},
    {"\x1b[[C", "Linux console", kKeyF3, 0, 0, 0},
    {"\x1b[[D", "Linux console", kKeyF4, 0, 0, 0},
    {"\x1b[[E", "Linux console", kKeyF5, 0, 0, 0},
    {"\x1b[a", "rxvt", kKeyUp, kModShift, 0, 0},
    {"\x1b[b", "rxvt", kKeyDown, kModShift, 0, 0},
    {"\x1b[c", "rxvt", kKeyRight, kModShift, 0, 0},
    {"\x1b[d", "rxvt", kKeyLeft, kModShift, 0, 0},
    {"\x1bOa", "rxvt", kKeyUp, kModCtrl, 0, 0},
    {"\x1bOb", "rxvt", kKeyDown, kModCtrl, 0, 0},
    {"\x1bOc", "rxvt", kKeyRight, kModCtrl, 0, 0},
    {"\x1bOd", "rxvt", kKeyLeft, kModCtrl, 0, 0},
    {"\x1b[Z", "ECMA-48 back tab", kKeyCount, kModShift, scan::kShiftTab, 0},
    {"\x1b\t", "Escape Tab", kKeyCount, kModShift, scan::kShiftTab, 0},
    {"\x1bOM", "keypad Enter", kKeyCount, 0, 0, ctrl::kEnter},
    {"\x1bOp", "keypad in application mode", kKeyIns, 0, 0, 0},
    {"\x1bOq", "keypad in application mode", kKeyEnd, 0, 0, 0},
    {"\x1bOr", "keypad in application mode", kKeyDown, 0, 0, 0},
    {"\x1bOs", "keypad in application mode", kKeyPgDn, 0, 0, 0},
    {"\x1bOt", "keypad in application mode", kKeyLeft, 0, 0, 0},
    {"\x1bOu", "keypad in application mode", kKeyCentre, 0, 0, 0},
    {"\x1bOv", "keypad in application mode", kKeyRight, 0, 0, 0},
    {"\x1bOw", "keypad in application mode", kKeyHome, 0, 0, 0},
    {"\x1bOx", "keypad in application mode", kKeyUp, 0, 0, 0},
    {"\x1bOy", "keypad in application mode", kKeyPgUp, 0, 0, 0},
    {"\x1bOn", "keypad in application mode", kKeyDel, 0, 0, 0},
    {"\x1bOj", "keypad in application mode", kKeyCount, 0, 0, '*'},
    {"\x1bOk", "keypad in application mode", kKeyCount, 0, 0, '+'},
    {"\x1bOm", "keypad in application mode", kKeyCount, 0, 0, '-'},
    {"\x1bOo", "keypad in application mode", kKeyCount, 0, 0, '/'},
};

// Same columns as above, without the source. The scroll keys kri and kind stand for Shift-Up and
// Shift-Down.
constexpr TerminfoKey kTerminfoKeys[] = {
    {"kcuu1", kKeyUp, 0, 0, 0},
    {"kcud1", kKeyDown, 0, 0, 0},
    {"kcuf1", kKeyRight, 0, 0, 0},
    {"kcub1", kKeyLeft, 0, 0, 0},
    {"khome", kKeyHome, 0, 0, 0},
    {"kend", kKeyEnd, 0, 0, 0},
    {"kpp", kKeyPgUp, 0, 0, 0},
    {"knp", kKeyPgDn, 0, 0, 0},
    {"kich1", kKeyIns, 0, 0, 0},
    {"kdch1", kKeyDel, 0, 0, 0},
    {"kb2", kKeyCentre, 0, 0, 0},
    {"kf1", kKeyF1, 0, 0, 0},
    {"kf2", kKeyF2, 0, 0, 0},
    {"kf3", kKeyF3, 0, 0, 0},
    {"kf4", kKeyF4, 0, 0, 0},
    {"kf5", kKeyF5, 0, 0, 0},
    {"kf6", kKeyF6, 0, 0, 0},
    {"kf7", kKeyF7, 0, 0, 0},
    {"kf8", kKeyF8, 0, 0, 0},
    {"kf9", kKeyF9, 0, 0, 0},
    {"kf10", kKeyF10, 0, 0, 0},
    {"kf11", kKeyF11, 0, 0, 0},
    {"kf12", kKeyF12, 0, 0, 0},
    {"kri", kKeyUp, kModShift, 0, 0},
    {"kind", kKeyDown, kModShift, 0, 0},
    {"kLFT", kKeyLeft, kModShift, 0, 0},
    {"kRIT", kKeyRight, kModShift, 0, 0},
    {"kHOM", kKeyHome, kModShift, 0, 0},
    {"kEND", kKeyEnd, kModShift, 0, 0},
    {"kPRV", kKeyPgUp, kModShift, 0, 0},
    {"kNXT", kKeyPgDn, kModShift, 0, 0},
    {"kIC", kKeyIns, kModShift, 0, 0},
    {"kDC", kKeyDel, kModShift, 0, 0},
    {"kcbt", kKeyCount, kModShift, scan::kShiftTab, 0},
    {"kent", kKeyCount, 0, 0, ctrl::kEnter},
};

// These pairs hold no modifiers, so the caller has to supply them.
constexpr std::pair<const char*, KeyId> kTerminfoModifiedNames[] = {
    {"kUP", kKeyUp},    {"kDN", kKeyDown}, {"kRIT", kKeyRight}, {"kLFT", kKeyLeft},
    {"kHOM", kKeyHome}, {"kEND", kKeyEnd}, {"kPRV", kKeyPgUp},  {"kNXT", kKeyPgDn},
    {"kIC", kKeyIns},   {"kDC", kKeyDel},
};

}  // namespace

// The rows must stay in KeyId order, because MakeKey uses the id as the index.
std::span<const PcKey> PcKeys() {
  return kPcKeys;
}
std::span<const FinalByteKey> FinalByteKeys() {
  return kFinalByteKeys;
}
std::span<const TildeKey> TildeKeys() {
  return kTildeKeys;
}
std::span<const FixedSequence> FixedSequences() {
  return kFixedSequences;
}
std::span<const TerminfoKey> TerminfoKeyNames() {
  return kTerminfoKeys;
}
std::span<const std::pair<const char*, KeyId>> TerminfoModifiedNames() {
  return kTerminfoModifiedNames;
}

// `id` must be below kKeyCount, as the index is not checked.
KeyEvent MakeKey(KeyId id, int modifiers) {
  const PcKey& k = kPcKeys[id];
  int code = k.plain;
  // One code can show only one modifier: Ctrl wins over Alt, and Alt over Shift. A 0 in the table
  // means no such code, so Alt with Centre falls through to the plain one.
  if ((modifiers & kModCtrl) && k.ctrl) {
    code = k.ctrl;
  } else if ((modifiers & (kModAlt | kModMeta)) && k.alt) {
    code = k.alt;
  } else if (modifiers & kModShift) {
    code = k.shift;
  }
  // Shift is reported even when another modifier chose the code: Ctrl-Shift-F2 gives kCtrlF1 + 1
  // with the flag set.
  return KeyEvent{ExtendedKey(code), (modifiers & kModShift) != 0};
}

// Finds the key by its plain code and builds it anew, as when "ESC ESC [ A" turns Up into Alt-Up.
// Characters and keys already shifted are left alone; rebuilding the latter would lose their
// Shift. A code that is not in the plain column stays as it is.
void AddModifiers(KeyEvent& key, int modifiers) {
  if (!modifiers || key.shift || key.key.size() != 2 || key.key[0] != '\0') return;
  // Without the cast, codes above 127 would be negative where char is signed and match no row.
  const int scan = static_cast<unsigned char>(key.key[1]);
  for (int id = 0; id < kKeyCount; ++id) {
    if (kPcKeys[id].plain == scan) {
      key = MakeKey(static_cast<KeyId>(id), modifiers);
      return;
    }
  }
}

// Other bits are ignored: 5 gives Shift and Ctrl, 2 gives nothing.
int ConsoleShiftModifiers(int shiftState) {
  int mods = 0;
  if (shiftState & 1) mods |= kModShift;
  if (shiftState & 4) mods |= kModCtrl;
  if (shiftState & 8) mods |= kModAlt;
  return mods;
}

// For kKeyCount a nonzero `scan` wins over `ch`, and Shift is the only modifier kept. Back tab
// thus becomes kShiftTab with the flag set, and the keypad's "ESC O j" a plain '*'.
KeyEvent TableKey(KeyId id, int modifiers, int scan, char ch) {
  if (id != kKeyCount) return MakeKey(id, modifiers);
  bool shift = (modifiers & kModShift) != 0;
  if (scan) return KeyEvent{ExtendedKey(scan), shift};
  return KeyEvent{std::string(1, ch), shift};
}

}  // namespace quelp::term
