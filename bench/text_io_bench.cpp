// Loading and saving a 100 MB text through the editor: throughput from a memory stream and from a
// file, saving to a file and to a stream, and the heap the loaded text takes per stored line and
// per character, without and with highlighting (the bundled C highlighter). The file benchmarks
// report wall time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "bench_memory.hpp"
#include "editor/kiv.hpp"
#include "language/kiv_parser.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/memory_stream.hpp"
#include "text/text_store.hpp"

namespace kiv {
namespace {

// 104,857,600 bytes. The MB_per_s counters divide by 1e6, so one pass over the text counts as
// about 104.9 MB.
constexpr std::size_t kTextBytes = 100u << 20;

// About 100 MB of C-like lines with CR LF line ends.
const std::string& Text() {
  // Built on the first call and then shared by the benchmarks; callers that must not time the
  // generation call Text() before their loop.
  static const std::string text = [] {
    static const char* const kLines[] = {
        "static int count_items(const struct item *list, unsigned int n) {",
        "  for (unsigned int i = 0; i < n; ++i) total += list[i].count; // count",
        "\tprintf(\"item %s has weight %f\\n\", list[i].name, list[i].weight);",
        "}",
        "",
        "#define MAX_ITEMS 1024",
    };
    std::mt19937 rng(4711);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kLines) - 1);
    std::string t;
    // The loop stops with the first line that reaches kTextBytes, so the text overshoots by less
    // than one line. No line is as long as 128 bytes, so the string never reallocates.
    t.reserve(kTextBytes + 128);
    while (t.size() < kTextBytes) {
      t += kLines[pick(rng)];
      t += "\r\n";
    }
    return t;
  }();
  return text;
}

// The text as a file in the temporary folder, removed when the program ends.
struct TTempFile {
  TTempFile() : Path(std::string(P_tmpdir) + "/kiv_text_io_bench.txt") {
    std::ofstream(Path, std::ios::binary) << Text();
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  ~TTempFile() { std::remove(Path.c_str()); }
  std::string Path;
};

const std::string& TextFile() {
  static const TTempFile file;
  return file.Path;
}

// A file that cannot be opened yields an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using bench::HeapInUse;

// A stream that only counts what it is given.
class TNullStream final : public TStream {
 public:
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void*, std::int32_t count) override {
    size_ += count;
    return count;
  }
  // Offset and origin are ignored: the answer is the number of bytes written so far, and a seek
  // never rewinds the count.
  std::int64_t Seek(std::int64_t, int) override { return size_; }
  std::int64_t size_ = 0;
};

// The platform is declared first because the editor is constructed from its services; members are
// destroyed in reverse, so the editor goes before the platform.
struct Session {
  Session() : editor(platform.Services()) { platform.Host.Attach(&editor); }
  // The body runs while both members still exist, so the parser slot is emptied and the host lets
  // go of the editor before either is destroyed.
  ~Session() {
    editor.InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }
  THeadlessPlatform platform;
  TKiv editor;
};

// Charges all heap growth since the earlier reading to the text: growth of 1,000,000 bytes over
// 20,000 lines and 500,000 characters gives 50 per line and 2 per character. The lower bound of 1
// avoids dividing by zero for an empty store.
void MemoryCounters(benchmark::State& state, std::int64_t before, const TTextStore& store) {
  const double used = static_cast<double>(HeapInUse() - before);
  state.counters["bytes_per_line"] = used / std::max(store.NumLines, 1);
  state.counters["bytes_per_char"] = used / std::max(store.NumChars, 1);
  state.counters["lines"] = store.NumLines;
}

void BM_LoadFromStream(benchmark::State& state) {
  const std::string& text = Text();
  Session s;
  std::int64_t before = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Clearing with the clock stopped keeps the release of the previous text out of the timing. It
    // must precede the heap reading, or that text would be counted in the baseline and the growth
    // come out too small.
    s.editor.Clear();
    before = HeapInUse();
    TCustomMemoryStream in(text.data(), static_cast<std::int64_t>(text.size()));
    state.ResumeTiming();
    s.editor.LoadFromStream(in);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * text.size()) / 1e6,
                                                  benchmark::Counter::kIsRate);
  // The baseline is the one from the last iteration, which matches the text now in the store.
  MemoryCounters(state, before, s.editor.TextStore());
}
BENCHMARK(BM_LoadFromStream)->Unit(benchmark::kMillisecond)->Iterations(3);

// Wall time: reading the file is part of it. Every load goes into an empty editor.
void BM_LoadFromFile(benchmark::State& state) {
  const std::string& path = TextFile();
  Session s;
  for (auto _ : state) {
    state.PauseTiming();
    s.editor.Clear();
    state.ResumeTiming();
    s.editor.LoadFromFile(path);
  }
  state.counters["MB_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * Text().size()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_LoadAndHighlight(benchmark::State& state) {
  const std::string& text = Text();
  Session s;
  TKivParser parser;
  parser.Script = std::string(KIV_SOURCE_DIR) + "/languages/c.kvs";
  const std::string script = ReadFile(parser.Script);
  TCustomMemoryStream scriptStream(script.data(), static_cast<std::int64_t>(script.size()));
  parser.CompileFromStream(scriptStream);
  s.editor.InstallNewParser(1, &parser);
  std::int64_t before = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.editor.Clear();
    before = HeapInUse();
    TCustomMemoryStream in(text.data(), static_cast<std::int64_t>(text.size()));
    state.ResumeTiming();
    s.editor.LoadFromStream(in);  // highlights the whole text with the highlighter installed
  }
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * text.size()) / 1e6,
                                                  benchmark::Counter::kIsRate);
  MemoryCounters(state, before, s.editor.TextStore());
}
BENCHMARK(BM_LoadAndHighlight)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SaveToStream(benchmark::State& state) {
  Session s;
  TCustomMemoryStream in(Text().data(), static_cast<std::int64_t>(Text().size()));
  s.editor.LoadFromStream(in);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    TNullStream out;
    s.editor.SaveToStream(out);
    // Counts what the editor really wrote, so the rate follows the saved size and not the size of
    // the source text.
    bytes += out.size_;
  }
  state.counters["MB_per_s"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaveToStream)->Unit(benchmark::kMillisecond)->Iterations(3);

// Wall time, the file's flush to the disk included.
void BM_SaveToFile(benchmark::State& state) {
  Session s;
  TCustomMemoryStream in(Text().data(), static_cast<std::int64_t>(Text().size()));
  s.editor.LoadFromStream(in);
  const std::string path = std::string(P_tmpdir) + "/kiv_text_io_bench_out.txt";
  for (auto _ : state) s.editor.SaveToFile(path);
  std::remove(path.c_str());
  state.counters["MB_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * Text().size()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace kiv
