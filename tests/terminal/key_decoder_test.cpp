/*
 * Checks how the bytes a terminal sends become PC keys, with the times handed in by the tests
 * instead of read from a clock. feed() takes bytes and their time of arrival and appends finished
 * keys to the decoder's public queue; expire() settles what is still held back once deadline() is
 * reached. Small helpers build expected keys from key names, run bytes through both steps and
 * print keys readably. The tests go from whole sequences in a table, through timing, split reads
 * and sequences added with define(), to the consistency of the lookup tables and the agreement of
 * the built-in parser with terminfo.
 */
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

// The key of one key name (platform/keys.h), without its Shift flag: the
// decoder's Shift flag is checked on its own.
std::string Key(const char* name) {
  // kCases calls this while it is being initialised, before any test runs. A name has to give
  // exactly one key; one that gives none yields an empty string, so keys[0] is not read from an
  // empty vector.
  std::vector<KeyEvent> keys;
  EXPECT_TRUE(ParseKeys(name, keys)) << name;
  EXPECT_EQ(keys.size(), 1u) << name;
  return keys.empty() ? std::string() : keys[0].key;
}

// Makes keys and raw bytes printable for comparisons and failure messages. Two bytes of which the
// first is NUL are an extended key, shown by its code: Up is "ext 72". Anything else is listed
// byte by byte with nothing between, so ESC [ A gives "chr 27chr 91chr 65". The bytes go through
// unsigned char so that those from 0x80 up print as 128 to 255, not as negative numbers.
std::string Show(const std::string& key) {
  if (key.size() == 2 && key[0] == '\0')
    return "ext " + std::to_string(static_cast<unsigned char>(key[1]));
  std::string out;
  for (unsigned char c : key) out += "chr " + std::to_string(c);
  return out.empty() ? "none" : out;
}

// Feeds the bytes in one read and then moves the time far past the escape delay, so an Escape or
// sequence still held back is settled before the keys are taken. The queue is copied and cleared,
// so a test can call this again on the same decoder and get only the new keys.
std::vector<KeyEvent> DecodeAll(KeyDecoder& d, const std::string& bytes) {
  d.feed(bytes, 1000);
  d.expire(1000000);
  std::vector<KeyEvent> keys(d.keys.begin(), d.keys.end());
  d.keys.clear();
  return keys;
}

