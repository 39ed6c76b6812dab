#include "platform/terminal/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/terminal/key_tables.h"
#include "platform/terminal/terminfo_keys.h"

namespace quelp::term {
namespace {

std::string Ext(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

std::string Show(const std::string& key) {
  if (key.size() == 2 && key[0] == '\0')
    return "ext " + std::to_string(static_cast<unsigned char>(key[1]));
  std::string out;
  for (unsigned char c : key) out += "chr " + std::to_string(c);
  return out.empty() ? "none" : out;
}

std::vector<KeyEvent> DecodeAll(KeyDecoder& d, const std::string& bytes) {
  d.feed(bytes, 1000);
  d.expire(1000000);
  std::vector<KeyEvent> keys(d.keys.begin(), d.keys.end());
  d.keys.clear();
  return keys;
}

struct Case {
  const char* source;
  std::string bytes;
  std::string key;
  bool shift;
};

// What one keystroke sends on the terminals people use, and the PC key it is.
const std::vector<Case> kCases = {
    {"any", "a", "a", false},
    {"any", "Z", "Z", false},
    {"any", "\r", "\r", false},
    {"any", "\n", "\r", false},
    {"any", "\r\n", "\r", false},
    {"xterm keypad Enter", "\x1bOM", "\r", false},
    {"xterm, vt220 Backspace", "\x7f", "\x08", false},
    {"Backspace as ^H", "\x08", "\x08", false},
    {"Tab", "\t", "\t", false},
    {"Ctrl-Y", "\x19", "\x19", false},
    {"Ctrl-2", std::string(1, '\0'), Ext(3), false},
    {"lone Escape", "\x1b", "\x1b", false},
    {"Escape twice", "\x1b\x1b", "\x1b", false},  // first of two keys
    {"rxvt Alt-Up", "\x1b\x1b[A", Ext(152), false},
    {"rxvt Alt-Left", "\x1b\x1bOD", Ext(155), false},
    {"Alt with xterm Shift-Right", "\x1b\x1b[1;2C", Ext(77), true},
    {"Alt with an unknown sequence", "\x1b\x1b[99~", "", false},
    {"xterm normal mode", "\x1b[A", Ext(72), false},
    {"xterm normal mode", "\x1b[B", Ext(80), false},
    {"xterm normal mode", "\x1b[C", Ext(77), false},
    {"xterm normal mode", "\x1b[D", Ext(75), false},
    {"xterm normal mode", "\x1b[H", Ext(71), false},
    {"xterm normal mode", "\x1b[F", Ext(79), false},
    {"xterm application mode", "\x1bOA", Ext(72), false},
    {"xterm application mode", "\x1bOH", Ext(71), false},
    {"xterm application mode", "\x1bOF", Ext(79), false},
    {"vt220", "\x1b[1~", Ext(71), false},
    {"vt220", "\x1b[2~", Ext(82), false},
    {"vt220", "\x1b[3~", Ext(83), false},
    {"vt220", "\x1b[4~", Ext(79), false},
    {"vt220", "\x1b[5~", Ext(73), false},
    {"vt220", "\x1b[6~", Ext(81), false},
    {"rxvt", "\x1b[7~", Ext(71), false},
    {"rxvt", "\x1b[8~", Ext(79), false},
    {"xterm", "\x1bOP", Ext(59), false},
    {"xterm", "\x1bOQ", Ext(60), false},
    {"xterm", "\x1bOR", Ext(61), false},
    {"xterm", "\x1bOS", Ext(62), false},
    {"vt220", "\x1b[11~", Ext(59), false},
    {"vt220", "\x1b[15~", Ext(63), false},
    {"vt220", "\x1b[17~", Ext(64), false},
    {"vt220", "\x1b[21~", Ext(68), false},
    {"vt220", "\x1b[23~", Ext(133), false},
    {"vt220", "\x1b[24~", Ext(134), false},
    {"Linux console", "\x1b[[A", Ext(59), false},
    {"Linux console", "\x1b[[E", Ext(63), false},
    {"Linux console centre", "\x1b[G", Ext(76), false},
    {"xterm Shift-Up", "\x1b[1;2A", Ext(72), true},
    {"xterm Shift-Down", "\x1b[1;2B", Ext(80), true},
    {"xterm Shift-Right", "\x1b[1;2C", Ext(77), true},
    {"xterm Shift-Left", "\x1b[1;2D", Ext(75), true},
    {"xterm Shift-Home", "\x1b[1;2H", Ext(71), true},
    {"xterm Shift-End", "\x1b[1;2F", Ext(79), true},
    {"xterm Ctrl-Left", "\x1b[1;5D", Ext(115), false},
    {"xterm Ctrl-Right", "\x1b[1;5C", Ext(116), false},
    {"xterm Ctrl-End", "\x1b[1;5F", Ext(117), false},
    {"xterm Ctrl-Home", "\x1b[1;5H", Ext(119), false},
    {"xterm Ctrl-Shift-Right", "\x1b[1;6C", Ext(116), true},
    {"xterm Alt-Up", "\x1b[1;3A", Ext(152), false},
    {"xterm Shift-PgDn", "\x1b[6;2~", Ext(81), true},
    {"xterm Ctrl-PgDn", "\x1b[6;5~", Ext(118), false},
    {"xterm Ctrl-PgUp", "\x1b[5;5~", Ext(132), false},
    {"xterm Shift-Ins", "\x1b[2;2~", Ext(82), true},
    {"xterm Shift-Del", "\x1b[3;2~", Ext(83), true},
    {"xterm Ctrl-Del", "\x1b[3;5~", Ext(147), false},
    {"xterm Shift-F1", "\x1b[1;2P", Ext(84), true},
    {"xterm Ctrl-F1", "\x1b[1;5P", Ext(94), false},
    {"xterm Alt-F4", "\x1b[1;3S", Ext(107), false},
    {"xterm Shift-F5", "\x1b[15;2~", Ext(88), true},
    {"xterm Ctrl-F10", "\x1b[21;5~", Ext(103), false},
    {"xterm Shift-Up in application form", "\x1bO1;2A", Ext(72), true},
    {"older xterm Shift-F1", "\x1bO2P", Ext(84), true},
    {"xterm Shift-Tab", "\x1b[Z", Ext(15), true},
    {"Escape Tab as Shift-Tab", "\x1b\t", Ext(15), true},
    {"rxvt Shift-Up", "\x1b[a", Ext(72), true},
    {"rxvt Shift-Down", "\x1b[b", Ext(80), true},
    {"rxvt Shift-Right", "\x1b[c", Ext(77), true},
    {"rxvt Shift-Left", "\x1b[d", Ext(75), true},
    {"rxvt Ctrl-Up", "\x1bOa", Ext(141), false},
    {"rxvt Ctrl-Right", "\x1bOc", Ext(116), false},
    {"rxvt Ctrl-Left", "\x1bOd", Ext(115), false},
    {"rxvt Shift-Home", "\x1b[7$", Ext(71), true},
    {"rxvt Shift-End", "\x1b[8$", Ext(79), true},
    {"rxvt Shift-Ins", "\x1b[2$", Ext(82), true},
    {"rxvt Ctrl-End", "\x1b[8^", Ext(117), false},
    {"rxvt Ctrl-Home", "\x1b[7^", Ext(119), false},
    {"rxvt Ctrl-PgDn", "\x1b[6^", Ext(118), false},
    {"rxvt Ctrl-PgUp", "\x1b[5^", Ext(132), false},
    {"rxvt Ctrl-Shift-Del", "\x1b[3@", Ext(147), true},
    {"Alt-C",
     "\x1b"
     "c",
     Ext(46), false},
    {"Alt-Shift-C",
     "\x1b"
     "C",
     Ext(46), false},
    {"Alt-R", "\x1br", Ext(19), false},
    {"Alt-Q", "\x1bq", Ext(16), false},
    {"Alt-P", "\x1bp", Ext(25), false},
    {"Alt-A",
     "\x1b"
     "a",
     Ext(30), false},
    {"Alt-L", "\x1bl", Ext(38), false},
    {"Alt-Z", "\x1bz", Ext(44), false},
    {"Alt-M", "\x1bm", Ext(50), false},
    {"Alt-1",
     "\x1b"
     "1",
     Ext(120), false},
    {"Alt-[ alone", "\x1b[", Ext(26), false},
    {"Alt-O alone", "\x1bO", Ext(24), false},
    {"UTF-8 e acute", "\xc3\xa9", "\x82", false},
    {"UTF-8 box corner", "\xe2\x95\x94", "\xc9", false},
    {"UTF-8 pound", "\xc2\xa3", "\x9c", false},
    {"UTF-8 with no CP437 code", "\xe2\x82\xac", "", false},
    {"emoji", "\xf0\x9f\x98\x80", "", false},
    {"stray continuation byte", "\x80", "", false},
    {"Escape then control byte", "\x1b\x01", "", false},
    {"Escape then Enter", "\x1b\r", "", false},
    {"SGR mouse report", "\x1b[<0;10;5M", "", false},
    {"focus in", "\x1b[I", "", false},
    {"bracketed paste start", "\x1b[200~", "", false},
    {"cursor position report", "\x1b[12;40R", "", false},
    {"unknown tilde key", "\x1b[99~", "", false},
};

TEST(KeyDecoder, DecodesWhatTerminalsSend) {
  for (const Case& c : kCases) {
    KeyDecoder d;
    auto keys = DecodeAll(d, c.bytes);
    SCOPED_TRACE(std::string(c.source) + ": " + Show(c.bytes));
    if (c.key.empty()) {
      EXPECT_TRUE(keys.empty()) << "decoded as " << Show(keys[0].key);
      continue;
    }
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(Show(keys[0].key), Show(c.key));
    EXPECT_EQ(keys[0].shift, c.shift);
  }
}

TEST(KeyDecoder, TwoEscapesAreTwoKeys) {
  KeyDecoder d;
  auto keys = DecodeAll(d, "\x1b\x1b");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key, "\x1b");
  EXPECT_EQ(keys[1].key, "\x1b");
}

// The Linux console sends the plain bytes for Shift, Ctrl and Alt with a
// cursor key; the console's shift state supplies the modifier.
TEST(KeyTables, ConsoleShiftStateMakesTheModifiedKey) {
  struct ShiftCase {
    std::string key;
    int state;
    std::string expect;
    bool shift;
  };
  const ShiftCase cases[] = {
      {Ext(72), 1, Ext(72), true},    // Shift-Up
      {Ext(75), 2, Ext(75), false},   // AltGr alone is no PC modifier
      {Ext(75), 4, Ext(115), false},  // Ctrl-Left
      {Ext(79), 5, Ext(117), true},   // Ctrl-Shift-End
      {Ext(81), 8, Ext(161), false},  // Alt-PgDn
      {Ext(59), 1, Ext(84), true},    // Shift-F1
      {Ext(72), 0, Ext(72), false},   // nothing held
      {"a", 1, "a", false},           // characters carry their own case
      {Ext(15), 1, Ext(15), false},   // Shift-Tab is not a plain key
  };
  for (const ShiftCase& c : cases) {
    KeyEvent ev{c.key, false};
    AddModifiers(ev, ConsoleShiftModifiers(c.state));
    EXPECT_EQ(Show(ev.key), Show(c.expect)) << Show(c.key) << " state " << c.state;
    EXPECT_EQ(ev.shift, c.shift) << Show(c.key) << " state " << c.state;
  }
}

TEST(KeyDecoder, DroppedSequencesLeaveTheFollowingKeys) {
  KeyDecoder d;
  auto keys = DecodeAll(d, "\x1b[<0;10;5Mx\x1b\x01y\x1b[1;2Az\xe2\x82\xac!");
  std::vector<std::string> got;
  for (auto& k : keys) got.push_back(Show(k.key));
  EXPECT_EQ(got, (std::vector<std::string>{"chr 120", "chr 121", "ext 72", "chr 122", "chr 33"}));
}

TEST(KeyDecoder, BurstOfKeysComesOutInOrder) {
  KeyDecoder d;
  auto keys = DecodeAll(d,
                        "ab\x1b[A\x1b[1;2B\x1b"
                        "c\r\x7f");
  std::vector<std::string> got;
  for (auto& k : keys) got.push_back(Show(k.key));
  EXPECT_EQ(got, (std::vector<std::string>{"chr 97", "chr 98", "ext 72", "ext 80", "ext 46",
                                           "chr 13", "chr 8"}));
}

TEST(KeyDecoder, LoneEscapeWaitsForTheEscapeDelay) {
  KeyDecoder d(50);
  d.feed("\x1b", 1000);
  EXPECT_TRUE(d.keys.empty());
  EXPECT_EQ(d.deadline(), 1050);
  d.expire(1049);
  EXPECT_TRUE(d.keys.empty());
  d.expire(1050);
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_EQ(d.keys[0].key, "\x1b");
  EXPECT_EQ(d.deadline(), -1);
}

TEST(KeyDecoder, EscapeAndLetterInOneBurstIsAlt) {
  KeyDecoder d(50);
  d.feed("\x1b", 1000);
  d.feed("c", 1010);  // before the delay is over
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_EQ(d.keys[0].key, Ext(46));

  KeyDecoder late(50);
  late.feed("\x1b", 1000);
  late.expire(1060);
  late.feed("c", 1060);
  ASSERT_EQ(late.keys.size(), 2u);
  EXPECT_EQ(late.keys[0].key, "\x1b");
  EXPECT_EQ(late.keys[1].key, "c");
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsJoined) {
  KeyDecoder d;
  d.feed("\x1b[1;", 1000);
  d.feed("5", 1001);
  EXPECT_TRUE(d.keys.empty());
  d.feed("D", 1002);
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_EQ(d.keys[0].key, Ext(115));

  d.keys.clear();
  d.feed("\xe2\x95", 2000);
  EXPECT_TRUE(d.keys.empty());
  d.feed("\x94", 2001);
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_EQ(d.keys[0].key, "\xc9");
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedAtTheDeadline) {
  KeyDecoder d;
  d.feed("\x1b[1;5", 1000);
  d.expire(2000);
  EXPECT_TRUE(d.keys.empty());
  EXPECT_EQ(d.deadline(), -1);
  d.feed("x", 2001);
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_EQ(d.keys[0].key, "x");
}

TEST(KeyDecoder, TerminalDefinitionComesFirst) {
  KeyDecoder d;
  // A terminal whose F1 is "ESC [ 1 1 ~" and whose Shift-Left is ESC [ 2 D.
  d.define("\x1b[2D", KeyEvent{Ext(75), true});
  auto keys = DecodeAll(d, "\x1b[2D");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key, Ext(75));
  EXPECT_TRUE(keys[0].shift);
  // Sequences that do not start with Escape are keys already.
  d.define("\x7f", KeyEvent{Ext(83), false});
  keys = DecodeAll(d, "\x7f");
  EXPECT_EQ(keys[0].key, "\x08");
}

// However the bytes are split between reads (as long as the escape delay
// does not run out between them), the keys come out the same, and
// nothing is left held back once the delay is over. (LF is left out: CR LF
// in one read is one Enter, in two reads two.)
TEST(KeyDecoder, SplittingTheInputDoesNotChangeTheKeys) {
  static const std::string kAlphabet[] = {
      "\x1b", "[",    "O",    "1",    "2",    "5",    ";",
      "~",    "$",    "^",    "A",    "D",    "P",    "Z",
      "a",    "c",    "x",    "\t",   "\r",   "\x7f", std::string(1, '\0'),
      "\x01", "\xc3", "\xa9", "\xe2", "\x95", "\x94", "\xf0",
      "\x80", " ",    "<",    "M"};
  std::mt19937 random(20261220);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    int length = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) {
      bytes += kAlphabet[random() % std::size(kAlphabet)];
    }
    KeyDecoder whole;
    auto expected = DecodeAll(whole, bytes);

