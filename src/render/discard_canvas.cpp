// The discarding surface and its bitmaps, which discard too.
#include "render/discard_canvas.hpp"

#include <algorithm>

namespace kiv {
namespace {

// Pairs a fixed size with a TDiscardCanvas of its own, so drawing on the bitmap is dropped while
// Width and Height still answer.
class TDiscardBitmap : public TBitmap {
 public:
  TDiscardBitmap(std::int32_t width, std::int32_t height, std::int32_t pixelsPerInch)
      : width_(width), height_(height), canvas_(pixelsPerInch) {}
  std::int32_t Width() const override { return width_; }
  std::int32_t Height() const override { return height_; }
  TCanvas& Canvas() override { return canvas_; }

 private:
  std::int32_t width_;
  std::int32_t height_;
  TDiscardCanvas canvas_;
};

}  // namespace

std::unique_ptr<TBitmap> TDiscardCanvas::CreateBitmap(std::int32_t width, std::int32_t height) {
  // Negative sizes become 0: -5 x 20 gives 0 x 20. The bitmap reports the same pixels per inch as
  // this canvas.
  return std::make_unique<TDiscardBitmap>(std::max(width, 0), std::max(height, 0), pixelsPerInch_);
}

}  // namespace kiv
