#include "platform/terminal/cell_style.h"

#include <gtest/gtest.h>

namespace quelp::term {
namespace {

struct StyleCase {
  int attr;
  ColourMode mode;
  CellStyle style;
};

TEST(CellStyle, AttributeBytesBecomeTerminalColours) {
  const StyleCase cases[] = {
      // Light grey on black, the normal colour.
      {0x07, ColourMode::kColours16, {7, 0, false, false, false, false}},
      {0x07, ColourMode::kColours8, {7, 0, false, false, false, false}},
      // White on blue: PC blue 1 is ANSI blue 4; bright white is colour 15.
      {0x1F, ColourMode::kColours16, {15, 4, false, false, false, false}},
      // On 8 colours bright white is light grey in bold.
      {0x1F, ColourMode::kColours8, {7, 4, true, false, false, false}},
      // Black on light grey.
      {0x70, ColourMode::kColours16, {0, 7, false, false, false, false}},
      // Yellow (bright brown) on red, blinking: PC red 4 is ANSI red 1.
      {0xCE, ColourMode::kColours16, {11, 1, false, true, false, false}},
      {0xCE, ColourMode::kColours8, {3, 1, true, true, false, false}},
      // PC cyan 3 is ANSI cyan 6.
      {0x03, ColourMode::kColours16, {6, 0, false, false, false, false}},
      // Monochrome: a light background is reverse video, bright is bold,
      // colour 1 on black is underlined.
      {0x70, ColourMode::kMonochrome, {-1, -1, false, false, true, false}},
      {0x0F, ColourMode::kMonochrome, {-1, -1, true, false, false, false}},
      {0x01, ColourMode::kMonochrome, {-1, -1, false, false, false, true}},
      {0x87, ColourMode::kMonochrome, {-1, -1, false, true, false, false}},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.attr);
    CellStyle s = StyleForAttribute(static_cast<uint8_t>(c.attr), c.mode);
    EXPECT_EQ(s.fg, c.style.fg);
    EXPECT_EQ(s.bg, c.style.bg);
    EXPECT_EQ(s.bold, c.style.bold);
    EXPECT_EQ(s.blink, c.style.blink);
    EXPECT_EQ(s.reverse, c.style.reverse);
    EXPECT_EQ(s.underline, c.style.underline);
  }
}

TEST(CellStyle, BitSevenBlinksInTheColourModes) {
  for (ColourMode mode : {ColourMode::kColours16, ColourMode::kColours8}) {
    for (int attr = 0; attr < 256; ++attr) {
      CellStyle s = StyleForAttribute(static_cast<uint8_t>(attr), mode);
      EXPECT_EQ(s.blink, (attr & 0x80) != 0);
    }
  }
}

TEST(CellStyle, CursorShapes) {
  struct Shape {
    int first, last;
    bool block;
  };
  const Shape shapes[] = {
      {6, 7, false},    // underline, colour cell
      {11, 12, false},  // underline, monochrome cell
      {7, 7, false},    // one line
      {3, 7, true},     // half-height block, colour cell
      {6, 12, true},    // half-height block, monochrome cell
      {0, 7, true},     // full block
      {0, 13, true},
  };
  for (const Shape& s : shapes)
    EXPECT_EQ(BlockCursor(s.first, s.last), s.block) << s.first << "-" << s.last;
}

TEST(CellStyle, GlyphsAreThePcCharacterSet) {
  const std::pair<int, char32_t> cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x04, U'\u2666'}, {0x10, U'\u25BA'},
      {0x11, U'\u25C4'}, {0x12, U'\u2195'}, {0x18, U'\u2191'}, {0x1B, U'\u2190'},
      {0x41, U'A'},      {0x7F, U'\u2302'}, {0xB0, U'\u2591'}, {0xC9, U'\u2554'},
      {0xCD, U'\u2550'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'},
  };
  for (auto [code, glyph] : cases)
    EXPECT_EQ(GlyphForCell(static_cast<uint8_t>(code)), glyph) << code;
}

}  // namespace
}  // namespace quelp::term
