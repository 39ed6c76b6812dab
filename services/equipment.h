// Equipment services: the machine's printers and display controller.
#pragma once

#include "services/services.h"

namespace quelp {

void GetEquipment(Services& sv, int& floppies, int& printers, int& commports);
// In place of the BIOS byte at 0040:0063h: true when the display
// controller is the colour one (selects cursor shapes of 8 scan lines).
bool ColourController(Services& sv);

}  // namespace quelp
