#include "platform/printers/printer_device.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

#include "platform/printers/printer_status.h"

namespace quelp {

DevicePrinter::DevicePrinter(std::unique_ptr<PrinterDeviceIo> io, PrinterDeviceKind kind)
    : io_(std::move(io)), kind_(kind) {}

uint8_t DevicePrinter::statusByte() {
  int raw = io_->status();
  if (raw < 0) return kPrinterNotBusy | kPrinterSelected;  // a port that cannot tell
  return kind_ == PrinterDeviceKind::Parallel ? ParallelStatusByte(raw) : UsbStatusByte(raw);
}

uint8_t DevicePrinter::send(uint8_t ch) {
  // A busy port is tried again until the time-out has passed.
  const uint64_t limitMs = timeout > 0 ? static_cast<uint64_t>(timeout) * 10000 / 182 : 0;
  const uint64_t start = io_->nowMs();
  for (;;) {
    long r = io_->write(ch);
    if (r == 1) {
      // The byte went: whatever the port says now, it was accepted.
      return (statusByte() & (kPrinterNotBusy | kPrinterAcknowledge)) | kPrinterSelected;
    }
    if (r == -EAGAIN || r == -EINTR || r == 0) {
      if (io_->nowMs() - start >= limitMs) return statusByte() | kPrinterTimedOut;
      io_->pause();
      continue;
    }
    if (r == -ENOSPC) return kPrinterOutOfPaper;
    if (r == -EIO) {
      uint8_t status = statusByte();
      // The kernel refused the byte, so the status must not read as good.
      if (PortStatusGood(status)) status |= kPrinterIoError;
      return status;
    }
    return kPrinterIoError | kPrinterTimedOut;  // the device has gone
  }
}

namespace {

class FdPrinterIo : public PrinterDeviceIo {
 public:
  explicit FdPrinterIo(int fd) : fd_(fd) {}
  ~FdPrinterIo() override { close(fd_); }
  long write(uint8_t ch) override {
    ssize_t n = ::write(fd_, &ch, 1);
    return n < 0 ? -errno : n;
  }
  int status() override {
    int raw = 0;
    return ioctl(fd_, LPGETSTATUS, &raw) == 0 ? (raw & 0xFF) : -1;
  }
  uint64_t nowMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void pause() override {
    timespec ts{0, 10 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<DevicePrinter> OpenDevicePrinter(const std::string& path, PrinterDeviceKind kind) {
  int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  // Errors end a write at once instead of waiting for the printer; the USB
  // driver has no such switch and refuses the call, which is harmless.
  ioctl(fd, LPABORT, 1);
  return std::make_unique<DevicePrinter>(std::make_unique<FdPrinterIo>(fd), kind);
}

}  // namespace quelp
