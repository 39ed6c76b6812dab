// What the terminal can do, read from its terminfo entry: the sequences
// the renderer and the platform send, as terminfo gives them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quelp::term {

struct TerminalCaps {
  // Cursor motion. The parameterised ones are terminfo templates, formatted
  // with Format(); the others are ready to send. Empty: the terminal has none.
  std::string cup, hpa, vpa, cuf, cub, cuu, cud;
  std::string home, cr, cuf1, cub1, cuu1, cud1;
  std::string sc, rc;  // save and restore the cursor (and the rendition)
  std::string clear;
  // Video attributes and colours.
  std::string sgr0, bold, blink, rev, smul, rmul, setaf, setab;
  int colors = 0;
  // Cursor visibility and shape (Ss and Se are extended capabilities).
  std::string civis, cnorm, cvvis, ss, se;
  // The alternate screen, and the bell.
  std::string smcup, rmcup, bel;
  std::string rmkx;                      // the cursor keys in their normal mode
  bool autoMargins = false;              // am: writing the last column wraps
  bool eatNewline = false;               // xenl: ... only when the next glyph comes
  bool backColourErase = false;          // bce: erasing fills with the current background
  int entryLines = 0, entryColumns = 0;  // the entry's own size, for when the tty has none
};

// Reads the entry of terminal type `term` (nullptr: $TERM) for the terminal
// on `fd` through the terminfo library, which stays set up for the key
// definitions (terminfo_keys.h). False when there is no such entry.
bool LoadTerminalCaps(const char* term, int fd, TerminalCaps& caps);

// A terminfo template with its parameters filled in ("" for an empty one).
// A parameterised capability made only of text, %%, %i, %p1%d and %p2%d
// (the cursor motions of ANSI terminals), expanded as tparm expands it;
// false, with `out` undefined, for any other.
bool ExpandPlain(const std::string& capability, int p1, int p2, std::string& out);

// A plain capability (as above) taken apart once: its text and where each
// parameter goes, so that an expansion's length is known without making
// it, and the expansion is made without reading the template again.
class PlainTemplate {
 public:
  // False, leaving the template empty, for a capability that is not plain
  // (or has more than four parameters in it).
  bool parse(const std::string& capability);
  size_t length(int p1, int p2) const;
  void appendTo(std::string& out, int p1, int p2) const;

 private:
  // Text up to `textEnd`, then parameter `param` (1 or 2; 0: none) plus
  // `add` (the %i before it).
  struct Piece {
    uint16_t textEnd = 0;
    uint8_t param = 0;
    uint8_t add = 0;
  };
  std::string text_;
  std::array<Piece, 5> pieces_{};
  uint8_t count_ = 0;
};
std::string Format(const std::string& capability, int p1);
std::string Format(const std::string& capability, int p1, int p2);

}  // namespace quelp::term
