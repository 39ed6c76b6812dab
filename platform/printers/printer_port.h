// One printer, driven a character at a time as the PC printer BIOS was.
#pragma once

#include <cstdint>

namespace quelp {

// Bits of the PC printer status byte.
inline constexpr uint8_t kPrinterTimedOut = 0x01;
inline constexpr uint8_t kPrinterIoError = 0x08;
inline constexpr uint8_t kPrinterSelected = 0x10;
inline constexpr uint8_t kPrinterOutOfPaper = 0x20;
inline constexpr uint8_t kPrinterAcknowledge = 0x40;
inline constexpr uint8_t kPrinterNotBusy = 0x80;

// A status is good when, with "not busy" taken as set and "acknowledge" as
// clear, only "selected" is left: busy and acknowledge do not matter.
inline constexpr bool PortStatusGood(uint8_t status) {
  return ((status | kPrinterNotBusy) & ~kPrinterAcknowledge & 0xFF) == 0x90;
}

// The BIOS default time-out for a printer port.
inline constexpr int kDefaultPrinterTimeout = 20;

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Sends one character and returns the PC printer status byte after it
  // (bit 0 time-out, 3 I/O error, 4 selected, 5 out of paper, 6 ack, 7 not busy).
  // A character whose status is not good was not accepted.
  virtual uint8_t send(uint8_t ch) = 0;
  // How long a busy printer is waited for before a time-out is reported, in
  // clock ticks (18.2 a second); takes the place of the BIOS time-out byte.
  // 0 or 1: a printer that does not answer is reported at once.
  int timeout = kDefaultPrinterTimeout;
};

}  // namespace quelp
