// A printer for tests: answers each character with a scripted status and
// keeps what it was sent.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/printers/printer_port.h"
#include "platform/testing/headless_platform.h"

namespace quelp {

class ScriptedPrinter : public PrinterPort {
 public:
  // The status of each send in turn; once used up, `status` answers.
  std::deque<uint8_t> script;
  uint8_t status = 0x90;

  std::string sent;                // every character sent, refused ones included
  std::string printed;             // the characters accepted (good status)
  std::vector<int> timeoutAtSend;  // the time-out in force at each send

  uint8_t send(uint8_t ch) override;

  // Refuses the send `index` places ahead (0: the next one) with `refusal`;
  // the sends before it that have no script entry yet get `status`.
  void refuseSend(size_t index, uint8_t refusal = 0x08 | 0x10 | 0x80);
};

// Adds a scripted printer as the next printer of a headless platform.
ScriptedPrinter& AddScriptedPrinter(HeadlessPlatform& platform);

}  // namespace quelp
