// The single-line input field.
#pragma once

#include <string>

#include "services/services.h"

namespace quelp {

// Edits `text` in a field of `maxlen` cells starting at the cursor.
// exitcode: 0 accepted, 1 back, 2 Escape. colour 255 (or -1) keeps the
// screen's colours.
void TEXTIN(Services& sv, std::string& text, int maxlen, int numeric, int upper, int& exitcode,
            int colour);

}  // namespace quelp