    KeyDecoder split;
    int64_t now = 1000;
    for (size_t pos = 0; pos < bytes.size();) {
      size_t n = 1 + random() % 4;
      split.feed(std::string_view(bytes).substr(pos, n), now++);
      pos += n;
    }
    split.expire(now + 1000);
    EXPECT_EQ(split.deadline(), -1);
    std::vector<std::string> a, b;
    for (auto& k : expected) a.push_back(Show(k.key) + (k.shift ? "S" : ""));
    for (auto& k : split.keys) b.push_back(Show(k.key) + (k.shift ? "S" : ""));
    ASSERT_EQ(a, b) << "bytes " << Show(bytes);
  }
}

TEST(KeyDecoder, EscapeDelayFromEnvironment) {
  EXPECT_EQ(EscapeDelayFromEnvironment(nullptr), 50);
  EXPECT_EQ(EscapeDelayFromEnvironment(""), 50);
  EXPECT_EQ(EscapeDelayFromEnvironment("25"), 25);
  EXPECT_EQ(EscapeDelayFromEnvironment("0"), 0);
  EXPECT_EQ(EscapeDelayFromEnvironment("abc"), 50);
  EXPECT_EQ(EscapeDelayFromEnvironment("-3"), 50);
}

TEST(KeyTables, HaveNoDuplicatesOrClashes) {
  std::set<char> finals;
  for (const auto& f : FinalByteKeys()) EXPECT_TRUE(finals.insert(f.final).second) << f.final;
  std::set<int> tildes;
  for (const auto& t : TildeKeys()) EXPECT_TRUE(tildes.insert(t.number).second) << t.number;

  std::set<std::string> fixed;
  for (const auto& s : FixedSequences()) {
    EXPECT_TRUE(fixed.insert(s.bytes).second) << Show(s.bytes);
    for (const auto& other : FixedSequences()) {
      std::string a = s.bytes, b = other.bytes;
      if (a != b) {
        EXPECT_FALSE(b.starts_with(a)) << Show(a) << " is a prefix of " << Show(b);
      }
    }
  }

  // Every scan code means one key: the cursor keys share their plain code
  // with their Shift form, nothing else is shared.
  std::set<int> codes;
  for (const auto& k : PcKeys()) {
    for (int code : {k.plain, k.ctrl, k.alt}) {
      if (code) {
        EXPECT_TRUE(codes.insert(code).second) << k.name << " code " << code;
      }
    }
    if (k.shift != k.plain) {
      EXPECT_TRUE(codes.insert(k.shift).second) << k.name;
    }
  }
  std::set<char> altChars;
  for (const auto& a : AltKeys()) {
    EXPECT_TRUE(altChars.insert(a.ch).second) << a.ch;
    EXPECT_TRUE(codes.insert(a.scan).second) << "Alt-" << a.ch << " code " << a.scan;
  }
  for (int code : {3, 15}) EXPECT_TRUE(codes.insert(code).second) << code;
}

