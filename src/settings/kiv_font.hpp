// A font as a property holds it: face, points, character set, colour and style bits, with a
// change notification. The settings object's gutter font is one; fonts for drawing are made from
// its description by the host's font factory.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>
#include <string>

#include "platform/colors.hpp"
#include "platform/font.hpp"
#include "platform/types.hpp"

namespace kiv {

class TKivFont {
 public:
  using TChangeEvent = std::function<void(TKivFont& sender)>;

  // The platform's default font: "MS Sans Serif", 8 points, default character set, window text.
  TKivFont() = default;
  // Attributes only; the change handler stays with its object.
  TKivFont(const TKivFont& other);
  TKivFont& operator=(const TKivFont&) = delete;

  const std::string& Name() const { return name_; }
  std::int32_t Size() const { return size_; }
  Byte CharSet() const { return charSet_; }
  TColor Color() const { return color_; }
  TFontStyles Style() const { return style_; }

  // Each setter notifies when the value changes.
  void SetName(const std::string& name);
  void SetSize(std::int32_t size);
  void SetCharSet(Byte charSet);
  void SetColor(TColor color);
  void SetStyle(TFontStyles style);
  // Copies all five attributes and notifies once, changed or not.
  void Assign(const TKivFont& source);

  void SetOnChange(TChangeEvent handler) { onChange_ = std::move(handler); }

  // The description of this font on a device of `pixelsPerInch`.
  TFontDesc Desc(std::int32_t pixelsPerInch = kScreenPixelsPerInch) const;
  bool SameAttributes(const TKivFont& other) const;

 private:
  void Changed();

  std::string name_ = "MS Sans Serif";
  std::int32_t size_ = 8;
  Byte charSet_ = DEFAULT_CHARSET;
  TColor color_ = clWindowText;
  TFontStyles style_ = 0;
  TChangeEvent onChange_;
};

}  // namespace kiv

#pragma GCC visibility pop
