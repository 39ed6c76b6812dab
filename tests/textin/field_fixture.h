// A line input field on a fresh headless screen, run over a script of keys
// written as key names.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/keys.h"
#include "platform/testing/headless_platform.h"
#include "services/cursor.h"
#include "support/key_text.h"
#include "support/screen_fixture.h"
#include "textin/textin.h"

namespace quelp::testing {

constexpr int kRow = 5;
constexpr int kCol = 10;

// A field opened at (kRow, kCol) on a fresh headless screen, with a script
// of keys written as key names (`<End>x<Enter>`).
struct FieldRun {
  HeadlessPlatform platform;
  Services sv{platform};
  std::string text;
  FieldExit exit = static_cast<FieldExit>(-99);

  explicit FieldRun(std::string_view keys) {
    platform.pushKeys(keys);
    SetCursorPos(sv, kRow, kCol);
  }
  // Runs the field; false when the key script ran out before it returned.
  bool run(std::string initial, int maxlen, int numeric = 0, int upper = 0, int colour = 0x1E) {
    text = std::move(initial);
    try {
      TEXTIN(sv, text, maxlen, numeric, upper, exit, colour);
    } catch (const ScriptEnd&) {
      return false;
    }
    return true;
  }
  std::string fieldCells(int width) const {
    return ScreenRows(platform, kRow, kRow).substr(kCol - 1, static_cast<size_t>(width));
  }
  // The field's cells with the cursor drawn in as '|' before the cell it is on.
  std::string fieldWithCursor(int width) const {
    EXPECT_EQ(platform.cursor.row, kRow);
    return DrawCursor(fieldCells(width), platform.cursor.col - kCol + 1);
  }
};

}  // namespace quelp::testing
