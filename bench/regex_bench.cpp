// Throughput of the regular-expression search over a 10 MB text: one pattern led by a literal
// and one led by a class, each searched from the start to the end without a match.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "language/re_parser.hpp"
#include "text/text_store.hpp"

namespace {

using kiv::Byte;

// Lines of lower-case words and numbers, CR-terminated, about 70 characters each.
const std::string& Text() {
  static const std::string text = [] {
    static const char* const kWords[] = {"the",   "needs", "of",     "editing", "in",   "nested",
                                         "scope", "value", "return", "int",     "node", "count",
                                         "width", "table", "line",   "next"};
    std::mt19937 rng(7);
    std::string t;
    t.reserve(10u << 20);
    std::size_t lineStart = 0;
    while (t.size() < (10u << 20)) {
      if (rng() % 5 == 0) {
        t += std::to_string(rng() % 100000);
      } else {
        t += kWords[rng() % 16];
      }
      if (t.size() - lineStart > 70) {
        t += '\r';
        lineStart = t.size();
      } else {
        t += ' ';
      }
    }
    return t;
  }();
  return text;
}

void SearchWholeText(benchmark::State& state, const char* pattern) {
  const std::string& text = Text();
  kiv::TTextStore store;
  store.SetNormalisedText(reinterpret_cast<const Byte*>(text.data()), static_cast<std::int64_t>(text.size()));
  kiv::TREParser re;
  if (!re.Compile(pattern)) {
    state.SkipWithError("pattern does not compile");
    return;
  }
  kiv::TEdStream stream(&store);
  for (auto _ : state) {
    stream.PlaceAt(0);
    const bool found = re.Execute(&stream, true);
    benchmark::DoNotOptimize(found);
    if (found) state.SkipWithError("unexpected match");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["steps"] = static_cast<double>(re.Steps);
}

// Starts with n, which begins many words of the text ("needs", "nested", "node", "next").
void BM_LiteralPrefixed(benchmark::State& state) { SearchWholeText(state, "ne\\w+ing\\d"); }
// Every digit run is a candidate; the % that must follow never comes.
void BM_ClassLed(benchmark::State& state) { SearchWholeText(state, "[0-9]+%"); }

BENCHMARK(BM_LiteralPrefixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassLed)->Unit(benchmark::kMillisecond);

}  // namespace
