// Search and replace over a 50 MB text with about 1,000,000 matches: reading the text into the
// editor (what the others are measured against), a plain search through all of it, Replace All
// plain and with a regular expression (one undo step each), and undoing that step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "editor/kiv.hpp"
#include "editor/skip_table.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/memory_stream.hpp"

namespace kiv {
namespace {

constexpr std::size_t kTextBytes = 50u << 20;

// Lines of words, one word in about eight "needle": some 1,000,000 of them in 50 MB.
const std::string& Text() {
  static const std::string text = [] {
    static const char* const kWords[] = {"alpha", "beta", "gamma", "delta", "omega", "sigma", "kappa"};
    std::mt19937 rng(2718);
    std::string t;
    t.reserve(kTextBytes + 64);
    std::size_t lineStart = 0;
    while (t.size() < kTextBytes) {
      t += rng() % 8 == 0 ? "needle" : kWords[rng() % 7];
      if (t.size() - lineStart > 60) {
        t += "\r\n";
        lineStart = t.size();
      } else {
        t += ' ';
      }
    }
    return t;
  }();
  return text;
}

// The editor with the first `megabytes` of the text (cut at a line end).
struct TEditor {
  explicit TEditor(std::int64_t megabytes = 50) : editor(platform.Services()) {
    bytes = std::min<std::size_t>(Text().size(), static_cast<std::size_t>(megabytes) << 20);
    bytes = Text().rfind('\n', bytes - 1) + 1;
    platform.Host.Attach(&editor);
    Load();
  }
  ~TEditor() { platform.Host.Attach(nullptr); }
  void Load() {
    TMemoryStream stream;
    stream.Write(Text().data(), static_cast<std::int32_t>(bytes));
    stream.SetPosition(0);
    editor.LoadFromStream(stream);
  }
  THeadlessPlatform platform;
  TKiv editor;
  std::size_t bytes = 0;
};

void BM_LoadText(benchmark::State& state) {
  TEditor e(state.range(0));
  for (auto _ : state) e.Load();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * e.bytes));
}

// Every "needle" of the text, one Boyer-Moore search after another over the character stream.
void BM_FindAllPlain(benchmark::State& state) {
  TEditor e;
  TSkipTable table;
  std::int64_t found = 0;
  for (auto _ : state) {
    TEdStream stream(&e.editor.TextStore());
    stream.PlaceAt(0);
    const CharIndex limit = e.editor.GetNumChars() - 1;
    found = 0;
    for (CharIndex from = 0;;) {
      const CharIndex m = BMSearchStream(stream, limit, "needle", false, true, false, from, table);
      if (m > limit) break;
      ++found;
      from = m + 6;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
  state.counters["matches"] = static_cast<double>(found);
}

void ReplaceAll(benchmark::State& state, const char* find, const char* replace, std::uint16_t flags) {
  TEditor e(state.range(0));
  std::int32_t replaced = 0;
  for (auto _ : state) {
    state.PauseTiming();
    e.Load();
    e.editor.SetSelection(0, 0);
    state.ResumeTiming();
    replaced = e.editor.ReplaceAll(find, replace, flags);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * e.bytes));
  state.counters["matches"] = static_cast<double>(replaced);
}

void BM_ReplaceAllPlain(benchmark::State& state) { ReplaceAll(state, "needle", "pin", 0); }
void BM_ReplaceAllRegex(benchmark::State& state) {
  ReplaceAll(state, "\"need\"(le)", "<%3>", TCustomKiv::kSearchRegex | TCustomKiv::kSearchMatchCase);
}

void BM_UndoReplaceAll(benchmark::State& state) {
  TEditor e;
  for (auto _ : state) {
    state.PauseTiming();
    e.Load();
    e.editor.SetSelection(0, 0);
    e.editor.ReplaceAll("needle", "pin", 0);
    state.ResumeTiming();
    e.editor.DoUndo();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}

// The argument is the text's size in MB: replacing is linear in it, like loading.
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(12)->Arg(50);
BENCHMARK(BM_FindAllPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceAllPlain)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(12)->Arg(50);
BENCHMARK(BM_ReplaceAllRegex)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(50);
BENCHMARK(BM_UndoReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace kiv
