// The services layer's one context: the platform it works on and the state
// the services keep for the whole run (display type, disk error code,
// printer settings). A test builds a fresh one on a headless platform.
#pragma once

#include "platform/platform.h"
#include "services/disk_state.h"
#include "services/printer_state.h"

namespace quelp {

// The kinds of display the PC could have, by their display type codes.
enum class DisplayKind {
  Undetected = 0,
  Monochrome = 1,          // monochrome adapter (no EGA, VGA or MCGA)
  Hercules = 2,            // Hercules-type monochrome adapter
  Cga = 3,                 // CGA colour adapter: writes wait for the retrace
  EgaMonochrome = 4,       // EGA in monochrome mode
  EgaColour = 5,           // EGA in colour mode
  VgaMonochrome = 6,       // VGA running a monochrome mode
  VgaColour = 7,           // VGA with a colour display
  McgaMonochrome = 8,      // MCGA with a monochrome display
  McgaColour = 9,          // MCGA with a colour display
  EgaColourSwitched = 10,  // EGA in colour mode, configuration switches 1 and 2 set
  VgaColourPortMono = 11,  // VGA with a monochrome display on the colour port
};

struct Services {
  explicit Services(Platform& p) : platform(p) {}
  Platform& platform;

  DisplayKind displayKind = DisplayKind::Undetected;  // until DisplayType has detected it
  DiskState disk;
  PrinterState printer;
};

}  // namespace quelp
