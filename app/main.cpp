#include <cstdio>

#include "app/app.h"
#include "platform/terminal/terminal_platform.h"

int main() {
  auto platform = quelp::MakeTerminalPlatform();
  if (!platform) {
    std::fputs("quelp: cannot use this terminal\n", stderr);
    return 1;
  }
  return quelp::RunQuelp(*platform);
}
