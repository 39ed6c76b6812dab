#include "platform/printers/printer_status.h"

#include <string_view>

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
bool HasReason(std::string_view reasons, std::string_view name) {
  while (!reasons.empty()) {
    const size_t comma = reasons.find(',');
    std::string_view reason = reasons.substr(0, comma);
    reasons = comma == std::string_view::npos ? std::string_view() : reasons.substr(comma + 1);
    const size_t start = reason.find_first_not_of(' ');
    if (start != std::string_view::npos && reason.substr(start).starts_with(name)) return true;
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
