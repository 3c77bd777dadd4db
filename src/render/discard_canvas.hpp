// A surface that keeps nothing: a page laid out but not drawn (the pages before and after the one
// a page render wants) still calls the header and footer handler, which draws here.
#pragma once

#include <memory>

#include "platform/canvas.hpp"

namespace kiv {

class TDiscardCanvas : public TCanvas {
 public:
  explicit TDiscardCanvas(std::int32_t pixelsPerInch) : pixelsPerInch_(pixelsPerInch) {}

  std::int32_t PixelsPerInch() const override { return pixelsPerInch_; }
  void FillRect(const TRect&, TColor) override {}
  void TextOut(std::int32_t, std::int32_t, unsigned, const TRect*, std::string_view, const std::int32_t*) override {}
  void InvertRect(const TRect&) override {}
  void DrawBitmap(std::int32_t, std::int32_t, TBitmap&, const TRect&, TRasterOp) override {}
  void DrawImage(std::int32_t, std::int32_t, const TImageList&, std::int32_t, TRasterOp) override {}
  void SetClipRect(const TRect&) override {}
  void ClearClip() override {}
  std::unique_ptr<TBitmap> CreateBitmap(std::int32_t width, std::int32_t height) override;

 protected:
  void DrawLine(TPoint, TPoint) override {}

 private:
  std::int32_t pixelsPerInch_;
};

}  // namespace kiv
