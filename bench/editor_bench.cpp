// The cost of one key in the editor on the headless platform, and of the
// re-wrap of a whole text. Each iteration builds a fresh editor and brings
// it to the state the key needs; only the measured keys are timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bench/editor_driver.h"
#include "editor/editor_internal.h"

namespace quelp::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Runs `prepare` on a fresh, opened editor, then times `measured` keys.
void TimeKeys(benchmark::State& state, const std::vector<std::string>& text,
              const std::function<void(EditorDriver&)>& prepare,
              const std::vector<KeyEvent>& measured,
              const std::function<bool(const EditorDriver&)>& did = nullptr) {
  for (auto _ : state) {
    EditorDriver d(text);
    d.Open();
    prepare(d);
    for (const KeyEvent& k : measured) d.platform.pushKey(k.key, k.shift);
    const auto start = Clock::now();
    d.Run();
    const auto stop = Clock::now();
    benchmark::DoNotOptimize(d.lines);
    if (did && !did(d)) {
      state.SkipWithError("the keys did not do what is measured");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(measured.size()));
  state.counters["keys"] = static_cast<double>(measured.size());
}

std::vector<std::string> ShortLines() {
  return {"The quick brown fox", "jumps over the lazy dog.", "", "Pack my box with",
          "five dozen liquor jugs."};
}

void Nothing(EditorDriver&) {}

// A character typed in the middle of a short line.
void BM_KeyTyping(benchmark::State& state) {
  TimeKeys(
      state, ShortLines(), [](EditorDriver& d) { d.Feed(Repeated(Key("<Right>"), 8)); },
      Typed("x"));
}
BENCHMARK(BM_KeyTyping)->UseManualTime();

// A character typed into the first of ten full lines: the last word of
// every line moves down to the next.
void BM_KeyWrap(benchmark::State& state) {
  TimeKeys(
      state, TenDescriptionLines(), [](EditorDriver& d) { d.Feed(Repeated(Key("<Right>"), 4)); },
      Typed("x"));
}
BENCHMARK(BM_KeyWrap)->UseManualTime();

// Backspace at the start of a line joins it to the previous one, and the
// words of the following lines are pulled up.
void BM_KeyJoin(benchmark::State& state) {
  TimeKeys(
      state, TenDescriptionLines(), [](EditorDriver& d) { d.Feed({Key("<Down>")}); }, Keys("<BS>"));
}
BENCHMARK(BM_KeyJoin)->UseManualTime();

// PgDn scrolls a full text by a window: the whole window is repainted.
void BM_KeyPageMove(benchmark::State& state) {
  std::vector<std::string> text = TenDescriptionLines();
  for (int i = 0; i < 5; ++i) text.push_back("overflow line " + std::to_string(i + 11));
  TimeKeys(state, text, Nothing, {Key("<PgDn>")});
}
BENCHMARK(BM_KeyPageMove)->UseManualTime();

// A cursor move without a scroll: only the cursor and the frame change.
void BM_KeyCursorMove(benchmark::State& state) {
  TimeKeys(state, TenDescriptionLines(), Nothing, {Key("<Down>")});
}
BENCHMARK(BM_KeyCursorMove)->UseManualTime();

// Ten Shift-Right keys mark a column block; the next key captures it.
void BM_KeyBlockCapture(benchmark::State& state) {
  std::vector<KeyEvent> keys = Repeated(Key("<S-Right>"), 10);
  keys.push_back(Key("<Down>"));
  TimeKeys(state, TenDescriptionLines(), Nothing, keys, [](const EditorDriver& d) {
    return d.st.BlockFirstLine == 1 && d.ed.paste.PasteWidth == 10;
  });
}
BENCHMARK(BM_KeyBlockCapture)->UseManualTime();

// A sentence block over three lines marked and captured, then one
// Shift-Ins pastes it at the cursor.
void BM_KeyBlockPaste(benchmark::State& state) {
  TimeKeys(
      state, ShortLines(),
      [](EditorDriver& d) {
        std::vector<KeyEvent> mark = Repeated(Key("<S-Down>"), 2);
        mark.push_back(Key("<End>"));
        d.Feed(mark);
      },
      {Key("<S-Ins>")},
      [](const EditorDriver& d) { return d.st.TextChanged != 0 && d.st.BlockFirstLine == 1; });
}
BENCHMARK(BM_KeyBlockPaste)->UseManualTime();

// Set-up with the re-wrap and full draw of a text whose lines all need
// breaking (action SetUp, as each editing step starts).
std::vector<std::string> LongLines() {
  const auto ten = TenDescriptionLines();
  std::vector<std::string> text;
  for (size_t i = 0; i + 1 < ten.size(); i += 2) text.push_back(ten[i] + " " + ten[i + 1]);
  return text;
}

void BM_OpenWithRewrap(benchmark::State& state) {
  for (auto _ : state) {
    EditorDriver d(LongLines());
    const auto start = Clock::now();
    d.Open();
    const auto stop = Clock::now();
    benchmark::DoNotOptimize(d.lines);
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
}
BENCHMARK(BM_OpenWithRewrap)->UseManualTime();

// The re-wrap alone, from line 1, of the same text.
void BM_ReflowAll(benchmark::State& state) {
  EditorDriver d;
  d.Open();
  const auto text = LongLines();
  for (auto _ : state) {
    for (int n = 1; n <= 15; ++n)
      d.lines[n] = n <= static_cast<int>(text.size()) ? text[n - 1] : std::string();
    d.st.LastLine = static_cast<int16_t>(text.size());
    d.ed.bind(d.lines, d.st);
    const auto start = Clock::now();
    ReflowAll(d.ed, 1);
    const auto stop = Clock::now();
    benchmark::DoNotOptimize(d.lines);
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
}
BENCHMARK(BM_ReflowAll)->UseManualTime();

// One paint of the whole window (text rows, frame, bars, indicators) of a
// full text with a block marked, the editor already open: what every key
// costs on top of its own work.
void BM_PaintWindow(benchmark::State& state) {
  EditorDriver d(TenDescriptionLines());
  d.Open();
  d.Feed(Keys("<S-Down><S-Down><S-Right>"));
  for (auto _ : state) {
    PaintWindow(d.ed);
    benchmark::DoNotOptimize(d.platform.page);
  }
}
BENCHMARK(BM_PaintWindow);

}  // namespace
}  // namespace quelp::bench
