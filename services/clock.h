// Clock services: waits counted in clock ticks (about 18.2 ticks a
// second).
#pragma once

#include <cstdint>

#include "services/services.h"

namespace quelp {

void WaitTicks(Services& sv, int n);

}  // namespace quelp