// One row of the table below. `source` only labels failures; an empty `key` means that the bytes
// must give no key at all, and `shift` is then not looked at. `bytes` is a std::string because the
// NUL of Ctrl-2 would end a C string.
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
    {"Ctrl-2", std::string(1, '\0'), Key("<C-2>"), false},
    {"lone Escape", "\x1b", "\x1b", false},
    {"Escape twice", "\x1b\x1b", "\x1b", false},  // first of two keys
    {"rxvt Alt-Up", "\x1b\x1b[A", Key("<A-Up>"), false},
    {"rxvt Alt-Left", "\x1b\x1bOD", Key("<A-Left>"), false},
    {"Alt with xterm Shift-Right", "\x1b\x1b[1;2C", Key("<Right>"), true},
    {"Alt with an unknown sequence", "\x1b\x1b[99~", "", false},
    {"xterm normal mode", "\x1b[A", Key("<Up>"), false},
    {"xterm normal mode", "\x1b[B", Key("<Down>"), false},
    {"xterm normal mode", "\x1b[C", Key("<Right>"), false},
    {"xterm normal mode", "\x1b[D", Key("<Left>"), false},
    {"xterm normal mode", "\x1b[H", Key("<Home>"), false},
    {"xterm normal mode", "\x1b[F", Key("<End>"), false},
    {"xterm application mode", "\x1bOA", Key("<Up>"), false},
    {"xterm application mode", "\x1bOH", Key("<Home>"), false},
    {"xterm application mode", "\x1bOF", Key("<End>"), false},
    {"vt220", "\x1b[1~", Key("<Home>"), false},
    {"vt220", "\x1b[2~", Key("<Ins>"), false},
    {"vt220", "\x1b[3~", Key("<Del>"), false},
    {"vt220", "\x1b[4~", Key("<End>"), false},
    {"vt220", "\x1b[5~", Key("<PgUp>"), false},
    {"vt220", "\x1b[6~", Key("<PgDn>"), false},
    {"rxvt", "\x1b[7~", Key("<Home>"), false},
    {"rxvt", "\x1b[8~", Key("<End>"), false},
    {"xterm", "\x1bOP", Key("<F1>"), false},
    {"xterm", "\x1bOQ", Key("<F2>"), false},
    {"xterm", "\x1bOR", Key("<F3>"), false},
    {"xterm", "\x1bOS", Key("<F4>"), false},
    {"vt220", "\x1b[11~", Key("<F1>"), false},
    {"vt220", "\x1b[15~", Key("<F5>"), false},
    {"vt220", "\x1b[17~", Key("<F6>"), false},
    {"vt220", "\x1b[21~", Key("<F10>"), false},
    {"vt220", "\x1b[23~", Key("<F11>"), false},
    {"vt220", "\x1b[24~", Key("<F12>"), false},
    {"Linux console", "\x1b[[A", Key("<F1>"), false},
    {"Linux console", "\x1b[[E", Key("<F5>"), false},
    {"Linux console centre", "\x1b[G", Key("<Centre>"), false},
    {"xterm Shift-Up", "\x1b[1;2A", Key("<Up>"), true},
    {"xterm Shift-Down", "\x1b[1;2B", Key("<Down>"), true},
    {"xterm Shift-Right", "\x1b[1;2C", Key("<Right>"), true},
    {"xterm Shift-Left", "\x1b[1;2D", Key("<Left>"), true},
    {"xterm Shift-Home", "\x1b[1;2H", Key("<Home>"), true},
    {"xterm Shift-End", "\x1b[1;2F", Key("<End>"), true},
    {"xterm Ctrl-Left", "\x1b[1;5D", Key("<C-Left>"), false},
    {"xterm Ctrl-Right", "\x1b[1;5C", Key("<C-Right>"), false},
    {"xterm Ctrl-End", "\x1b[1;5F", Key("<C-End>"), false},
    {"xterm Ctrl-Home", "\x1b[1;5H", Key("<C-Home>"), false},
    {"xterm Ctrl-Shift-Right", "\x1b[1;6C", Key("<C-Right>"), true},
    {"xterm Alt-Up", "\x1b[1;3A", Key("<A-Up>"), false},
    {"xterm Shift-PgDn", "\x1b[6;2~", Key("<PgDn>"), true},
    {"xterm Ctrl-PgDn", "\x1b[6;5~", Key("<C-PgDn>"), false},
    {"xterm Ctrl-PgUp", "\x1b[5;5~", Key("<C-PgUp>"), false},
    {"xterm Shift-Ins", "\x1b[2;2~", Key("<Ins>"), true},
    {"xterm Shift-Del", "\x1b[3;2~", Key("<Del>"), true},
    {"xterm Ctrl-Del", "\x1b[3;5~", Key("<C-Del>"), false},
    {"xterm Shift-F1", "\x1b[1;2P", Key("<S-F1>"), true},
    {"xterm Ctrl-F1", "\x1b[1;5P", Key("<C-F1>"), false},
    {"xterm Alt-F4", "\x1b[1;3S", Key("<A-F4>"), false},
    {"xterm Shift-F5", "\x1b[15;2~", Key("<S-F5>"), true},
    {"xterm Ctrl-F10", "\x1b[21;5~", Key("<C-F10>"), false},
    {"xterm Shift-Up in application form", "\x1bO1;2A", Key("<Up>"), true},
    {"older xterm Shift-F1", "\x1bO2P", Key("<S-F1>"), true},
    {"xterm Shift-Tab", "\x1b[Z", Key("<S-Tab>"), true},
    {"Escape Tab as Shift-Tab", "\x1b\t", Key("<S-Tab>"), true},
    {"rxvt Shift-Up", "\x1b[a", Key("<Up>"), true},
    {"rxvt Shift-Down", "\x1b[b", Key("<Down>"), true},
    {"rxvt Shift-Right", "\x1b[c", Key("<Right>"), true},
    {"rxvt Shift-Left", "\x1b[d", Key("<Left>"), true},
    {"rxvt Ctrl-Up", "\x1bOa", Key("<C-Up>"), false},
    {"rxvt Ctrl-Right", "\x1bOc", Key("<C-Right>"), false},
    {"rxvt Ctrl-Left", "\x1bOd", Key("<C-Left>"), false},
    {"rxvt Shift-Home", "\x1b[7$", Key("<Home>"), true},
    {"rxvt Shift-End", "\x1b[8$", Key("<End>"), true},
    {"rxvt Shift-Ins", "\x1b[2$", Key("<Ins>"), true},
    {"rxvt Ctrl-End", "\x1b[8^", Key("<C-End>"), false},
    {"rxvt Ctrl-Home", "\x1b[7^", Key("<C-Home>"), false},
    {"rxvt Ctrl-PgDn", "\x1b[6^", Key("<C-PgDn>"), false},
    {"rxvt Ctrl-PgUp", "\x1b[5^", Key("<C-PgUp>"), false},
    {"rxvt Ctrl-Shift-Del", "\x1b[3@", Key("<C-Del>"), true},
    {"Alt-C",
     "\x1b"
     "c",
     Key("<A-c>"), false},
    {"Alt-Shift-C",
     "\x1b"
     "C",
     Key("<A-c>"), false},
    {"Alt-R", "\x1br", Key("<A-r>"), false},
    {"Alt-Q", "\x1bq", Key("<A-q>"), false},
    {"Alt-P", "\x1bp", Key("<A-p>"), false},
    {"Alt-A",
     "\x1b"
     "a",
     Key("<A-a>"), false},
    {"Alt-L", "\x1bl", Key("<A-l>"), false},
    {"Alt-Z", "\x1bz", Key("<A-z>"), false},
    {"Alt-M", "\x1bm", Key("<A-m>"), false},
    {"Alt-1",
     "\x1b"
     "1",
     Key("<A-1>"), false},
    {"Alt-[ alone", "\x1b[", Key("<A-[>"), false},
    {"Alt-O alone", "\x1bO", Key("<A-o>"), false},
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

