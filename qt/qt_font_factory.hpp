// Fonts on Qt: TQtFont keeps the QFont, the raw font its glyphs are drawn from and, for each byte
// value, the glyph and the advance (QFontMetrics, hinted whole pixels), so that the editor
// measures with a table and the canvas places every glyph where the editor measured it. The
// factory maps character sets onto Qt's writing systems.
#pragma once

#include <QFont>
#include <QRawFont>
#include <array>
#include <memory>

#include "platform/font_factory.hpp"

namespace kiv {

class TQtFont : public TPlatformFont {
 public:
  // The font of a description, as the device of `desc.PixelsPerInch` shows it.
  static std::unique_ptr<TQtFont> Make(const TFontDesc& desc);

  const QFont& Font() const { return font_; }
  const QRawFont& RawFont() const { return raw_; }
  // The raw font's glyph of byte `b`, or 0 when the raw font has none (the canvas then draws the
  // character through QFont, which finds it in a fallback face).
  quint32 Glyph(Byte b) const { return glyphs_[b]; }
  bool Symbol() const { return Desc().CharSet == SYMBOL_CHARSET; }

 protected:
  // A character beyond ASCII of UTF-8 text as QFontMetrics measures it (through fallback faces);
  // a fixed-pitch face gives it its cells, two for an East Asian wide character.
  std::int32_t MeasureCodePoint(char32_t c) const override;

 private:
  struct TTables;
  TQtFont(const TFontDesc& desc, const TTables& tables);

  QFont font_;
  QRawFont raw_;
  std::array<quint32, 256> glyphs_{};
  bool fixed_ = false;
};

// The QFont of a description at its own device's pixel size (used by the font and the dialogs).
QFont QFontFromDesc(const TFontDesc& desc);

class TQtFontFactory : public TFontFactory {
 public:
  std::unique_ptr<TPlatformFont> CreateFont(const TFontDesc& desc) override;
  // The families Qt's font database has for the character set's writing system.
  std::vector<std::string> FontFaces(Byte charSet) override;
  // The system's general font at 8 points.
  TFontDesc DefaultVariablePitchFont() override;
  // The logical vertical resolution of the primary screen (96 without one).
  std::int32_t ScreenPixelsPerInch() override;
};

}  // namespace kiv
