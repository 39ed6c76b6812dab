#include "platform/terminal/cell_style.h"

#include "platform/cp437.h"

namespace quelp::term {

int AnsiColour(int pcColour) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pcColour & 7];
}

CellStyle StyleForAttribute(uint8_t attr, ColourMode mode) {
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  CellStyle s;
  s.blink = (attr & 0x80) != 0;
  switch (mode) {
    case ColourMode::kColours16:
      s.fg = AnsiColour(fg) + (fg & 8);
      s.bg = AnsiColour(bg);
      break;
    case ColourMode::kColours8:
      s.fg = AnsiColour(fg);
      s.bg = AnsiColour(bg);
      s.bold = (fg & 8) != 0;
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

bool BlockCursor(int first, int last) {
  return last - first >= 2;
}

char32_t GlyphForCell(uint8_t ch) {
  return ch == 0 ? U' ' : Cp437ToUnicode(ch);
}

}  // namespace quelp::term
