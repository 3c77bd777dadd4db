// Keyword matching over a 2 MB text with a table of 300 words, the way the scanner calls it: one
// MatchStream per token start over the whole text. Compares the inline TEdStream walk with the
// same walk through a stream reached only by virtual calls, and checks that matching allocates
// nothing (every operator new in the timed loop is counted).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "language/char_group.hpp"
#include "language/syntax_keywords.hpp"
#include "text/ed_stream.hpp"
#include "text/text_store.hpp"

namespace {
// Times TKeywords::MatchStream over one generated text and marks a run as failed if matching
// allocates. Corpus builds the keyword table and the text once. The two forward benchmarks rewind
// their stream in each iteration and let ScanOnce drive it to the end, while the backward one
// jumps to fixed positions. The replaced operator new bumps this counter, and each benchmark sums
// its growth around the matching alone.
std::atomic<long> gAllocations{0};
}  // namespace

// Kept out of line: the compiler would otherwise pair the inlined free() with its own idea of new.
__attribute__((noinline)) void* operator new(std::size_t n) {
  // The default operator new[] calls this function, so array allocations are counted too. Relaxed
  // order is enough for a plain tally.
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
  // for one byte.
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
// Memory comes from malloc above, so both delete forms have to hand it to free.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace kiv;

const char* const kLanguageWords[] = {
    "and",         "array",      "as",      "asm",       "begin",    "case",   "class",     "const",
    "constructor", "destructor", "div",     "do",        "downto",   "else",   "end",       "except",
    "exports",     "file",       "finally", "for",       "function", "goto",   "if",        "implementation",
    "in",          "inherited",  "inline",  "interface", "is",       "label",  "library",   "mod",
    "nil",         "not",        "object",  "of",        "or",       "packed", "procedure", "program",
    "property",    "raise",      "record",  "repeat",    "set",      "shl",    "shr",       "string",
    "then",        "to",         "try",     "type",      "unit",     "until",  "uses",      "var",
    "while",       "with",       "xor"};

struct Corpus {
  TSyntaxKeywords table;
  std::vector<std::string> keywords;
  TTextStore store;
  std::int64_t size = 0;

  // The fixed seed makes each run produce the same words and text. Words and text draw from the
  // same generator, so one more or one fewer draw anywhere changes everything after it.
  Corpus() {
    std::mt19937 rng(7);
    auto word = [&](int minLen, int maxLen) {
      std::string w;
      // The range includes both ends: word(3, 10) adds 0 to 7 to 3, giving lengths 3 to 10.
      const int len = minLen + static_cast<int>(rng() % static_cast<unsigned>(maxLen - minLen + 1));
      for (int i = 0; i < len; ++i) w += static_cast<char>('a' + rng() % 26);
      return w;
    };
    for (const char* w : kLanguageWords) keywords.push_back(w);
    while (keywords.size() < 300) keywords.push_back(word(3, 10));
    TKiv_CharGroup follow;
    std::int32_t pos = 1;
    TKiv_CharGroup_SetFromString("[^a-zA-Z0-9_]", pos, follow);
    std::int32_t value = 1;
    for (const auto& w : keywords) {
      try {
        // value++ is evaluated before Add runs, so a rejected word still uses up its number: if
        // the 50th is refused, the 51st still gets 51.
        table.Add(w, false, follow, TByteSet{0}, value++);
      } catch (const EKeywords&) {  // a generated word may repeat one already there
      }
    }
    // This is the same set that was passed with each word in Add.
    table.ActiveStates = TByteSet{0};

    // Half keywords (some capitalised), half other identifiers, with punctuation and numbers.
    std::string text;
    text.reserve(2u << 20);
    std::size_t lineStart = 0;
    while (text.size() < (2u << 20)) {
      // Out of ten draws, 0 to 4 give a keyword, 5 to 8 a random word and 9 a number. Draw 0 also
      // capitalises, so about one keyword in five starts with a capital.
      const unsigned r = rng() % 10;
      if (r < 5) {
        std::string k = keywords[rng() % keywords.size()];
        // Subtracting 32 turns an ASCII small letter into its capital, 'b' (98) into 'B' (66). It
        // needs a lower-case first letter, which the fixed list and word() both provide.
        if (r == 0) k[0] = static_cast<char>(k[0] - 32);
        text += k;
      } else if (r < 9) {
        text += word(2, 12);
      } else {
        text += std::to_string(rng() % 100000);
      }
      // One of eight separators follows each piece, so neighbouring words do not run together.
      text += " ;(),:= "[rng() % 8];
      // The length is tested after a whole piece is added. The longest keyword has 14 letters, so
      // a finished line holds 71 to 85 characters before its CR.
      if (text.size() - lineStart > 70) {
        text += '\r';
        lineStart = text.size();
      }
    }
    store.SetNormalisedText(reinterpret_cast<const Byte*>(text.data()),
                            static_cast<std::int64_t>(text.size()));
    size = static_cast<std::int64_t>(text.size());
  }
};

Corpus& TheCorpus() {
  static Corpus c;
  return c;
}

// A stream that the matcher can reach only through TCustomEdStream, one virtual call per step.
class TForwardingStream final : public TCustomEdStream {
 public:
  // Only a reference is kept, so the inner stream must outlive this one, and moving either moves
  // both.
  explicit TForwardingStream(TCustomEdStream& inner) : inner_(inner) {}
  Byte GetYYchar() override { return inner_.GetYYchar(); }
  CharIndex GetYYpos() override { return inner_.GetYYpos(); }
  void SetYYpos(CharIndex index) override { inner_.SetYYpos(index); }
  bool yyeof() override { return inner_.yyeof(); }
  void yyadvance() override { inner_.yyadvance(); }
  void yyretard() override { inner_.yyretard(); }
  std::int32_t Read(void* b, std::int32_t n) override { return inner_.Read(b, n); }
  std::int32_t Write(const void* b, std::int32_t n) override { return inner_.Write(b, n); }
  std::int64_t Seek(std::int64_t o, int origin) override { return inner_.Seek(o, origin); }

 private:
  TCustomEdStream& inner_;
};

// S decides how the stream is reached: TEdStream for the direct walk, TCustomEdStream for the
// virtual one. The loop does not advance the stream itself, so it relies on MatchStream to move on
// even when nothing matches.
template <class S>
long ScanOnce(TKeywords& table, S& stream, bool caseSensitive, long& words) {
  std::int32_t count = 0, startPos = 0, startOffset = 0;
  words = 0;
  while (!stream.yyeof()) {
    if (table.MatchStream(stream, caseSensitive, true, count, startPos, startOffset) != nullptr) ++words;
  }
  return words;
}

// The word count is that of the last pass, while allocations are summed over all iterations, so a
// single one anywhere marks the run as an error.
void Report(benchmark::State& state, const Corpus& c, long words, long allocations) {
  state.SetBytesProcessed(state.iterations() * c.size);
  state.counters["words"] = static_cast<double>(words);
  state.counters["allocs"] = static_cast<double>(allocations);
  if (allocations != 0) state.SkipWithError("MatchStream allocated");
}

void BM_MatchKeywordsEdStream(benchmark::State& state) {
  Corpus& c = TheCorpus();
  TEdStream stream(&c.store);
  const bool caseSensitive = state.range(0) != 0;
  long words = 0;
  long allocations = 0;
  for (auto _ : state) {
    // The previous pass left the stream at its end; without this rewind the later iterations would
    // time an empty scan.
    stream.UseBuffer(c.store.Buffer, 0, 0);
    const long before = gAllocations.load(std::memory_order_relaxed);
    benchmark::DoNotOptimize(ScanOnce(c.table, stream, caseSensitive, words));
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
  }
  Report(state, c, words, allocations);
}
BENCHMARK(BM_MatchKeywordsEdStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MatchKeywordsVirtualStream(benchmark::State& state) {
  Corpus& c = TheCorpus();
  TEdStream inner(&c.store);
  TForwardingStream stream(inner);
  const bool caseSensitive = state.range(0) != 0;
  long words = 0;
  long allocations = 0;
  for (auto _ : state) {
    inner.UseBuffer(c.store.Buffer, 0, 0);
    const long before = gAllocations.load(std::memory_order_relaxed);
    // The base reference makes S deduce as TCustomEdStream. Passing the stream itself would let
    // the compiler bind the calls directly, since TForwardingStream is final.
    TCustomEdStream& base = stream;
    benchmark::DoNotOptimize(ScanOnce(c.table, base, caseSensitive, words));
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
  }
  Report(state, c, words, allocations);
}
BENCHMARK(BM_MatchKeywordsVirtualStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Backward matching from every word end, as the template and auto-replace lists read before the
// caret (their names are stored reversed).
void BM_MatchReversedBackward(benchmark::State& state) {
  Corpus& c = TheCorpus();
  // The library may call this function several times while it settles the iteration count, so the
  // table is static and filled only while it has no root.
  static TKeywords reversed;
  if (reversed.GetRoot() == nullptr) {
    // The word is copied because it is reversed in place, and the shared corpus must stay as it
    // is.
    for (std::string w : c.keywords) {
      std::reverse(w.begin(), w.end());
      try {
        reversed.Add(w, false, TKiv_CharGroup(), TByteSet{0}, 1);
      } catch (const EKeywords&) {
      }
    }
    reversed.ActiveStates = TByteSet{0};
  }
  TEdStream stream(&c.store);
  long words = 0;
  long calls = 0;
  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    stream.UseBuffer(c.store.Buffer, 0, 0);
    state.ResumeTiming();
    const long before = gAllocations.load(std::memory_order_relaxed);
    std::int32_t count = 0, startPos = 0, startOffset = 0;
    words = 0;
    calls = 0;
    // Start positions are a fixed 97 characters apart, wherever they fall in a word, which gives
    // about 21,600 calls per pass.
    for (CharIndex at = 1000; at < c.size; at += 97) {
      stream.SetYYpos(at);
      ++calls;
      if (reversed.MatchStream(stream, false, false, count, startPos, startOffset) != nullptr) ++words;
    }
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
  }
  state.SetItemsProcessed(state.iterations() * calls);
  state.counters["words"] = static_cast<double>(words);
  state.counters["allocs"] = static_cast<double>(allocations);
  if (allocations != 0) state.SkipWithError("MatchStream allocated");
}
BENCHMARK(BM_MatchReversedBackward)->Unit(benchmark::kMillisecond);

}  // namespace
