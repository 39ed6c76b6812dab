/*
 * Waits by polling the platform clock until its low byte changes, n times over.
 */
#include "services/clock.h"

namespace quelp {

void WaitTicks(Services& sv, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t start = sv.platform.ticks() & 0xFF;
    while ((sv.platform.ticks() & 0xFF) == start) sv.platform.waitTick();
  }
}

}  // namespace quelp
