/*
 * Turns keys into text names and text back into keys, through one table that is built on first use
 * and searched in both directions. Printing looks a key up together with its Shift flag and falls
 * back to a numeric name when the table has none. Parsing cuts the text at angle brackets and
 * tries each name in the same table first, then as a numeric form, then with its Shift prefix
 * taken off. A row added to either scan code array therefore becomes known to printing and parsing
 * alike.
 */
#include "platform/keys.h"

#include <map>
#include <utility>

namespace quelp {

namespace {

// Alt with a key of the main block: the character (lower case) and the
// scan code the PC gives for it.
struct AltKey {
  char ch;
  int scan;
};

// Alt with a key of the main block gives the scan code of that key.
constexpr AltKey kAltKeys[] = {
    {'q', scan::kAltQ},
    {'w', scan::kAltW},
    {'e', scan::kAltE},
    {'r', scan::kAltR},
    {'t', scan::kAltT},
    {'y', scan::kAltY},
    {'u', scan::kAltU},
    {'i', scan::kAltI},
    {'o', scan::kAltO},
    {'p', scan::kAltP},
    {'[', 26},
    {']', 27},
    {'a', scan::kAltA},
    {'s', scan::kAltS},
    {'d', scan::kAltD},
    {'f', scan::kAltF},
    {'g', scan::kAltG},
    {'h', scan::kAltH},
    {'j', scan::kAltJ},
    {'k', scan::kAltK},
    {'l', scan::kAltL},
    {';', 39},
    {'\'', 40},
    {'`', 41},
    {'\\', 43},
    {'z', scan::kAltZ},
    {'x', scan::kAltX},
    {'c', scan::kAltC},
    {'v', scan::kAltV},
    {'b', scan::kAltB},
    {'n', scan::kAltN},
    {'m', scan::kAltM},
    {',', 51},
    {'.', 52},
    {'/', 53},
    {'1', scan::kAlt1},
    {'2', scan::kAlt1 + 1},
    {'3', scan::kAlt1 + 2},
    {'4', scan::kAlt1 + 3},
    {'5', scan::kAlt1 + 4},
    {'6', scan::kAlt1 + 5},
    {'7', scan::kAlt1 + 6},
    {'8', scan::kAlt1 + 7},
    {'9', scan::kAlt1 + 8},
    {'0', scan::kAlt1 + 9},
    {'-', scan::kAlt1 + 10},
    {'=', scan::kAlt1 + 11},
};

// F2 to F10 count on from F1 in each column, so Ctrl with F3 is 94 + 2 = 96; F11 and F12 lie
// outside those runs and have constants of their own. The 0 for Centre keeps an Alt name from
// being made for it.
constexpr PcKey kPcKeyCodes[] = {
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
};

// The Shift flag is part of the key of byKey because a cursor key gives the same code with and
// without Shift: 72 is Up with false and S-Up with true.
struct NameTable {
  std::map<std::string, KeyEvent> byName;
  std::map<std::pair<KeyString, bool>, std::string> byKey;