// Each row gets a decoder of its own with no definitions added, so this covers the built-in parser
// alone and no held-back bytes pass from one row to the next.
TEST(KeyDecoder, DecodesWhatTerminalsSend) {
  for (const Case& c : kCases) {
    KeyDecoder d;
    auto keys = DecodeAll(d, c.bytes);
    SCOPED_TRACE(std::string(c.source) + ": " + Show(c.bytes));
    if (c.key.empty()) {
      // The message reads keys[0] only when the check fails, which is when there is a key to read.
      EXPECT_TRUE(keys.empty()) << "decoded as " << Show(keys[0].key);
      continue;
    }
    // Only the first key is compared. "Escape twice" relies on that, since it gives two; the next
    // test counts them.
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(Show(keys[0].key), Show(c.key));
    EXPECT_EQ(keys[0].shift, c.shift);
  }
}

// Two Escapes with nothing after them are not Alt with Escape: once the delay is over both come
// out. Followed by a sequence, as in ESC ESC [ A, the first one means Alt instead.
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
  // `state` is a set of bits: 1 Shift, 2 AltGr, 4 Ctrl, 8 Alt, so 5 is Ctrl with Shift. Cursor
  // keys keep their code under Shift and only set the flag, while F1 changes to another key as
  // well.
  struct ShiftCase {
    std::string key;
    int state;
    std::string expect;
    bool shift;
  };
  const ShiftCase cases[] = {
      {Key("<Up>"), 1, Key("<Up>"), true},         // Shift-Up
      {Key("<Left>"), 2, Key("<Left>"), false},    // AltGr alone is no PC modifier
      {Key("<Left>"), 4, Key("<C-Left>"), false},  // Ctrl-Left
      {Key("<End>"), 5, Key("<C-End>"), true},     // Ctrl-Shift-End
      {Key("<PgDn>"), 8, Key("<A-PgDn>"), false},  // Alt-PgDn
      {Key("<F1>"), 1, Key("<S-F1>"), true},       // Shift-F1
      {Key("<Up>"), 0, Key("<Up>"), false},        // nothing held
      {"a", 1, "a", false},                        // characters carry their own case
      {Key("<S-Tab>"), 1, Key("<S-Tab>"), false},  // Shift-Tab is not a plain key
  };
  for (const ShiftCase& c : cases) {
    // The event starts unshifted and AddModifiers changes it in place, so a key it leaves alone,
    // such as "a" or Shift-Tab, must still have the flag false afterwards.
    KeyEvent ev{c.key, false};
    AddModifiers(ev, ConsoleShiftModifiers(c.state));
    EXPECT_EQ(Show(ev.key), Show(c.expect)) << Show(c.key) << " state " << c.state;
    EXPECT_EQ(ev.shift, c.shift) << Show(c.key) << " state " << c.state;
  }
}

