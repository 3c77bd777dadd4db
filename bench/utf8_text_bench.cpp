// What UTF-8 text costs beside Windows-1252: loading 20 MB with code-page detection and line-end
// recording, saving with the kept line ends, the column of a line's end and the pixel column of
// a point on long lines of non-ASCII text, and the HTML export. Each pair runs the same bytes
// in both code pages.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/kiv.hpp"
#include "platform/code_page.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/memory_stream.hpp"

namespace kiv {
namespace {

constexpr std::size_t kTextBytes = 20u << 20;

// About 20 MB of LF lines mixing ASCII, Latin letters, Cyrillic, CJK and an emoji.
const std::string& Text() {
  static const std::string text = [] {
    static const char* const kLines[] = {
        "int caf\xC3\xA9_count = na\xC3\xAFve(\xE2\x82\xAC" "42); // \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
        "\tconst char* s = \"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\";",
        "return \xF0\x9F\x98\x80 + plain_ascii_identifier * 3;",
        "",
    };
    std::string t;
    t.reserve(kTextBytes + 128);
    for (std::size_t i = 0; t.size() < kTextBytes; ++i) {
      t += kLines[i % std::size(kLines)];
      t += '\n';
    }
    return t;
  }();
  return text;
}

// One long line of the text's characters, for the column walks.
const std::string& LongLine() {
  static const std::string line = [] {
    std::string l;
    while (l.size() < 4000) l += "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xD0\x9F\xD1\x80 x\t";
    return l;
  }();
  return line;
}

struct Session {
  explicit Session(TCodePage codePage) : editor(platform.Services()) {
    platform.Host.Attach(&editor);
    editor.CurrentSettings().CodePage = codePage;
  }
  ~Session() { platform.Host.Attach(nullptr); }
  THeadlessPlatform platform;
  TKiv editor;
};

TCodePage CodePageOf(const benchmark::State& state) { return state.range(0) != 0 ? cpUTF8 : cpWindows1252; }

void Load(TKiv& editor, const std::string& text) {
  TCustomMemoryStream in(text.data(), static_cast<std::int64_t>(text.size()));
  editor.LoadFromStream(in);
}

// Loading in a code page (0: Windows-1252, 1: UTF-8), and with detection (2).
void BM_Load(benchmark::State& state) {
  Session s(CodePageOf(state));
  s.editor.DetectCodePage = state.range(0) == 2;
  for (auto _ : state) Load(s.editor, Text());
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * Text().size()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// Saving with the kept line ends (LF) against one line end throughout (sfUNIX).
void BM_Save(benchmark::State& state) {
  Session s(cpUTF8);
  Load(s.editor, Text());
  s.editor.SaveFormat = state.range(0) != 0 ? sfKEEP : sfUNIX;
  for (auto _ : state) {
    TMemoryStream out;
    s.editor.SaveToStream(out);
    benchmark::DoNotOptimize(out.GetSize());
  }
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * Text().size()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The column of every 97th offset of a long line, and back.
void BM_Columns(benchmark::State& state) {
  Session s(CodePageOf(state));
  Load(s.editor, LongLine());
  const TLine* line = s.editor.TextStore().Buffer;
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (std::int32_t off = 0; off < line->Length; off += 97) {
      const std::int32_t col = s.editor.CharOffsetToColumn(off, line);
      sum += col + s.editor.ColumnToCharOffset(col, line);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Columns)->Arg(0)->Arg(1);

// Pixel positions of characters along the long line (the mouse's and the caret's conversion).
void BM_Pixels(benchmark::State& state) {
  Session s(CodePageOf(state));
  s.platform.Host.Resize(TSize{100000, 200});
  Load(s.editor, LongLine());
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (CharIndex i = 0; i < s.editor.GetNumChars(); i += 97) {
      TPoint p;
      s.editor.PosFromIndex(i, p);
      sum += p.X;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Pixels)->Arg(0)->Arg(1);

// The component's HTML of the whole text.
void BM_HtmlExport(benchmark::State& state) {
  Session s(CodePageOf(state));
  Load(s.editor, Text());
  s.editor.SaveFormat = sfHTML;
  for (auto _ : state) {
    TMemoryStream out;
    s.editor.SaveToStream(out);
    benchmark::DoNotOptimize(out.GetSize());
  }
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * Text().size()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HtmlExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kiv
