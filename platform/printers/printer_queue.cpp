#include "platform/printers/printer_queue.h"

#include "platform/cp437.h"

namespace quelp {

namespace {
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kBackspace = 8;
constexpr uint64_t kStateMaxAgeMs = 1000;
}  // namespace

QueuePrinter::QueuePrinter(std::unique_ptr<PrintQueue> queue, std::function<uint64_t()> nowMs)
    : queue_(std::move(queue)), nowMs_(std::move(nowMs)) {}

uint8_t QueuePrinter::queueStatus(bool fresh) {
  uint64_t now = nowMs_();
  if (fresh || !stateKnown_ || now - stateAt_ >= kStateMaxAgeMs) {
    status_ = QueueStatusByte(queue_->state());
    stateKnown_ = true;
    stateAt_ = now;
  }
  return status_;
}

uint8_t QueuePrinter::send(uint8_t ch) {
  if (afterFormFeed_) {
    // The line end after the form feed belongs to the page already handed
    // over, not to the next printout.
    if (ch == '\r' || ch == '\n') return 0x90;
    afterFormFeed_ = false;
  }

  if (ch == kFormFeed) {
    // The state is checked before every hand-over: a stopped queue would
    // still take the job.
    uint8_t status = queueStatus(true);
    if (!PortStatusGood(status)) return status;
    if (!queue_->submit(PrintoutToUtf8(pending_ + static_cast<char>(kFormFeed)))) {
      stateKnown_ = false;
      return kPrinterIoError;  // refused: the printout is kept for a retry
    }
    pending_.clear();
    lastWasSpace_ = false;
    afterFormFeed_ = true;
    return 0x90;
  }

  // The first character of a printout always asks the queue.
  uint8_t status = queueStatus(pending_.empty());
  if (!PortStatusGood(status)) return status;
  if (ch == kBackspace && lastWasSpace_) {
    // A space taken back at once leaves no mark: the readiness test.
    pending_.pop_back();
    lastWasSpace_ = false;
    return status;
  }
  pending_ += static_cast<char>(ch);
  lastWasSpace_ = ch == ' ';
  return status;
}

std::string PrintoutToUtf8(const std::string& cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    auto code = static_cast<uint8_t>(c);
    if (code < 0x80)
      out += c;
    else
      AppendUtf8(out, Cp437ToUnicode(code));
  }
  return out;
}

}  // namespace quelp
