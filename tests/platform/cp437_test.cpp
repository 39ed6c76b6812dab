/*
 * Round-trips codes 1 to 255 through Unicode, then spot-checks UTF-8 output and a character that
 * has no code.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace quelp {
namespace {

TEST(Cp437, GraphicalGlyphsRoundTrip) {
  for (int c = 1; c < 256; ++c) EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(c)), c) << c;
  EXPECT_EQ(Cp437ToUtf8(std::string("\x04\x12\xb0\xc4", 4)), "♦↕░─");
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
}

}  // namespace
}  // namespace quelp
