#include "platform/terminal/terminal_caps.h"

#include <term.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quelp::term {
namespace {

// The plain expansion gives what tparm gives, for every parameterised
// capability the renderer formats, on every terminal the end-to-end tests
// use, over the rows, columns and counts of a screen (and the colours).
TEST(TerminalCaps, FormatGivesWhatTparmGives) {
  const char* terms[] = {"xterm-256color", "screen", "tmux-256color", "linux", "vt100", "vt220"};
  int plain = 0;
  for (const char* term : terms) {
    SCOPED_TRACE(term);
    TerminalCaps caps;
    if (!LoadTerminalCaps(term, STDOUT_FILENO, caps)) {
      ADD_FAILURE() << "no terminfo entry for " << term;
      continue;
    }
    // Each entry is let go before the next is loaded.
    struct Release {
      ~Release() { del_curterm(set_curterm(nullptr)); }
    } release;
    const std::vector<std::pair<const char*, const std::string*>> one = {
        {"hpa", &caps.hpa},     {"vpa", &caps.vpa},     {"cuf", &caps.cuf},
        {"cub", &caps.cub},     {"cuu", &caps.cuu},     {"cud", &caps.cud},
        {"setaf", &caps.setaf}, {"setab", &caps.setab}, {"Ss", &caps.ss}};
    for (const auto& [name, cap] : one) {
      if (cap->empty()) continue;
      std::string out;
      plain += ExpandPlain(*cap, 1, 0, out) ? 1 : 0;
      PlainTemplate parsed;
      const bool isPlain = parsed.parse(*cap);
      for (int n = 0; n < 256; ++n) {
        const char* want = tiparm(cap->c_str(), n);
        ASSERT_NE(want, nullptr) << name;
        EXPECT_EQ(Format(*cap, n), want) << name << " " << n;
        // The length is reckoned without making the expansion.
        if (isPlain) {
          EXPECT_EQ(parsed.length(n, 0), std::strlen(want)) << name << " " << n;
        }
      }
    }
    if (caps.cup.empty()) continue;
    PlainTemplate cup;
    const bool cupPlain = cup.parse(caps.cup);
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 132; ++col) {
        const std::string want = tiparm(caps.cup.c_str(), row, col);
        EXPECT_EQ(Format(caps.cup, row, col), want) << "cup " << row << " " << col;
        if (cupPlain) {
          EXPECT_EQ(cup.length(row, col), want.size()) << "cup " << row << " " << col;
        }
      }
  }
  // The motions of these terminals are plain: the fast path is the one taken.
  EXPECT_GT(plain, 20);
}

TEST(TerminalCaps, OnlyPlainCapabilitiesAreExpandedByHand) {
  struct Case {
    const char* capability;
    bool plain;
    const char* expanded;  // for (4, 9)
  };
  const Case cases[] = {
      {"\x1b[%i%p1%d;%p2%dH", true, "\x1b[5;10H"},
      {"\x1b[%p1%dC", true, "\x1b[4C"},
      {"100%%", true, "100%"},
      {"\x1b[%p2%d;%p1%dR", true, "\x1b[9;4R"},
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e38;5;%p1%d%;m", false, ""},
      {"\x1b=%p1%' '%+%c%p2%' '%+%c", false, ""},
      {"\x1b[%p1%2d", false, ""},
      {"\x1b[%", false, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(ExpandPlain(c.capability, 4, 9, out), c.plain) << c.capability;
    if (c.plain) {
      EXPECT_EQ(out, c.expanded) << c.capability;
    }
  }
}

}  // namespace
}  // namespace quelp::term