// A dropped sequence must take exactly its own bytes. Here the mouse report goes and x (120)
// stays, Escape with the control byte goes and y (121) stays, Shift-Up gives 72 and z 122, and the
// character with no CP437 code goes without taking the "!" (33) after it.
TEST(KeyDecoder, DroppedSequencesLeaveTheFollowingKeys) {
  KeyDecoder d;
  auto keys = DecodeAll(d, "\x1b[<0;10;5Mx\x1b\x01y\x1b[1;2Az\xe2\x82\xac!");
  std::vector<std::string> got;
  for (auto& k : keys) got.push_back(Show(k.key));
  EXPECT_EQ(got, (std::vector<std::string>{"chr 120", "chr 121", "ext 72", "chr 122", "chr 33"}));
}

TEST(KeyDecoder, BurstOfKeysComesOutInOrder) {
  KeyDecoder d;
  // The literal is broken after \x1b because a hex escape runs on over any hex digit that follows,
  // and "c" is one. The last three keys are Alt-C (ext 46), Enter (13) and Backspace (8, from
  // 0x7f).
  auto keys = DecodeAll(d,
                        "ab\x1b[A\x1b[1;2B\x1b"
                        "c\r\x7f");
  std::vector<std::string> got;
  for (auto& k : keys) got.push_back(Show(k.key));
  EXPECT_EQ(got, (std::vector<std::string>{"chr 97", "chr 98", "ext 72", "ext 80", "ext 46",
                                           "chr 13", "chr 8"}));
}

// The deadline is the time of arrival plus the delay, 1000 + 50 = 1050, and it is inclusive: at
// 1049 the Escape is still held back, at 1050 it is a key. With nothing held back deadline() is
// -1.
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

// The letter completes the Alt key at once, with no call to expire(), since no longer sequence can
// follow from ESC c.
TEST(KeyDecoder, EscapeAndLetterInOneBurstIsAlt) {
  KeyDecoder d(50);
  d.feed("\x1b", 1000);
  d.feed("c", 1010);  // before the delay is over
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_EQ(d.keys[0].key, Key("<A-c>"));

  // Once expire() has given out the Escape it can no longer become Alt, so the same letter is a
  // key of its own. Both are in the queue because feed() and expire() append to it.
  KeyDecoder late(50);
  late.feed("\x1b", 1000);
  late.expire(1060);
  late.feed("c", 1060);
  ASSERT_EQ(late.keys.size(), 2u);
  EXPECT_EQ(late.keys[0].key, "\x1b");
  EXPECT_EQ(late.keys[1].key, "c");
}

