// Clock services: the tick counter (about 18.2 ticks a second) and waits
// counted in ticks.
#pragma once

#include <cstdint>

#include "services/services.h"

namespace quelp {

uint32_t TickCount(Services& sv);
void WaitTicks(Services& sv, int n);

}  // namespace quelp
