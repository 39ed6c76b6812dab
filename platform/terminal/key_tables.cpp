#include "platform/terminal/key_tables.h"

#include <array>

namespace quelp::term {

namespace {

// Scan codes of the PC keyboard BIOS (enhanced keyboard).
constexpr std::array<PcKey, kKeyCount> kPcKeys = {{
    {"Up", 72, 72, 141, 152},    {"Down", 80, 80, 145, 160},  {"Right", 77, 77, 116, 157},
    {"Left", 75, 75, 115, 155},  {"Home", 71, 71, 119, 151},  {"End", 79, 79, 117, 159},
    {"PgUp", 73, 73, 132, 153},  {"PgDn", 81, 81, 118, 161},  {"Ins", 82, 82, 146, 162},
    {"Del", 83, 83, 147, 163},   {"Centre", 76, 76, 143, 0},  {"F1", 59, 84, 94, 104},
    {"F2", 60, 85, 95, 105},     {"F3", 61, 86, 96, 106},     {"F4", 62, 87, 97, 107},
    {"F5", 63, 88, 98, 108},     {"F6", 64, 89, 99, 109},     {"F7", 65, 90, 100, 110},
    {"F8", 66, 91, 101, 111},    {"F9", 67, 92, 102, 112},    {"F10", 68, 93, 103, 113},
    {"F11", 133, 135, 137, 139}, {"F12", 134, 136, 138, 140},
}};

constexpr FinalByteKey kFinalByteKeys[] = {
    {'A', kKeyUp},   {'B', kKeyDown}, {'C', kKeyRight},  {'D', kKeyLeft},
    {'H', kKeyHome}, {'F', kKeyEnd},  {'E', kKeyCentre}, {'G', kKeyCentre},
    {'P', kKeyF1},   {'Q', kKeyF2},   {'R', kKeyF3},     {'S', kKeyF4},
};

constexpr TildeKey kTildeKeys[] = {
    {1, kKeyHome}, {2, kKeyIns},  {3, kKeyDel},  {4, kKeyEnd},  {5, kKeyPgUp},
    {6, kKeyPgDn}, {7, kKeyHome}, {8, kKeyEnd},  {11, kKeyF1},  {12, kKeyF2},
    {13, kKeyF3},  {14, kKeyF4},  {15, kKeyF5},  {17, kKeyF6},  {18, kKeyF7},
    {19, kKeyF8},  {20, kKeyF9},  {21, kKeyF10}, {23, kKeyF11}, {24, kKeyF12},
};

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
    {"\x1b[Z", "ECMA-48 back tab", kKeyCount, kModShift, 15, 0},
    {"\x1b\t", "Escape Tab", kKeyCount, kModShift, 15, 0},
    {"\x1bOM", "keypad Enter", kKeyCount, 0, 0, '\r'},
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

// Alt with a key of the main block gives the scan code of that key.
constexpr AltKey kAltKeys[] = {
    {'q', 16},  {'w', 17},  {'e', 18},  {'r', 19},  {'t', 20},  {'y', 21},  {'u', 22},  {'i', 23},
    {'o', 24},  {'p', 25},  {'[', 26},  {']', 27},  {'a', 30},  {'s', 31},  {'d', 32},  {'f', 33},
    {'g', 34},  {'h', 35},  {'j', 36},  {'k', 37},  {'l', 38},  {';', 39},  {'\'', 40}, {'`', 41},
    {'\\', 43}, {'z', 44},  {'x', 45},  {'c', 46},  {'v', 47},  {'b', 48},  {'n', 49},  {'m', 50},
    {',', 51},  {'.', 52},  {'/', 53},  {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124},
    {'6', 125}, {'7', 126}, {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131},
};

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
    {"kcbt", kKeyCount, kModShift, 15, 0},
    {"kent", kKeyCount, 0, 0, '\r'},
};

constexpr std::pair<const char*, KeyId> kTerminfoModifiedNames[] = {
    {"kUP", kKeyUp},    {"kDN", kKeyDown}, {"kRIT", kKeyRight}, {"kLFT", kKeyLeft},
    {"kHOM", kKeyHome}, {"kEND", kKeyEnd}, {"kPRV", kKeyPgUp},  {"kNXT", kKeyPgDn},
    {"kIC", kKeyIns},   {"kDC", kKeyDel},
};

}  // namespace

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
std::span<const AltKey> AltKeys() {
  return kAltKeys;
}
std::span<const TerminfoKey> TerminfoKeyNames() {
  return kTerminfoKeys;
}
std::span<const std::pair<const char*, KeyId>> TerminfoModifiedNames() {
  return kTerminfoModifiedNames;
}

int AltScanCode(char ch) {
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  for (const AltKey& k : kAltKeys)
    if (k.ch == ch) return k.scan;
  return 0;
}

KeyEvent MakeKey(KeyId id, int modifiers) {
  const PcKey& k = kPcKeys[id];
  int code = k.plain;
  if ((modifiers & kModCtrl) && k.ctrl) {
    code = k.ctrl;
  } else if ((modifiers & (kModAlt | kModMeta)) && k.alt) {
    code = k.alt;
  } else if (modifiers & kModShift) {
    code = k.shift;
  }
  return KeyEvent{std::string{'\0', static_cast<char>(code)}, (modifiers & kModShift) != 0};
}

void AddModifiers(KeyEvent& key, int modifiers) {
  if (!modifiers || key.shift || key.key.size() != 2 || key.key[0] != '\0') return;
  const int scan = static_cast<unsigned char>(key.key[1]);
  for (int id = 0; id < kKeyCount; ++id) {
    if (kPcKeys[id].plain == scan) {
      key = MakeKey(static_cast<KeyId>(id), modifiers);
      return;
    }
  }
}

int ConsoleShiftModifiers(int shiftState) {
  int mods = 0;
  if (shiftState & 1) mods |= kModShift;
  if (shiftState & 4) mods |= kModCtrl;
  if (shiftState & 8) mods |= kModAlt;
  return mods;
}

KeyEvent TableKey(KeyId id, int modifiers, int scan, char ch) {
  if (id != kKeyCount) return MakeKey(id, modifiers);
  bool shift = (modifiers & kModShift) != 0;
  if (scan) return KeyEvent{std::string{'\0', static_cast<char>(scan)}, shift};
  return KeyEvent{std::string(1, ch), shift};
}

}  // namespace quelp::term
