// Keyboard services: the next key without waiting, a look at it, the Shift
// state. The key vocabulary (scan codes, control characters, key names)
// comes with platform/keys.h.
#pragma once

#include <cstdint>

#include "platform/keys.h"
#include "services/services.h"

namespace quelp {

// Never waits longer than one clock tick; "" when no key is waiting.
KeyString ReadKey(Services& sv);
// 0 none, 1..255 the character code, minus the scan code of an extended key.
int PeekKey(Services& sv);
int ShiftDown(Services& sv);
// Blocks until a key is waiting (the key is left in the queue).
void WaitForKey(Services& sv);
// True when a key is waiting, a key of code 0 too.
bool KeyWaiting(Services& sv);
// Blocks until a key is waiting or `ticks` clock ticks have passed since
// the call (the key is left in the queue).
void WaitForKeyOrTicks(Services& sv, uint32_t ticks);

}  // namespace quelp
