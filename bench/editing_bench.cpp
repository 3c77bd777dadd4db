// Typing speed: 100,000 characters typed one by one, each as its own typing transaction through
// the replace-selection operation with the highlight pass, into the middle of a 100,000-line
// C-like text with the bundled C highlighter (time per keystroke), and the undo log's memory per typed character; once with word
// wrap off and once with it on at column 40 (each keystroke then re-wraps its text line).
// Enter beside a long line: a line end typed into the middle of a 1,000,000-line text while a
// stored line 200 lines further on is 5,000 characters long (typing grew it in place, and it
// grows by one more character before every Enter): the time per Enter. Block indent and undent
// of a whole 100 MB text: time and memory.
#include <benchmark/benchmark.h>

#include <chrono>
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
#include "text/undo_stack.hpp"

namespace kiv {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string MakeText(std::size_t lines) {
  static const char* const kLines[] = {
      "static int count_items(const struct item *list, unsigned int n) {",
      "  for (unsigned int i = 0; i < n; ++i) total += list[i].count; // count",
      "  printf(\"item %s has weight %f\\n\", list[i].name, list[i].weight);",
      "}",
      "",
      "#define MAX_ITEMS 1024",
  };
  std::mt19937 rng(4711);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kLines) - 1);
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    text += kLines[pick(rng)];
    text += '\r';
  }
  return text;
}

void BM_TypeCharacters(benchmark::State& state) {
  constexpr int kLines = 100000;
  constexpr int kTyped = 100000;
  const std::string typed = "int value = 42; // note\r";
  for (auto _ : state) {
    state.PauseTiming();
    THeadlessPlatform platform;
    TKiv editor(platform.Services());
    platform.Host.Attach(&editor);
    TKivParser parser;
    parser.Script = std::string(KIV_SOURCE_DIR) + "/languages/c.kvs";
    const std::string script = ReadFile(parser.Script);
    TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
    parser.CompileFromStream(s);
    editor.InstallNewParser(1, &parser);
    const std::string text = MakeText(kLines);
    editor.TextStore().SetNormalisedText(reinterpret_cast<const Byte*>(text.data()),
                                         static_cast<std::int64_t>(text.size()));
    if (state.range(0) != 0) {
      editor.SetWrapColumn(40);
      editor.SetWordWrap(true);
    }
    editor.ParseAllRequired();
    // The view shows the caret's line near its top, as while typing there; it scrolls one line
    // down with every line end typed (the scrolling of a real window).
    TTextStore& store = editor.TextStore();
    TLine* top = store.Buffer;
    CharIndex topStart = 0;
    for (int i = 0; i < kLines / 2 - 5; ++i) {
      topStart += top->Length;
      top = top->Next;
    }
    store.TopLine = top;
    store.TopLineOwner = &editor;
    editor.RefPoint().TopLineNo = kLines / 2 - 5;
    editor.RefPoint().TopCharIndex = topStart;
    CharIndex middle = topStart;
    TLine* caretLine = top;
    for (int i = 0; i < 5; ++i) {
      middle += caretLine->Length;
      caretLine = caretLine->Next;
    }
    editor.SetSelection(middle, middle);
    const std::int32_t memBefore = editor.GetUndoMemUsed();
    const std::size_t recordsBefore = store.UndoStack->RecordCount();
    const std::int64_t heapBefore = bench::HeapInUse();
    state.ResumeTiming();
    for (int i = 0; i < kTyped; ++i) {
      const char c[2] = {typed[static_cast<std::size_t>(i) % typed.size()], 0};
      editor.UndoTransBegin(kTransTyping);
      editor.DoReplaceSel(reinterpret_cast<const Byte*>(c));
      editor.UndoTransEnd(kTransTyping);
      if (c[0] == '\r' && store.TopLine != nullptr) {
        editor.RefPoint().TopCharIndex += store.TopLine->Length;
        ++editor.RefPoint().TopLineNo;
        store.TopLine = store.TopLine->Next;
      }
    }
    state.PauseTiming();
    // The log's own accounting, its record count, and what the whole heap grew by (the log's
    // records, nodes and text copies with the allocator's headers, plus the typed text itself).
    const std::int64_t heapAfter = bench::HeapInUse();
    state.counters["log_bytes_per_char"] =
        static_cast<double>(editor.GetUndoMemUsed() - memBefore) / static_cast<double>(kTyped);
    state.counters["log_records_per_char"] =
        static_cast<double>(store.UndoStack->RecordCount() - recordsBefore) / static_cast<double>(kTyped);
    state.counters["heap_bytes_per_char"] = static_cast<double>(heapAfter - heapBefore) / static_cast<double>(kTyped);
    editor.InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kTyped);
}
BENCHMARK(BM_TypeCharacters)
    ->ArgName("wordwrap")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_EnterBesideALongLine(benchmark::State& state) {
  constexpr int kLines = 1000000;
  constexpr int kMiddle = kLines / 2;
  constexpr int kLongLine = kMiddle + 200;
  const std::string shortLine = "x = 1;\r";
  const CharIndex step = static_cast<CharIndex>(shortLine.size());
  THeadlessPlatform platform;
  TKiv editor(platform.Services());
  platform.Host.Attach(&editor);
  std::string text;
  text.reserve(static_cast<std::size_t>(kLines) * shortLine.size() + 2000);
  for (int i = 0; i < kLines; ++i) text += i == kLongLine ? std::string(1999, 'w') + "\r" : shortLine;
  TTextStore& store = editor.TextStore();
  store.SetNormalisedText(reinterpret_cast<const Byte*>(text.data()), static_cast<std::int64_t>(text.size()));
  // The view shows the middle, where the Enter goes.
  TLine* top = store.Buffer;
  for (int i = 0; i < kMiddle - 5; ++i) top = top->Next;
  store.TopLine = top;
  store.TopLineOwner = &editor;
  editor.RefPoint().TopLineNo = kMiddle - 5;
  editor.RefPoint().TopCharIndex = (kMiddle - 5) * step;
  const CharIndex enterAt = kMiddle * step + 3;
  CharIndex longAt = kLongLine * step + 10;
  const auto typeInto = [&editor](CharIndex at, int count) {
    for (int i = 0; i < count; ++i) {
      editor.SetSelection(at + i, at + i);
      editor.UndoTransBegin(kTransTyping);
      editor.DoReplaceSel(reinterpret_cast<const Byte*>("t"));
      editor.UndoTransEnd(kTransTyping);
    }
  };
  typeInto(longAt, 2999);  // 5,000 characters with the one typed before the first Enter
  for (auto _ : state) {
    state.PauseTiming();
    typeInto(longAt, 1);
    state.ResumeTiming();
    editor.SetSelection(enterAt, enterAt);
    editor.DoReplaceSel(reinterpret_cast<const Byte*>("\r"));
    longAt += 1;
  }
  state.counters["longest_stored_line"] = store.MaxLength;
  platform.Host.Attach(nullptr);
}
BENCHMARK(BM_EnterBesideALongLine)->Unit(benchmark::kMicrosecond)->Iterations(300);

