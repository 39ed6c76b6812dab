#include "editor/editor.h"

namespace quelp {

void EditText(EditorContext&, LineArray&, KeyString& key, int16_t& action, EditorState&) {
  key = kEscapeKey;
  action = 3;
}

}  // namespace quelp
