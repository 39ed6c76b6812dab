// The full-screen text editor, driven one key per call.
#pragma once

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "platform/keys.h"
#include "services/strings.h"

namespace quelp {

// The key the editor puts in place of a key it has consumed.
inline const KeyString kNoOpKey = KeyString{'\0', '\x01'};

// action: 0 modal, 1 set up and draw, 2 draw, 3 one key, 4 re-wrap from the
// cursor line and draw, 5 close.
void EditText(EditorContext& ed, LineArray& lines, KeyString& key, int16_t& action,
              EditorState& state);

}  // namespace quelp
