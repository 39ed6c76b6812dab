// The single-line input field.
#pragma once

#include <string>

#include "services/services.h"

namespace quelp {

// How the field was left: accepted (Enter, Tab, Down, or past its end),
// back (Up or Shift-Tab), or with Escape.
enum class FieldExit { Accepted = 0, Back = 1, Escape = 2 };

// Edits `text` in a field of `maxlen` cells starting at the cursor.
// colour 255 (or -1) keeps the screen's colours.
void TEXTIN(Services& sv, std::string& text, int maxlen, int numeric, int upper, FieldExit& exit,
            int colour);

// The same field with `window` cells over a text of up to `maxlen`
// characters (a longer `text` is taken whole: the field then grows to its
// length and a window's width more).
// The window scrolls sideways so that the cursor stays in view; the cell
// just before the window shows a marker while text lies to its left, the
// cell just after it while text lies to its right (otherwise those cells
// keep what they showed). With `window` equal to `maxlen` this is TEXTIN.
void TEXTINWindow(Services& sv, std::string& text, int maxlen, int window, int numeric, int upper,
                  FieldExit& exit, int colour);

}  // namespace quelp
