#include "editor/editor_internal.h"

namespace quelp {

void BlockStep(EditorContext&, KeyString&) {}
void HighlightUpdate(EditorContext&) {}

}  // namespace quelp