TEST(KeyTables, AltLettersHaveThePcScanCodes) {
  const std::string rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  const int firsts[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r)
    for (size_t i = 0; i < rows[r].size(); ++i)
      EXPECT_EQ(AltScanCode(rows[r][i]), firsts[r] + static_cast<int>(i)) << rows[r][i];
}

// Sequences that mean one key on most terminals and another on these: the
// terminal's own definition has to win.
bool TerminalSpecific(const std::string& term, const std::string& bytes) {
  static const std::set<std::pair<std::string, std::string>> kSpecific = {
      {"rxvt", "\x1bOA"},  {"rxvt", "\x1bOB"},  {"rxvt", "\x1bOC"},  {"rxvt", "\x1bOD"},
      {"vt100", "\x1bOl"}, {"vt100", "\x1bOr"}, {"vt100", "\x1bOt"}, {"vt100", "\x1bOu"},
      {"vt100", "\x1bOv"}, {"vt100", "\x1bOw"}, {"vt100", "\x1bOx"}, {"vt100", "\x1bOy"},
  };
  return kSpecific.count({term, bytes}) != 0;
}

// The terminal's own definitions and the built-in parser agree on every
// key these terminals define (so under tmux or screen, where the inner
// TERM does not describe the outer terminal, the keys still work), and
// where a terminal means something else by a sequence, its definition wins.
TEST(KeyDecoder, BuiltInParserAgreesWithTerminfo) {
  for (const char* termName : {"xterm-256color", "xterm", "screen-256color", "tmux-256color",
                               "linux", "rxvt-unicode", "rxvt", "vt100"}) {
    int err = 0;
    if (setupterm(const_cast<char*>(termName), -1, &err) != OK) {
      ADD_FAILURE() << "no terminfo entry for " << termName;
      continue;
    }
    auto sequences = TerminfoKeySequences();
    del_curterm(cur_term);
    EXPECT_GT(sequences.size(), 10u) << termName;
    for (const auto& [bytes, key] : sequences) {
      if (bytes.size() < 2 || bytes[0] != '\x1b') continue;
      SCOPED_TRACE(std::string(termName) + ": " + Show(bytes));
      KeyDecoder seeded;
      for (const auto& [b, k] : sequences) seeded.define(b, k);
      auto keys = DecodeAll(seeded, bytes);
      ASSERT_EQ(keys.size(), 1u);
      EXPECT_EQ(keys[0].key, key.key);
      EXPECT_EQ(keys[0].shift, key.shift);

      if (TerminalSpecific(termName, bytes)) continue;
      KeyDecoder builtIn;
      keys = DecodeAll(builtIn, bytes);
      if (keys.size() != 1) {
        ADD_FAILURE() << keys.size() << " keys";
        continue;
      }
      EXPECT_EQ(Show(keys[0].key), Show(key.key));
      EXPECT_EQ(keys[0].shift, key.shift);
    }
  }
}

}  // namespace
}  // namespace quelp::term
