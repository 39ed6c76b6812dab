// The line input field with fewer cells than characters: the window over a
// long text, its scrolling and its markers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/testing/headless_platform.h"
#include "services/cursor.h"
#include "services/video.h"
#include "textin/textin.h"

namespace quelp {
namespace {

const KeyString kHome = ExtendedKey(scan::kHome);
const KeyString kEnd = ExtendedKey(scan::kEnd);
const KeyString kLeft = ExtendedKey(scan::kLeft);
const KeyString kRight = ExtendedKey(scan::kRight);
const KeyString kIns = ExtendedKey(scan::kIns);
const KeyString kDel = ExtendedKey(scan::kDel);
const KeyString kCtrlLeft = ExtendedKey(scan::kCtrlLeft);
const KeyString kCtrlRight = ExtendedKey(scan::kCtrlRight);
const KeyString kCtrlEnd = ExtendedKey(scan::kCtrlEnd);
const KeyString kAltC = ExtendedKey(scan::kAltC);
const KeyString kAltR = ExtendedKey(scan::kAltR);
const KeyString kBackspace = "\b";
const KeyString kEnter = "\r";
const KeyString kEsc = "\x1b";

constexpr int kRow = 3;
constexpr int kCol = 10;
constexpr int kWindow = 30;
constexpr int kCapacity = 255;

// 48 characters: positions 20 to 48 are "BS\UPLOADS\INCOMING\NEW FILES".
const std::string kLong = "C:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\INCOMING\\NEW FILES";

std::vector<KeyString> Keys(std::initializer_list<std::vector<KeyString>> parts) {
  std::vector<KeyString> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
std::vector<KeyString> Typed(const std::string& s) {
  std::vector<KeyString> keys;
  for (char c : s) keys.push_back(std::string(1, c));
  return keys;
}
std::vector<KeyString> Times(int n, const KeyString& key) {
  return std::vector<KeyString>(static_cast<size_t>(n), key);
}

// A field of kWindow cells at (kRow, kCol) between a "[" and a "]" that
// the markers cover while they are shown.
struct WindowRun {
  HeadlessPlatform platform;
  Services sv{platform};
  std::string text;
  FieldExit exit = static_cast<FieldExit>(-99);

  explicit WindowRun(const std::vector<KeyString>& keys) {
    for (const auto& k : keys) platform.pushKey(k);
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
  // The marker cell, the window's cells and the other marker cell.
  std::string cells(int window = kWindow) const {
    std::string cp437;
    for (int c = kCol - 1; c <= kCol + window; ++c)
      cp437 += static_cast<char>(platform.page.at(kRow, c).ch);
    return Cp437ToUtf8(cp437);
  }
};

struct WindowCase {
  const char* name;
  std::vector<KeyString> keys;  // Enter is added at the end
  std::string cells;            // "[" or the left marker, 30 cells, "]" or the right marker
  int cursorCell;               // 1 to 30: the window's cell the cursor stands on
  std::string text;             // what the field gives back
};

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.name;
}

class LongText : public ::testing::TestWithParam<WindowCase> {};

TEST_P(LongText, WindowShowsTheCursorsPart) {
  const WindowCase& c = GetParam();
  WindowRun run(Keys({c.keys, {kEnter}}));
  ASSERT_TRUE(run.run(kLong)) << "field did not return";
  EXPECT_EQ(run.cells(), c.cells);
  EXPECT_EQ(run.platform.cursor.row, kRow);
  EXPECT_EQ(run.platform.cursor.col, kCol + c.cursorCell - 1);
  EXPECT_EQ(run.text, c.text);
  EXPECT_EQ(run.exit, FieldExit::Accepted);
  EXPECT_EQ(run.platform.keysLeft(), 0u);
}

const WindowCase kLongCases[] = {
    {"Opened", {}, "[C:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\►", 1, kLong},
    {"EndShowsTheLastPart", {kEnd}, "◄BS\\UPLOADS\\INCOMING\\NEW FILES ]", 30, kLong},
    {"HomeAfterEnd", {kEnd, kHome}, "[C:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\►", 1, kLong},
    {"TypingAtTheEndScrolls", Keys({{kEnd}, Typed("XY")}), "◄\\UPLOADS\\INCOMING\\NEW FILESXY ]",
     30, kLong + "XY"},
    {"RightOverTheEdgeScrollsByOne", Times(30, kRight), "◄:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\I►", 30,
     kLong},
    {"LeftOverTheEdgeScrollsByOne", Keys({{kEnd}, Times(29, kLeft), {kLeft}}),
     "◄BBS\\UPLOADS\\INCOMING\\NEW FILES]", 1, kLong},
    {"WordLeftInTheWindow", {kEnd, kCtrlLeft}, "◄BS\\UPLOADS\\INCOMING\\NEW FILES ]", 25, kLong},
    {"WordLeftOutOfTheWindow",
     {kEnd, kCtrlLeft, kCtrlLeft},
     "[C:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\►",
     1,
     kLong},
    {"WordRightOutOfTheWindow", {kCtrlRight}, "◄LLE\\BBS\\UPLOADS\\INCOMING\\NEW F►", 30, kLong},
    {"BackspaceOverTheLeftEdge", Keys({{kEnd}, Times(29, kLeft), {kBackspace}}),
     "◄BS\\UPLOADS\\INCOMING\\NEW FILES ]", 1,
     "C:\\HOME\\ANNABELLE\\BS\\UPLOADS\\INCOMING\\NEW FILES"},
    {"DelPullsTheRestIntoTheWindow", Times(18, kDel), "[BBS\\UPLOADS\\INCOMING\\NEW FILES]", 1,
     kLong.substr(18)},
    {"DelOnceMoreLeavesACellFree", Times(19, kDel), "[BS\\UPLOADS\\INCOMING\\NEW FILES ]", 1,
     kLong.substr(19)},
    {"CtrlEndCutsBeyondTheWindow", Keys({Times(10, kRight), {kCtrlEnd}}),
     "[C:\\HOME\\AN                    ]", 11, "C:\\HOME\\AN"},
    {"CtrlEndInTheScrolledWindow",
     {kEnd, kCtrlLeft, kCtrlEnd},
     "◄BS\\UPLOADS\\INCOMING\\NEW       ]",
     25,
     kLong.substr(0, 43)},
    {"InsertPushesTextOverTheEdge", Keys({{kRight, kRight, kIns}, Typed("X")}),
     "[C:X\\HOME\\ANNABELLE\\BBS\\UPLOADS►", 4, "C:X" + kLong.substr(2)},
    {"OvertypeInTheScrolledWindow", Keys({{kEnd, kCtrlLeft}, Typed("files")}),
     "◄BS\\UPLOADS\\INCOMING\\NEW files ]", 30, kLong.substr(0, 43) + "files"},
    {"AltRAfterEditsShowsTheStart", Keys({{kEnd}, Typed("XY"), {kCtrlLeft, kCtrlEnd, kAltR}}),
     "[C:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\►", 1, kLong},
    {"AltCClearsAndDropsTheMarkers", {kEnd, kAltC}, "[                              ]", 1, ""},
    {"AltCThenAltR", {kEnd, kAltC, kAltR}, "[C:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\►", 1, kLong},
};

INSTANTIATE_TEST_SUITE_P(LineInputWindow, LongText, ::testing::ValuesIn(kLongCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineInputWindow, ShortTextNeverTouchesTheMarkerCells) {
  WindowRun run(Keys({Typed("abc"), {kEnd, kHome, kCtrlRight, kEnter}}));
  ASSERT_TRUE(run.run("C:\\WORK"));
  EXPECT_EQ(run.cells(), "[abcWORK                       ]");
  const auto attrs = run.platform.rowAttributes(kRow);
  EXPECT_EQ(attrs[kCol - 2], 0x07);
  EXPECT_EQ(attrs[kCol + kWindow - 1], 0x07);
  EXPECT_EQ(attrs[kCol - 1], 0x1E);
}

TEST(LineInputWindow, MarkersInTheFieldColourAndNeighboursRestored) {
  WindowRun run({kEnd, kHome});
  ASSERT_FALSE(run.run(kLong));
  const auto attrs = run.platform.rowAttributes(kRow);
  EXPECT_EQ(attrs[kCol - 2], 0x07);            // "[" as it was
  EXPECT_EQ(attrs[kCol + kWindow - 1], 0x1E);  // the right marker
  EXPECT_EQ(run.cells().substr(0, 1), "[");
}

TEST(LineInputWindow, TextLongerThanTheCapacityIsOfferedAndGrows) {
  const std::string text(300, 'a');
  WindowRun run(Keys({{kEnd}, Typed("bc"), {kEnter}}));
  ASSERT_TRUE(run.run(text, 255));
  EXPECT_EQ(run.text, text + "bc");
  EXPECT_EQ(run.exit, FieldExit::Accepted);
  EXPECT_EQ(run.cells(), "◄" + std::string(27, 'a') + "bc ]");
}

TEST(LineInputWindow, FillingTheCapacityLeavesTheField) {
  WindowRun run(Typed(std::string(38, 'a') + "xyz"));
  ASSERT_TRUE(run.run("", 40));
  EXPECT_EQ(run.text, std::string(38, 'a') + "xy");
  EXPECT_EQ(run.platform.keysLeft(), 1u);
  EXPECT_EQ(run.cells(), "◄" + std::string(28, 'a') + "xy]");
  EXPECT_EQ(run.platform.cursor.col, kCol + kWindow);  // the cell after the window
}

TEST(LineInputWindow, EscapeGivesTheEditedLongText) {
  WindowRun run(Keys({{kEnd}, Typed("Z"), {kEsc}}));
  ASSERT_TRUE(run.run(kLong));
  EXPECT_EQ(run.exit, FieldExit::Escape);
  EXPECT_EQ(run.text, kLong + "Z");
}

TEST(LineInputWindow, WindowAsWideAsTheCapacityIsThePlainField) {
  WindowRun run({kEnter});
  ASSERT_TRUE(run.run(" abcdefghijklmnopqrstuvwxyz0123456789 ", 30, 30));
  EXPECT_EQ(run.text, " abcdefghijklmnopqrstuvwxyz0123456789 ");  // returned at once
  EXPECT_EQ(run.cells(), "[                              ]");
}

}  // namespace
}  // namespace quelp
