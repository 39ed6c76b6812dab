// The editor window the program edits a description in.
#pragma once

#include "editor/editor_state.h"

namespace quelp {

// A fresh state for the description's window: 10 rows of 50 columns,
// wrapped at column 45, tabs every 4 columns, framed; the text in
// `textColour`.
EditorState DescriptionWindowState(int textColour);

}  // namespace quelp
