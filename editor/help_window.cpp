#include "editor/editor_internal.h"

namespace quelp {

void ShowHelp(EditorContext&) {}

}  // namespace quelp
