// Key strokes through the whole keyboard seam: each one a key-down, its character and a key-up
// from the host, offered to the code templates, the auto-replace list (whose activation keys
// include Space and ";") and the key map before it types or moves. Typing 20,000 characters into
// the middle of a 100,000-line C-like text with its highlighter (compare BM_TypeCharacters of
// editing_bench, the same typing without the keyboard), and 20,000 caret moves (Down then Up)
// from there: the time per stroke.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "editor/kiv.hpp"
#include "language/kiv_parser.hpp"
#include "platform/memory_stream.hpp"
#include "settings/auto_replace.hpp"
#include "settings/code_templates.hpp"
#include "platform/headless/headless_keys.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/virtual_keys.hpp"
#include "text/text_store.hpp"

namespace kiv {
namespace {

constexpr int kLines = 100000;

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

// An editor with the focus, the C language, the text, and the caret and the view in the middle.
struct TSession {
  THeadlessPlatform platform;
  TKiv editor{platform.Services()};
  TKivParser parser;

  TSession() {
    platform.Host.Attach(&editor);
    const std::string script = ReadFile(std::string(KIV_SOURCE_DIR) + "/tests/language/scripts/c_like.kvs");
    TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
    parser.CompileFromStream(s);
    parser.Settings().AutoReplace().AddEntry("retrun", "return");
    parser.Settings().AutoReplace().AddEntry("viod", "void");
    parser.Settings().Templates().Define("for", "for loop", "for (|) {\n}");
    editor.InstallNewParser(1, &parser);
    const std::string text = MakeText(kLines);
    editor.TextStore().SetNormalisedText(reinterpret_cast<const Byte*>(text.data()),
                                         static_cast<std::int64_t>(text.size()));
    editor.ParseAllRequired();
    platform.Host.SetFocused(true);
    // The view shows the caret's line near its top.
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
    for (int i = 0; i < 5; ++i) {
      middle += top->Length;
      top = top->Next;
    }
    editor.SetSelection(middle, middle);
  }
  ~TSession() {
    editor.InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }
};

void BM_KeystrokesTyped(benchmark::State& state) {
  constexpr int kTyped = 20000;
  const std::string typed = "int value = 42; // note\r";
  for (auto _ : state) {
    state.PauseTiming();
    auto session = std::make_unique<TSession>();
    TTextStore& store = session->editor.TextStore();
    state.ResumeTiming();
    for (int i = 0; i < kTyped; ++i) {
      const char c = typed[static_cast<std::size_t>(i) % typed.size()];
      TypeCharacter(session->platform.Host, static_cast<Byte>(c));
      if (c == '\r' && store.TopLine != nullptr) {
        // The view scrolls one line down with every line end typed, as a window's would.
        session->editor.RefPoint().TopCharIndex += store.TopLine->Length;
        ++session->editor.RefPoint().TopLineNo;
        store.TopLine = store.TopLine->Next;
      }
    }
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kTyped);
}
BENCHMARK(BM_KeystrokesTyped)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CaretDownThenUp(benchmark::State& state) {
  constexpr int kMoves = 10000;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = std::make_unique<TSession>();
    state.ResumeTiming();
    const CharIndex start = session->editor.Selection().End;
    for (int i = 0; i < kMoves; ++i) PressStroke(session->platform.Host, VK_DOWN);
    const CharIndex down = session->editor.Selection().End;
    for (int i = 0; i < kMoves; ++i) PressStroke(session->platform.Host, VK_UP);
    state.PauseTiming();
    if (down <= start + kMoves || session->editor.Selection().End != start) state.SkipWithError("the caret did not move");
    session.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kMoves);
}
BENCHMARK(BM_CaretDownThenUp)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kiv
