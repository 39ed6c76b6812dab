// The line input field with fewer cells than characters: the window over a
// long text, its scrolling and its markers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/testing/headless_platform.h"
#include "services/cursor.h"
#include "services/video.h"
#include "support/key_text.h"
#include "textin/textin.h"

namespace quelp::testing {
namespace {

constexpr int kRow = 3;
constexpr int kCol = 10;
constexpr int kWindow = 30;
constexpr int kCapacity = 255;

// 48 characters: positions 20 to 48 are "BS\UPLOADS\INCOMING\NEW FILES".
const std::string kLong = "C:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\INCOMING\\NEW FILES";

// A field of kWindow cells at (kRow, kCol) between a "[" and a "]" that
// the markers cover while they are shown, with a script of keys written as
// key names.
struct WindowRun {
  HeadlessPlatform platform;
  Services sv{platform};
  std::string text;
  FieldExit exit = static_cast<FieldExit>(-99);

  explicit WindowRun(std::string_view keys) {
    platform.pushKeys(keys);
    ColorRect(sv, 1, 1, 25, 80, 0x07);
    PrintAt(sv, "[", kRow, kCol - 1, 0x07);
    PrintAt(sv, "]", kRow, kCol + kWindow, 0x07);
    SetCursorPos(sv, kRow, kCol);
  }
  bool run(std::string initial, int capacity = kCapacity, int window = kWindow) {
    text = std::move(initial);
    try {
      TEXTINWindow(sv, text, capacity, window, 0, 0, exit, 0x1E);
    } catch (const ScriptEnd&) {
      return false;
    }
    return true;
  }
  // The marker cell, the window's cells and the other marker cell, as
  // CP437 bytes.
  std::string cp437Cells(int window) const {
    std::string cp437;
    for (int c = kCol - 1; c <= kCol + window; ++c)
      cp437 += static_cast<char>(platform.page.at(kRow, c).ch);
    return cp437;
  }
  // The same cells as text.
  std::string cells(int window = kWindow) const { return Cp437ToUtf8(cp437Cells(window)); }
  // The cells with the cursor drawn in as '|' before the cell it stands on.
  std::string cellsWithCursor() const {
    EXPECT_EQ(platform.cursor.row, kRow);
    return Cp437ToUtf8(DrawCursor(cp437Cells(kWindow), platform.cursor.col - kCol + 2));
  }
};

// A case: the keys pressed in the field opened on kLong (Enter is added at
// the end); the window between its marker cells with the cursor drawn in,
// and the text the field gives back.
struct WindowCase {
  const char* name;
  std::string keys;
  std::string cells;  // "[" or the left marker, 30 cells, "]" or the right marker
  std::string text;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.name;
}

class LongText : public ::testing::TestWithParam<WindowCase> {};

TEST_P(LongText, WindowShowsTheCursorsPart) {
  const WindowCase& c = GetParam();
  WindowRun run(c.keys + "<Enter>");
  ASSERT_TRUE(run.run(kLong)) << "field did not return";
  EXPECT_EQ(run.cellsWithCursor(), c.cells);
  EXPECT_EQ(run.text, c.text);
  EXPECT_EQ(run.exit, FieldExit::Accepted);
  EXPECT_EQ(run.platform.keysLeft(), 0u);
}

const WindowCase kLongCases[] = {
    {.name = "Opened",
     .keys = "",
     .cells = "[|C:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\►",
     .text = kLong},
    {.name = "EndShowsTheLastPart",
     .keys = "<End>",
     .cells = "◄BS\\UPLOADS\\INCOMING\\NEW FILES| ]",
     .text = kLong},
    {.name = "HomeAfterEnd",
     .keys = "<End><Home>",
     .cells = "[|C:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\►",
     .text = kLong},
    {.name = "TypingAtTheEndScrolls",
     .keys = "<End>XY",
     .cells = "◄\\UPLOADS\\INCOMING\\NEW FILESXY| ]",
     .text = kLong + "XY"},
    {.name = "RightOverTheEdgeScrollsByOne",
     .keys = Repeat(30, "<Right>"),
     .cells = "◄:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\|I►",
     .text = kLong},
    {.name = "LeftOverTheEdgeScrollsByOne",
     .keys = "<End>" + Repeat(29, "<Left>") + "<Left>",
     .cells = "◄|BBS\\UPLOADS\\INCOMING\\NEW FILES]",
     .text = kLong},
    {.name = "WordLeftInTheWindow",
     .keys = "<End><C-Left>",
     .cells = "◄BS\\UPLOADS\\INCOMING\\NEW |FILES ]",
     .text = kLong},
    {.name = "WordLeftOutOfTheWindow",
     .keys = "<End><C-Left><C-Left>",
     .cells = "[|C:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\►",
     .text = kLong},
    {.name = "WordRightOutOfTheWindow",
     .keys = "<C-Right>",
     .cells = "◄LLE\\BBS\\UPLOADS\\INCOMING\\NEW |F►",
     .text = kLong},
    {.name = "BackspaceOverTheLeftEdge",
     .keys = "<End>" + Repeat(29, "<Left>") + "<BS>",
     .cells = "◄|BS\\UPLOADS\\INCOMING\\NEW FILES ]",
     .text = "C:\\HOME\\ANNABELLE\\BS\\UPLOADS\\INCOMING\\NEW FILES"},
    {.name = "DelPullsTheRestIntoTheWindow",
     .keys = Repeat(18, "<Del>"),
     .cells = "[|BBS\\UPLOADS\\INCOMING\\NEW FILES]",
     .text = kLong.substr(18)},
    {.name = "DelOnceMoreLeavesACellFree",
     .keys = Repeat(19, "<Del>"),
     .cells = "[|BS\\UPLOADS\\INCOMING\\NEW FILES ]",
     .text = kLong.substr(19)},
    {.name = "CtrlEndCutsBeyondTheWindow",
     .keys = Repeat(10, "<Right>") + "<C-End>",
     .cells = "[C:\\HOME\\AN|                    ]",
     .text = "C:\\HOME\\AN"},
    {.name = "CtrlEndInTheScrolledWindow",
     .keys = "<End><C-Left><C-End>",
     .cells = "◄BS\\UPLOADS\\INCOMING\\NEW |      ]",
     .text = kLong.substr(0, 43)},
    {.name = "InsertPushesTextOverTheEdge",
     .keys = "<Right><Right><Ins>X",
     .cells = "[C:X|\\HOME\\ANNABELLE\\BBS\\UPLOADS►",
     .text = "C:X" + kLong.substr(2)},
    {.name = "OvertypeInTheScrolledWindow",
     .keys = "<End><C-Left>files",
     .cells = "◄BS\\UPLOADS\\INCOMING\\NEW files| ]",
     .text = kLong.substr(0, 43) + "files"},
    {.name = "AltRAfterEditsShowsTheStart",
     .keys = "<End>XY<C-Left><C-End><A-r>",
     .cells = "[|C:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\►",
     .text = kLong},
    {.name = "AltCClearsAndDropsTheMarkers",
     .keys = "<End><A-c>",
     .cells = "[|                              ]",
     .text = ""},
    {.name = "AltCThenAltR",
     .keys = "<End><A-c><A-r>",
     .cells = "[|C:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\►",
     .text = kLong},
};

INSTANTIATE_TEST_SUITE_P(LineInputWindow, LongText, ::testing::ValuesIn(kLongCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineInputWindow, ShortTextNeverTouchesTheMarkerCells) {
  WindowRun run("abc<End><Home><C-Right><Enter>");
  ASSERT_TRUE(run.run("C:\\WORK"));
  EXPECT_EQ(run.cells(), "[abcWORK                       ]");
  const auto attrs = run.platform.rowAttributes(kRow);
  EXPECT_EQ(attrs[kCol - 2], 0x07);
  EXPECT_EQ(attrs[kCol + kWindow - 1], 0x07);
  EXPECT_EQ(attrs[kCol - 1], 0x1E);
}

TEST(LineInputWindow, MarkersInTheFieldColourAndNeighboursRestored) {
  WindowRun run("<End><Home>");
  ASSERT_FALSE(run.run(kLong));
  const auto attrs = run.platform.rowAttributes(kRow);
  EXPECT_EQ(attrs[kCol - 2], 0x07);            // "[" as it was
  EXPECT_EQ(attrs[kCol + kWindow - 1], 0x1E);  // the right marker
  EXPECT_EQ(run.cells().substr(0, 1), "[");
}

TEST(LineInputWindow, TextLongerThanTheCapacityIsOfferedAndGrows) {
  const std::string text(300, 'a');
  WindowRun run("<End>bc<Enter>");
  ASSERT_TRUE(run.run(text, 255));
  EXPECT_EQ(run.text, text + "bc");
  EXPECT_EQ(run.exit, FieldExit::Accepted);
  EXPECT_EQ(run.cells(), "◄" + std::string(27, 'a') + "bc ]");
}

TEST(LineInputWindow, FillingTheCapacityLeavesTheField) {
  WindowRun run(std::string(38, 'a') + "xyz");
  ASSERT_TRUE(run.run("", 40));
  EXPECT_EQ(run.text, std::string(38, 'a') + "xy");
  EXPECT_EQ(run.platform.keysLeft(), 1u);
  EXPECT_EQ(run.cells(), "◄" + std::string(28, 'a') + "xy]");
  EXPECT_EQ(run.platform.cursor.col, kCol + kWindow);  // the cell after the window
}

TEST(LineInputWindow, EscapeGivesTheEditedLongText) {
  WindowRun run("<End>Z<Esc>");
  ASSERT_TRUE(run.run(kLong));
  EXPECT_EQ(run.exit, FieldExit::Escape);
  EXPECT_EQ(run.text, kLong + "Z");
}

TEST(LineInputWindow, WindowAsWideAsTheCapacityIsThePlainField) {
  WindowRun run("<Enter>");
  ASSERT_TRUE(run.run(" abcdefghijklmnopqrstuvwxyz0123456789 ", 30, 30));
  EXPECT_EQ(run.text, " abcdefghijklmnopqrstuvwxyz0123456789 ");  // returned at once
  EXPECT_EQ(run.cells(), "[                              ]");
}

}  // namespace
}  // namespace quelp::testing
