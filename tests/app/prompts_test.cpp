// The status line and the blanking of the message and menu areas.
#include <gtest/gtest.h>

#include <string>

#include "app/flow.h"
#include "platform/keys.h"
#include "platform/testing/headless_platform.h"
#include "services/video.h"
#include "support/screen_fixture.h"

namespace quelp {
namespace {

// Uses a bare platform without drives or text, as the prompts need only the screen and the keys.
// The order of the members matters: sv is built from platform and app from sv.
struct PromptsTest : ::testing::Test {
  HeadlessPlatform platform;
  Services sv{platform};
  AppContext app{sv};

  // Gives every cell a known character and colour, so that a test can tell cells that were written
  // from those left alone.
  void FillScreen(char ch, int attr) {
    for (auto& cell : platform.page.cells)
      cell = Cell{static_cast<uint8_t>(ch), static_cast<uint8_t>(attr)};
  }
  std::string Row(int row) { return testing::ScreenRows(platform, row, row); }
};

TEST_F(PromptsTest, StatusLineIsCentredOnALightGreyBar) {
  struct Case {
    std::string text;
    int startCol;
  };
  // Both filled cases fit a start column of (80 - length) / 2 + 2 in whole numbers: 21 characters
  // give 29 + 2 = 31, and 56 give 12 + 2 = 14. A 0 marks the case with no text, where just the bar
  // is drawn.
  const Case cases[] = {
      {"<esc> = Exit program ", 31},
      {std::string(56, 'x'), 14},
      {"", 0},
  };
  for (const auto& c : cases) {
    FillScreen('#', 0x1E);
    ShowStatusLine(app, c.text);
    std::string expected(80, ' ');
    // Columns count from 1 and string positions from 0.
    if (c.startCol > 0) expected.replace(c.startCol - 1, c.text.size(), c.text);
    EXPECT_EQ(Row(23), expected) << c.text;
    EXPECT_EQ(platform.rowAttributes(23), std::vector<int>(80, 0x70)) << c.text;
    EXPECT_EQ(Row(22), std::string(80, '#'));
    // The bar has its own colours, which must not carry over to what is written next.
    EXPECT_EQ(app.CurrentColour, 7);
  }
}

TEST_F(PromptsTest, ClearingStopsAtTheLastRowOfEachArea) {
  struct Case {
    bool message;
    int first, last;
    std::vector<int> blanked;
  };
  // Rows past the end of an area are cut off: 2 to 9 becomes 2 to 4, and 19 to 30 becomes 19 to
  // 21. A first row after the last one, as in 4 to 2, blanks nothing.
  const Case cases[] = {
      {true, 2, 9, {2, 3, 4}},       {true, 3, 4, {3, 4}},          {true, 4, 2, {}},
      {false, 19, 30, {19, 20, 21}}, {false, 19, 21, {19, 20, 21}}, {false, 20, 20, {20}},
  };
  for (const auto& c : cases) {
    FillScreen('#', 0x1E);
    if (c.message)
      ClearMessageRows(app, c.first, c.last);
    else
      ClearMenuRows(app, c.first, c.last);
    const int width = c.message ? 50 : 78;
    for (int row = 1; row <= 25; ++row) {
      bool blanked = std::find(c.blanked.begin(), c.blanked.end(), row) != c.blanked.end();
      std::string expected(80, '#');
      // Blanking starts in column 2, which is position 1 here; column 1 and the cell after the
      // width belong to the frame and keep their content.
      if (blanked) expected.replace(1, width, std::string(width, ' '));
      EXPECT_EQ(Row(row), expected) << "row " << row;
      if (blanked) {
        auto attrs = platform.rowAttributes(row);
        EXPECT_EQ(attrs[0], 0x1E);
        EXPECT_EQ(attrs[1], 7);
        EXPECT_EQ(attrs[width], 7);
        EXPECT_EQ(attrs[width + 1], 0x1E);
      }
    }
  }
}

TEST_F(PromptsTest, BlanksTakeTheCurrentColours) {
  SetColours(app, 14, 1);
  ClearMessageRows(app, 2, 2);
  // Background 1 times 16 plus foreground 14 is 0x1E.
  EXPECT_EQ(platform.rowAttributes(2)[1], 0x1E);
}

TEST_F(PromptsTest, GetChoiceAnswers) {
  struct Case {
    std::string keys;
    std::string answer;  // the key's name
    int beeps;
  };
  const Case cases[] = {
      {"r", "R", 0},         {"1", "1", 0},       {"D", "D", 0},
      {"x2", "2", 1},        // refused with a beep, then answered
      {" d", "D", 0},        // a blank does nothing
      {"<Enter>1", "1", 0},  // Enter on the empty field waits silently
      {"<Esc>", "<Esc>", 0}, {"<Up>", "<Up>", 0}, {"x<Esc>", "<Esc>", 1},
  };
  for (const auto& c : cases) {
    // Each case has its own platform, so beeps and unread keys of one cannot count for the next.
    HeadlessPlatform p;
    Services s{p};
    AppContext a{s};
    a.HighlightColour = 14;
    p.pushKeys(c.keys);
    std::string got;
    try {
      got = KeyName(GetChoice(a, 4, 31, "12RD"));
    } catch (const ScriptEnd&) {
      // Matches no expected answer, so a choice that never came shows up as a readable mismatch
      // and not as a stray exception.
      got = "(waiting)";
    }
    EXPECT_EQ(got, c.answer) << c.keys;
    EXPECT_EQ(p.beeps, c.beeps) << c.keys;
    EXPECT_TRUE(p.scriptUsedUp()) << c.keys;
    // The highlight colour 14 on background 0, whether or not a choice was made.
    EXPECT_EQ(p.page.at(4, 31).attr, 14);
  }
}

TEST_F(PromptsTest, ChoiceLoopIgnoresEnterAndUpUnlessUpAnswers) {
  platform.pushKeys("<Enter><Up><Enter>2");
  EXPECT_EQ(ChoiceLoop(app, 4, 31, "12"), "2");
  EXPECT_EQ(platform.beeps, 0);

  platform.pushKeys("<Enter><Up>");
  // The last argument turns Up into an answer, while Enter is still passed over.
  EXPECT_EQ(KeyName(ChoiceLoop(app, 21, 46, "123SPE", true)), "<Up>");
}

TEST_F(PromptsTest, AWaitingChoiceWaitsForAKey) {
  platform.idleLimitTicks = 5;
  // No key is queued, so the call can end only through ScriptEnd. Returning would mean it had made
  // up an answer from the empty field.
  EXPECT_THROW(GetChoice(app, 4, 31, "12"), ScriptEnd);
  EXPECT_EQ(platform.beeps, 0);
}

TEST(FitPath, ShortensAPathInTheMiddleToEndAtColumn51) {
  struct Case {
    std::string before, path, after;
    int col;
    std::string shown;
  };
  // 50 characters. From column 5 to 51 there is room for 47; "Working on " and the full stop take
  // 12 and leave 35 for the path. "C:\..." uses 6 of these, and the 29 left are just enough for
  // "\UPLOADS\INCOMING\FILE_ID.DIZ".
  const std::string deep = "C:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\INCOMING\\FILE_ID.DIZ";
  // The end starts at a backslash if that costs little. With " already exists." 25 characters are
  // left for it: "\INCOMING\FILE_ID.DIZ" gives up 4 of them, but in "UPLOADED_2DAY\FILE_ID.DIZ"
  // the first backslash would cost 13, so all 25 are kept.
  const Case cases[] = {
      // What fits is kept as it is, up to column 51 exactly.
      {"Working on ", "D:\\WORK\\FILE_ID.DIZ", ".", 5, "Working on D:\\WORK\\FILE_ID.DIZ."},
      {"Working on ", "C:\\" + std::string(20, 'A') + "\\FILE_ID.DIZ", ".", 5,
       "Working on C:\\" + std::string(20, 'A') + "\\FILE_ID.DIZ."},
      // Longer: the drive, the dots, the end from a backslash on.
      {"Working on ", deep, ".", 5, "Working on C:\\...\\UPLOADS\\INCOMING\\FILE_ID.DIZ."},
      {"Saving ", deep, ".", 5, "Saving C:\\...\\BBS\\UPLOADS\\INCOMING\\FILE_ID.DIZ."},
      {"", deep, " already exists.", 5, "C:\\...\\INCOMING\\FILE_ID.DIZ already exists."},
      {"", deep, " not saved.", 5, "C:\\...\\UPLOADS\\INCOMING\\FILE_ID.DIZ not saved."},
      // A backslash far into the end is not worth the room it costs.
      {"", "D:\\DESCRIPTIONS\\UPLOADED_2DAY\\FILE_ID.DIZ", " already exists.", 5,
       "D:\\...UPLOADED_2DAY\\FILE_ID.DIZ already exists."},
      // One long name: its end.
      {"Working on ", "C:\\" + std::string(60, 'N'), ".", 5,
       "Working on C:\\..." + std::string(29, 'N') + "."},
      // A path without a drive keeps no head.
      {"Working on ", std::string(60, 'x') + "\\FILE_ID.DIZ", ".", 5,
       "Working on ..." + std::string(20, 'x') + "\\FILE_ID.DIZ."},
  };
  for (const auto& c : cases) {
    const std::string shown = FitPath(c.before, c.path, c.after, c.col);
    EXPECT_EQ(shown, c.shown) << c.path;
    EXPECT_LE(static_cast<int>(shown.size()), 51 - c.col + 1) << c.path;
  }
}

}  // namespace
}  // namespace quelp
