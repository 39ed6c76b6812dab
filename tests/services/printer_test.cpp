/*
 * Drives the printer services against a scripted port on a headless platform and checks both the
 * returned values and the exact characters that reached the port. Apart from the pure status test,
 * calls go through a Services object built on that platform, where printers are numbered from 1 in
 * the order they were added. Bad answers are set up before the call, by send index, as a script of
 * status bytes or as a standing status. The port then shows what was sent, what was printed and
 * which time-out held at each send.
 */
#include "services/printer.h"

#include <gtest/gtest.h>

#include "platform/testing/headless_platform.h"
#include "platform/testing/printer_scripted.h"
#include "services/disk.h"
#include "services/strings.h"

namespace quelp {
namespace {

constexpr uint8_t kRefused = 0x18 | 0x80;  // selected, I/O error

// Members are initialised in declaration order: the platform has to exist before a printer is
// added to it and before sv is built on it.
struct PrinterServices : ::testing::Test {
  HeadlessPlatform platform;
  ScriptedPrinter& printer = AddScriptedPrinter(platform);
  Services sv{platform};
};

TEST(PrinterStatus, GoodIgnoresBusyAndAcknowledge) {
  struct Case {
    int status;
    bool good;
  } cases[] = {
      {0x90, true},  {0x10, true},  {0xD0, true},  {0x50, true},   // busy and ack do not matter
      {0x80, false}, {0x00, false},                                // not selected
      {0x91, false}, {0x98, false}, {0xB0, false}, {0xB8, false},  // time-out, I/O error, paper
      {0x11, false}, {0x09, false}, {0x28, false}, {0xFF, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PrinterStatusGood(c.status), c.good) << c.status;
  // Counting over all 256 bytes shows that the table's four good values are the only ones: 0x10
  // set, 0x80 and 0x40 either way, every other bit clear.
  int good = 0;
  for (int s = 0; s < 256; ++s) good += PrinterStatusGood(s);
  EXPECT_EQ(good, 4);
}

TEST_F(PrinterServices, WriteEmptyTextSendsNothing) {
  int result = 5;
  PrinterWrite(sv, 1, "", result);
  EXPECT_EQ(result, kAllAccepted);
  EXPECT_EQ(printer.sent, "");
}

TEST_F(PrinterServices, WriteRetriesEachCharacterOnceAndCountsWhatWent) {
  // Indices count sends, not characters, so a retry shifts the ones after it. With {0, 2, 3}, send
  // 0 ('A') is refused and send 1 repeats it; sends 2 and 3 are both 'B', which ends the write
  // with one character accepted.
  struct Case {
    std::vector<size_t> refusedSends;  // sends answered with a bad status
    int result;
    std::string sent;
    std::string printed;
  } cases[] = {
      {{}, kAllAccepted, "ABCDE", "ABCDE"},
      {{2, 3}, 2, "ABCC", "AB"},               // the third character refused twice
      {{2}, kAllAccepted, "ABCCDE", "ABCDE"},  // refused once: the second try goes
      {{0, 1}, 0, "AA", ""},                   // the first character refused twice
      {{4, 5}, 4, "ABCDEE", "ABCD"},           // the last one
      {{0, 2, 3}, 1, "AABB", "A"},             // each character has its own second try
  };
  for (const Case& c : cases) {
    HeadlessPlatform p;
    ScriptedPrinter& port = AddScriptedPrinter(p);
    for (size_t i : c.refusedSends) port.refuseSend(i, kRefused);
    Services s{p};
    int result = 99;
    PrinterWrite(s, 1, "ABCDE", result);
    EXPECT_EQ(result, c.result) << c.sent;
    EXPECT_EQ(port.sent, c.sent);
    EXPECT_EQ(port.printed, c.printed);
  }
}

TEST_F(PrinterServices, WriteCountsPastTheByteRange) {
  std::string text(300, 'x');
  // Sends 0 to 279 pass, then both tries at the next character fail. A count kept in one byte
  // would come out as 280 - 256 = 24.
  printer.refuseSend(280, kRefused);
  printer.refuseSend(281, kRefused);
  int result = 0;
  PrinterWrite(sv, 1, text, result);
  EXPECT_EQ(result, 280);
}

TEST_F(PrinterServices, ReadyTakesOneAttemptAtSpaceThenBackspace) {
  struct Case {
    // The first byte answers the space and the second the backspace. Where the space is refused,
    // the second byte stays unused.
    std::vector<uint8_t> script;
    int ready;
    std::string sent;
  } cases[] = {
      {{0x90, 0x90}, kTrue, " \b"},
      {{0x10, 0x10}, kTrue, " \b"},  // busy, selected, with paper
      {{0xD0, 0x50}, kTrue, " \b"},
      {{0x30, 0x90}, kFalse, " "},  // out of paper: no backspace over earlier output
      {{0x88, 0x90}, kFalse, " "},  // off line
      {{0x09, 0x90}, kFalse, " "},  // time-out
      {{0x90, 0x98}, kFalse, " \b"},
  };
  for (const Case& c : cases) {
    HeadlessPlatform p;
    ScriptedPrinter& port = AddScriptedPrinter(p);
    port.script.assign(c.script.begin(), c.script.end());
    Services s{p};
    EXPECT_EQ(PrinterReady(s, 1), c.ready) << int(c.script[0]) << " " << int(c.script[1]);
    EXPECT_EQ(port.sent, c.sent);
  }
}

TEST(PrinterServicesWithoutPrinter, MissingPrinterIsNeverReady) {
  HeadlessPlatform p;
  Services sv{p};
  sv.disk.errorCode = disk::kDiskFull;
  EXPECT_EQ(PrinterReady(sv, 1), kFalse);
  int result = 7;
  PrinterWrite(sv, 1, "AB", result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(PrinterReady(sv, 4), kFalse);
  EXPECT_EQ(sv.disk.errorCode, disk::kDiskFull);  // printing leaves the disk error code alone
}

TEST_F(PrinterServices, FailedPrintLeavesDiskErrorCode) {
  sv.disk.errorCode = disk::kFileNotFound;
  // With no script set, this status answers each send, so both the write and the readiness check
  // fail.
  printer.status = kRefused;
  int result = 0;
  PrinterWrite(sv, 1, "AB", result);
  EXPECT_EQ(PrinterReady(sv, 1), kFalse);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(sv.disk.errorCode, disk::kFileNotFound);
}

TEST_F(PrinterServices, TimeoutIsKeptPerPrinterAndReachesThePort) {
  ScriptedPrinter& second = AddScriptedPrinter(platform);
  EXPECT_EQ(PrinterTimeout(sv, 1), 20);
  EXPECT_EQ(PrinterTimeout(sv, 3), 20);  // also for a printer that is not there

  int saved = PrinterTimeout(sv, 1);
  SetPrinterTimeout(sv, 1, 1);
  EXPECT_EQ(PrinterReady(sv, 1), kTrue);
  SetPrinterTimeout(sv, 1, saved);
  int result = 0;
  PrinterWrite(sv, 1, "A", result);
  PrinterWrite(sv, 2, "B", result);
  // The readiness check sent its space and backspace under time-out 1; 'A' went out after the
  // saved 20 was put back.
  EXPECT_EQ(printer.timeoutAtSend, (std::vector<int>{1, 1, 20}));
  EXPECT_EQ(second.timeoutAtSend, (std::vector<int>{20}));

  SetPrinterTimeout(sv, 2, 0x1FF);  // only the low byte is kept
  EXPECT_EQ(PrinterTimeout(sv, 2), 0xFF);
  // Number 3 has a time-out even without a printer, but 4 and 0 have none: setting is dropped and
  // reading gives 0.
  SetPrinterTimeout(sv, 4, 9);
  EXPECT_EQ(PrinterTimeout(sv, 4), 0);
  EXPECT_EQ(PrinterTimeout(sv, 0), 0);
}

}  // namespace
}  // namespace quelp
