// The services layer's one context: the platform it works on and the state
// the services keep for the whole run (display type, disk error code,
// printer settings). A test builds a fresh one on a headless platform.
#pragma once

#include "platform/platform.h"
#include "services/disk_state.h"
#include "services/printer_state.h"

namespace quelp {

// The kinds of display a platform reports, by the PC's display type codes:
// a colour terminal is a VGA with a colour display, any other one a VGA
// running a monochrome mode.
enum class DisplayKind {
  Undetected = 0,
  VgaMonochrome = 6,  // VGA running a monochrome mode
  VgaColour = 7,      // VGA with a colour display
};

struct Services {
  explicit Services(Platform& p) : platform(p) {}
  Platform& platform;

  DisplayKind displayKind = DisplayKind::Undetected;  // until DisplayType has detected it
  DiskState disk;
  PrinterState printer;
};

}  // namespace quelp
