/*
 * Tests the printer that sends bytes to a device, and the search that finds such devices on the
 * host. The first tests put a scripted device under DevicePrinter: a send takes the next write
 * result, may consult the raw status and pauses while the port is busy, on a clock that needs no
 * real waiting. The later ones lay out a directory tree in place of /sys and /dev and let
 * HostPrinters probe it; regular files stand for the devices, so the bytes sent can be read back.
 */
#include "platform/printers/printer_device.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "platform/printers/printer_probe.h"
#include "support/temp_dir.h"

namespace quelp {
namespace {

// A device that answers each write from a script and keeps a clock that
// moves only when the printer pauses.
struct FakeDevice : PrinterDeviceIo {
  std::deque<long> writes;  // results of the writes in turn; then 1
  // Adds up to 0xD8, which the first table below pairs with an accepted byte.
  int raw = 0x90 | 0x40 | 0x10 | 0x08;
  // The time-out test subtracts 5000 to get the time elapsed, so the two values must stay in step.
  uint64_t clock = 5000;
  std::string written;
  int pauses = 0;

  long write(uint8_t ch) override {
    long r = 1;
    if (!writes.empty()) {
      r = writes.front();
      writes.pop_front();
    }
    // Only an accepted byte is recorded, so one that is retried shows up once. Failures are
    // negative errno values, as in -EIO.
    if (r == 1) written += static_cast<char>(ch);
    return r;
  }
  int status() override { return raw; }
  uint64_t nowMs() override { return clock; }
  void pause() override {
    ++pauses;
    clock += 10;
  }
};

// io is borrowed: the printer owns the fake, so the pointer is valid only while printer lives.
struct Device {
  FakeDevice* io;
  std::unique_ptr<DevicePrinter> printer;
};

Device MakeDevice(PrinterDeviceKind kind = PrinterDeviceKind::Parallel) {
  auto io = std::make_unique<FakeDevice>();
  // Taken before the move, which leaves io null.
  FakeDevice* raw = io.get();
  return {raw, std::make_unique<DevicePrinter>(std::move(io), kind)};
}

// The write result decides whether the byte was taken, and the status byte must agree with it. The
// raw value 0xD8 alone reads as good, 0x90; when the write failed with -EIO it becomes 0x98, so
// that the caller cannot take the refusal for success. -ENODEV gives 0x09 even though the raw
// value looks fine.
TEST(DevicePrinter, SendsOneByteAndReportsTheKernelErrors) {
  struct Case {
    const char* what;
    std::deque<long> writes;
    int raw;
    bool good;
    int status;
  } cases[] = {
      {"accepted", {1}, 0xD8, true, 0x90},
      {"accepted while the port reads busy", {1}, 0x58, true, 0x10},
      {"out of paper", {-ENOSPC}, 0xF8, false, 0x20},
      {"off line", {-EIO}, 0xC8, false, 0x80},
      {"error read from the status", {-EIO}, 0xD0, false, 0x98},
      {"refused although the status looks fine", {-EIO}, 0xD8, false, 0x98},
      {"device gone", {-ENODEV}, 0xD8, false, 0x09},
  };
  for (const Case& c : cases) {
    Device d = MakeDevice();
    d.io->writes = c.writes;
    d.io->raw = c.raw;
    uint8_t status = d.printer->send('A');
    EXPECT_EQ(PortStatusGood(status), c.good) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(d.io->written, c.good ? "A" : "") << c.what;
  }
}

TEST(DevicePrinter, BusyPortIsRetriedUntilTheTimeout) {
  Device d = MakeDevice();
  // Each of the three failures costs one pause, and an interrupted write is retried just like a
  // busy one.
  d.io->writes = {-EAGAIN, -EAGAIN, -EINTR, 1};
  EXPECT_TRUE(PortStatusGood(d.printer->send('x')));
  EXPECT_EQ(d.io->written, "x");
  EXPECT_EQ(d.io->pauses, 3);

  // 20 ticks are about 1.1 s; a port busy all along then times out.
  Device busy = MakeDevice();
  // Far more entries than the roughly 110 pauses of 10 ms in 1.1 s; if the script ran out, the
  // fake would accept the byte.
  busy.io->writes.assign(1000, -EAGAIN);
  busy.io->raw = 0x58;  // selected, busy
  uint8_t status = busy.printer->send('x');
  // 0x10 for selected but busy, plus 0x01 for the time-out.
  EXPECT_EQ(status, 0x11);
  // The clock moves in steps of 10 ms, so the bounds leave one step either side of 1100.
  EXPECT_GE(busy.io->clock - 5000, 1090u);
  EXPECT_LE(busy.io->clock - 5000, 1110u);

  // The shortest time-out answers at once.
  Device quick = MakeDevice();
  quick.io->writes.assign(1000, -EAGAIN);
  quick.printer->timeout = 1;
  EXPECT_FALSE(PortStatusGood(quick.printer->send('x')));
  // One tick is about 55 ms, which six pauses of 10 ms cover.
  EXPECT_LE(quick.io->pauses, 6);
  quick.printer->timeout = 0;
  quick.io->pauses = 0;
  EXPECT_FALSE(PortStatusGood(quick.printer->send('x')));
  EXPECT_EQ(quick.io->pauses, 0);
}

TEST(DevicePrinter, UsbStatusMapping) {
  Device d = MakeDevice(PrinterDeviceKind::Usb);
  d.io->writes = {-EIO};
  d.io->raw = 0x38;  // selected, no error, out of paper
  // Raw 0x38 lacks the 0x80 bit, which on a parallel port means busy. For USB that bit is set
  // regardless: 0x80 + 0x20 + 0x10 = 0xB0.
  EXPECT_EQ(d.printer->send('A'), 0xB0);
}

// A fake /sys and /dev tree with regular files in place of the devices.
struct FakeHost {
  testing::TempDir dir{"quelp-printers-"};
  std::filesystem::path root{dir.path};
  FakeHost() {
    std::filesystem::create_directories(root / "sys/class/printer");
    std::filesystem::create_directories(root / "sys/class/usbmisc");
    std::filesystem::create_directories(root / "dev/usb");
  }
  // An empty dev lists the printer without creating a file to open. The temporary stream creates
  // an empty file and closes it at once.
  void add(const std::string& cls, const std::string& name, const std::string& dev) {
    std::filesystem::create_directories(root / "sys/class" / cls / name);
    if (!dev.empty()) std::ofstream(root / "dev" / dev);
  }
  std::string read(const std::string& dev) {
    std::ifstream in(root / "dev" / dev);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  PrinterProbeOptions options() {
    return {(root / "sys").string(), (root / "dev").string(), false};
  }
};

TEST(HostPrinters, FindsParallelThenUsbDevicesThatOpen) {
  FakeHost host;
  // Added before the parallel printer, so the order found below cannot come from the order of
  // creation.
  host.add("usbmisc", "lp0", "usb/lp0");
  host.add("usbmisc", "hiddev0", "usb/hiddev0");  // not a printer
  host.add("printer", "lp1", "lp1");
  host.add("printer", "lp0", "");  // listed but no device to open
  HostPrinters printers(host.options());
  ASSERT_EQ(printers.count(), 2);
  printers.printer(1)->send('P');
  printers.printer(2)->send('U');
  EXPECT_EQ(printers.printer(3), nullptr);
  EXPECT_EQ(printers.printer(0), nullptr);
  // Read back while the printers still exist, so each byte must reach the file when it is sent and
  // not on closing.
  EXPECT_EQ(host.read("lp1"), "P");
  EXPECT_EQ(host.read("usb/lp0"), "U");
}

TEST(HostPrinters, AtMostThreeAndNoneWithoutDevices) {
  FakeHost host;
  for (int i = 0; i < 4; ++i)
    host.add("printer", "lp" + std::to_string(i), "lp" + std::to_string(i));
  EXPECT_EQ(HostPrinters(host.options()).count(), 3);

  FakeHost empty;
  HostPrinters none(empty.options());
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(none.printer(1), nullptr);
}

// The constructor must not probe, or lp0, created after it, would be missed.
TEST(HostPrinters, ProbesOnceOnFirstUse) {
  FakeHost host;
  HostPrinters printers(host.options());
  host.add("printer", "lp0", "lp0");  // appears before the first use: found
  EXPECT_EQ(printers.count(), 1);
  host.add("printer", "lp1", "lp1");  // appears after it: the result is kept
  EXPECT_EQ(printers.count(), 1);
}

}  // namespace
}  // namespace quelp
