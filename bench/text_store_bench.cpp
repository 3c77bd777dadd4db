// The text store: loading 100 MB (normalising the line ends plus building the line records, in
// MB/s), the memory the stored lines take per line and per character before and after a full pass
// of the bundled C highlighter, and reading the whole text back through a character stream.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench_memory.hpp"
#include "editor/kiv.hpp"
#include "language/kiv_parser.hpp"
#include "library/bundled_parsers.hpp"
#include "platform/headless/headless_platform.hpp"
#include "text/ed_stream.hpp"
#include "text/line_breaks.hpp"
#include "text/line_pool.hpp"
#include "text/text_store.hpp"

namespace kiv {
namespace {

// Source-like text: lines of 0..80 characters (about 22 on average), some indented with TABs,
// CR LF line ends.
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

// Plausible C with CR line ends (about 40 characters a line): declarations, calls, control flow,
// strings, numbers, preprocessor lines and comments.
std::string MakeCText(std::size_t bytes) {
  static const char* const kLines[] = {
      "#include <stdio.h>",
      "static int count_items(const struct item *list, unsigned int n) {",
      "  int total = 0;",
      "  for (unsigned int i = 0; i < n; ++i) {",
      "    if (list[i].weight > 2.5e-3 && list[i].name[0] != '\\0') total += list[i].count;",
      "    printf(\"item %s has weight %f\\n\", list[i].name, list[i].weight);",
      "  }",
      "  return total; // the number of counted items",
      "}",
      "",
      "/* A block comment that explains the function below,",
      "   spread over two lines. */",
      "char *copy_name(char *dst, const char *src, unsigned long size) {",
      "  while (size-- > 1 && *src) *dst++ = *src++;",
      "  *dst = 0;",
      "  return dst;",
      "}",
      "#define MAX_ITEMS 1024",
      "  unsigned int mask = 0x7F & (flags >> 4);",
  };
  std::mt19937 rng(12345);
  std::string t;
  t.reserve(bytes + 100);
  while (t.size() < bytes) {
    const std::size_t k = rng() % std::size(kLines);
    if (k == 10 || k == 11) {  // the comment's two lines together
      t += kLines[10];
      t += "\r\n";
      t += kLines[11];
    } else {
      t += kLines[k];
    }
    t += "\r\n";
  }
  return t;
}

std::vector<Byte> Normalised(const std::string& text) {
  std::vector<Byte> norm;
  TLineBreakNormaliser n;
  n.Feed(reinterpret_cast<const Byte*>(text.data()), text.size(), norm);
  return norm;
}

using bench::HeapInUse;

// Normalising the whole text into one buffer, then building the store from it (the editor does
// both a 64 KiB piece at a time: BM_LoadFromStream in kiv_text_io_bench). The store of the
// previous iteration is freed outside the timing.
void BM_LoadIntoStore(benchmark::State& state) {
  const std::string text = MakeText(static_cast<std::size_t>(state.range(0)) << 20);
  std::vector<Byte> norm;
  for (auto _ : state) {
    norm.clear();
    TLineBreakNormaliser n;
    n.Feed(reinterpret_cast<const Byte*>(text.data()), text.size(), norm);
    auto store = std::make_unique<TTextStore>();
    store->SetNormalisedText(norm.data(), static_cast<std::int64_t>(norm.size()));
    benchmark::DoNotOptimize(store->NumLines);
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadIntoStore)->Arg(100)->Unit(benchmark::kMillisecond);

// Building the store alone from text that is already normalised.
void BM_BuildStoreOnly(benchmark::State& state) {
  const std::vector<Byte> norm = Normalised(MakeText(100u << 20));
  for (auto _ : state) {
    auto store = std::make_unique<TTextStore>();
    store->SetNormalisedText(norm.data(), static_cast<std::int64_t>(norm.size()));
    benchmark::DoNotOptimize(store->NumLines);
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * norm.size()));
}
BENCHMARK(BM_BuildStoreOnly)->Unit(benchmark::kMillisecond);

// Freeing a 100 MB store (closing the file).
void BM_FreeStore(benchmark::State& state) {
  const std::vector<Byte> norm = Normalised(MakeText(100u << 20));
  for (auto _ : state) {
    state.PauseTiming();
    auto store = std::make_unique<TTextStore>();
    store->SetNormalisedText(norm.data(), static_cast<std::int64_t>(norm.size()));
    state.ResumeTiming();
    store.reset();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * norm.size()));
}
BENCHMARK(BM_FreeStore)->Unit(benchmark::kMillisecond);

// Memory of 100 MB of text in an editor: after loading, and after a full pass of the bundled C
// highlighter has given every line its style bytes. Counted as heap growth, so record, text and
// style blocks are counted with whatever the allocator adds to them. Argument 0: the short
// source-like lines of MakeText; 1: the C text of MakeCText.
void BM_StoreMemory(benchmark::State& state) {
  const std::vector<Byte> norm =
      Normalised(state.range(0) == 0 ? MakeText(100u << 20) : MakeCText(100u << 20));
  for (auto _ : state) {
    THeadlessPlatform platform;
    TKiv editor(platform.Services());
    platform.Host.Attach(&editor);
    TKivParser parser;
    LoadBundledLanguage("c", parser);
    editor.InstallNewParser(1, &parser);
    TTextStore& store = editor.TextStore();
    const std::int64_t before = HeapInUse();
    store.SetNormalisedText(norm.data(), static_cast<std::int64_t>(norm.size()));
    const std::int64_t loaded = HeapInUse();
    editor.ParseAllRequired();
    const std::int64_t highlighted = HeapInUse();
    std::int64_t styled = 0;
    for (const TLine* l = store.Buffer; l != nullptr; l = l->Next) styled += l->Styles() != nullptr ? 1 : 0;
    state.counters["lines"] = store.NumLines;
    state.counters["chars_per_line"] = static_cast<double>(store.NumChars) / store.NumLines;
    state.counters["loaded_B_per_line"] = static_cast<double>(loaded - before) / store.NumLines;
    state.counters["loaded_B_per_char"] = static_cast<double>(loaded - before) / store.NumChars;
    state.counters["styled_B_per_line"] = static_cast<double>(highlighted - before) / store.NumLines;
    state.counters["styled_B_per_char"] = static_cast<double>(highlighted - before) / store.NumChars;
    state.counters["styled_lines"] = static_cast<double>(styled);
    state.counters["slab_MB"] = static_cast<double>(TLinePool::Instance().SlabBytes()) / 1e6;
    state.counters["area_MB"] = static_cast<double>(TLinePool::Instance().AreaBytes()) / 1e6;
    editor.InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }
}
BENCHMARK(BM_StoreMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StreamReadAll(benchmark::State& state) {
  const std::vector<Byte> norm = Normalised(MakeText(100u << 20));
  TTextStore store;
  store.SetNormalisedText(norm.data(), static_cast<std::int64_t>(norm.size()));
  for (auto _ : state) {
    TEdStream s(&store);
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

void BM_NormaliseOnly(benchmark::State& state) {
  const std::string text = MakeText(100u << 20);
  std::vector<Byte> norm;
  norm.reserve(text.size());
  for (auto _ : state) {
    norm.clear();
    TLineBreakNormaliser n;
    n.Feed(reinterpret_cast<const Byte*>(text.data()), text.size(), norm);
    benchmark::DoNotOptimize(norm.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NormaliseOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kiv
