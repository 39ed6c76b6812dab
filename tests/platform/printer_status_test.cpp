/*
 * Pins down how three sources of printer state, a parallel port's register, a USB printer's status
 * bits and a print queue's state, turn into one common form of status byte. Each table row gives
 * an input and the byte expected; for the two kinds of device PortStatusGood must also judge that
 * byte as the row says.
 */
#include "platform/printers/printer_status.h"

#include <gtest/gtest.h>

#include "platform/printers/printer_port.h"

namespace quelp {
namespace {

// Status register bits of a parallel port as the kernel reports them.
constexpr int kNFault = 0x08, kSelect = 0x10, kPaperOut = 0x20, kNAck = 0x40, kNBusy = 0x80;

// The fault and acknowledge bits are active low and come out inverted, the low three bits are
// dropped, and the rest keep their sense. Idle is 0xD8 and becomes 0x90; without kNFault, 0xD0
// becomes 0x98.
TEST(PrinterStatusBytes, ParallelPort) {
  struct Case {
    const char* what;
    int raw;
    int status;
    bool good;
  } cases[] = {
      {"on line, idle", kNBusy | kNAck | kSelect | kNFault, 0x90, true},
      {"on line, busy", kNAck | kSelect | kNFault, 0x10, true},
      {"acknowledging", kNBusy | kSelect | kNFault, 0xD0, true},
      {"off line", kNBusy | kNAck | kNFault, 0x80, false},
      {"fault", kNBusy | kNAck | kSelect, 0x98, false},
      {"out of paper", kNBusy | kNAck | kSelect | kPaperOut, 0xB8, false},
      {"nothing connected", 0x7F, 0x30, false},
      {"low bits ignored", kNBusy | kNAck | kSelect | kNFault | 0x07, 0x90, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParallelStatusByte(c.raw), c.status) << c.what;
    // Busy alone does not make a status bad: 0x10 is good, while a missing select bit, a fault or
    // paper out is not.
    EXPECT_EQ(PortStatusGood(ParallelStatusByte(c.raw)), c.good) << c.what;
  }
}

// Only select, paper out and fault count here; 0x80 is set in each row's result. So 0x00 gives
// 0x88: not busy, not selected, fault.
TEST(PrinterStatusBytes, UsbPrinter) {
  struct Case {
    const char* what;
    int raw;
    int status;
    bool good;
  } cases[] = {
      {"ready", kSelect | kNFault, 0x90, true},
      {"error", kSelect, 0x98, false},
      {"out of paper", kSelect | kNFault | kPaperOut, 0xB0, false},
      {"not selected", kNFault, 0x80, false},
      {"busy and ack bits not reported", kSelect | kNFault | kNAck | 0x07, 0x90, true},
      {"no bits", 0x00, 0x88, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UsbStatusByte(c.raw), c.status) << c.what;
    EXPECT_EQ(PortStatusGood(UsbStatusByte(c.raw)), c.good) << c.what;
  }
}

// Paper trouble adds 0x20 to 0x08, and its reason must be found anywhere in the comma-separated
// list. An unavailable queue gives 0x09 although its other fields look idle.
TEST(PrinterStatusBytes, PrintQueue) {
  struct Case {
    const char* what;
    QueueState queue;
    int status;
  } cases[] = {
      {"idle", {true, 3, true, "none"}, 0x90},
      {"printing", {true, 4, true, "none"}, 0x90},
      {"stopped", {true, 5, true, "paused"}, 0x08},
      {"not accepting jobs", {true, 3, false, "none"}, 0x08},
      {"out of paper", {true, 5, true, "media-empty-error"}, 0x28},
      {"paper needed among others", {true, 4, true, "cover-open-warning,media-needed"}, 0x28},
      {"no default queue or no service", {false, 3, true, ""}, 0x09},
  };
  for (const Case& c : cases) EXPECT_EQ(QueueStatusByte(c.queue), c.status) << c.what;
}

}  // namespace
}  // namespace quelp
