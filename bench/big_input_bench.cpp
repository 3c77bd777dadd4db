// Big inputs: a 200 MB file of source lines, one line of 10 MB without a line end, and 5,000,000
// empty lines. Each is written to a temporary folder, then loaded, highlighted with the bundled C
// highlighter, edited (typing in the middle, a block deleted, a block pasted at the start, the
// whole text deleted), undone back to the loaded text and saved as text (which must equal the
// input), HTML and RTF. Reported per input: the time of each phase in seconds, and memory as a multiple of
// the file size: the heap in use after loading and after highlighting, and the peak resident size of the
// whole run above what the process held before loading.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench_memory.hpp"
#include "editor/kiv.hpp"
#include "language/kiv_parser.hpp"
#include "platform/headless/headless_platform.hpp"
#include "text/text_store.hpp"
#include "text/undo_stack.hpp"

namespace kiv {
namespace {

class TBenchKiv : public TKiv {
 public:
  using TCustomKiv::InvalidateFormats;
  using TKiv::TKiv;
};

using bench::HeapInUse;
using bench::PeakRssBytes;
using bench::ResetPeakRss;
using bench::RssBytes;

// ---- The inputs, written straight to disk so that building them takes no memory.

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
constexpr std::uint64_t kFnvStart = 14695981039346656037ull;

std::uint64_t FileHash(const std::string& path, std::int64_t& size) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw std::runtime_error("cannot read " + path);
  std::vector<char> buf(1 << 20);
  std::uint64_t h = kFnvStart;
  size = 0;
  for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), f)) > 0;) {
    h = Fnv(h, buf.data(), n);
    size += static_cast<std::int64_t>(n);
  }
  std::fclose(f);
  return h;
}

void WriteInput(const std::string& path, const std::function<bool(std::string&)>& nextPiece) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot write " + path);
  std::string piece;
  while (nextPiece(piece)) {
    if (std::fwrite(piece.data(), 1, piece.size(), f) != piece.size()) throw std::runtime_error("disk full");
    piece.clear();
  }
  std::fclose(f);
}

constexpr std::int64_t kMB = 1 << 20;

void WriteSourceFile(const std::string& path, std::int64_t bytes) {
  static const char* const kLines[] = {
      "#include <stdio.h>",
      "static int count_items(const struct item *list, unsigned int n) {",
      "  int total = 0; /* running sum */",
      "  for (unsigned int i = 0; i < n; ++i) {",
      "    if (list[i].weight > 2.5e-3 && list[i].name[0] != '\\0') total += list[i].count;",
      "    printf(\"item %s has weight %f\\n\", list[i].name, list[i].weight);",
      "  }",
      "  return total; // the number of counted items",
      "}",
      "",
      "\tunsigned int mask = 0x7F & (flags >> 4);",
  };
  std::mt19937 rng(1616);
  std::int64_t written = 0;
  WriteInput(path, [&](std::string& piece) {
    if (written >= bytes) return false;
    while (piece.size() < (1 << 16)) {
      piece += kLines[rng() % std::size(kLines)];
      piece += "\r\n";
    }
    written += static_cast<std::int64_t>(piece.size());
    return true;
  });
}

void WriteOneLineFile(const std::string& path, std::int64_t bytes) {
  static const char kWords[][8] = {"alpha ", "beta+", "gamma*", "(delta)", "\"eps\" ", "12.5 ", "zeta; "};
  std::mt19937 rng(1617);
  std::int64_t written = 0;
  WriteInput(path, [&](std::string& piece) {
    if (written >= bytes) return false;
    while (piece.size() < (1 << 16) && written + static_cast<std::int64_t>(piece.size()) < bytes)
      piece += kWords[rng() % std::size(kWords)];
    if (written + static_cast<std::int64_t>(piece.size()) > bytes)
      piece.resize(static_cast<std::size_t>(bytes - written));
    written += static_cast<std::int64_t>(piece.size());
    return !piece.empty();
  });
}

void WriteEmptyLinesFile(const std::string& path, std::int64_t lines) {
  std::int64_t written = 0;
  WriteInput(path, [&](std::string& piece) {
    if (written >= lines) return false;
    const std::int64_t n = std::min<std::int64_t>(lines - written, 1 << 15);
    for (std::int64_t i = 0; i < n; ++i) piece += "\r\n";
    written += n;
    return true;
  });
}

// ---- Loading and saving.

// The editor's own loading and saving: the file is read and normalised in full before the text
// is replaced, and saved through a temporary file renamed over the target.
void LoadFile(TBenchKiv& editor, const std::string& path) { editor.LoadFromFile(path); }

void SaveFile(TBenchKiv& editor, const std::string& path) {
  editor.SaveFormat = sfTEXT;
  editor.SetSelLineStyle(lsCRLF);
  editor.SaveToFile(path);
}

// ---- The run.

