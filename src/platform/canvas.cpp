// The parts of a canvas every backend shares: pen movement, measuring, aligned text.
#include "platform/canvas.hpp"

#include "platform/exceptions.hpp"

namespace kiv {

// Builds the shared drawing operations on a backend's virtual DrawLine, FillRect, InvertRect and
// TextOut. Measuring and aligned text pass through RequireFont, so a font must be selected first,
// and they read bytes in the canvas's code page. Images are broken into one-pixel-high runs, which
// the rectangle calls draw.
void TCanvas::LineTo(std::int32_t x, std::int32_t y) {
  const TPoint from = penPos_;
  penPos_ = TPoint{x, y};
  DrawLine(from, penPos_);
}

const TPlatformFont& TCanvas::RequireFont() const {
  if (font_ == nullptr) throw Exception("No font selected into the canvas");
  return *font_;
}

TSize TCanvas::TextExtent(std::string_view text) const {
  const TPlatformFont& font = RequireFont();
  return TSize{font.TextWidth(text, codePage_), font.Metrics().Height};
}

const TTextMetrics& TCanvas::TextMetrics() const { return RequireFont().Metrics(); }

void TCanvas::DrawImage(std::int32_t x, std::int32_t y, const TImageList& images, std::int32_t index,
                        TRasterOp op) {
  // An index outside the list draws nothing.
  if (index < 0 || index >= images.Count()) return;
  const TColor transparent = images.TransparentColor(index);
  for (std::int32_t row = 0; row < images.Height(); ++row)
    for (std::int32_t col = 0; col < images.Width();) {
      const TColor c = images.Pixel(index, col, row);
      std::int32_t end = col + 1;
      while (end < images.Width() && images.Pixel(index, end, row) == c) ++end;
      // Right and bottom are exclusive: columns 2 to 4 of row 0, drawn at (10, 20), give the
      // rectangle 12, 20, 15, 21.
      const TRect run{x + col, y + row, x + end, y + row + 1};
      if (op == TRasterOp::ropInvert) {
        // Exclusive-or with black changes nothing, so black runs are left out.
        if (c != 0) InvertRect(run);
      } else if (op == TRasterOp::ropCopy || c != transparent) {
        FillRect(run, c);
      }
      col = end;
    }
}

void TCanvas::DrawText(const TRect& rect, std::string_view text, TTextAlign align, bool opaque) {
  const std::int32_t width = RequireFont().TextWidth(text, codePage_);
  std::int32_t x = rect.Left;
  if (align == TTextAlign::taRight) x = rect.Right - width;
  // Text wider than the rectangle gets a negative offset and loses both ends to the clipping.
  if (align == TTextAlign::taCenter) x = rect.Left + (rect.Width() - width) / 2;
  TextOut(x, rect.Top, etoClipped | (opaque ? etoOpaque : 0u), &rect, text, nullptr);
}

}  // namespace kiv
