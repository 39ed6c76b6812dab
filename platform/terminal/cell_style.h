// How a cell of the PC page looks on a terminal: its glyph, and its
// attribute byte as terminal colours and video attributes.
#pragma once

#include <cstdint>

namespace quelp::term {

// What the terminal can show.
enum class ColourMode {
  kMonochrome,  // no colours (or NO_COLOR): bold, underline, reverse only
  kColours8,    // 8 colours: a bright foreground is its base colour in bold
  kColours16,   // 16 colours
};

struct CellStyle {
  int fg = 7;  // terminal colour number (ANSI order), -1 in monochrome
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool operator==(const CellStyle&) const = default;
};

// The ANSI colour of a PC colour 0-7 (PC: blue is 1 and red 4; ANSI the reverse).
int AnsiColour(int pcColour);

CellStyle StyleForAttribute(uint8_t attr, ColourMode mode);

// Whether a cursor covering scan lines `first` to `last` of the cell is
// shown as a block: only the last one or two lines make an underline.
bool BlockCursor(int first, int last);

// The glyph shown for a CP437 character byte (code 0 is a blank).
char32_t GlyphForCell(uint8_t ch);

}  // namespace quelp::term