// Block indent then undent of a whole C-like text with the bundled C highlighter (the argument is
// its size in MB): the time of the pair and of undoing both, the undo log's heap per line, and
// the heap in use and the peak resident size against the text's size.
void BM_BlockIndentUndent(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  std::string text = MakeText(bytes / 30);
  THeadlessPlatform platform;
  TKiv editor(platform.Services());
  platform.Host.Attach(&editor);
  editor.SetVisible(false);
  TKivParser parser;
  parser.Script = std::string(KIV_SOURCE_DIR) + "/languages/c.kvs";
  const std::string script = ReadFile(parser.Script);
  TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
  parser.CompileFromStream(s);
  editor.InstallNewParser(1, &parser);
  editor.TextStore().SetNormalisedText(reinterpret_cast<const Byte*>(text.data()),
                                       static_cast<std::int64_t>(text.size()));
  editor.ParseAllRequired();
  const double size = static_cast<double>(text.size());
  text = std::string();
  const double lines = editor.TextStore().NumLines;
  double pairSeconds = 0;
  double undoSeconds = 0;
  for (auto _ : state) {
    const std::int64_t heapBefore = bench::HeapInUse();
    const std::int32_t logBefore = editor.GetUndoMemUsed();
    bench::ResetPeakRss();
    const std::int64_t rssBefore = bench::RssBytes();
    const auto t0 = std::chrono::steady_clock::now();
    editor.SelectAll();
    editor.DoIndent(2, 0);
    editor.DoUndent(2);
    const auto t1 = std::chrono::steady_clock::now();
    state.counters["log_bytes_per_line"] = static_cast<double>(editor.GetUndoMemUsed() - logBefore) / lines;
    state.counters["heap_growth_per_line"] = static_cast<double>(bench::HeapInUse() - heapBefore) / lines;
    state.counters["heap_x_file"] = static_cast<double>(bench::HeapInUse()) / size;
    state.counters["peak_rss_growth_x_file"] = static_cast<double>(bench::PeakRssBytes() - rssBefore) / size;
    editor.DoUndo();
    editor.DoUndo();
    const auto t2 = std::chrono::steady_clock::now();
    pairSeconds += std::chrono::duration<double>(t1 - t0).count();
    undoSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["pair_s"] = pairSeconds / static_cast<double>(state.iterations());
  state.counters["undo_both_s"] = undoSeconds / static_cast<double>(state.iterations());
  state.counters["lines"] = lines;
  editor.InstallNewParser(1, nullptr);
  platform.Host.Attach(nullptr);
}
BENCHMARK(BM_BlockIndentUndent)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Arg(10)->Arg(100);

}  // namespace
}  // namespace kiv
