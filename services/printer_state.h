#pragma once

#include <array>

#include "platform/printers/printer_port.h"

namespace quelp {

// What the printer services keep between calls: the time-out of each of the
// three printers, in place of the BIOS time-out bytes.
struct PrinterState {
  std::array<int, 3> timeout{kDefaultPrinterTimeout, kDefaultPrinterTimeout,
                             kDefaultPrinterTimeout};
};

}  // namespace quelp
