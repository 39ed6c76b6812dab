/*
 * Reads and sets the cursor state held by the platform, which is shared by whoever uses the same
 * Services. Values are stored as given, and nothing here presents the screen.
 */
#include "services/cursor.h"

namespace quelp {

void SetCursorPos(Services& sv, int row, int col) {
  sv.platform.cursor.row = row;
  sv.platform.cursor.col = col;
}
void SetCursorCol(Services& sv, int col) {
  sv.platform.cursor.col = col;
}
void SetCursorRow(Services& sv, int row) {
  sv.platform.cursor.row = row;
}
int CursorRow(Services& sv) {
  return sv.platform.cursor.row;
}
int CursorCol(Services& sv) {
  return sv.platform.cursor.col;
}
// Any value but 0 shows the cursor.
void ShowCursor(Services& sv, int on) {
  sv.platform.cursor.visible = on != 0;
}
void SetCursorShape(Services& sv, int first, int last) {
  sv.platform.cursor.first = first;
  sv.platform.cursor.last = last;
}

}  // namespace quelp
