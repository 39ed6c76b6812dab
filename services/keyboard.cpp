#include "services/keyboard.h"

namespace quelp {

KeyString ReadKey(Services& sv) {
  KeyEvent ev;
  if (sv.platform.takeKey(ev)) return ev.key;
  if (sv.platform.waitInput(1) && sv.platform.takeKey(ev)) return ev.key;
  return {};
}

int PeekKey(Services& sv) {
  const KeyEvent* ev = sv.platform.peekKey();
  if (!ev || ev->key.empty()) return 0;
  unsigned char first = static_cast<unsigned char>(ev->key[0]);
  if (first != 0 || ev->key.size() < 2) return first;
  return -static_cast<int>(static_cast<unsigned char>(ev->key[1]));
}

int ShiftDown(Services& sv) {
  return sv.platform.lastKeyShifted() ? -1 : 0;
}

// The platform's wait returns at once when a key is waiting already, so it
// comes first: a look for a key before it would cost the terminal a poll.
void WaitForKey(Services& sv) {
  do sv.platform.waitKey();
  while (!sv.platform.peekKey());
}

bool KeyWaiting(Services& sv) {
  return sv.platform.peekKey() != nullptr;
}

void WaitForKeyOrTicks(Services& sv, uint32_t ticks) {
  const uint32_t start = sv.platform.ticks();
  while (!sv.platform.peekKey()) {
    const uint32_t passed = sv.platform.ticks() - start;
    if (passed >= ticks) break;
    sv.platform.waitInput(static_cast<int>(ticks - passed));
  }
}

}  // namespace quelp
