// The image list's pixel strip.
#include "platform/image_list.hpp"

#include <algorithm>
#include <cstring>

#include "platform/exceptions.hpp"

namespace kiv {

TImageList::TImageList(std::string name, std::int32_t width, std::int32_t height, std::int32_t count,
                       TColor fill)
    : name_(std::move(name)), width_(width), height_(height), count_(count) {
  if (width < 1 || height < 1 || count < 0 || static_cast<std::int64_t>(width) * height * count > (1 << 24))
    throw Exception("Invalid image list size");
  pixels_.assign(static_cast<std::size_t>(width) * height * count, fill);
}

TColor TImageList::Pixel(std::int32_t index, std::int32_t x, std::int32_t y) const {
  if (index < 0 || index >= count_ || x < 0 || x >= width_ || y < 0 || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * width_ * count_ + static_cast<std::size_t>(index) * width_ + x];
}

void TImageList::SetPixel(std::int32_t index, std::int32_t x, std::int32_t y, TColor rgb) {
  if (index < 0 || index >= count_ || x < 0 || x >= width_ || y < 0 || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ * count_ + static_cast<std::size_t>(index) * width_ + x] = rgb;
  if (++generation_ == 0) generation_ = 1;
}

void TImageList::SetImage(std::int32_t index, const char* const* rows, std::int32_t rowCount, const char* keys,
                          const TColor* colors) {
  for (std::int32_t y = 0; y < std::min(rowCount, height_); ++y) {
    const char* row = rows[y];
    for (std::int32_t x = 0; x < width_ && row[x] != 0; ++x) {
      const char* k = std::strchr(keys, row[x]);
      if (k != nullptr && row[x] != 0) SetPixel(index, x, y, colors[k - keys]);
    }
  }
}

}  // namespace kiv
