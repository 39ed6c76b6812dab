// The services layer's one context: the platform it works on and the state
// the services keep for the whole run (display type, disk error code,
// printer settings). A test builds a fresh one on a headless platform.
#pragma once

#include "platform/platform.h"
#include "services/disk_state.h"
#include "services/printer_state.h"

namespace quelp {

struct Services {
  explicit Services(Platform& p) : platform(p) {}
  Platform& platform;

  int displayType = 0;  // 0 until DisplayType has detected it
  DiskState disk;
  PrinterState printer;
};

}  // namespace quelp
