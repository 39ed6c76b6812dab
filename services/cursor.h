// Text cursor services: position, visibility and shape.
#pragma once

#include "services/services.h"

namespace quelp {

void SetCursorPos(Services& sv, int row, int col);
void SetCursorCol(Services& sv, int col);
void SetCursorRow(Services& sv, int row);
int CursorRow(Services& sv);
int CursorCol(Services& sv);
void ShowCursor(Services& sv, int on);
void SetCursorShape(Services& sv, int first, int last);

}  // namespace quelp