// The parameter and the final byte arrive in separate reads, and no key may come out before the
// final byte. The 5 makes it Ctrl, the D makes it Left.
TEST(KeyDecoder, SequenceSplitAcrossReadsIsJoined) {
  KeyDecoder d;
  d.feed("\x1b[1;", 1000);
  d.feed("5", 1001);
  EXPECT_TRUE(d.keys.empty());
  d.feed("D", 1002);
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_EQ(d.keys[0].key, Key("<C-Left>"));

  // feed() does not empty the queue, so it is cleared before the next count. The same holding back
  // applies to a UTF-8 character: two of its three bytes give nothing, the third gives the CP437
  // code 0xC9.
  d.keys.clear();
  d.feed("\xe2\x95", 2000);
  EXPECT_TRUE(d.keys.empty());
  d.feed("\x94", 2001);
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_EQ(d.keys[0].key, "\xc9");
}

// A sequence cut off in its parameters disappears as a whole, unlike a lone Escape or ESC [, which
// become keys at the deadline. Its bytes must neither turn into typed characters nor swallow the x
// that comes later.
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
  d.define("\x1b[2D", KeyEvent{Key("<Left>"), true});
  // Without the definition the 2 would not be read this way: the built-in form of Shift-Left is
  // ESC [ 1 ; 2 D.
  auto keys = DecodeAll(d, "\x1b[2D");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key, Key("<Left>"));
  EXPECT_TRUE(keys[0].shift);
  // Sequences that do not start with Escape are keys already.
  d.define("\x7f", KeyEvent{Key("<Del>"), false});
  keys = DecodeAll(d, "\x7f");
  // Backspace comes out and not the Del just defined, so a definition that does not begin with
  // Escape leaves the decoding as it was.
  EXPECT_EQ(keys[0].key, "\x08");
}

// The longest definition the bytes start with wins, also when a longer
// one sorts between it and the bytes; bytes that a longer definition goes
// on from are held back until it comes or the escape delay runs out.
TEST(KeyDecoder, LongestDefinitionTheBytesStartWith) {
  KeyDecoder d;
  d.define("\x1b[9", KeyEvent{Key("<F9>"), false});
  d.define("\x1b[9;3Q", KeyEvent{Key("<F10>"), true});
  // The longer definition fails at the 5, so the match falls back to ESC [ 9 for F9 and the
  // remaining ";5Q" comes out as three characters. In sorted order ESC [ 9 ; 3 Q lies between ESC
  // [ 9 and these bytes, so looking only at the nearest smaller entry would miss F9.
  auto keys = DecodeAll(d, "\x1b[9;5Q");
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].key, Key("<F9>"));
  EXPECT_EQ(keys[1].key + keys[2].key + keys[3].key, ";5Q");
  // These bytes already begin with the definition of F9, yet no key may come out while the longer
  // one is still possible; the Q then makes it F10.
  d.feed("\x1b[9;3", 1000);
  EXPECT_TRUE(d.keys.empty());
  d.feed("Q", 1001);
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_EQ(d.keys[0].key, Key("<F10>"));
  EXPECT_TRUE(d.keys[0].shift);
  d.keys.clear();
  // The delay running out settles on the shorter definition. The bytes are a complete key here, so
  // they are not dropped like an unfinished sequence.
  d.feed("\x1b[9", 2000);
  EXPECT_TRUE(d.keys.empty());
  d.expire(3000);
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_EQ(d.keys[0].key, Key("<F9>"));
}

