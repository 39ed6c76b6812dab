/*
 * Checks both directions between key names and key events: ParseKeys turns text such as
 * "ab<Enter>" into events, and KeyName turns an event back into its name. An event is a key string
 * with a Shift flag; extended keys get their string from ExtendedKey and a scan code. Several
 * tests parse a text and name the result again, so a change to one function usually needs its
 * counterpart in the other.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <set>

namespace quelp {
namespace {

// Uses EXPECT because gtest's ASSERT macros cannot stand in a function that returns a value. After
// a failure it still returns whatever was parsed, so callers check the size before they index.
std::vector<KeyEvent> Parsed(const std::string& text) {
  std::vector<KeyEvent> keys;
  std::string error;
  EXPECT_TRUE(ParseKeys(text, keys, &error)) << text << ": " << error;
  return keys;
}

TEST(KeyNames, EveryNamedKeyRoundTrips) {
  // Every one-byte code, every printable character with Shift (as the
  // keypad's digits come), and every extended code with and without Shift,
  // by the name KeyName gives it.
  std::vector<KeyEvent> all;
  for (int code = 0; code < 256; ++code) {
    all.push_back(KeyEvent{std::string(1, static_cast<char>(code)), false});
    if (code >= 32 && code < 127)
      all.push_back(KeyEvent{std::string(1, static_cast<char>(code)), true});
    all.push_back(KeyEvent{ExtendedKey(code), false});
    all.push_back(KeyEvent{ExtendedKey(code), true});
  }
  std::set<std::string> names;
  std::set<std::pair<KeyString, bool>> seen;
  size_t named = 0;
  for (const KeyEvent& key : all) {
    const std::string name = KeyName(key);
    // Two events can share a name: the Shift-Tab code gives "<S-Tab>" with and without the flag.
    // Each name is parsed only once, or the uniqueness check below would fail on the second event.
    if (!names.insert(name).second) continue;
    const std::vector<KeyEvent> keys = Parsed(name);
    ASSERT_EQ(keys.size(), 1u) << name;
    // Compares names and not events, since parsing may return the other event of such a pair:
    // "<S-Tab>" comes back with the flag set even if the event named here had none.
    EXPECT_EQ(KeyName(keys[0]), name) << name;
    EXPECT_TRUE(seen.insert({keys[0].key, keys[0].shift}).second) << name << " names a key twice";
    // Counts the bracketed names that are neither Shift variants nor numeric fallbacks.
    if (name.starts_with("<") && !name.starts_with("<S-") && !name.starts_with("<Char-") &&
        !name.starts_with("<Ext-"))
      ++named;
  }
  // Guards the table of names: if codes lost their names and fell back to <Char-n> or <Ext-n>, the
  // loop above would still pass, because those round-trip as well.
  EXPECT_GT(named, 150u);
}

TEST(KeyNames, KeysByName) {
  struct Case {
    const char* text;
    KeyString key;
    bool shift;
  };
  // Shift shows up in two ways: <S-Right> is the plain Right code with the flag, while <S-F1> and
  // <S-Tab> have codes of their own and set the flag too.
  const Case cases[] = {
      {"a", "a", false},
      {" ", " ", false},
      {"<lt>", "<", false},
      {">", ">", false},
      {"<gt>", ">", false},
      {"<S-gt>", ">", true},
      {"<S-lt>", "<", true},
      {"<BS>", std::string(1, ctrl::kBackspace), false},
      {"<Tab>", "\t", false},
      {"<Enter>", "\r", false},
      {"<Esc>", "\x1b", false},
      {"<C-y>", std::string(1, ctrl::kCtrlY), false},
      {"<C-n>", std::string(1, ctrl::kCtrlN), false},
      {"<C-p>", std::string(1, ctrl::kCtrlP), false},
      {"<C-t>", "\x14", false},
      {"<Up>", ExtendedKey(scan::kUp), false},
      {"<S-Right>", ExtendedKey(scan::kRight), true},
      {"<C-PgUp>", ExtendedKey(scan::kCtrlPgUp), false},
      {"<C-PgDn>", ExtendedKey(scan::kCtrlPgDn), false},
      {"<C-Home>", ExtendedKey(scan::kCtrlHome), false},
      {"<C-End>", ExtendedKey(scan::kCtrlEnd), false},
      {"<A-Up>", ExtendedKey(scan::kAltUp), false},
      {"<F1>", ExtendedKey(scan::kF1), false},
      {"<S-F1>", ExtendedKey(scan::kShiftF1), true},
      {"<C-F10>", ExtendedKey(103), false},
      {"<A-F12>", ExtendedKey(scan::kAltF12), false},
      {"<S-Tab>", ExtendedKey(scan::kShiftTab), true},
      {"<A-c>", ExtendedKey(scan::kAltC), false},
      {"<A-r>", ExtendedKey(scan::kAltR), false},
      {"<A-=>", ExtendedKey(131), false},
      {"<C-2>", ExtendedKey(scan::kCtrl2), false},
      {"<NoOp>", ExtendedKey(scan::kNoOp), false},
      {"<S-0>", "0", true},
      {"<S-.>", ".", true},
      {"<S-Enter>", "\r", true},
      {"<S-C-Left>", ExtendedKey(scan::kCtrlLeft), true},
      {"<Char-127>", "\x7f", false},
      {"<Ext-200>", ExtendedKey(200), false},
      {"\x84", "\x84", false},
  };
  for (const Case& c : cases) {
    const std::vector<KeyEvent> keys = Parsed(c.text);
    ASSERT_EQ(keys.size(), 1u) << c.text;
    EXPECT_EQ(keys[0].key, c.key) << c.text;
    EXPECT_EQ(keys[0].shift, c.shift) << c.text;
    // Two keys have a shorter name than the one parsed.
    const std::string shortest = c.text == std::string("<Char-127>") ? "<C-?>"
                                 : c.text == std::string("<gt>")     ? ">"
                                                                     : c.text;
    EXPECT_EQ(KeyName(keys[0]), shortest) << c.text;
  }
}

TEST(KeyNames, TextOfSeveralKeys) {
  const std::vector<KeyEvent> keys = Parsed("ab<Enter><S-Down>c<lt>");
  // A bracketed name counts as one key: a, b, Enter, Shift-Down, c and "<" make six.
  ASSERT_EQ(keys.size(), 6u);
  EXPECT_EQ(keys[2].key, kEnterKey);
  EXPECT_EQ(keys[3].key, ExtendedKey(scan::kDown));
  EXPECT_TRUE(keys[3].shift);
  // The S- prefix holds for its own key only and must not carry over to the "c" after it.
  EXPECT_FALSE(keys[4].shift);
  EXPECT_EQ(keys[5].key, "<");
  std::string names;
  for (const KeyEvent& k : keys) names += KeyName(k);
  // The names join up to the input again because each one in it is already the form KeyName
  // prefers.
  EXPECT_EQ(names, "ab<Enter><S-Down>c<lt>");
}

TEST(KeyNames, CodesThatTellShiftAreNamedWithoutTheFlag) {
  // A terminal reports Shift-Tab and Shift-F1 with the flag; a script may not.
  EXPECT_EQ(KeyName(ExtendedKey(scan::kShiftTab)), "<S-Tab>");
  EXPECT_EQ(KeyName(ExtendedKey(scan::kShiftF1)), "<S-F1>");
  EXPECT_EQ(KeyName(""), "");
}

TEST(KeyNames, MalformedTextIsRefused) {
  // Covers a bracket left open, an unknown and an empty name, a number one past the highest code
  // 255, a code that is no number, and a Shift prefix without a key.
  for (const char* text : {"<", "ab<Up", "<Nope>", "<>", "<Ext-256>", "<Char-x>", "<S->"}) {
    std::vector<KeyEvent> keys;
    std::string error;
    EXPECT_FALSE(ParseKeys(text, keys, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  std::vector<KeyEvent> keys;
  // The error text is optional. A failed parse leaves the keys it has read in the vector, here "a"
  // and "b".
  EXPECT_FALSE(ParseKeys("ab<Up", keys));
  EXPECT_EQ(keys.size(), 2u);  // the keys before the fault
}

TEST(KeyNames, AltScanCodes) {
  EXPECT_EQ(AltScanCode('c'), scan::kAltC);
  EXPECT_EQ(AltScanCode('C'), scan::kAltC);
  EXPECT_EQ(AltScanCode('1'), scan::kAlt1);
  // 0 stands for a character that has no Alt code; letters give the same code in either case.
  EXPECT_EQ(AltScanCode('~'), 0);
}

}  // namespace
}  // namespace quelp
