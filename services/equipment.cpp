/*
 * Answers equipment queries from the platform, except for fixed floppy and commport counts.
 */
#include "services/equipment.h"

namespace quelp {

void GetEquipment(Services& sv, int& floppies, int& printers, int& commports) {
  floppies = 1;
  printers = sv.platform.printerCount();
  // Printer services accept numbers 1 to 3, so five printers count as 3.
  if (printers > 3) printers = 3;
  commports = 0;
}

bool ColourController(Services& sv) {
  return sv.platform.colourDisplay();
}

}  // namespace quelp
