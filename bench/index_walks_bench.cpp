// Index lookups over a 1,000,000-line text: near the reference line, walking along the text, and
// at random far positions.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "text/index_walks.hpp"

namespace {

// Times InfoFromIndex on one shared store, varying how far the index lies from the reference point
// passed in. Text() builds the store on first use, before any timed loop. The store outlives each
// benchmark, so each clears TopLine before its own loop.
struct BigText {
  kiv::TTextStore store;
  BigText() {
    std::string t;
    // A line takes 23 fixed characters plus its digits, about 28.9 million bytes in all, so 32 MiB
    // avoids regrowth.
    t.reserve(32u << 20);
    for (int i = 0; i < 1000000; ++i) t += "    value = compute(" + std::to_string(i) + ");\r";
    store.SetNormalisedText(reinterpret_cast<const kiv::Byte*>(t.data()),
                            static_cast<std::int64_t>(t.size()));
  }
};

BigText& Text() {
  static BigText t;
  return t;
}

void BM_LookupNearReference(benchmark::State& state) {
  auto& s = Text().store;
  kiv::TRefPoint ref{500000, 0};
  s.TopLine = nullptr;
  kiv::FixRefPoint(s, ref);
  std::mt19937 rng(1);
  for (auto _ : state) {
    const kiv::CharIndex i = ref.TopCharIndex + static_cast<kiv::CharIndex>(rng() % 2000);
    benchmark::DoNotOptimize(kiv::InfoFromIndex(s, ref, i).Line);
  }
}
BENCHMARK(BM_LookupNearReference);

void BM_LookupWalkingAlong(benchmark::State& state) {
  auto& s = Text().store;
  kiv::TRefPoint ref{0, 0};
  s.TopLine = nullptr;
  kiv::CharIndex i = 0;
  for (auto _ : state) {
    // Lines are at most 29 characters with their CR, so 997 moves at least 34 lines on; the modulo
    // wraps at the end.
    i = (i + 997) % s.NumChars;
    benchmark::DoNotOptimize(kiv::InfoFromIndex(s, ref, i).Line);
  }
}
BENCHMARK(BM_LookupWalkingAlong);

void BM_LookupRandomFar(benchmark::State& state) {
  auto& s = Text().store;
  kiv::TRefPoint ref{0, 0};
  s.TopLine = nullptr;
  std::mt19937 rng(2);
  for (auto _ : state) {
    const kiv::CharIndex i = static_cast<kiv::CharIndex>(rng() % static_cast<unsigned>(s.NumChars));
    benchmark::DoNotOptimize(kiv::InfoFromIndex(s, ref, i).Line);
  }
}
BENCHMARK(BM_LookupRandomFar)->Unit(benchmark::kMicrosecond);

}  // namespace
