// The output formats over one highlighted text of about 10 MB of C: the component's HTML writer
// beside the HTML5 page and the terminal colours of `kiv cat` in its three depths, so that the
// terminal output is seen to be no slower than the HTML export. Bytes processed are the text's.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "editor/ansi_writer.hpp"
#include "editor/html5_writer.hpp"
#include "editor/kiv.hpp"
#include "editor/text_writers.hpp"
#include "library/bundled_parsers.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/memory_stream.hpp"

namespace kiv {
namespace {

constexpr std::size_t kTextBytes = 10u << 20;

// C lines of the usual mix: declarations, loops, strings, comments, preprocessor lines.
std::string MakeText() {
  static const char* const kLines[] = {
      "static int count_items(const struct item *list, unsigned int n) {",
      "  for (unsigned int i = 0; i < n; ++i) total += list[i].count; // count",
      "\tprintf(\"item %s has weight %f\\n\", list[i].name, list[i].weight);",
      "  /* a block comment about <the> items & their weights */",
      "}",
      "",
      "#define MAX_ITEMS 1024",
      "  if (a->next != NULL && a->value >= 0x7fff) return -1;",
  };
  std::mt19937 rng(4711);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kLines) - 1);
  std::string t;
  t.reserve(kTextBytes + 128);
  while (t.size() < kTextBytes) {
    t += kLines[pick(rng)];
    t += '\n';
  }
  return t;
}

class TNullStream final : public TStream {
 public:
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void*, std::int32_t count) override {
    size_ += count;
    return count;
  }
  std::int64_t Seek(std::int64_t, int) override { return size_; }
  std::int64_t size_ = 0;
};

// The text loaded and highlighted once, as `kiv export` and `kiv cat` have it before writing.
struct THighlighted {
  THighlighted() : editor(platform.Services()) {
    platform.Host.Attach(&editor);
    LoadBundledLanguage("c", parser);
    editor.InstallNewParser(1, &parser);
    const std::string text = MakeText();
    TCustomMemoryStream in(text.data(), static_cast<std::int64_t>(text.size()));
    editor.LoadFromStream(in);
    editor.ParseAllRequired();
    bytes = static_cast<std::int64_t>(text.size());
  }
  ~THighlighted() {
    editor.InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }
  TExportRange Whole() const {
    return TExportRange{editor.TextStore().Buffer, 0, editor.TextStore().NumChars};
  }

  THeadlessPlatform platform;
  TKivParser parser;
  TKiv editor;
  std::int64_t bytes = 0;
};

THighlighted& Text() {
  static auto* text = new THighlighted;
  return *text;
}

void Finish(benchmark::State& state, std::int64_t written) {
  state.SetBytesProcessed(state.iterations() * Text().bytes);
  state.counters["out_MB"] = static_cast<double>(written) / 1e6;
}

void BM_ComponentHtml(benchmark::State& state) {
  THighlighted& t = Text();
  const THtmlFrame frame{"x.c", "Courier New", "TCustomKiv - kiv@localhost", "1/1/25"};
  std::int64_t written = 0;
  for (auto _ : state) {
    TNullStream out;
    written = WriteHtml(out, t.Whole(), t.editor.CurrentSettings(), frame);
  }
  Finish(state, written);
}
BENCHMARK(BM_ComponentHtml)->Unit(benchmark::kMillisecond);

void BM_Html5(benchmark::State& state) {
  THighlighted& t = Text();
  THtml5Options o;
  o.Title = "x.c";
  o.LineNumbers = state.range(0) != 0;
  std::int64_t written = 0;
  for (auto _ : state) {
    TNullStream out;
    written = WriteHtml5(out, t.Whole(), t.editor.CurrentSettings(), o);
  }
  Finish(state, written);
}
BENCHMARK(BM_Html5)->Arg(0)->Arg(1)->ArgName("numbers")->Unit(benchmark::kMillisecond);

void BM_Ansi(benchmark::State& state) {
  THighlighted& t = Text();
  std::int64_t written = 0;
  for (auto _ : state) {
    TNullStream out;
    TAnsiOptions o;
    o.Colors = static_cast<TAnsiColors>(state.range(0));
    written = WriteAnsi(out, t.Whole(), t.editor.CurrentSettings(), o);
  }
  Finish(state, written);
}
BENCHMARK(BM_Ansi)
    ->Arg(acTrueColor)
    ->Arg(acPalette256)
    ->Arg(acPalette16)
    ->Arg(acNone)
    ->ArgName("colors")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kiv