  // emplace leaves an existing entry alone, so the first name added for a key, and the first key
  // added for a name, would win over a later one.
  void add(const std::string& name, const KeyString& key, bool shift = false) {
    byName.emplace(name, KeyEvent{key, shift});
    byKey.emplace(std::make_pair(key, shift), name);
  }
};

const NameTable& Names() {
  static const NameTable table = [] {
    NameTable t;
    t.add("BS", std::string(1, ctrl::kBackspace));
    t.add("Tab", std::string(1, ctrl::kTab));
    t.add("Enter", std::string(1, ctrl::kEnter));
    t.add("Esc", std::string(1, ctrl::kEscape));
    t.add("C-@", std::string(1, '\0'));
    for (int code = 1; code < 32; ++code) {
      // These four were added above under their own names, so the parser does not know C-h, C-i,
      // C-m or C-[.
      if (code == ctrl::kBackspace || code == ctrl::kTab || code == ctrl::kEnter ||
          code == ctrl::kEscape)
        continue;
      // Code 25 gives 'a' + 24 = 'y'. Codes past 26 count from '@' instead: 28 gives 64 + 28 = 92,
      // the backslash.
      const char letter = static_cast<char>(code <= 26 ? 'a' + code - 1 : '@' + code);
      t.add(std::string("C-") + letter, std::string(1, static_cast<char>(code)));
    }
    t.add("C-?", std::string(1, '\x7f'));
    t.add("lt", "<");
    t.add("gt", ">");  // for Shift with it: <S-gt>
    t.add("NoOp", ExtendedKey(scan::kNoOp));
    t.add("C-2", ExtendedKey(scan::kCtrl2));
    t.add("S-Tab", ExtendedKey(scan::kShiftTab), true);
    for (const PcKey& k : kPcKeyCodes) {
      const std::string name = k.name;
      t.add(name, ExtendedKey(k.plain));
      t.add("S-" + name, ExtendedKey(k.shift), true);
      t.add("C-" + name, ExtendedKey(k.ctrl));
      // A zero code must not enter the table, or extended code 0 would be named A-Centre.
      if (k.alt) t.add("A-" + name, ExtendedKey(k.alt));
    }
    for (const AltKey& a : kAltKeys) t.add(std::string("A-") + a.ch, ExtendedKey(a.scan));
    return t;
  }();
  return table;
}

// True for a character that can stand for itself in the text. `<` cannot, since it opens a name.
// The cast lets bytes from 128 up pass where char is signed.
bool Printable(const KeyString& key) {
  return key.size() == 1 && key[0] != '<' &&
         (static_cast<unsigned char>(key[0]) >= 32 && key[0] != '\x7f');
}

// The name without brackets, or "" when the key has none in the table.
std::string InnerName(const KeyString& key, bool shift) {
  const NameTable& t = Names();
  if (auto it = t.byKey.find({key, shift}); it != t.byKey.end()) return it->second;
  if (shift) {
    // `>` would end the name it is in.
    if (Printable(key)) return key == ">" ? "S-gt" : "S-" + key;
    // For example, Ctrl-Up with the flag set becomes S-C-Up. The prefix cannot double, because the
    // first lookup has already ruled out a name stored with Shift.
    const std::string plain = InnerName(key, false);
    return plain.empty() ? "" : "S-" + plain;
  }
  // A code that tells Shift by itself (Shift-Tab, Shift-F1), taken without the flag.
  if (auto it = t.byKey.find({key, true}); it != t.byKey.end()) return it->second;
  return "";
}

// Takes one to three decimal digits with a value up to 255. The length limit keeps the sum at 999
// or less, so it cannot overflow. `out` may have been changed even when the result is false.
bool ParseNumber(std::string_view text, int& out) {
  if (text.empty() || text.size() > 3) return false;
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return out <= 255;
}

bool ParseName(std::string_view name, KeyEvent& out) {
  const NameTable& t = Names();
  // The table goes before the S- rule because some Shift names have codes of their own: S-F1 must
  // give 84, not the 59 of F1 with the flag set.
  if (auto it = t.byName.find(std::string(name)); it != t.byName.end()) {
    out = it->second;
    return true;
  }
  int n = 0;
  if (name.starts_with("Char-") && ParseNumber(name.substr(5), n)) {
    out = KeyEvent{std::string(1, static_cast<char>(n)), false};
    return true;
  }
  if (name.starts_with("Ext-") && ParseNumber(name.substr(4), n)) {
    out = KeyEvent{ExtendedKey(n), false};
    return true;
  }
  if (name.starts_with("S-") && name.size() > 2) {
    // A single character after S- is taken as it is, so S-0 is the character 0 with the flag.
    if (name.size() == 3) {
      out = KeyEvent{std::string(1, name[2]), true};
      return true;
    }
    if (!ParseName(name.substr(2), out)) return false;
    out.shift = true;
    return true;
  }
  return false;
}

}  // namespace

std::span<const PcKey> PcKeys() {
  return kPcKeyCodes;
}

int AltScanCode(char ch) {
  // Only letters are folded: 'Q' finds 'q' and gives 16, while '{' does not find '[' and gives 0.
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  for (const AltKey& k : kAltKeys)
    if (k.ch == ch) return k.scan;
  return 0;
}

std::string KeyName(const KeyString& key, bool shift) {
  if (key.empty()) return "";
  if (!shift && Printable(key)) return key;
  std::string inner = InnerName(key, shift);
  if (inner.empty()) {
    if (key.size() == 1) {
      inner = "Char-" + std::to_string(static_cast<unsigned char>(key[0]));
    } else if (key.size() == 2 && key[0] == '\0') {
      // Extended code 2, for one, is in no table row and prints as `<Ext-2>`.
      inner = "Ext-" + std::to_string(static_cast<unsigned char>(key[1]));
    } else {
      // Anything longer is not one key, so its characters are named one after another: two
      // carriage returns give `<Enter><Enter>`.
      std::string all;
      for (char c : key) all += KeyName(std::string(1, c));
      return all;
    }
    if (shift) inner = "S-" + inner;
  }
  return "<" + inner + ">";
}

std::string KeyName(const KeyEvent& key) {
  return KeyName(key.key, key.shift);
}

// Keys are appended, so what the caller already had in `keys` stays in front. A `>` outside
// brackets is an ordinary character.
bool ParseKeys(std::string_view text, std::vector<KeyEvent>& keys, std::string* error) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] != '<') {
      keys.push_back(KeyEvent{std::string(1, text[pos]), false});
      ++pos;
      continue;
    }
    const size_t close = text.find('>', pos + 1);
    if (close == std::string_view::npos) {
      if (error) *error = "no '>' closes the name at " + std::to_string(pos);
      return false;
    }
    // Empty brackets give an empty name, which ParseName refuses.
    const std::string_view name = text.substr(pos + 1, close - pos - 1);
    KeyEvent key;
    if (!ParseName(name, key)) {
      if (error) *error = "unknown key name <" + std::string(name) + ">";
      return false;
    }
    keys.push_back(key);
    pos = close + 1;
  }
  return true;
}

}  // namespace quelp
