// The full-screen text editor, driven one key per call.
#pragma once

#include "editor/editor_context.h"
#include "editor/editor_state.h"
#include "platform/keys.h"
#include "services/strings.h"

namespace quelp {

// The key the editor puts in place of a key it has consumed.
inline const KeyString kNoOpKey = KeyString{'\0', '\x01'};

// What a call does first; the editor leaves in it the action for the next
// call (OneKey after SetUp, Draw and Rewrap; SetUp after Close).
enum class EditorAction : int16_t {
  Modal = 0,   // set up, load and draw, then handle keys until Escape and close
  SetUp = 1,   // set up, load and draw, then handle the key passed in
  Draw = 2,    // load and draw without the set-up, then handle the key passed in
  OneKey = 3,  // handle the key passed in, then poll the keyboard once
  Rewrap = 4,  // re-wrap from the cursor line and draw, then handle the key passed in
  Close = 5,   // put the saved screen back and free the window
};

void EditText(EditorContext& ed, LineArray& lines, KeyString& key, EditorAction& action,
              EditorState& state);

}  // namespace quelp
