// Throughput of the regular-expression search over 10 MB texts, each pattern searched from the
// start to the end without a match: ordinary patterns over lines of words, and patterns that
// make a plain backtracker take exponential or quadratic time over runs of one letter. The
// stream scan is the linear pass the searches compare with.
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

// 10 MB of "a" in lines of 4000 (each stored in pieces), so that repeats of "a" have long runs.
const std::string& Letters() {
  static const std::string text = [] {
    std::string t;
    t.reserve(10u << 20);
    while (t.size() < (10u << 20)) {
      t.append(4000, 'a');
      t += '\r';
    }
    return t;
  }();
  return text;
}

void SearchWholeText(benchmark::State& state, const std::string& text, const char* pattern) {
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
  state.counters["steps/char"] = static_cast<double>(re.Steps) / static_cast<double>(text.size());
}

// The linear pass: every character read through the stream, one at a time.
void BM_StreamScan(benchmark::State& state) {
  const std::string& text = Text();
  kiv::TTextStore store;
  store.SetNormalisedText(reinterpret_cast<const Byte*>(text.data()), static_cast<std::int64_t>(text.size()));
  kiv::TEdStream stream(&store);
  for (auto _ : state) {
    stream.PlaceAt(0);
    std::uint32_t sum = 0;
    while (!stream.yyeof()) {
      sum += stream.GetYYchar();
      stream.yyadvance();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

// A literal: the search runs from one "q" to the next ("q" never starts a word of the text).
void BM_Literal(benchmark::State& state) { SearchWholeText(state, Text(), "quux"); }
// Starts with n, which begins many words of the text ("needs", "nested", "node", "next").
void BM_LiteralPrefixed(benchmark::State& state) { SearchWholeText(state, Text(), "ne\\w+ing\\d"); }
// Alternatives none of whose first characters begins a word of the text ("q", "z", "y").
void BM_Alternation(benchmark::State& state) { SearchWholeText(state, Text(), "quux|zebra|yak"); }
// Every digit run is a candidate; the % that must follow never comes.
void BM_ClassLed(benchmark::State& state) { SearchWholeText(state, Text(), "[0-9]+%"); }
// From every start the run reaches the end of the text: quadratic for a plain backtracker.
void BM_NegatedClassRun(benchmark::State& state) { SearchWholeText(state, Text(), "[^@]*@"); }
void BM_NegatedClassRunLetters(benchmark::State& state) { SearchWholeText(state, Letters(), "[^x]*x"); }
// Nested repeats: exponential in the run's length for a plain backtracker.
void BM_NestedRepeat(benchmark::State& state) { SearchWholeText(state, Text(), "(e+)+@"); }
void BM_NestedRepeatLetters(benchmark::State& state) { SearchWholeText(state, Letters(), "(a+)+b"); }

BENCHMARK(BM_StreamScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Literal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralPrefixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Alternation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassLed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NegatedClassRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NegatedClassRunLetters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedRepeat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedRepeatLetters)->Unit(benchmark::kMillisecond);

}  // namespace
