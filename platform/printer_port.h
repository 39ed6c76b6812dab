// One printer, driven a character at a time as the PC printer BIOS was.
#pragma once

#include <cstdint>

namespace quelp {

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Sends one character and returns the PC printer status byte after it
  // (bit 0 time-out, 3 I/O error, 4 selected, 5 out of paper, 6 ack, 7 not busy).
  virtual uint8_t send(uint8_t ch) = 0;
  // How long a busy printer is waited for before a time-out is reported;
  // takes the place of the BIOS time-out byte.
  int timeout = 20;
};

}  // namespace quelp