struct TScratch {
  TScratch() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/kiv-big-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    Dir = pattern;
  }
  ~TScratch() {
    for (const char* name : {"/input.txt", "/saved.txt", "/saved.html", "/saved.rtf"})
      std::remove((Dir + name).c_str());
    ::rmdir(Dir.c_str());
  }
  std::string Dir;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Replace(TBenchKiv& editor, CharIndex start, CharIndex end, const std::string& text, std::int32_t trans) {
  editor.SetSelection(start, end);
  editor.UndoTransBegin(trans);
  editor.Int_Perform(KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
  editor.UndoTransEnd(trans);
}

void RunBigInputIn(const TScratch& scratch, benchmark::State& state,
                   const std::function<void(const std::string&)>& writeInput);

// A failure ends the run with its message; the temporary folder goes either way.
void RunBigInput(benchmark::State& state, const std::function<void(const std::string&)>& writeInput) {
  try {
    TScratch scratch;
    RunBigInputIn(scratch, state, writeInput);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

void RunBigInputIn(const TScratch& scratch, benchmark::State& state,
                   const std::function<void(const std::string&)>& writeInput) {
  const std::string input = scratch.Dir + "/input.txt";
  const std::string saved = scratch.Dir + "/saved.txt";
  writeInput(input);
  std::int64_t fileSize = 0;
  const std::uint64_t inputHash = FileHash(input, fileSize);
  const double size = static_cast<double>(fileSize);

  for (auto _ : state) {
    THeadlessPlatform platform;
    TBenchKiv editor(platform.Services());
    platform.Host.Attach(&editor);
    TKivParser parser;
    parser.Script = std::string(KIV_SOURCE_DIR) + "/languages/c.kvs";
    parser.CompileScript();
    editor.InstallNewParser(1, &parser);
    editor.TextStore().UndoStack->MemLimit = -1;

    ::malloc_trim(0);
    const std::int64_t heapBefore = HeapInUse();
    const std::int64_t rssBefore = RssBytes();
    ResetPeakRss();

    auto t = std::chrono::steady_clock::now();
    LoadFile(editor, input);
    state.counters["load_s"] = Seconds(t);
    state.counters["heap_loaded_x"] = static_cast<double>(HeapInUse() - heapBefore) / size;
    state.counters["lines"] = editor.TextStore().NumLines;

    // Loading highlights the whole text already (the highlighter is applied again); this is the
    // time of one more full pass from scratch.
    t = std::chrono::steady_clock::now();
    editor.InvalidateFormats();
    editor.ParseAllRequired();
    state.counters["highlight_s"] = Seconds(t);
    state.counters["heap_highlighted_x"] = static_cast<double>(HeapInUse() - heapBefore) / size;

    // Edits: 100 characters typed one by one in the middle, a tenth of the text deleted there, a
    // megabyte pasted at the start, then everything deleted.
    t = std::chrono::steady_clock::now();
    const CharIndex middle = editor.TextStore().NumChars / 2;
    const std::string typed = "x = y + 1;\r";
    for (int i = 0; i < 100; ++i)
      Replace(editor, middle + i, middle + i, std::string(1, typed[i % typed.size()]), kTransTyping);
    const CharIndex tenth = editor.TextStore().NumChars / 10;
    Replace(editor, middle, middle + tenth, "", kTransCut);
    std::string block;
    while (block.size() < static_cast<std::size_t>(kMB)) block += "int pasted_value = 42; /* block */\r\n";
    Replace(editor, 0, 0, block, kTransPaste);
    Replace(editor, 0, editor.TextStore().NumChars, "", kTransCut);
    state.counters["edit_s"] = Seconds(t);
    state.counters["undo_log_x"] = static_cast<double>(editor.GetUndoMemUsed()) / size;

    t = std::chrono::steady_clock::now();
    int undos = 0;
    while (editor.TextStore().UndoStack->CursorSerial() != 0) {
      editor.DoUndo();
      if (++undos > 1000) throw std::runtime_error("undo does not come back to the loaded text");
    }
    state.counters["undo_s"] = Seconds(t);
    state.counters["undo_steps"] = undos;

    t = std::chrono::steady_clock::now();
    SaveFile(editor, saved);
    state.counters["save_s"] = Seconds(t);
    // The highlighted forms, as the export writes them.
    for (const auto& [format, name] : {std::pair{sfHTML, "html"}, std::pair{sfRTF, "rtf"}}) {
      t = std::chrono::steady_clock::now();
      editor.SaveFormat = format;
      editor.SaveToFile(scratch.Dir + "/saved." + name);
      state.counters[std::string("save_") + name + "_s"] = Seconds(t);
      std::remove((scratch.Dir + "/saved." + name).c_str());
    }

    state.counters["peak_rss_x"] = static_cast<double>(PeakRssBytes() - rssBefore) / size;
    state.counters["file_MB"] = size / static_cast<double>(kMB);

    editor.InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }
  std::int64_t savedSize = 0;
  if (FileHash(saved, savedSize) != inputHash || savedSize != fileSize)
    state.SkipWithError("the saved file differs from the loaded one");
}

void BM_Source200MB(benchmark::State& state) {
  RunBigInput(state, [](const std::string& path) { WriteSourceFile(path, 200 * kMB); });
}
BENCHMARK(BM_Source200MB)->Iterations(1)->Unit(benchmark::kSecond);

void BM_OneLine10MB(benchmark::State& state) {
  RunBigInput(state, [](const std::string& path) { WriteOneLineFile(path, 10 * kMB); });
}
BENCHMARK(BM_OneLine10MB)->Iterations(1)->Unit(benchmark::kSecond);

void BM_FiveMillionEmptyLines(benchmark::State& state) {
  RunBigInput(state, [](const std::string& path) { WriteEmptyLinesFile(path, 5000000); });
}
BENCHMARK(BM_FiveMillionEmptyLines)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kiv
