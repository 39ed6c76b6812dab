// A printer that is a queue of the system print service: the characters of
// one printout are collected, and the form feed that ends it hands the whole
// printout to the queue as one plain-text job.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/printers/printer_port.h"
#include "platform/printers/printer_status.h"

namespace quelp {

// The print service as the queue printer sees it, so that a test can play one.
class PrintQueue {
 public:
  virtual ~PrintQueue() = default;
  virtual QueueState state() = 0;
  // Hands over one plain-text job (UTF-8); false when the service refused it.
  virtual bool submit(const std::string& text) = 0;
};

class QueuePrinter : public PrinterPort {
 public:
  // `nowMs` is a monotonic clock in milliseconds; the queue's state is read
  // again when the one known is older than a second.
  QueuePrinter(std::unique_ptr<PrintQueue> queue, std::function<uint64_t()> nowMs);
  uint8_t send(uint8_t ch) override;

 private:
  uint8_t queueStatus(bool fresh);
  std::unique_ptr<PrintQueue> queue_;
  std::function<uint64_t()> nowMs_;
  std::string pending_;  // the printout collected so far (CP437), not yet handed over
  bool stateKnown_ = false;
  uint64_t stateAt_ = 0;
  uint8_t status_ = 0;
  bool lastWasSpace_ = false;   // the last byte collected was a space just sent
  bool afterFormFeed_ = false;  // a job was handed over; its line end follows
};

// The printout as a text job: CP437 characters above 127 in UTF-8, the
// control characters (CR, LF, form feed, ...) as they are.
std::string PrintoutToUtf8(const std::string& cp437);

// The default queue of the system print service, through libcups loaded
// when this is first called; nullptr when the library, the service or a
// default queue is missing.
std::unique_ptr<QueuePrinter> OpenDefaultQueuePrinter();

}  // namespace quelp
