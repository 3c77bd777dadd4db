// The show-all-characters marks (line end, tab, wrapped-line return): the font and the cell size
// of each, made once per settings object, and the drawing of a mark's inverted bitmap on the
// canvas that will show it, which the painter copies with an exclusive-or.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>

#include "platform/canvas.hpp"
#include "platform/font_factory.hpp"

namespace kiv {

constexpr Byte kiv_TAB_MARK_CHAR = 174;  // in the Symbol character set
constexpr Byte kiv_SPACE_CHAR = 32;
constexpr Byte kiv_EOL_MARK_CHAR = 182;     // in the default variable-pitch font
constexpr Byte kiv_RETURN_MARK_CHAR = 191;  // in the Symbol character set

struct TMarkGlyph {
  std::unique_ptr<TPlatformFont> Font;
  Byte Char = 0;
  std::int32_t Width = 0;   // a quarter of the width of four marks side by side
  std::int32_t Height = 0;  // the font's height plus its external leading plus 11
};

// The mark `ch` in the factory's default variable-pitch face, or in "Symbol" with the Symbol
// character set when `symbol`, at `fontSize` points on a device of `pixelsPerInch`.
TMarkGlyph MakeMarkGlyph(TFontFactory& factory, std::int32_t fontSize, std::int32_t pixelsPerInch, Byte ch,
                         bool symbol);

// A Width x Height bitmap of `canvas`: white from (0,0) over Width + 1 by the font's height plus
// leading plus 2, the mark drawn once at (0,0) in black on white, then every pixel inverted.
std::unique_ptr<TBitmap> RenderMarkBitmap(TCanvas& canvas, const TMarkGlyph& mark);

}  // namespace kiv

#pragma GCC visibility pop
