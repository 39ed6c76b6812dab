// The floor for the terminal benchmark's keys: for each key handled on the
// headless platform, the fewest bytes a renderer could send for the cells
// it changed (see screen_floor.h). Reported as counters per key, for the
// typing and for the cursor moves; bench/terminal_bench.py reads them.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/editor_driver.h"
#include "bench/screen_floor.h"

namespace quelp::bench {
namespace {

struct FloorResult {
  double typingBytes = 0, movingBytes = 0;
  int typingKeys = 0, movingKeys = 0;
  int changedCells = 0;
};

FloorResult MeasureFloor() {
  EditorDriver d;
  d.Open();
  TerminalModel term;
  Page shown = d.platform.page;
  // The first screen is not counted: start from a terminal that shows it.
  FloorBytes(Page{}, shown, d.platform.cursor, term);
  FloorResult result;
  for (const KeyEvent& k : TypingThenMoves()) {
    d.platform.pushKey(k.key, k.shift);
    d.Run();
    for (size_t i = 0; i < shown.cells.size(); ++i)
      if (!(shown.cells[i] == d.platform.page.cells[i])) ++result.changedCells;
    const int bytes = FloorBytes(shown, d.platform.page, d.platform.cursor, term);
    shown = d.platform.page;
    if (k.key.size() == 1) {
      result.typingBytes += bytes;
      ++result.typingKeys;
    } else {
      result.movingBytes += bytes;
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
  state.counters["keys"] = keys;
  state.counters["floor_bytes_per_key"] = (r.typingBytes + r.movingBytes) / keys;
  state.counters["floor_typing_bytes_per_key"] = r.typingBytes / r.typingKeys;
  state.counters["floor_moving_bytes_per_key"] = r.movingBytes / r.movingKeys;
  state.counters["changed_cells_per_key"] = static_cast<double>(r.changedCells) / keys;
  state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_FloorTypingThenMoves)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelp::bench
