// Prints through a real print service: the private cupsd that
// scripts/cups-env.sh starts, whose default queue writes into a file.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/printers/printer_probe.h"

namespace quelp {
namespace {

struct PrintService : ::testing::Test {
  std::string out;    // the file the default queue prints into
  std::string queue;  // its name
  std::unique_ptr<HostPrinters> printers;
  int watch = -1;

  void SetUp() override {
    const char* server = std::getenv("CUPS_SERVER");
    const char* file = std::getenv("QUELP_CUPS_OUT");
    const char* name = std::getenv("QUELP_CUPS_QUEUE");
    if (!server || !file || !name) {
      const char* ci = std::getenv("CI");
      if (ci && *ci && std::string(ci) != "false")
        FAIL() << "no private print service: run scripts/test.sh";
      GTEST_SKIP() << "CUPS_SERVER unset: start one with scripts/cups-env.sh";
    }
    out = file;
    queue = name;
    // Only the print service: no printer devices of this machine.
    printers = std::make_unique<HostPrinters>(
        PrinterProbeOptions{"/nonexistent/sys", "/nonexistent/dev", true});
    watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    std::string dir = std::filesystem::path(out).parent_path().string();
    ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_CLOSE_WRITE), 0);
  }
  void TearDown() override {
    if (watch >= 0) close(watch);
    if (!queue.empty()) Run("cupsenable " + queue);
  }

  static void Run(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Blocks until the queue has written and closed its file (or 30 s have
  // passed) and returns what it holds.
  std::string waitForPrintout() {
    std::string name = std::filesystem::path(out).filename().string();
    for (;;) {
      pollfd p{watch, POLLIN, 0};
      if (poll(&p, 1, 30000) <= 0) return "(nothing printed)";
      alignas(inotify_event) char buf[4096];
      ssize_t n = read(watch, buf, sizeof buf);
      for (ssize_t i = 0; i < n;) {
        auto* e = reinterpret_cast<inotify_event*>(buf + i);
        if (e->len && name == e->name) {
          std::ifstream in(out, std::ios::binary);
          return std::string(std::istreambuf_iterator<char>(in), {});
        }
        i += sizeof(inotify_event) + e->len;
      }
    }
  }

  // Sends each byte; the index of the first refused one, or -1.
  static int Send(PrinterPort& port, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
      if (!PortStatusGood(port.send(static_cast<uint8_t>(text[i])))) return static_cast<int>(i);
    return -1;
  }
};

const char* const kDescription[] = {
    "\xc9\xcd\xcd QUELP 1.0 \xcd\xcd\xbb",
    "-------------------",
    "A text-mode editor for \xb0 descriptions \xb1",
};

TEST_F(PrintService, TopCenterPrintoutReachesTheQueueAsOneTextJob) {
  ASSERT_EQ(printers->count(), 1);
  PrinterPort& port = *printers->printer(1);

  EXPECT_EQ(Send(port, " \b"), -1);  // the readiness test
  std::string printout;
  for (const char* line : kDescription) printout += std::string(17, ' ') + line + "\r\n";
  EXPECT_EQ(Send(port, printout), -1);
  EXPECT_EQ(Send(port, "\f\r\n"), -1);

  std::string expected;
  for (const char* line :
       {"╔══ QUELP 1.0 ══╗", "-------------------", "A text-mode editor for ░ descriptions ▒"})
    expected += std::string(17, ' ') + line + "\r\n";
  expected += "\f";
  EXPECT_EQ(waitForPrintout(), expected);
}

TEST_F(PrintService, StoppedQueueRefusesUntilStartedAgainThenPrintsOnce) {
  ASSERT_EQ(printers->count(), 1);
  PrinterPort& port = *printers->printer(1);
  EXPECT_EQ(Send(port, " \bFirst line\r\n"), -1);

  Run("cupsdisable " + queue);
  EXPECT_EQ(port.send('\f'), 0x08);  // stopped: the form feed is refused
  EXPECT_EQ(port.send('\f'), 0x08);

  Run("cupsenable " + queue);
  EXPECT_EQ(Send(port, "\f\r\n"), -1);  // the retry hands over the kept printout
  EXPECT_EQ(waitForPrintout(), "First line\r\n\f");
}

}  // namespace
}  // namespace quelp
