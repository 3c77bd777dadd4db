// Font descriptions and the resolution rule shared by every backend.
#include "platform/font.hpp"

#include <cstdlib>

namespace kiv {

std::int32_t FontHeightFromSize(std::int32_t points, std::int32_t pixelsPerInch) {
  const std::int64_t product = static_cast<std::int64_t>(points) * pixelsPerInch;
  const std::int64_t magnitude = (std::llabs(product) + 36) / 72;
  const std::int64_t rounded = product < 0 ? -magnitude : magnitude;
  // Clamped so that absurd stored sizes cannot overflow later arithmetic.
  const std::int64_t height = -rounded;
  if (height > 0x7FFF) return 0x7FFF;
  if (height < -0x7FFF) return -0x7FFF;
  return static_cast<std::int32_t>(height);
}

std::string FontDescText(const TFontDesc& desc) {
  std::string s = desc.Name + " " + std::to_string(desc.Size);
  if (desc.Style & fbBold) s += " bold";
  if (desc.Style & fbItalic) s += " italic";
  if (desc.Style & fbUnderline) s += " underline";
  if (desc.Style & fbStrikeout) s += " strikeout";
  return s;
}

bool TPlatformFont::FixedPitch() const {
  for (int c = 1; c < 256; ++c)
    if (advances_[c] != advances_[0]) return false;
  return true;
}

}  // namespace kiv
