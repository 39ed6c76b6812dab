#include "platform/printers/printer_queue.h"

#include <gtest/gtest.h>

namespace quelp {
namespace {

struct FakeQueue : PrintQueue {
  QueueState now{true, 3, true, "none"};
  bool refuse = false;
  int stateReads = 0;
  std::vector<std::string> jobs;

  QueueState state() override {
    ++stateReads;
    return now;
  }
  bool submit(const std::string& text) override {
    if (refuse) return false;
    jobs.push_back(text);
    return true;
  }
};

// A queue printer on a fake queue and a clock the test moves.
struct QueueRig {
  uint64_t clock = 1000;
  FakeQueue* queue = nullptr;
  std::unique_ptr<QueuePrinter> printer;

  QueueRig() {
    auto q = std::make_unique<FakeQueue>();
    queue = q.get();
    printer = std::make_unique<QueuePrinter>(std::move(q), [this] { return clock; });
  }
  // Sends every byte; the index of the first refused one, or -1.
  int send(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
      if (!PortStatusGood(printer->send(static_cast<uint8_t>(text[i])))) return int(i);
    return -1;
  }
};

struct QueuePrinterTest : QueueRig, ::testing::Test {};

TEST_F(QueuePrinterTest, FormFeedHandsOverThePrintoutWithoutTheReadinessTest) {
  EXPECT_EQ(send(" \b"), -1);
  EXPECT_EQ(send(std::string(17, ' ') + "Line \xb0\xb1 one\r\n\r\n"), -1);
  EXPECT_TRUE(queue->jobs.empty());
  EXPECT_EQ(send("\f\r\n"), -1);
  ASSERT_EQ(queue->jobs.size(), 1u);
  EXPECT_EQ(queue->jobs[0], std::string(17, ' ') + "Line ░▒ one\r\n\r\n\f");

  // The next printout is a job of its own; the line end after the form
  // feed was not carried into it.
  EXPECT_EQ(send(" \bTwo\r\n\f\r\n"), -1);
  ASSERT_EQ(queue->jobs.size(), 2u);
  EXPECT_EQ(queue->jobs[1], "Two\r\n\f");
}

TEST_F(QueuePrinterTest, StateIsAskedAtTheStartAndBeforeEachHandOver) {
  send(" \b");
  EXPECT_EQ(queue->stateReads, 1);
  send("Hello\r\n");
  EXPECT_EQ(queue->stateReads, 2);  // first character of the printout
  clock += 999;
  send("Mor");
  EXPECT_EQ(queue->stateReads, 2);
  clock += 1;
  send("e");
  EXPECT_EQ(queue->stateReads, 3);  // a second old: asked again
  send("\f");
  EXPECT_EQ(queue->stateReads, 4);
}

TEST(QueuePrinter, StoppedQueueRefusesAndKeepsThePrintout) {
  struct Case {
    const char* what;
    QueueState state;
    uint8_t status;
  } cases[] = {
      {"stopped", {true, 5, true, "paused"}, 0x08},
      {"not accepting", {true, 3, false, "none"}, 0x08},
      {"out of paper", {true, 5, true, "media-empty-error"}, 0x28},
      {"gone", {false, 3, true, ""}, 0x09},
  };
  for (const Case& c : cases) {
    QueueRig t;
    t.send("Text\r\n");
    t.queue->now = c.state;
    EXPECT_EQ(t.printer->send('\f'), c.status) << c.what;
    EXPECT_TRUE(t.queue->jobs.empty()) << c.what;
    // A readiness test now fails at once.
    t.clock += 1000;
    EXPECT_EQ(t.printer->send(' '), c.status) << c.what;
    // Back on line, a retry of the form feed hands over the printout once.
    t.queue->now = QueueState{true, 3, true, "none"};
    EXPECT_EQ(t.send("\f\r\n"), -1) << c.what;
    ASSERT_EQ(t.queue->jobs.size(), 1u) << c.what;
    EXPECT_EQ(t.queue->jobs[0], "Text\r\n\f") << c.what;
  }
}

TEST_F(QueuePrinterTest, RefusedHandOverKeepsThePrintoutForARetry) {
  send(" \bA\r\n");
  queue->refuse = true;
  EXPECT_FALSE(PortStatusGood(printer->send('\f')));
  EXPECT_FALSE(PortStatusGood(printer->send('\f')));
  queue->refuse = false;
  EXPECT_EQ(send("\f\r\n"), -1);
  ASSERT_EQ(queue->jobs.size(), 1u);
  EXPECT_EQ(queue->jobs[0], "A\r\n\f");
}

TEST_F(QueuePrinterTest, NotReadyQueueRefusesTheReadinessTest) {
  queue->now = QueueState{};  // no service
  EXPECT_EQ(printer->send(' '), 0x09);
  // The refused space was not collected.
  queue->now = QueueState{true, 3, true, "none"};
  EXPECT_EQ(send("A\f"), -1);
  ASSERT_EQ(queue->jobs.size(), 1u);
  EXPECT_EQ(queue->jobs[0], "A\f");
}

TEST(PrintoutToUtf8, KeepsControlsAndTurnsTheUpperHalfIntoUtf8) {
  EXPECT_EQ(PrintoutToUtf8(std::string("a\x08\x0c\r\n\x1b", 6)),
            std::string("a\x08\x0c\r\n\x1b", 6));
  EXPECT_EQ(PrintoutToUtf8("\xc9\xcd\xbb \x81\xe1"), "╔═╗ üß");
}

}  // namespace
}  // namespace quelp
