#include "services/clock.h"

namespace quelp {

uint32_t TickCount(Services& sv) {
  return sv.platform.ticks();
}

void WaitTicks(Services& sv, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t start = sv.platform.ticks() & 0xFF;
    while ((sv.platform.ticks() & 0xFF) == start) sv.platform.waitTick();
  }
}

}  // namespace quelp
