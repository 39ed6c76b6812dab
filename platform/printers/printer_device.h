// A printer device of the kernel: a parallel port (/dev/lpN) or a USB
// printer (/dev/usb/lpN), written a byte at a time without blocking.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/printers/printer_port.h"

namespace quelp {

enum class PrinterDeviceKind { Parallel, Usb };

// The calls a device printer makes, so that a test can play a device.
class PrinterDeviceIo {
 public:
  virtual ~PrinterDeviceIo() = default;
  // Writes one byte: 1 when it went, else minus the errno.
  virtual long write(uint8_t ch) = 0;
  // The kernel's status of the port (LPGETSTATUS), or -1 when it has none.
  virtual int status() = 0;
  // A monotonic clock in milliseconds, and a short pause before a busy
  // port is tried again.
  virtual uint64_t nowMs() = 0;
  virtual void pause() = 0;
};

class DevicePrinter : public PrinterPort {
 public:
  DevicePrinter(std::unique_ptr<PrinterDeviceIo> io, PrinterDeviceKind kind);
  uint8_t send(uint8_t ch) override;

 private:
  uint8_t statusByte();
  std::unique_ptr<PrinterDeviceIo> io_;
  PrinterDeviceKind kind_;
};

// Opens a device for writing, without blocking and with abort-on-error set;
// nullptr when it cannot be opened.
std::unique_ptr<DevicePrinter> OpenDevicePrinter(const std::string& path, PrinterDeviceKind kind);

}  // namespace quelp
