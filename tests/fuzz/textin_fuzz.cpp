// Arbitrary keys into the line input field, at any width from 1 to 30,
// with and without the digit and capital filters. The field is opened
// again and again on its own result until the keys are used up; after
// each opening: the exit code is 0, 1 or 2, the text never longer than the
// field, digits only under the digit filter, no small letter typed under
// the capital filter, the field's cells show the text blank-padded, and
// nothing outside the field's cells on the screen was touched.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "services/keyboard.h"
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
    case 2:
      return KeyString(1, "\b\t\r\x1b a0"[value % 7]);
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
  const int numeric = in.ConsumeBool() ? kTrue : kFalse;
  const int upper = in.ConsumeBool() ? kTrue : kFalse;
  std::string text = in.ConsumeRandomLengthString(40);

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
    const Page before = platform.page;
    const std::string given = text;
    const bool fits = StrLen(TrimBlanks(given)) <= width;
    SetCursorPos(sv, kRow, kCol);
    int exitcode = -7;
    try {
      TEXTIN(sv, text, width, numeric, upper, exitcode, kColour);
    } catch (const ScriptEnd&) {
      Fail("the field did not end on Escape");
    }
    if (!fits) {
      FUZZ_CHECK(exitcode == 0 && text == given, "a text too long for the field was edited");
      FUZZ_CHECK(platform.page.cells == before.cells, "a text too long for the field was painted");
      text = TrimBlanks(given).substr(0, static_cast<size_t>(width));
      continue;
    }
    FUZZ_CHECK(exitcode == 0 || exitcode == 1 || exitcode == 2, std::to_string(exitcode));
    FUZZ_CHECK(StrLen(text) <= width, text);
    // A character not in the given text was typed (or is a gap blank):
    // a digit under the digit filter, never a small letter under the
    // capital filter.
    for (char c : text) {
      if (c == ' ' || given.find(c) != std::string::npos) continue;
      if (numeric) FUZZ_CHECK(c >= '0' && c <= '9', text);
      if (upper) FUZZ_CHECK(!(c >= 'a' && c <= 'z'), text);
    }
    for (int r = 1; r <= kScreenRows; ++r) {
      for (int c = 1; c <= kScreenCols; ++c) {
        if (r == kRow && c >= kCol && c < kCol + width) continue;
        FUZZ_CHECK(platform.page.at(r, c) == before.at(r, c), "a cell outside the field changed");
      }
    }
    std::string shown;
    for (int c = kCol; c < kCol + width; ++c)
      shown += static_cast<char>(platform.page.at(kRow, c).ch);
    std::string padded = text;
    padded.resize(static_cast<size_t>(width), ' ');
    FUZZ_CHECK(shown == padded, "field shows [" + shown + "] for [" + text + "]");
  }
  return 0;
}
