// Turning what the host says about a printer into the PC printer status byte.
#pragma once

#include <cstdint>
#include <string>

namespace quelp {

// The status byte of a parallel port as the kernel's LPGETSTATUS gives it
// (the port's status register: nFault, select, paper out, nAck, nBusy).
uint8_t ParallelStatusByte(int raw);
// The status byte of a USB printer as the kernel's LPGETSTATUS gives it
// (only nError, select and paper out are reported).
uint8_t UsbStatusByte(int raw);

// What the print service says about a queue.
struct QueueState {
  bool present = false;   // the queue exists and the service answered
  int state = 3;          // printer-state: 3 idle, 4 processing, 5 stopped
  bool accepting = true;  // printer-is-accepting-jobs
  std::string reasons;    // printer-state-reasons, comma separated
};

// Ready 0x90; stopped or not accepting jobs 0x08 (I/O error); out of paper
// 0x28; no queue or no service 0x09 (time-out and I/O error).
uint8_t QueueStatusByte(const QueueState& queue);

}  // namespace quelp
