// Inserting and deleting whole lines of the text, moving the strings rather
// than copying them.
#include <string>

#include "editor/editor_internal.h"

namespace quelp {

void SettleLastLine(EditorContext& ed) {
  int16_t& last = ed.st->LastLine;
  if (last > 0 && ed.line(last).empty())
    last = static_cast<int16_t>(LastNonEmpty(&ed.line(last), last));
}

bool InsertLine(EditorContext& ed, int n, std::string text) {
  EditorState& st = *ed.st;
  if (n < 1) return false;
  if (n > ed.MaxLines) {
    st.ErrorCode = EditorError::LineBeyondMaxLines;
    return false;
  }
  if (st.LastLine >= n) {
    if (st.LastLine >= ed.MaxLines) {
      // A full array gives up its last line only when that line is blank.
      if (IsBlank(ed.line(ed.MaxLines)) == kFalse) {
        st.ErrorCode = EditorError::LineBeyondMaxLines;
        return false;
      }
      InsertLineRotate(&ed.line(n), text, ed.MaxLines - n);
      if (n == ed.MaxLines) ed.line(n).swap(text);
      st.LastLine = static_cast<int16_t>(ed.MaxLines);
    } else {
      st.LastLine = static_cast<int16_t>(st.LastLine + 1);
      InsertLineRotate(&ed.line(n), text, st.LastLine - n);
    }
  } else {
    if (text.empty()) return true;  // the line is empty already
    st.LastLine = static_cast<int16_t>(n);
    ed.line(n).swap(text);
  }
  SettleLastLine(ed);
  return true;
}

void DeleteLine(EditorContext& ed, int n) {
  EditorState& st = *ed.st;
  if (n < 1 || st.LastLine < n) return;
  RotateLinesUp(&ed.line(n), st.LastLine - n);
  ed.line(st.LastLine).clear();
  st.LastLine = static_cast<int16_t>(st.LastLine - 1);
  SettleLastLine(ed);
}

}  // namespace quelp
