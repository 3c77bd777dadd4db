// Highlighting speed: a full pass over a few megabytes of C-like text (MB/s), re-highlighting
// after one typed character in the middle of a 1,000,000-line text (time per keystroke), and
// after typing "/*" there, which re-colours everything after it (lines per second). Then typing
// through the editor's replace-selection operation with the bundled C highlighter, the edit, its
// highlight pass and the bookkeeping timed together per keystroke (median and 99th percentile):
// in the middle of a 1,000,000-line text, a character that opens a comment there, and a
// character typed in the middle of a 100,000-line block comment.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "editor/kiv.hpp"
#include "language/kiv_parser.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/memory_stream.hpp"
#include "text/line.hpp"
#include "text/text_store.hpp"
#include "text/undo_stack.hpp"

namespace kiv {
namespace {

class TBenchKiv : public TKiv {
 public:
  using TCustomKiv::InvalidateFormats;
  using TKiv::TKiv;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines of plausible C: declarations, calls, control flow, strings, characters, numbers,
// preprocessor lines and comments.
std::string MakeCText(std::size_t lines, bool blockComments) {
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
      "char *copy_name(char *dst, const char *src, unsigned long size) {",
      "  while (size-- > 1 && *src) *dst++ = *src++;",
      "  *dst = 0;",
      "  return dst;",
      "}",
      "#define MAX_ITEMS 1024",
      "  const char *message = \"escaped \\\"quote\\\" inside\";",
      "  unsigned int mask = 0x7F & (flags >> 4);",
  };
  static const char* const kBlock[] = {"/* A block comment that explains the function below,",
                                       "   spread over two lines. */"};
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kLines)) - 1);
  std::string text;
  text.reserve(lines * 40);
  for (std::size_t i = 0; i < lines; ++i) {
    if (blockComments && i % 40 == 0 && i + 1 < lines) {
      text += kBlock[0];
      text += '\r';
      text += kBlock[1];
      text += '\r';
      ++i;
      continue;
    }
    text += kLines[pick(rng)];
    text += '\r';
  }
  return text;
}

struct TBenchEditor {
  explicit TBenchEditor(const std::string& text) : editor(platform.Services()) {
    platform.Host.Attach(&editor);
    const std::string script = ReadFile(std::string(KIV_SOURCE_DIR) + "/tests/language/scripts/c_like.kvs");
    TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
    parser.CompileFromStream(s);
    editor.InstallNewParser(1, &parser);
    editor.TextStore().SetNormalisedText(reinterpret_cast<const Byte*>(text.data()),
                                         static_cast<std::int64_t>(text.size()));
    editor.ParseAllRequired();
  }
  ~TBenchEditor() {
    editor.InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }

  // Line n, and the view scrolled to a few lines above it, as when typing there.
  TLine* ViewLine(int n) {
    TLine* line = editor.TextStore().Buffer;
    CharIndex start = 0;
    for (int i = 0; i < n - 5; ++i) {
      start += line->Length;
      line = line->Next;
    }
    editor.TextStore().TopLine = line;
    editor.TextStore().TopLineOwner = &editor;
    editor.RefPoint().TopLineNo = n - 5;
    editor.RefPoint().TopCharIndex = start;
    for (int i = 0; i < 5; ++i) line = line->Next;
    return line;
  }

  void Replace(TLine* line, const std::string& text) {
    TTextStore& store = editor.TextStore();
    store.NumChars += static_cast<std::int32_t>(text.size()) - line->Length;
    SetLineText(line, reinterpret_cast<const Byte*>(text.data()), static_cast<int>(text.size()));
    store.TextChanged();
    editor.ParseRequired(line);
  }

  THeadlessPlatform platform;
  TKivParser parser;
  TBenchKiv editor;
};

std::string TextOf(const TLine* line) {
  return std::string(reinterpret_cast<const char*>(line->Text()), line->Length);
}

