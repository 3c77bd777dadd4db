// Making and drawing the show-all-characters marks.
#include "settings/mark_glyph.hpp"

#include <string>

namespace kiv {

TMarkGlyph MakeMarkGlyph(TFontFactory& factory, std::int32_t fontSize, std::int32_t pixelsPerInch, Byte ch,
                         bool symbol) {
  // Starting from the default description keeps every attribute not overridden below, for the
  // Symbol face as well.
  TFontDesc desc = factory.DefaultVariablePitchFont();
  desc.Size = fontSize;
  desc.PixelsPerInch = pixelsPerInch;
  if (symbol) {
    desc.CharSet = SYMBOL_CHARSET;
    desc.Name = "Symbol";
  }
  TMarkGlyph mark;
  mark.Font = factory.CreateFont(desc);
  mark.Char = ch;
  // Integer division drops the remainder: four marks measuring 30 give a cell width of 7.
  mark.Width = mark.Font->TextWidth(std::string(4, static_cast<char>(ch))) / 4;
  const TTextMetrics& m = mark.Font->Metrics();
  mark.Height = m.Height + m.ExternalLeading + 11;
  return mark;
}

std::unique_ptr<TBitmap> RenderMarkBitmap(TCanvas& canvas, const TMarkGlyph& mark) {
  auto bitmap = canvas.CreateBitmap(mark.Width, mark.Height);
  // A default-constructed mark has no font to measure or draw with, so its bitmap is returned
  // undrawn.
  if (!mark.Font) return bitmap;
  TCanvas& c = bitmap->Canvas();
  const TTextMetrics& m = mark.Font->Metrics();
  c.FillRect(TRect{0, 0, mark.Width + 1, m.Height + m.ExternalLeading + 2}, clWhite);
  const TPlatformFont* old = c.SelectFont(mark.Font.get());
  c.SetTextColor(clBlack);
  c.SetBkColor(clWhite);
  const char text = static_cast<char>(mark.Char);
  c.TextOut(0, 0, etoOpaque, nullptr, std::string_view(&text, 1), nullptr);
  // Black on white becomes white on black, so in an exclusive-or copy the background leaves the
  // target alone and the mark flips it.
  c.InvertRect(TRect{0, 0, mark.Width, mark.Height});
  // The mark owns its font, so the canvas must not keep it selected after the drawing.
  c.SelectFont(old);
  return bitmap;
}

}  // namespace kiv