// However the bytes are split between reads (as long as the escape delay
// does not run out between them), the keys come out the same, and
// nothing is left held back once the delay is over. (LF is left out: CR LF
// in one read is one Enter, in two reads two.)
TEST(KeyDecoder, SplittingTheInputDoesNotChangeTheKeys) {
  // Pieces of escape sequences and UTF-8 characters, mixed with bytes that break them off, so
  // random strings often hold half-finished or damaged input. Each entry is one byte; the NUL
  // needs the counted constructor, as a literal would give an empty string.
  static const std::string kAlphabet[] = {
      "\x1b", "[",    "O",    "1",    "2",    "5",    ";",
      "~",    "$",    "^",    "A",    "D",    "P",    "Z",
      "a",    "c",    "x",    "\t",   "\r",   "\x7f", std::string(1, '\0'),
      "\x01", "\xc3", "\xa9", "\xe2", "\x95", "\x94", "\xf0",
      "\x80", " ",    "<",    "M"};
  // The fixed seed gives the same strings and splits in each run, so a failure can be repeated.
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
    // Time moves by one for each read, and with at most 24 bytes there are at most 24 reads, so
    // the pieces stay close together. expire() is called only after the last of them.
    int64_t now = 1000;
    for (size_t pos = 0; pos < bytes.size();) {
      // Reads of one to four bytes; at the end substr() cuts the piece to what is left, and `pos`
      // may then pass the end, which stops the loop.
      size_t n = 1 + random() % 4;
      split.feed(std::string_view(bytes).substr(pos, n), now++);
      pos += n;
    }
    split.expire(now + 1000);
    EXPECT_EQ(split.deadline(), -1);
    std::vector<std::string> a, b;
    // The Shift flag is added to the text because a shifted cursor key has the same code as the
    // plain one: Up is "ext 72" and Shift-Up "ext 72S".
    for (auto& k : expected) a.push_back(Show(k.key) + (k.shift ? "S" : ""));
    for (auto& k : split.keys) b.push_back(Show(k.key) + (k.shift ? "S" : ""));
    ASSERT_EQ(a, b) << "bytes " << Show(bytes);
  }
}

// An unset, empty, non-numeric or negative value gives the default of 50. "0" is a valid delay, so
// it has to be told apart from text that is no number.
TEST(KeyDecoder, EscapeDelayFromEnvironment) {
  EXPECT_EQ(EscapeDelayFromEnvironment(nullptr), 50);
  EXPECT_EQ(EscapeDelayFromEnvironment(""), 50);
  EXPECT_EQ(EscapeDelayFromEnvironment("25"), 25);
  EXPECT_EQ(EscapeDelayFromEnvironment("0"), 0);
  EXPECT_EQ(EscapeDelayFromEnvironment("abc"), 50);
  EXPECT_EQ(EscapeDelayFromEnvironment("-3"), 50);
}

