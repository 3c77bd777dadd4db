// Painting on the headless host with a canvas that records nothing, so that the figures are the
// editor's own cost: a full paint of a 200 x 60-cell client, the repaint after one keystroke,
// and scrolling a page, at 10 K and 1 M lines.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "editor/kiv.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/messages.hpp"

namespace {

using namespace kiv;

class TNullCanvas;

class TNullBitmap : public TBitmap {
 public:
  TNullBitmap(std::int32_t w, std::int32_t h);
  std::int32_t Width() const override { return w_; }
  std::int32_t Height() const override { return h_; }
  TCanvas& Canvas() override;

 private:
  std::int32_t w_;
  std::int32_t h_;
  std::unique_ptr<TNullCanvas> canvas_;
};

class TNullCanvas : public TCanvas {
 public:
  std::int32_t PixelsPerInch() const override { return kScreenPixelsPerInch; }
  void FillRect(const TRect&, TColor) override { ++Calls; }
  void TextOut(std::int32_t, std::int32_t, unsigned, const TRect*, std::string_view text,
               const std::int32_t*) override {
    ++Calls;
    benchmark::DoNotOptimize(text.data());
  }
  void InvertRect(const TRect&) override {}
  void DrawBitmap(std::int32_t, std::int32_t, TBitmap&, const TRect&, TRasterOp) override { ++Calls; }
  void DrawImage(std::int32_t, std::int32_t, const TImageList&, std::int32_t, TRasterOp) override { ++Calls; }
  void SetClipRect(const TRect&) override {}
  void ClearClip() override {}
  std::unique_ptr<TBitmap> CreateBitmap(std::int32_t w, std::int32_t h) override {
    return std::make_unique<TNullBitmap>(w, h);
  }
  long Calls = 0;

 protected:
  void DrawLine(TPoint, TPoint) override { ++Calls; }
};

TNullBitmap::TNullBitmap(std::int32_t w, std::int32_t h) : w_(w), h_(h), canvas_(std::make_unique<TNullCanvas>()) {}
TCanvas& TNullBitmap::Canvas() { return *canvas_; }

// 200 columns and 60 rows of the headless Courier New 10 (8 x 18) after the gutter and margin.
constexpr TSize kClient{36 + 200 * 8, 60 * 18};

struct Setup {
  explicit Setup(int lines) : platform(kClient), editor(std::make_unique<TKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
    platform.Host.Resize(kClient);
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 60);
    for (int i = 0; i < lines; ++i)
      text += "  int value" + std::to_string(i) + " = compute(alpha, beta) + " + std::to_string(i * 7) + ";\r";
    editor->TextStore().SetNormalisedText(reinterpret_cast<const Byte*>(text.data()),
                                          static_cast<std::int64_t>(text.size()));
    // The view in the middle of the text, the caret on its first row.
    editor->Int_Perform(KM_TOPLINE, kmSet, lines / 2);
    TMessage m{WM_PAINT, 0, reinterpret_cast<std::intptr_t>(&canvas), 0};
    editor->WndProc(m);
    // From here the editor's own repaints do not reach the host's recording surface: every
    // paint measured is made on the canvas that records nothing.
    platform.Host.Attach(nullptr);
  }
  ~Setup() { platform.Host.Attach(nullptr); }
  void PaintAll() {
    TMessage m{WM_PAINT, 0, reinterpret_cast<std::intptr_t>(&canvas), 0};
    editor->WndProc(m);
  }
  THeadlessPlatform platform;
  std::unique_ptr<TKiv> editor;
  TNullCanvas canvas;
};

void BM_FullPaint(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  for (auto _ : state) s.PaintAll();
  state.counters["calls"] = static_cast<double>(s.canvas.Calls) / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_FullPaint)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// One typed character marks its row; the paint that follows draws that row alone.
void BM_KeystrokeRepaint(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  TLine* row = s.editor->TopLine();
  for (int i = 0; i < 10; ++i) row = row->Next;
  for (auto _ : state) {
    row->Flags |= lfRepaint;
    s.editor->Paint(s.canvas);
  }
}
BENCHMARK(BM_KeystrokeRepaint)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Page down and page up through the scroll message, each followed by its paint.
void BM_ScrollPage(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  bool down = true;
  for (auto _ : state) {
    TMessage m{WM_VSCROLL, down ? 3u : 2u, 0, 0};
    s.editor->WndProc(m);
    down = !down;
    s.editor->Paint(s.canvas);
  }
}
BENCHMARK(BM_ScrollPage)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
