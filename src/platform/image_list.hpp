// An image list: equal images side by side in one strip of RGB pixels, the form gutter glyphs
// take whether the editor draws its own or an application loads them. Each image's bottom-left
// pixel names its transparent colour. Backends keep a native copy and refresh it when the
// generation changes.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.hpp"

namespace kiv {

class TImageList {
 public:
  // `count` images of width x height, every pixel `fill` (an RGB value).
  TImageList(std::string name, std::int32_t width, std::int32_t height, std::int32_t count,
             TColor fill = 0);

  // The name recordings of drawn images show ("gutter glyphs").
  const std::string& Name() const { return name_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::int32_t Count() const { return count_; }

  // The pixel (x, y) of image `index` as RGB; black outside the images.
  TColor Pixel(std::int32_t index, std::int32_t x, std::int32_t y) const;
  void SetPixel(std::int32_t index, std::int32_t x, std::int32_t y, TColor rgb);
  // The colour left out when the image is drawn transparently: its bottom-left pixel.
  TColor TransparentColor(std::int32_t index) const { return Pixel(index, 0, height_ - 1); }
  // Draws image `index` from rows of characters (top row first): a character found at keys[i]
  // paints its pixel colors[i] (RGB); any other character leaves the pixel as it is.
  void SetImage(std::int32_t index, const char* const* rows, std::int32_t rowCount, const char* keys,
                const TColor* colors);
  // Changes whenever a pixel changes.
  std::uint32_t Generation() const { return generation_; }

 private:
  std::string name_;
  std::int32_t width_;
  std::int32_t height_;
  std::int32_t count_;
  std::vector<TColor> pixels_;  // row-major strip, width_ * count_ by height_
  std::uint32_t generation_ = 1;
};

}  // namespace kiv

#pragma GCC visibility pop