// insert().second is false when the value was there before, so each insertion checks for a
// duplicate. `codes` is shared by the checks from the PC keys to the end, so a clash between a key
// and an Alt character is found too.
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
        // If one fixed sequence began another, the shorter could not be recognised without waiting
        // for more bytes. Both loops run over the whole table, so each pair is tried in both
        // directions; equal sequences are left to the insertion above.
        EXPECT_FALSE(b.starts_with(a)) << Show(a) << " is a prefix of " << Show(b);
      }
    }
  }

  // The table of PC keys is indexed by the decoder's key ids.
  ASSERT_EQ(PcKeys().size(), static_cast<size_t>(kKeyCount));
  // The right size does not show that the rows are in the right order, so a few ids are checked
  // against the codes they must lead to.
  EXPECT_EQ(PcKeys()[kKeyUp].plain, scan::kUp);
  EXPECT_EQ(PcKeys()[kKeyCentre].plain, scan::kCentre);
  EXPECT_EQ(PcKeys()[kKeyF12].plain, scan::kF12);

  // Every scan code means one key: the cursor keys share their plain code
  // with their Shift form, nothing else is shared.
  std::set<int> codes;
  for (const auto& k : PcKeys()) {
    for (int code : {k.plain, k.ctrl, k.alt}) {
      // Code 0 stands for no key with that modifier and may occur in several rows, so it is not
      // counted as shared.
      if (code) {
        EXPECT_TRUE(codes.insert(code).second) << k.name << " code " << code;
      }
    }
    // A Shift code equal to the plain one is already in the set and would fail here; one that
    // differs must be new.
    if (k.shift != k.plain) {
      EXPECT_TRUE(codes.insert(k.shift).second) << k.name;
    }
  }
  // Alt with a character: AltScanCode takes either case of a letter.
  for (char ch = ' '; ch < '\x7f'; ++ch) {
    const int scan = AltScanCode(ch);
    // Capitals are skipped because they give the code of the small letter, which would be inserted
    // twice. A scan code of 0 means that Alt with this character has no code.
    if (scan && !(ch >= 'A' && ch <= 'Z')) {
      EXPECT_TRUE(codes.insert(scan).second) << "Alt-" << ch << " code " << scan;
    }
  }
  // Neither a row of the key table nor an Alt character may use these two codes.
  for (int code : {3, 15}) EXPECT_TRUE(codes.insert(code).second) << code;
}

TEST(KeyTables, AltLettersHaveThePcScanCodes) {
  // The codes follow the keyboard rows from left to right, each row starting at the number with
  // the same index in `firsts`. C is third in its row: 44 + 2 = 46.
  const std::string rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  const int firsts[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r)
    for (size_t i = 0; i < rows[r].size(); ++i)
      EXPECT_EQ(AltScanCode(rows[r][i]), firsts[r] + static_cast<int>(i)) << rows[r][i];
}

// Sequences that mean one key on most terminals and another on these: the
// terminal's own definition has to win.
bool TerminalSpecific(const std::string& term, const std::string& bytes) {
  // The name is compared as a whole, so "rxvt" does not cover "rxvt-unicode". ESC O A, for one, is
  // plain Up to the built-in parser.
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
    // With `err` passed, setupterm() returns for an unknown terminal; with a null pointer it would
    // end the test program. The failure is recorded and the other terminals are still tried.
    if (setupterm(const_cast<char*>(termName), -1, &err) != OK) {
      ADD_FAILURE() << "no terminfo entry for " << termName;
      continue;
    }
    // The sequences come from the current terminal entry, so they have to be collected before
    // del_curterm() frees it. Freeing it in each round keeps the entries from piling up.
    auto sequences = TerminfoKeySequences();
    del_curterm(cur_term);
    EXPECT_GT(sequences.size(), 10u) << termName;
    for (const auto& [bytes, key] : sequences) {
      // Single bytes and sequences without a leading Escape are keys already and do not go through
      // the definitions.
      if (bytes.size() < 2 || bytes[0] != '\x1b') continue;
      SCOPED_TRACE(std::string(termName) + ": " + Show(bytes));
      KeyDecoder seeded;
      // All definitions of the terminal are loaded, not just the one under test, so a sequence
      // that is also the start of a longer one is tested under real conditions; expire() in
      // DecodeAll then settles it.
      for (const auto& [b, k] : sequences) seeded.define(b, k);
      auto keys = DecodeAll(seeded, bytes);
      ASSERT_EQ(keys.size(), 1u);
      EXPECT_EQ(keys[0].key, key.key);
      EXPECT_EQ(keys[0].shift, key.shift);

      // For these the terminal's definition has just been checked, and the built-in parser is
      // allowed to read them as another key.
      if (TerminalSpecific(termName, bytes)) continue;
      KeyDecoder builtIn;
      keys = DecodeAll(builtIn, bytes);
      // A wrong count is recorded and the loop goes on, so one run lists the disagreements of the
      // other sequences too; an ASSERT would end the test here. It also keeps keys[0] from being
      // read when there is none.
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
