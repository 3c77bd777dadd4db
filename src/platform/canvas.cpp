// The parts of a canvas every backend shares: pen movement, measuring, aligned text.
#include "platform/canvas.hpp"

#include "platform/exceptions.hpp"

namespace kiv {

// Builds lines, measuring and aligned text on the canvas state and the backend's DrawLine and
// TextOut; measuring goes through RequireFont, which raises Exception rather than follow a null
// font.
void TCanvas::LineTo(std::int32_t x, std::int32_t y) {
  const TPoint from = penPos_;
  penPos_ = TPoint{x, y};
  DrawLine(from, penPos_);
}

const TPlatformFont& TCanvas::RequireFont() const {
  if (font_ == nullptr) throw Exception("No font selected into the canvas");
  return *font_;
}

TSize TCanvas::TextExtent(std::string_view text) const { return RequireFont().TextExtent(text); }

const TTextMetrics& TCanvas::TextMetrics() const { return RequireFont().Metrics(); }

void TCanvas::DrawText(const TRect& rect, std::string_view text, TTextAlign align, bool opaque) {
  const std::int32_t width = RequireFont().TextWidth(text);
  std::int32_t x = rect.Left;
  if (align == TTextAlign::taRight) x = rect.Right - width;
  // With Left 10, a width of 100 and a text of 40, x is 10 + 60 / 2 = 40; a wider text starts left
  // of the rectangle and is clipped.
  if (align == TTextAlign::taCenter) x = rect.Left + (rect.Width() - width) / 2;
  TextOut(x, rect.Top, etoClipped | (opaque ? etoOpaque : 0u), &rect, text, nullptr);
}

}  // namespace kiv
