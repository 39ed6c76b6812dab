// Whole-screen comparisons against text fixtures: 25 lines of 80
// characters (CP437 glyphs in UTF-8) under tests/fixtures/screens/.
// QUELP_UPDATE_FIXTURES=1 writes the fixture from the screen instead.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/headless_platform.h"

namespace quelp::testing {

::testing::AssertionResult ScreenMatchesFixture(const HeadlessPlatform& platform,
                                                const std::string& name);
// The screen rows first..last (1-based) joined with '\n'.
std::string ScreenRows(const HeadlessPlatform& platform, int first, int last);

}  // namespace quelp::testing
