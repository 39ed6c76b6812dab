// The floor for the terminal benchmark's keys: for each key the whole
// program handles on the headless platform, the fewest bytes a renderer could send for the cells
// it changed (see screen_floor.h). Reported as counters per key, for the
// typing and for the cursor moves, beside what the terminal platform's
// renderer sends for the same pages; bench/terminal_bench.py reads them.
#include <benchmark/benchmark.h>

#include <deque>
#include <optional>
#include <vector>

#include "app/app.h"
#include "app/app_context.h"
#include "bench/editor_driver.h"
#include "bench/screen_floor.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_caps.h"

namespace quelp::bench {
namespace {

struct FloorResult {
  double typingBytes = 0, movingBytes = 0;
  int typingKeys = 0, movingKeys = 0;
  int changedCells = 0;
  // What the terminal platform's renderer sends for the same pages
  // (xterm-256color, 16 colours, 80x24).
  double rendererTypingBytes = 0, rendererMovingBytes = 0;
};

// The headless platform as a slow typist meets it: the next key arrives
// only when the program waits for one, and the page and cursor it waits
// with are what the terminal shows at that moment.
class SlowTypist : public HeadlessPlatform {
 public:
  explicit SlowTypist(const std::vector<KeyEvent>& keys) : pending_(keys.begin(), keys.end()) {
    throwAtScriptEnd = false;
  }
  struct Shown {
    Page page;
    CursorState cursor;
  };
  std::vector<Shown> shown;

  const KeyEvent* peekKey() override {
    if (ready_) lastShift_ = ready_->shift;
    return ready_ ? &*ready_ : nullptr;
  }
  bool takeKey(KeyEvent& out) override {
    if (!ready_) return false;
    out = *ready_;
    lastShift_ = out.shift;
    ready_.reset();
    return true;
  }
  bool lastKeyShifted() override { return lastShift_; }
  // A key read that finds no key (a wait of one tick) is where the
  // terminal shows the page and the typist presses the next key; longer
  // waits (the banner) pass on the clock.
  bool waitInput(int ticks) override {
    if (ready_) return true;
    if (ticks > 1) return HeadlessPlatform::waitInput(ticks);
    shown.push_back({page, cursor});
    if (pending_.empty()) throw ScriptEnd();
    ready_ = pending_.front();
    pending_.pop_front();
    advance(1);
    return true;
  }
  // A wait for a key with no deadline meets the typist the same way.
  void waitKey() override { waitInput(1); }

 private:
  std::deque<KeyEvent> pending_;
  std::optional<KeyEvent> ready_;
  bool lastShift_ = false;
};

// The whole program on the headless platform: "1" at the main menu
// creates a file, then the keys are typed into the editor.
FloorResult MeasureFloor() {
  const std::vector<KeyEvent> keys = TypingThenMoves();
  std::vector<KeyEvent> script{Key("1")};
  Append(script, keys);
  SlowTypist platform(script);
  Services sv{platform};
  AppContext app{sv};
  try {
    RunProgram(app);
  } catch (const ScriptEnd&) {
  }
  FloorResult result;
  // shown[0]: the main menu waiting for "1"; shown[1]: the editor waiting
  // for the first key; shown[i + 2]: the screen after keys[i].
  if (platform.shown.size() != keys.size() + 2) return result;
  TerminalModel term;
  FloorBytes(Page{}, platform.shown[1].page, platform.shown[1].cursor, term);
  term::TerminalCaps caps;
  size_t sent = 0;
  std::optional<term::Renderer> renderer;
  if (term::LoadTerminalCaps("xterm-256color", 1, caps)) {
    renderer.emplace(caps, term::ColourMode::kColours16,
                     [&sent](std::string_view bytes) { sent += bytes.size(); });
    renderer->setSize(24, 80);
    renderer->update(platform.shown[1].page, platform.shown[1].cursor);
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto& before = platform.shown[i + 1];
    const auto& after = platform.shown[i + 2];
    for (size_t c = 0; c < before.page.cells.size(); ++c)
      if (!(before.page.cells[c] == after.page.cells[c])) ++result.changedCells;
    const int bytes = FloorBytes(before.page, after.page, after.cursor, term);
    sent = 0;
    if (renderer) renderer->update(after.page, after.cursor);
    if (keys[i].key.size() == 1) {
      result.typingBytes += bytes;
      result.rendererTypingBytes += static_cast<double>(sent);
      ++result.typingKeys;
    } else {
      result.movingBytes += bytes;
      result.rendererMovingBytes += static_cast<double>(sent);
      ++result.movingKeys;
    }
  }
  return result;
}

void BM_FloorTypingThenMoves(benchmark::State& state) {
  FloorResult r;
  for (auto _ : state) {
    r = MeasureFloor();
    benchmark::DoNotOptimize(r);
  }
  const int keys = r.typingKeys + r.movingKeys;
  if (keys == 0) {
    state.SkipWithError("the program did not take every key");
    return;
  }
  state.counters["keys"] = keys;
  state.counters["floor_bytes_per_key"] = (r.typingBytes + r.movingBytes) / keys;
  state.counters["floor_typing_bytes_per_key"] = r.typingBytes / r.typingKeys;
  state.counters["floor_moving_bytes_per_key"] = r.movingBytes / r.movingKeys;
  state.counters["renderer_bytes_per_key"] = (r.rendererTypingBytes + r.rendererMovingBytes) / keys;
  state.counters["renderer_typing_bytes_per_key"] = r.rendererTypingBytes / r.typingKeys;
  state.counters["renderer_moving_bytes_per_key"] = r.rendererMovingBytes / r.movingKeys;
  state.counters["changed_cells_per_key"] = static_cast<double>(r.changedCells) / keys;
  state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_FloorTypingThenMoves)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelp::bench
