// Printing: a whole print job of 10 K lines on a printer whose canvas records nothing, and a page
// render of the last page of 100 K lines (every page before it is laid out without output), with
// short lines and with long lines that print wrapping cuts into rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "editor/kiv.hpp"
#include "platform/headless/headless_platform.hpp"

namespace kiv {
namespace {

// Declared ahead because the two classes need each other: the bitmap owns a canvas, and the canvas
// creates bitmaps.
class TNullCanvas;

// Keeps a size but no pixels. Drawing into it goes to a canvas of its own, which discards it as
// well.
class TNullBitmap : public TBitmap {
 public:
  TNullBitmap(std::int32_t w, std::int32_t h, std::int32_t ppi);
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
  explicit TNullCanvas(std::int32_t ppi) : ppi_(ppi) {}
  std::int32_t PixelsPerInch() const override { return ppi_; }
  void FillRect(const TRect&, TColor) override { ++Calls; }
  void TextOut(std::int32_t, std::int32_t, unsigned, const TRect*, std::string_view text,
               const std::int32_t*) override {
    ++Calls;
    // Keeps the compiler from dropping the work that produced the text, since nothing else here
    // reads it.
    benchmark::DoNotOptimize(text.data());
  }
  void InvertRect(const TRect&) override {}
  void DrawBitmap(std::int32_t, std::int32_t, TBitmap&, const TRect&, TRasterOp) override { ++Calls; }
  void DrawImage(std::int32_t, std::int32_t, const TImageList&, std::int32_t, TRasterOp) override { ++Calls; }
  void SetClipRect(const TRect&) override {}
  void ClearClip() override {}
  std::unique_ptr<TBitmap> CreateBitmap(std::int32_t w, std::int32_t h) override {
    // The bitmap's canvas gets this canvas's resolution, so measurements scaled by pixels per inch
    // agree on both.
    return std::make_unique<TNullBitmap>(w, h, ppi_);
  }
  long Calls = 0;

 protected:
  void DrawLine(TPoint, TPoint) override { ++Calls; }

 private:
  std::int32_t ppi_;
};

// Defined after TNullCanvas because make_unique needs the complete class.
TNullBitmap::TNullBitmap(std::int32_t w, std::int32_t h, std::int32_t ppi)
    : w_(w), h_(h), canvas_(std::make_unique<TNullCanvas>(ppi)) {}
TCanvas& TNullBitmap::Canvas() { return *canvas_; }

// A letter page at 300 dpi whose output goes nowhere.
class TNullPrinter : public TPrinter {
 public:
  bool Available() const override { return true; }
  void SetTitle(const std::string& title) override { title_ = title; }
  std::string Title() const override { return title_; }
  // Each job starts again at page 1, so the count covers one job and does not add up over the
  // benchmark's iterations.
  void BeginDoc() override {
    printing_ = true;
    page_ = 1;
  }
  void EndDoc() override { printing_ = false; }
  void NewPage() override { ++page_; }
  bool Printing() const override { return printing_; }
  // 8.5 in x 300 = 2550 and, for the height, 11 in x 300 = 3300, in step with the 300 given to
  // canvas_.
  std::int32_t PageWidth() const override { return 2550; }
  std::int32_t PageHeight() const override { return 3300; }
  std::int32_t PageNumber() const override { return printing_ ? page_ : 0; }
  TCanvas& Canvas() override { return canvas_; }
  // Unlike PageNumber, which falls back to 0 after EndDoc, this keeps the last job's page count,
  // so it can be read once Print has returned.
  int Pages() const { return page_; }

 private:
  TNullCanvas canvas_{300};
  std::string title_;
  bool printing_ = false;
  std::int32_t page_ = 0;
};

struct Setup {
  Setup(int lines, int lineLength) : editor(std::make_unique<TKiv>(Services())) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * static_cast<std::size_t>(lineLength + 1));
    for (int i = 0; i < lines; ++i) {
      std::string line = "  int value" + std::to_string(i) + " = compute(alpha, beta);";
      while (static_cast<int>(line.size()) < lineLength) line += " more words";
      line.resize(static_cast<std::size_t>(lineLength));
      text += line + '\r';
    }
    editor->TextStore().SetNormalisedText(reinterpret_cast<const Byte*>(text.data()),
                                          static_cast<std::int64_t>(text.size()));
  }
  // Called while editor is being initialised, so platform and printer must stay declared before
  // it. The result points at the printer member, which must outlive the editor.
  TPlatformServices Services() {
    TPlatformServices s = platform.Services();
    s.Printer = &printer;
    return s;
  }
  THeadlessPlatform platform;
  TNullPrinter printer;
  std::unique_ptr<TKiv> editor;
};

void BM_PrintJob(benchmark::State& state) {
  Setup s(10000, static_cast<int>(state.range(0)));
  for (auto _ : state) s.editor->Print();
  // The pages of the last job alone.
  state.counters["pages"] = s.printer.Pages();
}
BENCHMARK(BM_PrintJob)->Arg(40)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_RenderLastPage(benchmark::State& state) {
  Setup s(100000, static_cast<int>(state.range(0)));
  TNullCanvas canvas(300);
  // The number of the last page, from a print of the same layout.
  s.editor->Print();
  const int last = s.printer.Pages();
  // The resolution and rectangle match the printer's page, so that the page number taken from the
  // print job names the last page here too.
  for (auto _ : state) benchmark::DoNotOptimize(s.editor->RenderPage(canvas, TRect{0, 0, 2550, 3300}, last));
  state.counters["pages"] = last;
}
BENCHMARK(BM_RenderLastPage)->Arg(40)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kiv
