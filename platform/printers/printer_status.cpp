#include "platform/printers/printer_status.h"

#include <sstream>

namespace quelp {

uint8_t ParallelStatusByte(int raw) {
  return static_cast<uint8_t>((raw & 0xF8) ^ 0x48);
}

uint8_t UsbStatusByte(int raw) {
  return static_cast<uint8_t>(((raw & 0x38) ^ 0x08) | 0x80);
}

namespace {

// True when one of the comma-separated reasons starts with `name` (a reason
// may carry a -report, -warning or -error suffix).
bool HasReason(const std::string& reasons, const std::string& name) {
  std::stringstream list(reasons);
  std::string reason;
  while (std::getline(list, reason, ',')) {
    size_t start = reason.find_first_not_of(' ');
    if (start != std::string::npos && reason.compare(start, name.size(), name) == 0) return true;
  }
  return false;
}

}  // namespace

uint8_t QueueStatusByte(const QueueState& queue) {
  if (!queue.present) return 0x09;
  if (HasReason(queue.reasons, "media-empty") || HasReason(queue.reasons, "media-needed"))
    return 0x28;
  if (queue.state == 5 || !queue.accepting) return 0x08;
  return 0x90;
}

}  // namespace quelp
