// Font attributes with their change notification.
#include "settings/kiv_font.hpp"

namespace kiv {

// Holds font attributes and reports changes through one optional handler. Each setter ignores an
// equal value, otherwise stores it and then notifies, so the handler reads the new state. A copied
// font starts without a handler.
TKivFont::TKivFont(const TKivFont& other)
    : name_(other.name_),
      size_(other.size_),
      charSet_(other.charSet_),
      color_(other.color_),
      style_(other.style_) {}

void TKivFont::Changed() {
  // Calling an empty std::function would throw, so a font without a handler skips the call.
  if (onChange_) onChange_(*this);
}

void TKivFont::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}

void TKivFont::SetSize(std::int32_t size) {
  if (size == size_) return;
  size_ = size;
  Changed();
}

void TKivFont::SetCharSet(Byte charSet) {
  if (charSet == charSet_) return;
  charSet_ = charSet;
  Changed();
}

void TKivFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TKivFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TKivFont::Assign(const TKivFont& source) {
  name_ = source.name_;
  size_ = source.size_;
  charSet_ = source.charSet_;
  color_ = source.color_;
  style_ = source.style_;
  Changed();
}

// Colour is left out of the description, so fonts differing only in colour give equal
// descriptions.
TFontDesc TKivFont::Desc(std::int32_t pixelsPerInch) const {
  TFontDesc d;
  d.Name = name_;
  d.Size = size_;
  d.Style = style_;
  d.CharSet = charSet_;
  d.PixelsPerInch = pixelsPerInch;
  return d;
}

bool TKivFont::SameAttributes(const TKivFont& other) const {
  return name_ == other.name_ && size_ == other.size_ && charSet_ == other.charSet_ &&
         color_ == other.color_ && style_ == other.style_;
}

}  // namespace kiv
