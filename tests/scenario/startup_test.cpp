// Start-up: the banner and its pause, the main screen on colour and
// monochrome displays, and the main menu's keys.
#include <gtest/gtest.h>

#include "support/scenario.h"
#include "support/screen_fixture.h"

namespace quelp::testing {
namespace {

bool ScreenIsClear(const HeadlessPlatform& platform) {
  for (const Cell& cell : platform.page.cells)
    if (cell.ch != ' ' || cell.attr != 7) return false;
  return true;
}

TEST(StartupTest, BannerStandsAloneOnRow23) {
  Scenario s;
  s.platform.idleLimitTicks = 10;  // stop inside the two-second pause
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(ScreenMatchesFixture(s.platform, "startup_banner"));
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(s.attr(23, c), 7);
}

TEST(StartupTest, BannerPausesTwoSecondsWithoutAKey) {
  // 37 ticks of the 18.2 Hz clock: still the banner after 36, the main
  // screen once they have passed.
  Scenario during;
  during.platform.idleLimitTicks = 36;
  EXPECT_FALSE(during.run());
  EXPECT_TRUE(ScreenMatchesFixture(during.platform, "startup_banner"));

  Scenario after;
  after.platform.idleLimitTicks = 37;
  EXPECT_FALSE(after.run());
  EXPECT_TRUE(ScreenMatchesFixture(after.platform, "startup_main_screen"));
}

TEST(StartupTest, KeyDuringBannerEndsThePauseAndReachesTheMainMenu) {
  Scenario s;
  const uint32_t start = s.platform.ticks();
  s.platform.pushKey(kEscapeKey, false, start + 10);
  EXPECT_TRUE(s.run());  // Escape at the main menu ends the program
  EXPECT_EQ(s.platform.ticks(), start + 10);
  EXPECT_EQ(s.status, 0);
  EXPECT_TRUE(ScreenIsClear(s.platform));
}

TEST(StartupTest, MainScreenOnAColourDisplay) {
  Scenario s;
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(ScreenMatchesFixture(s.platform, "startup_main_screen"));
  EXPECT_EQ(s.attr(1, 1), 4);  // message box: red
  EXPECT_EQ(s.attr(5, 52), 4);
  EXPECT_EQ(s.attr(1, 55), 10);  // title box: light green
  EXPECT_EQ(s.attr(5, 80), 10);
  EXPECT_EQ(s.attr(18, 1), 9);  // menu box: light blue
  EXPECT_EQ(s.attr(22, 80), 9);
  EXPECT_EQ(s.attr(2, 60), 7);  // "Brambleworthian"
  EXPECT_EQ(s.attr(3, 63), 4);  // "Quelp v1.0"
  EXPECT_EQ(s.attr(4, 61), 7);  // "Tagwriterworks"
  for (int r = 6; r <= 17; ++r) {
    EXPECT_EQ(s.attr(r, 14), 0x74) << r;  // strip: red on light grey
    EXPECT_EQ(s.attr(r, 15), 0x74) << r;
  }
  EXPECT_EQ(s.attr(21, 44), 14);  // the choice field: yellow
  EXPECT_EQ(s.platform.rowAttributes(23), std::vector<int>(80, 0x70));
  EXPECT_EQ(s.app.InputAttribute, 14);
  EXPECT_EQ(s.app.editorState.TextColour, 23);
  EXPECT_EQ(s.attr(7, 17), 23);  // the editor's text: white on blue
}

TEST(StartupTest, MainScreenOnAMonochromeDisplay) {
  Scenario s;
  s.platform.colour = false;
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(ScreenMatchesFixture(s.platform, "startup_main_screen"));
  for (auto [r, c] :
       {std::pair{1, 1}, {5, 52}, {1, 55}, {5, 80}, {18, 1}, {22, 80}, {2, 60}, {3, 63}, {4, 61}})
    EXPECT_EQ(s.attr(r, c), 7) << r << "," << c;
  for (int r = 6; r <= 17; ++r) {
    EXPECT_EQ(s.attr(r, 14), 0x70) << r;  // strip: black on light grey
    EXPECT_EQ(s.attr(r, 15), 0x70) << r;
  }
  EXPECT_EQ(s.attr(21, 44), 15);  // the choice field: bright white
  EXPECT_EQ(s.app.InputAttribute, 15);
  EXPECT_EQ(s.app.editorState.TextColour, 7);
  EXPECT_EQ(s.attr(7, 17), 7);  // the editor's text: light grey on black
}

TEST(StartupTest, StartDirectoryIsTheDrivesCurrentDirectory) {
  struct Case {
    std::string current;
    std::string expected;
  };
  const Case cases[] = {{"/", "C:\\"}, {"/home/ann/upload", "C:\\HOME\\ANN\\UPLOAD"}};
  for (const auto& c : cases) {
    Scenario s;
    s.platform.driveTable.drives['C'].currentDir = c.current;
    s.escape();
    EXPECT_TRUE(s.run());
    EXPECT_EQ(s.app.StartDirectory, c.expected);
    EXPECT_EQ(s.app.PathEntry, c.expected);
    EXPECT_EQ(s.app.PrinterCount, kPrintersUncounted);  // not probed at start-up
  }
}

TEST(StartupTest, MainMenuIgnoresEnterAndUp) {
  Scenario s;
  s.enter().up().enter();
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.platform.beeps, 0);
  EXPECT_TRUE(ScreenMatchesFixture(s.platform, "startup_main_screen"));
}

TEST(StartupTest, MainMenuRefusesOtherKeysWithABeep) {
  Scenario s;
  s.type("x");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.platform.beeps, 1);
}

TEST(StartupTest, MainMenuLeavesOnEveryExitKey) {
  for (const char* k : {"3", "e", "E", "<Esc>"}) {
    Scenario s;
    s.keys(k);
    EXPECT_TRUE(s.run()) << k;
    EXPECT_EQ(s.status, 0);
    EXPECT_TRUE(ScreenIsClear(s.platform));
  }
}

}  // namespace
}  // namespace quelp::testing
