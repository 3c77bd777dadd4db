// Font descriptions and the resolution rule shared by every backend.
#include "platform/font.hpp"

#include <cstdlib>

#include "platform/code_page.hpp"

namespace kiv {

// Adding 36, half of 72, before the division rounds to nearest; working on the magnitude treats
// both signs alike. 10 points at 96 give 960, then 996 / 72 = 13, so -13. 9 points at 100 are
// exactly 12.5 and give -13. The 64-bit product cannot overflow.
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

std::int32_t TPlatformFont::MeasureCodePoint(char32_t c) const {
  const int b = UnicodeToCp1252(c);
  return b >= 0 ? advances_[static_cast<std::size_t>(b)] : metrics_.AveCharWidth;
}

// Asks MeasureCodePoint once per code point and keeps the answer. It fills the map although it is
// const, so one font must not be measured from two threads at once.
std::int32_t TPlatformFont::MeasuredWidth(char32_t c) const {
  const auto it = measured_.find(c);
  if (it != measured_.end()) return it->second;
  const std::int32_t w = MeasureCodePoint(c);
  measured_.emplace(c, w);
  return w;
}

// Takes the same steps as the UTF-8 branch of GetAdvances, so the width equals the sum of the
// advances given there; a change to one belongs in both.
std::int32_t TPlatformFont::TextWidth(std::string_view text, TCodePage codePage) const {
  if (codePage != cpUTF8) return TextWidth(text);
  const auto* p = reinterpret_cast<const Byte*>(text.data());
  std::int32_t w = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (p[i] < 0x80) {
      w += advances_[p[i++]];
      continue;
    }
    const TUtf8Char c = DecodeUtf8(p + i, text.size() - i);
    w += CodePointWidth(c.Valid ? c.CodePoint : kReplacementChar);
    i += static_cast<std::size_t>(c.Length);
  }
  return w;
}

// `out` needs room for one entry per byte, not per character. For "a" followed by a two-byte
// character it receives the advance of "a", the advance of the second character, and 0.
void TPlatformFont::GetAdvances(std::string_view text, TCodePage codePage, std::int32_t* out) const {
  if (codePage != cpUTF8) {
    GetAdvances(text, out);
    return;
  }
  const auto* p = reinterpret_cast<const Byte*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    if (p[i] < 0x80) {
      out[i] = advances_[p[i]];
      ++i;
      continue;
    }
    const TUtf8Char c = DecodeUtf8(p + i, text.size() - i);
    out[i] = CodePointWidth(c.Valid ? c.CodePoint : kReplacementChar);
    // The zeros keep byte offsets usable as indexes without counting a character's width twice.
    for (std::int32_t k = 1; k < c.Length; ++k) out[i + static_cast<std::size_t>(k)] = 0;
    i += static_cast<std::size_t>(c.Length);
  }
}

}  // namespace kiv
