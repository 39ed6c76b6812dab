// The editor's state record, owned by the caller and passed on every call.
#pragma once

#include <cstdint>

namespace quelp {

// What went wrong in a call to the editor (`ErrorCode`), cleared at the
// start of every call.
enum class EditorError : int16_t {
  None = 0,
  // Too little room left for text: after a character key the text is
  // nearly full; a capture or a paste was refused (or, for a column
  // paste, stopped between rows).
  NotEnoughMemory = 1,
  // An edit needed a line beyond the last the text may have (word wrap,
  // or a line inserted into a full text): the overflow stays on the last
  // line.
  LineBeyondMaxLines = 2,
};

struct EditorState {
  int16_t WindowRows = 0;
  int16_t WindowColumns = 0;
  int16_t WrapColumn = 0;
  int16_t TabWidth = 0;
  int16_t TextColour = 0;
  int16_t Framed = 0;
  int16_t ScreenColumn = 0;
  int16_t ViewColumn = 0;
  int16_t CursorColumn = 0;
  int16_t ScreenRow = 0;
  int16_t ViewLine = 0;
  int16_t CursorLine = 0;
  int16_t BlockFirstLine = 0;
  int16_t BlockFirstColumn = 0;
  int16_t BlockLastLine = 0;
  int16_t BlockLastColumn = 0;
  int16_t BlockColumnMode = 0;
  int16_t BlockShown = 0;
  int16_t CutRequest = 0;
  int16_t PasteRequest = 0;
  int16_t KeyNotHandled = 0;
  int16_t InsertMode = 0;
  int16_t TextChanged = 0;
  int16_t LastLine = 0;
  EditorError ErrorCode = EditorError::None;
};

}  // namespace quelp
