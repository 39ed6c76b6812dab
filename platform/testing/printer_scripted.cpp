/*
 * Stands in for a printer by answering from a queue of statuses and recording what it was sent.
 */
#include "platform/testing/printer_scripted.h"

#include <memory>

namespace quelp {

uint8_t ScriptedPrinter::send(uint8_t ch) {
  uint8_t answer = status;
  if (!script.empty()) {
    answer = script.front();
    script.pop_front();
  }
  sent += static_cast<char>(ch);
  timeoutAtSend.push_back(timeout);
  if (PortStatusGood(answer)) printed += static_cast<char>(ch);
  return answer;
}

// Pads with the present `status`: index 2 on an empty script gives three entries, the last being
// the refusal.
void ScriptedPrinter::refuseSend(size_t index, uint8_t refusal) {
  while (script.size() <= index) script.push_back(status);
  script[index] = refusal;
}

ScriptedPrinter& AddScriptedPrinter(HeadlessPlatform& platform) {
  auto port = std::make_unique<ScriptedPrinter>();
  // Taken before the move; the platform owns the printer.
  ScriptedPrinter& ref = *port;
  platform.printers.push_back(std::move(port));
  return ref;
}

}  // namespace quelp
