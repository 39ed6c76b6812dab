/*
 * Presets an editor record, leaving cursor and view at 0, which the editor's set-up raises to 1.
 */
#include "editor/description_window.h"

#include "services/strings.h"

namespace quelp {

EditorState DescriptionWindowState(int textColour) {
  EditorState st;
  st.WindowRows = 10;
  st.WindowColumns = 50;
  // Non-zero turns word wrap on.
  st.WrapColumn = 45;
  st.TabWidth = 4;
  st.TextColour = static_cast<int16_t>(textColour);
  st.Framed = kTrue;
  return st;
}

}  // namespace quelp
