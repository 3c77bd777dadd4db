// The editor's coordinate conversions on the headless host: pixels of a styled proportional line
// (what every click and caret placement costs), positions near the top of a 1,000,000-line text
// scrolled to its middle, and a word move with the caret deep in that text.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "editor/kiv.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/messages.hpp"

namespace {

using namespace kiv;

// The platform is declared before the editor because the editor is built from its services;
// members are destroyed in reverse, so the editor goes first, after the destructor has detached it
// from the host.
struct Editor {
  THeadlessPlatform platform;
  std::unique_ptr<TKiv> editor;
  explicit Editor(const std::string& text) : editor(std::make_unique<TKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
    editor->TextStore().SetNormalisedText(reinterpret_cast<const Byte*>(text.data()),
                                          static_cast<std::int64_t>(text.size()));
  }
  ~Editor() { platform.Host.Attach(nullptr); }
};

void BM_PixelsOfAStyledProportionalLine(benchmark::State& state) {
  std::string text;
  // Each piece is 11 characters, so the line has 132 before its line end, with 12 tabs among them.
  for (int i = 0; i < 12; ++i) text += "word\tvalue ";
  Editor e(text + "\r");
  TFontDesc font = e.editor->GetFont();
  font.Name = "Arial";
  e.editor->SetFont(font);
  TLine* line = e.editor->TextStore().Buffer;
  Byte* styles = AllocLineStyles(line);
  // Writes styles straight into the line, changing every 7 characters: 0-6 get 0, 7-13 get 1,
  // 14-20 get 2, then 0 again.
  for (int i = 0; i < line->Length; ++i) styles[i] = static_cast<Byte>((i / 7) % 3);
  std::int32_t x = 0;
  for (auto _ : state) {
    const std::int32_t column = e.editor->XCoordToColumn(x, line);
    benchmark::DoNotOptimize(e.editor->ColumnToXCoord(column, line));
    // 37 and 900 share no factor, so x takes all 900 values before repeating: 0, 37, up to 888,
    // then 25.
    x = (x + 37) % 900;
  }
}
BENCHMARK(BM_PixelsOfAStyledProportionalLine);

std::string BigText() {
  std::string t;
  // A line is at most 29 bytes, 29,000,000 in all, so this reserve of 33,554,432 avoids regrowing.
  t.reserve(32u << 20);
  for (int i = 0; i < 1000000; ++i) t += "    value = compute(" + std::to_string(i) + ");\r";
  return t;
}

void BM_PositionsNearTheTopOfALongText(benchmark::State& state) {
  Editor e(BigText());
  // Must come before TopCharIndex is read, as the random positions below start from the scrolled
  // top.
  e.editor->Int_Perform(KM_TOPLINE, kmSet | kmQuiet, 500000);
  const CharIndex top = e.editor->TopCharIndex();
  std::mt19937 rng(3);
  TPoint p;
  for (auto _ : state) {
    // Up to 799 characters past the top; lines here are 29 long, so positions span about 28 lines.
    const CharIndex i = top + static_cast<CharIndex>(rng() % 800);
    e.editor->PosFromIndex(i, p);
    benchmark::DoNotOptimize(e.editor->IndexFromPos(p));
  }
}
BENCHMARK(BM_PositionsNearTheTopOfALongText);

void BM_WordBeforeDeepInALongText(benchmark::State& state) {
  Editor e(BigText());
  // The last line ends in "(999999);" and a line end, 10 characters, so the caret stands right
  // after "compute".
  const CharIndex caret = e.editor->TextStore().NumChars - 10;
  e.editor->SetSelection(caret, caret);
  for (auto _ : state) benchmark::DoNotOptimize(e.editor->WordBefore());
}
BENCHMARK(BM_WordBeforeDeepInALongText);

}  // namespace
