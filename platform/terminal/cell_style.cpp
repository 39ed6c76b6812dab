#include "platform/terminal/cell_style.h"

#include "platform/cp437.h"

namespace quelp::term {

int AnsiColour(int pcColour) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pcColour & 7];
}

// Pairs are numbered so that light grey on black, the screen's normal
// colour, is pair 0 (the terminal's default pair, set to those colours).
CellStyle StyleForAttribute(uint8_t attr, ColourMode mode) {
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  CellStyle s;
  s.blink = (attr & 0x80) != 0;
  switch (mode) {
    case ColourMode::kColours16:
      s.fg = AnsiColour(fg) + (fg & 8);
      s.bg = AnsiColour(bg);
      s.pair = (fg ^ 7) + 16 * bg;
      break;
    case ColourMode::kColours8:
      s.fg = AnsiColour(fg);
      s.bg = AnsiColour(bg);
      s.bold = (fg & 8) != 0;
      s.pair = ((fg & 7) ^ 7) + 8 * bg;
      break;
    case ColourMode::kMonochrome:
      // As a monochrome adapter shows it: a light background is reverse
      // video, colour 1 on black is underlined, bit 3 is high intensity.
      s.fg = -1;
      s.bg = -1;
      s.bold = (fg & 8) != 0;
      s.reverse = bg != 0;
      s.underline = bg == 0 && (fg & 7) == 1;
      break;
  }
  return s;
}

int PairsNeeded(ColourMode mode) {
  switch (mode) {
    case ColourMode::kColours16:
      return 128;
    case ColourMode::kColours8:
      return 64;
    case ColourMode::kMonochrome:
      return 0;
  }
  return 0;
}

bool BlockCursor(int first, int last) {
  return last - first >= 2;
}

char32_t GlyphForCell(uint8_t ch) {
  return ch == 0 ? U' ' : Cp437ToUnicode(ch);
}

}  // namespace quelp::term
