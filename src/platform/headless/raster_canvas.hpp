// A headless canvas that draws pixels instead of lines of text, and writes them as a PNG, so that
// a reviewer can look at a screen or a page the editor painted. It needs nothing but the standard
// library: characters come from built-in 5 x 7 pictures placed in each character's cell, and the
// PNG is written with uncompressed (stored) deflate blocks.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.hpp"

namespace kiv {

class TRasterCanvas : public TCanvas {
 public:
  TRasterCanvas(std::int32_t width, std::int32_t height, TColor background = clWhite,
                std::int32_t pixelsPerInch = kScreenPixelsPerInch);

  std::int32_t PixelsPerInch() const override { return pixelsPerInch_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // The pixel as RGB (0x00BBGGRR); black outside.
  TColor Pixel(std::int32_t x, std::int32_t y) const;

  void FillRect(const TRect& rect, TColor color) override;
  void TextOut(std::int32_t x, std::int32_t y, unsigned options, const TRect* rect, std::string_view text,
               const std::int32_t* advances) override;
  void InvertRect(const TRect& rect) override;
  void DrawBitmap(std::int32_t x, std::int32_t y, TBitmap& bitmap, const TRect& sourceRect,
                  TRasterOp op) override;
  void DrawImage(std::int32_t x, std::int32_t y, const TImageList& images, std::int32_t index,
                 TRasterOp op) override;
  void SetClipRect(const TRect& rect) override;
  void ClearClip() override;
  std::unique_ptr<TBitmap> CreateBitmap(std::int32_t width, std::int32_t height) override;

  // The picture as a PNG file's bytes (8-bit RGB).
  std::string PngBytes() const;
  // Raises Exception when the file cannot be written.
  void WritePng(const std::string& fileName) const;

  // The 5 x 7 picture of a character (35 cells, '#' inked), or null for one without a picture.
  static const char* GlyphPicture(Byte c, bool symbol);
  // The picture of a character of UTF-8 text: ASCII's own, the marks and the stand-ins (U+00BF,
  // U+00B6, U+FFFD), and for every other character a box, so that each shows where it stands.
  static const char* CharPicture(char32_t c);

 protected:
  void DrawLine(TPoint from, TPoint to) override;

 private:
  void Plot(std::int32_t x, std::int32_t y, TColor rgb, const TRect& clip);
  void Combine(std::int32_t x, std::int32_t y, TColor rgb, TRasterOp op, TColor transparent, const TRect& clip);
  TRect ClipWith(const TRect& rect) const;

  std::int32_t width_;
  std::int32_t height_;
  std::int32_t pixelsPerInch_;
  std::vector<TColor> pixels_;
  TRect clip_;
};

}  // namespace kiv

#pragma GCC visibility pop
