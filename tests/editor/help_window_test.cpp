/*
 * Runs the help window against a scripted keyboard and an in-memory screen and checks what is left
 * in both. Keys go into the script before ShowHelp is called; when they run out while help waits
 * for another, the platform throws ScriptEnd, which leaves the window on the page for inspection.
 * A closing key makes ShowHelp return normally, so those tests compare the restored page and look
 * at the keys still queued.
 */
#include "editor/help_window.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/editor_internal.h"
#include "platform/keys.h"
#include "platform/testing/headless_platform.h"
#include "services/keyboard.h"
#include "support/screen_fixture.h"

namespace quelp {
namespace {

class HelpWindowTest : public ::testing::Test {
 protected:
  HelpWindowTest() : sv(platform), ed(sv) {
    // A screen whose every cell differs, so a restore is checked cell by cell.
    for (int row = 1; row <= kScreenRows; ++row)
      for (int col = 1; col <= kScreenCols; ++col) {
        Cell& cell = platform.page.at(row, col);
        cell.ch = static_cast<uint8_t>('A' + (row * 7 + col) % 26);
        // Attributes cycle through 0x17, 0x27 and 0x37 by column. None of them equals those
        // checked for the window (112, 240) or its shadow (8), so an unpainted cell cannot pass
        // for a painted one.
        cell.attr = static_cast<uint8_t>(0x17 + (col % 3) * 16);
      }
    platform.cursor = CursorState{7, 17, true, 6, 12};
  }

  // Runs the help window until the script is used up, leaving it open.
  void RunOpen() { EXPECT_THROW(ShowHelp(ed), ScriptEnd); }

  // Declaration order matters: the services are built on the platform, and the context on the
  // services.
  HeadlessPlatform platform;
  Services sv;
  EditorContext ed;
};

TEST_F(HelpWindowTest, TextIsEighteenRowsOfFiftySevenCharacters) {
  std::vector<char> help;
  GetHelpText(help);
  ASSERT_EQ(help.size(), static_cast<size_t>(kHelpRows * kHelpColumns));
  // Rows count from 1, so row 2 starts at index 57.
  auto row = [&](int r) { return std::string(&help[(r - 1) * kHelpColumns], kHelpColumns); };
  EXPECT_EQ(row(1).substr(0, 1), "\xC9");
  EXPECT_EQ(row(1).substr(25, 6), " Help ");
  EXPECT_EQ(row(9).back(), '\x12');
  EXPECT_EQ(row(18).back(), '\x12');
  EXPECT_EQ(row(10).substr(14, 29), "\xB5 Press Escape to exit help \xC6");
}

TEST_F(HelpWindowTest, FirstPageAndShadow) {
  RunOpen();
  EXPECT_TRUE(testing::ScreenMatchesFixture(platform, "help_page1"));
  EXPECT_FALSE(platform.cursor.visible);
  for (int row = 2; row <= 11; ++row)
    for (int col = 22; col <= 78; ++col) {
      // Text row 9, column 57 lands at screen row 10, column 78. Its attribute 240 is 112 with the
      // top bit, the blink bit, set.
      int want = row == 10 && col == 78 ? 240 : 112;
      EXPECT_EQ(platform.page.at(row, col).attr, want) << row << "," << col;
    }
  // The shadow darkens the cells but keeps their characters.
  for (int row = 3; row <= 12; ++row)
    for (int col = row == 12 ? 24 : 79; col <= 80; ++col) {
      // The shadow lies one row down and two columns right of the window: columns 79 and 80 beside
      // rows 3 to 11, and columns 24 to 80 in row 12.
      EXPECT_EQ(platform.page.at(row, col).attr, 8) << row << "," << col;
      EXPECT_EQ(platform.page.at(row, col).ch, 'A' + (row * 7 + col) % 26) << row << "," << col;
    }
  EXPECT_NE(platform.page.at(2, 79).attr, 8);
  EXPECT_NE(platform.page.at(12, 23).attr, 8);
}

TEST_F(HelpWindowTest, PageKeysSwitchPages) {
  struct Case {
    const char* keys;
    const char* fixture;
  };
  // With two pages, any of these four keys goes to the other one, so Up on page 1 gives page 2,
  // and so do three keys in a row.
  const Case cases[] = {
      {.keys = "<Down>", .fixture = "help_page2"},
      {.keys = "<Up>", .fixture = "help_page2"},
      {.keys = "<PgUp>", .fixture = "help_page2"},
      {.keys = "<PgDn>", .fixture = "help_page2"},
      {.keys = "<Down><Down>", .fixture = "help_page1"},
      {.keys = "<PgDn><Up><PgUp>", .fixture = "help_page2"},
  };
  for (const Case& c : cases) {
    HeadlessPlatform p;
    Services s(p);
    EditorContext e(s);
    p.page = platform.page;
    p.pushKeys(c.keys);
    EXPECT_THROW(ShowHelp(e), ScriptEnd);
    EXPECT_TRUE(testing::ScreenMatchesFixture(p, c.fixture)) << c.keys;
    EXPECT_EQ(p.page.at(10, 78).attr, 240);
    EXPECT_EQ(p.page.at(10, 78).ch, 0x12);
  }
}

TEST_F(HelpWindowTest, EscapeClosesAndRestoresTheScreen) {
  const Page before = platform.page;
  platform.pushKeys("<Down><Esc>");
  ShowHelp(ed);
  EXPECT_TRUE(platform.page.cells == before.cells);
  // Escape is taken from the queue, unlike the keys of the next test.
  EXPECT_TRUE(platform.scriptUsedUp());
}

TEST_F(HelpWindowTest, OtherKeysCloseAndStayWaiting) {
  const char* const keys[] = {"a", "<F1>", "<Left>", "<Enter>"};
  for (const char* key : keys) {
    HeadlessPlatform p;
    Services s(p);
    EditorContext e(s);
    p.page = platform.page;
    p.pushKeys(key);
    ShowHelp(e);
    EXPECT_TRUE(p.page.cells == platform.page.cells) << key;
    ASSERT_EQ(p.keysLeft(), 1u) << key;
    EXPECT_EQ(KeyName(ReadKey(s)), key);
  }
}

TEST_F(HelpWindowTest, WaitsForKeysWithoutTakingThem) {
  const uint32_t start = platform.ticks();
  // The key arrives 30 ticks from now, so ShowHelp has to wait with nothing queued.
  platform.pushKey("x", false, start + 30);
  ShowHelp(ed);
  EXPECT_EQ(platform.keysLeft(), 1u);
  // It slept in the platform's key wait, which shows the page first, until
  // the key came: a loop that only peeked would never let the clock run.
  EXPECT_GE(platform.ticks(), start + 30);
  EXPECT_GE(platform.presents, 1);
}

}  // namespace
}  // namespace quelp
