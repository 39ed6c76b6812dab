// Arbitrary keys into the line input field, at any width from 1 to 30,
// with and without the digit and capital filters, and as a window of 1 to
// 30 cells over a text of up to 80 characters. The field is opened again
// and again on its own result until the keys are used up; after each
// opening: the exit code is 0, 1 or 2, the text never longer than the
// field, digits only under the digit filter, no small letter typed under
// the capital filter, the field's cells show the text blank-padded (a
// window: a part of it, with a marker beside the window exactly where the
// text runs on past it), and nothing else on the screen was touched.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/keys.h"
#include "services/cursor.h"
#include "services/strings.h"
#include "textin/textin.h"

namespace quelp::fuzz {
namespace {

constexpr int kRow = 3;
constexpr int kCol = 10;
constexpr int kColour = 15;

// The extended keys the field knows, and a few it does not.
constexpr int kScanCodes[] = {scan::kShiftTab, scan::kAltC,  scan::kHome,     scan::kUp,
                              scan::kLeft,     scan::kRight, scan::kEnd,      scan::kDown,
                              scan::kIns,      scan::kDel,   scan::kCtrlLeft, scan::kCtrlRight,
                              scan::kCtrlEnd,  scan::kAltR,  scan::kF1,       scan::kPgUp};

KeyString NextKey(FuzzedDataProvider& in) {
  const uint8_t kind = in.ConsumeIntegral<uint8_t>();
  const uint8_t value = in.ConsumeIntegral<uint8_t>();
  switch (kind % 4) {
    case 0:
      return ExtendedKey(kScanCodes[value % std::size(kScanCodes)]);
    case 1:
      return ExtendedKey(value);
    case 2: {
      constexpr char kFieldKeys[] = {
          ctrl::kBackspace, ctrl::kTab, ctrl::kEnter, ctrl::kEscape, ' ', 'a', '0'};
      return KeyString(1, kFieldKeys[value % std::size(kFieldKeys)]);
    }
    default:
      return KeyString(1, static_cast<char>(value));
  }
}

}  // namespace
}  // namespace quelp::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quelp;
  using namespace quelp::fuzz;
  FuzzedDataProvider in(data, size);
  const int width = in.ConsumeIntegralInRange<int>(1, 30);
  const bool windowed = in.ConsumeBool();
  const int capacity = windowed ? in.ConsumeIntegralInRange<int>(width, 80) : width;
  const int numeric = in.ConsumeBool() ? kTrue : kFalse;
  const int upper = in.ConsumeBool() ? kTrue : kFalse;
  std::string text = in.ConsumeRandomLengthString(windowed ? 120 : 40);

  HeadlessPlatform platform;
  platform.idleLimitTicks = 2;
  Services sv(platform);
  for (auto& cell : platform.page.cells) cell = Cell{'#', 0x42};
  int keys = 0;
  while (in.remaining_bytes() > 0 && keys < 4000) {
    platform.pushKey(NextKey(in));
    ++keys;
  }
  platform.pushKey(kEscapeKey);  // the last opening ends here at the latest

  while (!platform.scriptUsedUp()) {
    // The cells beside the field as a caller leaves them before it opens
    // the field again, without the markers of the last opening.
    platform.page.at(kRow, kCol - 1) = Cell{'#', 0x42};
    if (kCol + width <= kScreenCols) platform.page.at(kRow, kCol + width) = Cell{'#', 0x42};
    const Page before = platform.page;
    const std::string given = text;
    const int givenLength = StrLen(TrimBlanks(given));
    // A window takes a longer text whole and grows by its width.
    const int room = windowed && capacity > width ? MaxInt(capacity, givenLength + width) : width;
    const bool fits = givenLength <= room;
    SetCursorPos(sv, kRow, kCol);
    auto exit = static_cast<FieldExit>(-7);
    try {
      TEXTINWindow(sv, text, capacity, width, numeric, upper, exit, kColour);
    } catch (const ScriptEnd&) {
      Fail("the field did not end on Escape");
    }
    if (!fits) {
      FUZZ_CHECK(exit == FieldExit::Accepted && text == given,
                 "a text too long for the field was edited");
      FUZZ_CHECK(platform.page.cells == before.cells, "a text too long for the field was painted");
      text = TrimBlanks(given).substr(0, static_cast<size_t>(width));
      continue;
    }
    FUZZ_CHECK(exit == FieldExit::Accepted || exit == FieldExit::Back || exit == FieldExit::Escape,
               std::to_string(static_cast<int>(exit)));
    FUZZ_CHECK(StrLen(text) <= room, text);
    // A character not in the given text was typed (or is a gap blank):
    // a digit under the digit filter, never a small letter under the
    // capital filter.
    for (char c : text) {
      if (c == ' ' || given.find(c) != std::string::npos) continue;
      if (numeric) FUZZ_CHECK(c >= '0' && c <= '9', text);
      if (upper) FUZZ_CHECK(!(c >= 'a' && c <= 'z'), text);
    }
    const bool scrolls = room > width;
    for (int r = 1; r <= kScreenRows; ++r) {
      for (int c = 1; c <= kScreenCols; ++c) {
        if (r == kRow && c >= kCol && c < kCol + width) continue;
        if (scrolls && r == kRow && (c == kCol - 1 || c == kCol + width)) continue;
        FUZZ_CHECK(platform.page.at(r, c) == before.at(r, c), "a cell outside the field changed");
      }
    }
    std::string shown;
    for (int c = kCol; c < kCol + width; ++c)
      shown += static_cast<char>(platform.page.at(kRow, c).ch);
    std::string padded = text;
    padded.resize(static_cast<size_t>(room), ' ');
    if (!scrolls) {
      FUZZ_CHECK(shown == padded, "field shows [" + shown + "] for [" + text + "]");
      continue;
    }
    // Some part of the padded text, told by the markers: the left one
    // stands while the window does not start at the text's start, the
    // right one while text lies beyond the window's end; else the cells
    // are as they were.
    const Cell leftCell = platform.page.at(kRow, kCol - 1);
    const Cell rightCell = platform.page.at(kRow, kCol + width);
    const bool left = leftCell == Cell{0x11, kColour};
    const bool right = rightCell == Cell{0x10, kColour};
    FUZZ_CHECK(left || leftCell == before.at(kRow, kCol - 1), "the left marker cell was spoilt");
    FUZZ_CHECK(right || rightCell == before.at(kRow, kCol + width),
               "the right marker cell was spoilt");
    bool matched = false;
    for (int first = 0; first + width <= room && !matched; ++first) {
      matched =
          padded.compare(static_cast<size_t>(first), static_cast<size_t>(width), shown) == 0 &&
          left == (first > 0) && right == (StrLen(text) > first + width);
    }
    FUZZ_CHECK(matched, "window shows [" + shown + "] for [" + text + "]");
  }
  return 0;
}
