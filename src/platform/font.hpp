// Fonts as the editor sees them: a description (face, points, style bits, character set, device
// resolution), the metrics read from a made font, and the made font itself with one advance per
// byte value, so that measuring a run is a plain table walk with no call into the backend. UTF-8
// text is measured by code points: ASCII from the table, others as the backend measures them
// (each asked of it once).
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/code_page.hpp"
#include "platform/geometry.hpp"
#include "platform/types.hpp"

namespace kiv {

// Bit numbers of the style set, as scripts and stored styles number them.
enum TFontStyle : int { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeout = 3 };
// The style set: bit fsBold (1), fsItalic (2), fsUnderline (4), fsStrikeout (8).
using TFontStyles = Byte;
constexpr TFontStyles StyleBit(TFontStyle s) { return static_cast<TFontStyles>(1u << s); }
constexpr TFontStyles fbBold = StyleBit(fsBold);
constexpr TFontStyles fbItalic = StyleBit(fsItalic);
constexpr TFontStyles fbUnderline = StyleBit(fsUnderline);
constexpr TFontStyles fbStrikeout = StyleBit(fsStrikeout);

// Character sets with the values scripts and stored settings use.
constexpr Byte ANSI_CHARSET = 0;
constexpr Byte DEFAULT_CHARSET = 1;
constexpr Byte SYMBOL_CHARSET = 2;
constexpr Byte OEM_CHARSET = 255;

constexpr std::int32_t kScreenPixelsPerInch = 96;

// The pixel height of a font of `points` on a device of `pixelsPerInch` vertical resolution:
// -(points x pixelsPerInch / 72), the quotient rounded to the nearest integer (halves away from
// zero). Negative because the height names the character height, not the cell height.
std::int32_t FontHeightFromSize(std::int32_t points, std::int32_t pixelsPerInch);

struct TFontDesc {
  std::string Name = "Courier New";
  std::int32_t Size = 10;  // points
  TFontStyles Style = 0;
  Byte CharSet = DEFAULT_CHARSET;
  std::int32_t PixelsPerInch = kScreenPixelsPerInch;  // vertical resolution of the reference device

  bool Bold() const { return (Style & fbBold) != 0; }
  bool Italic() const { return (Style & fbItalic) != 0; }
  std::int32_t Height() const { return FontHeightFromSize(Size, PixelsPerInch); }
  // The same face with another style set.
  TFontDesc WithStyle(TFontStyles style) const {
    TFontDesc d = *this;
    d.Style = style;
    return d;
  }
  friend bool operator==(const TFontDesc&, const TFontDesc&) = default;
};

// "Courier New 10 bold italic": face, points and the style words, for logs and messages.
std::string FontDescText(const TFontDesc& desc);

struct TTextMetrics {
  std::int32_t Height = 0;  // ascent + descent
  std::int32_t Ascent = 0;
  std::int32_t Descent = 0;
  std::int32_t InternalLeading = 0;  // part of Height above the characters
  std::int32_t ExternalLeading = 0;  // space the font asks for between rows
  std::int32_t AveCharWidth = 0;
  std::int32_t MaxCharWidth = 0;
  std::int32_t Overhang = 0;  // extra width a run needs beyond its advances (italic slant)
  friend bool operator==(const TTextMetrics&, const TTextMetrics&) = default;
};

// A made font. Backends derive from it to keep their native font next to the tables; the core
// only reads the description, the metrics and the advances.
class TPlatformFont {
 public:
  virtual ~TPlatformFont() = default;
  TPlatformFont(const TPlatformFont&) = delete;
  TPlatformFont& operator=(const TPlatformFont&) = delete;

  const TFontDesc& Desc() const { return desc_; }
  const TTextMetrics& Metrics() const { return metrics_; }
  // The advance of one character: where the next character starts, in pixels.
  std::int32_t CharWidth(Byte c) const { return advances_[c]; }
  // The width of a run is the sum of its advances (the overhang is not included).
  std::int32_t TextWidth(std::string_view text) const {
    std::int32_t w = 0;
    for (char c : text) w += advances_[static_cast<Byte>(c)];
    return w;
  }
  TSize TextExtent(std::string_view text) const { return TSize{TextWidth(text), metrics_.Height}; }
  // Character placement: one advance per character of `text` into `out`.
  void GetAdvances(std::string_view text, std::int32_t* out) const {
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = advances_[static_cast<Byte>(text[i])];
  }
  // True when every character has the same advance.
  bool FixedPitch() const;

  // ---- UTF-8 text (code_page.hpp) ----
  // The advance of a code point.
  std::int32_t CodePointWidth(char32_t c) const { return c < 0x80 ? advances_[c] : MeasuredWidth(c); }
  // Text in a code page: in UTF-8 one advance per character (an invalid byte as the replacement
  // character), the sum of them, and one advance per byte for a canvas (the character's on its
  // first byte, 0 on the others).
  std::int32_t TextWidth(std::string_view text, TCodePage codePage) const;
  void GetAdvances(std::string_view text, TCodePage codePage, std::int32_t* out) const;

 protected:
  TPlatformFont(TFontDesc desc, const TTextMetrics& metrics, const std::array<std::int32_t, 256>& advances)
      : desc_(std::move(desc)), metrics_(metrics), advances_(advances) {}
  // The advance of a code point from U+0080 on, for backends to measure with their font. This
  // one takes the byte table's advance where Windows-1252 has the character, else the average
  // character width.
  virtual std::int32_t MeasureCodePoint(char32_t c) const;

 private:
  std::int32_t MeasuredWidth(char32_t c) const;
  mutable std::unordered_map<char32_t, std::int32_t> measured_;
  TFontDesc desc_;
  TTextMetrics metrics_;
  std::array<std::int32_t, 256> advances_;
};

}  // namespace kiv

#pragma GCC visibility pop