void BM_FullHighlight(benchmark::State& state) {
  const std::string text = MakeCText(100000, true);  // about 4 MB
  TBenchEditor b(text);
  for (auto _ : state) {
    b.editor.InvalidateFormats();
    b.editor.ParseText();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(text.size()) / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullHighlight)->Unit(benchmark::kMillisecond);

constexpr int kMillionLines = 1000000;

std::unique_ptr<TBenchEditor> millionLines;
TBenchEditor& MillionLineEditor() {
  if (!millionLines) millionLines = std::make_unique<TBenchEditor>(MakeCText(kMillionLines, false));
  return *millionLines;
}

// Typing a letter into an identifier in the middle of the text, or deleting it again (the
// iterations alternate): a keystroke that changes no state. Time per iteration is per keystroke.
void BM_KeystrokeInTheMiddle(benchmark::State& state) {
  TBenchEditor& b = MillionLineEditor();
  TLine* line = b.ViewLine(kMillionLines / 2);
  while (line->Length < 8) line = line->Next;
  const std::string original = TextOf(line);
  std::string typed = original;
  const std::size_t at = typed.find_first_of("abcdefghijklmnopqrstuvwxyz");
  typed.insert(at + 1, "q");
  // How much one keystroke re-reads, measured once outside the timing.
  int tokens = 0;
  CharIndex first = -1, last = -1;
  b.editor.OnTokenSeen = [&](TCustomKiv&, std::int32_t& v, CharIndex start, CharIndex end) {
    if (v < 0) return;
    ++tokens;
    if (first < 0) first = start;
    last = end;
  };
  b.Replace(line, typed);
  b.editor.OnTokenSeen = nullptr;
  b.Replace(line, original);
  state.counters["tokens_read"] = tokens;
  state.counters["chars_read"] = static_cast<double>(last - first);
  bool inserted = false;
  for (auto _ : state) {
    b.Replace(line, inserted ? original : typed);
    inserted = !inserted;
  }
  if (inserted) b.Replace(line, original);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeystrokeInTheMiddle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Typing "/*" at the start of the middle line: everything after it becomes comment.
void BM_CommentOpenerInTheMiddle(benchmark::State& state) {
  TBenchEditor& b = MillionLineEditor();
  TLine* line = b.ViewLine(kMillionLines / 2);
  const std::string original = TextOf(line);
  const std::string typed = "/*" + original;
  for (auto _ : state) {
    b.Replace(line, typed);
    state.PauseTiming();
    b.Replace(line, original);
    state.ResumeTiming();
  }
  state.counters["lines/s"] =
      benchmark::Counter(kMillionLines / 2.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CommentOpenerInTheMiddle)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Typing through the editing operation, bundled C highlighter ----------------------------------

struct TTypingEditor {
  explicit TTypingEditor(const std::string& text, const char* language = "c") : editor(platform.Services()) {
    platform.Host.Attach(&editor);
    parser.Script = std::string(KIV_SOURCE_DIR) + "/languages/" + language + ".kvs";
    const std::string script = ReadFile(parser.Script);
    TCustomMemoryStream s(script.data(), static_cast<std::int64_t>(script.size()));
    parser.CompileFromStream(s);
    editor.InstallNewParser(1, &parser);
    editor.TextStore().SetNormalisedText(reinterpret_cast<const Byte*>(text.data()),
                                         static_cast<std::int64_t>(text.size()));
    editor.ParseAllRequired();
  }
  ~TTypingEditor() {
    editor.InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }

  // The view scrolled to a few lines above line n, as while typing there; the index of line n's
  // first character.
  CharIndex Show(int n) {
    TTextStore& store = editor.TextStore();
    TLine* line = store.Buffer;
    CharIndex start = 0;
    for (int i = 0; i < n - 5; ++i) {
      start += line->Length;
      line = line->Next;
    }
    store.TopLine = line;
    store.TopLineOwner = &editor;
    editor.RefPoint().TopLineNo = n - 5;
    editor.RefPoint().TopCharIndex = start;
    for (int i = 0; i < 5; ++i) {
      start += line->Length;
      line = line->Next;
    }
    return start;
  }

  // One keystroke: `text` replaces the selection start..end in a typing transaction.
  void Type(CharIndex start, CharIndex end, const char* text) {
    editor.SetSelection(start, end);
    editor.UndoTransBegin(kTransTyping);
    editor.DoReplaceSel(reinterpret_cast<const Byte*>(text));
    editor.UndoTransEnd(kTransTyping);
  }

  // Characters the highlight passes read during `fn`.
  template <class Fn>
  double CharsRead(Fn fn) {
    CharIndex read = 0;
    editor.OnTokenSeen = [&read](TCustomKiv&, std::int32_t& v, CharIndex start, CharIndex end) {
      if (v >= 0) read += end - start;
    };
    fn();
    editor.OnTokenSeen = nullptr;
    return static_cast<double>(read);
  }

  THeadlessPlatform platform;
  TKivParser parser;
  TBenchKiv editor;
};

using TClock = std::chrono::steady_clock;

double MicrosecondsSince(TClock::time_point t0) {
  return std::chrono::duration<double, std::micro>(TClock::now() - t0).count();
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

// C text of `lines` lines with an identifier "name" in the middle of the middle line.
std::map<int, std::unique_ptr<TTypingEditor>> typingEditors;
TTypingEditor& TypingEditor(int lines) {
  std::unique_ptr<TTypingEditor>& e = typingEditors[lines];
  if (!e) {
    const std::string text = MakeCText(static_cast<std::size_t>(lines / 2), false) + "  int name = 1;\r" +
                             MakeCText(static_cast<std::size_t>(lines - lines / 2 - 1), false);
    e = std::make_unique<TTypingEditor>(text);
  }
  return *e;
}
TTypingEditor& TypingMillion() { return TypingEditor(kMillionLines); }

// A letter typed into "name" and deleted again, alternately: keystrokes that change no state. The
// argument is the text's length in lines: the time does not depend on it.
void BM_TypeInTheMiddle(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  TTypingEditor& b = TypingEditor(lines);
  const CharIndex at = b.Show(lines / 2) + 8;  // after "  int na"
  state.counters["chars_read"] = b.CharsRead([&] { b.Type(at, at, "q"); });
  b.Type(at, at + 1, "");
  std::vector<double> us;
  bool inserted = false;
  for (auto _ : state) {
    const auto t0 = TClock::now();
    if (inserted)
      b.Type(at, at + 1, "");
    else
      b.Type(at, at, "q");
    us.push_back(MicrosecondsSince(t0));
    inserted = !inserted;
  }
  if (inserted) b.Type(at, at + 1, "");
  ReportPercentiles(state, us);
}
BENCHMARK(BM_TypeInTheMiddle)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20000)
    ->Arg(10000)
    ->Arg(kMillionLines);

// "*" typed after "/" in the middle line: a comment opens and every line after it is re-coloured
// (the comment runs to the end of the text). Deleting it again is not timed.
void BM_TypeCommentOpenerInTheMiddle(benchmark::State& state) {
  TTypingEditor& b = TypingMillion();
  const CharIndex at = b.Show(kMillionLines / 2) + 2;  // before "int"
  b.Type(at, at, "/ ");
  std::vector<double> us;
  for (auto _ : state) {
    const auto t0 = TClock::now();
    b.Type(at + 1, at + 1, "*");
    us.push_back(MicrosecondsSince(t0));
    state.PauseTiming();
    b.Type(at + 1, at + 2, "");
    state.ResumeTiming();
  }
  b.Type(at, at + 2, "");
  ReportPercentiles(state, us);
  state.counters["lines/s"] =
      benchmark::Counter(kMillionLines / 2.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TypeCommentOpenerInTheMiddle)->Unit(benchmark::kMillisecond)->Iterations(10);

// A letter typed in the middle of a 100,000-line block comment (in the middle of a
// 1,000,000-line text) and deleted again, alternately.
void BM_TypeInsideAHugeComment(benchmark::State& state) {
  constexpr int kCommentLines = 100000;
  constexpr int kBefore = (kMillionLines - kCommentLines) / 2;
  std::string text = MakeCText(kBefore, false) + "/* The start of a long comment.\r";
  for (int i = 0; i < kCommentLines; ++i) text += "   text of the comment, line by line\r";
  text += "   and its end. */\r" + MakeCText(kMillionLines - kCommentLines - kBefore - 2, false);
  // Both take the comment up at the line before the keystroke: Go has no states; C reads its
  // preprocessor in states, so its pass stops only inside the very comment it took up.
  TTypingEditor b(text, state.range(0) == 0 ? "c" : "go");
  state.SetLabel(state.range(0) == 0 ? "C" : "Go");
  const CharIndex at = b.Show(kBefore + kCommentLines / 2) + 8;  // inside "text"
  state.counters["chars_read"] = b.CharsRead([&] { b.Type(at, at, "q"); });
  b.Type(at, at + 1, "");
  std::vector<double> us;
  bool inserted = false;
  for (auto _ : state) {
    const auto t0 = TClock::now();
    if (inserted)
      b.Type(at, at + 1, "");
    else
      b.Type(at, at, "q");
    us.push_back(MicrosecondsSince(t0));
    inserted = !inserted;
  }
  if (inserted) b.Type(at, at + 1, "");
  ReportPercentiles(state, us);
}
// A letter typed into the middle of one text line of 1 MB (a minified script: stored in pieces
// of 2048 characters, word wrap off) and deleted again, alternately. The pass starts at the text
// line's start (a token begun on an earlier piece may end where the keystroke is) and reads to
// its end: its cost is the text line's length, not the text's.
void BM_TypeInAOneMegabyteLine(benchmark::State& state) {
  std::string line;
  while (line.size() < 1000000) line += "var a=f(x,\"s\");if(a){b=[1,2];}/*c*/";
  TTypingEditor b("// head\r" + line + "\r// tail\r", "javascript");
  const CharIndex at = 8 + static_cast<CharIndex>(line.size() / 2);
  state.counters["chars_read"] = b.CharsRead([&] { b.Type(at, at, "q"); });
  b.Type(at, at + 1, "");
  std::vector<double> us;
  bool inserted = false;
  for (auto _ : state) {
    const auto t0 = TClock::now();
    if (inserted)
      b.Type(at, at + 1, "");
    else
      b.Type(at, at, "q");
    us.push_back(MicrosecondsSince(t0));
    inserted = !inserted;
  }
  if (inserted) b.Type(at, at + 1, "");
  ReportPercentiles(state, us);
}
BENCHMARK(BM_TypeInAOneMegabyteLine)->Unit(benchmark::kMillisecond)->Iterations(40);

BENCHMARK(BM_TypeInsideAHugeComment)->Unit(benchmark::kMicrosecond)->Iterations(200)->Arg(0);
BENCHMARK(BM_TypeInsideAHugeComment)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Arg(1);

}  // namespace
}  // namespace kiv
