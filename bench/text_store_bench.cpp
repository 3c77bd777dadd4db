// Building the text store from loaded bytes: normalisation plus line records, in MB/s, and the
// memory the stored lines take per line and per character.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <random>
#include <string>
#include <vector>

#include "text/ed_stream.hpp"
#include "text/line_breaks.hpp"
#include "text/text_store.hpp"

namespace {

// Source-like text: lines of 0..80 characters, some indented with TABs, CR LF line ends.
std::string MakeText(std::size_t bytes) {
  std::mt19937 rng(42);
  std::string t;
  t.reserve(bytes + 100);
  const char* words[] = {"int", "return", "x", "value", "(", ")", "{", "}", ";", "=", "+", "0x1F", "/* c */"};
  while (t.size() < bytes) {
    const int indent = static_cast<int>(rng() % 4);
    for (int i = 0; i < indent; ++i) t += '\t';
    const int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
      t += words[rng() % 13];
      t += ' ';
    }
    t += "\r\n";
  }
  return t;
}

void BM_LoadIntoStore(benchmark::State& state) {
  const std::string text = MakeText(static_cast<std::size_t>(state.range(0)) << 20);
  std::vector<kiv::Byte> norm;
  for (auto _ : state) {
    norm.clear();
    kiv::TLineBreakNormaliser n;
    n.Feed(reinterpret_cast<const kiv::Byte*>(text.data()), text.size(), norm);
    kiv::TTextStore store;
    store.SetNormalisedText(norm.data(), static_cast<std::int64_t>(norm.size()));
    benchmark::DoNotOptimize(store.NumLines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadIntoStore)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_StoreMemory(benchmark::State& state) {
  const std::string text = MakeText(100u << 20);
  std::vector<kiv::Byte> norm;
  kiv::TLineBreakNormaliser n;
  n.Feed(reinterpret_cast<const kiv::Byte*>(text.data()), text.size(), norm);
  for (auto _ : state) {
    const auto before = mallinfo2().uordblks;
    kiv::TTextStore store;
    store.SetNormalisedText(norm.data(), static_cast<std::int64_t>(norm.size()));
    const auto after = mallinfo2().uordblks;
    state.counters["bytes_per_line"] = static_cast<double>(after - before) / store.NumLines;
    state.counters["bytes_per_char"] = static_cast<double>(after - before) / store.NumChars;
    state.counters["lines"] = store.NumLines;
  }
}
BENCHMARK(BM_StoreMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StreamReadAll(benchmark::State& state) {
  const std::string text = MakeText(100u << 20);
  std::vector<kiv::Byte> norm;
  kiv::TLineBreakNormaliser n;
  n.Feed(reinterpret_cast<const kiv::Byte*>(text.data()), text.size(), norm);
  kiv::TTextStore store;
  store.SetNormalisedText(norm.data(), static_cast<std::int64_t>(norm.size()));
  for (auto _ : state) {
    kiv::TEdStream s(&store);
    s.PlaceAt(0);
    unsigned sum = 0;
    while (!s.yyeof()) {
      sum += s.GetYYchar();
      s.yyadvance();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * store.NumChars);
}
BENCHMARK(BM_StreamReadAll)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void BM_NormaliseOnly(benchmark::State& state) {
  const std::string text = MakeText(100u << 20);
  std::vector<kiv::Byte> norm;
  norm.reserve(text.size());
  for (auto _ : state) {
    norm.clear();
    kiv::TLineBreakNormaliser n;
    n.Feed(reinterpret_cast<const kiv::Byte*>(text.data()), text.size(), norm);
    benchmark::DoNotOptimize(norm.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NormaliseOnly)->Unit(benchmark::kMillisecond);

}  // namespace
