// The drawing surface: a screen window, an off-screen bitmap, a printer page or a preview page.
// The painter keeps the small state a device context has (font, text and background colour,
// pen, current point) and calls a handful of output operations; every size is in the device's
// pixels and every colour may be a system colour, resolved through the fixed colour table.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/colors.hpp"
#include "platform/font.hpp"
#include "platform/geometry.hpp"
#include "platform/image_list.hpp"

namespace kiv {

enum class TPenStyle : std::uint8_t { psSolid, psDot };

struct TPen {
  TColor Color = clBlack;
  std::int32_t Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
  friend bool operator==(const TPen&, const TPen&) = default;
};

// Options of a text output.
constexpr unsigned etoOpaque = 1;   // the background colour fills the rectangle (or the text cells)
constexpr unsigned etoClipped = 2;  // nothing is drawn outside the rectangle

// How a bitmap is combined with the surface.
enum class TRasterOp : std::uint8_t {
  ropCopy,         // plain copy
  ropInvert,       // exclusive-or with the surface (the show-all-characters marks)
  ropTransparent,  // copy, except pixels of the source's bottom-left colour (glyphs)
};

enum class TTextAlign : std::uint8_t { taLeft, taRight, taCenter };

class TCanvas;

// An off-screen surface, made by a canvas for its own device (so its fonts and resolution match).
class TBitmap {
 public:
  virtual ~TBitmap() = default;
  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;
  virtual TCanvas& Canvas() = 0;
};

class TCanvas {
 public:
  virtual ~TCanvas() = default;

  // Vertical resolution of the device; fonts made for this canvas use it.
  virtual std::int32_t PixelsPerInch() const = 0;

  // State. The font is used, never owned: its owner keeps it alive while it is selected.
  const TPlatformFont* Font() const { return font_; }
  // Selects a font and returns the one that was selected before.
  const TPlatformFont* SelectFont(const TPlatformFont* font) {
    const TPlatformFont* old = font_;
    font_ = font;
    return old;
  }
  TColor TextColor() const { return textColor_; }
  void SetTextColor(TColor c) { textColor_ = c; }
  TColor BkColor() const { return bkColor_; }
  void SetBkColor(TColor c) { bkColor_ = c; }
  const TPen& Pen() const { return pen_; }
  void SetPen(const TPen& pen) { pen_ = pen; }
  TPoint PenPos() const { return penPos_; }
  void MoveTo(std::int32_t x, std::int32_t y) { penPos_ = TPoint{x, y}; }
  // How text output and measuring read the bytes they are given: Windows-1252 (a byte a
  // character, the font's character set deciding its picture) until set to UTF-8.
  TCodePage CodePage() const { return codePage_; }
  void SetCodePage(TCodePage codePage) { codePage_ = codePage; }
  // Draws a line with the pen from the current point to (x, y), which becomes the current point.
  void LineTo(std::int32_t x, std::int32_t y);

  // Output.
  virtual void FillRect(const TRect& rect, TColor color) = 0;
  // Text at (x, y) in the selected font and text colour. `rect` (may be null) is the cell
  // rectangle that etoOpaque fills with the background colour and etoClipped clips to;
  // `advances` (may be null) gives one advance per byte instead of the font's own: in UTF-8 a
  // character's advance on its first byte and 0 on the others (an invalid byte is a character,
  // drawn as the replacement character).
  // Raises Exception when no font is selected and there is text to draw.
  virtual void TextOut(std::int32_t x, std::int32_t y, unsigned options, const TRect* rect,
                       std::string_view text, const std::int32_t* advances) = 0;
  // Inverts every pixel of the rectangle (the dragged margin marker).
  virtual void InvertRect(const TRect& rect) = 0;
  // Copies the part `sourceRect` of `bitmap` to (x, y). An image list is a bitmap strip of
  // equal images: image k of width w is the part Bounds(k * w, 0, w, h).
  virtual void DrawBitmap(std::int32_t x, std::int32_t y, TBitmap& bitmap, const TRect& sourceRect,
                          TRasterOp op) = 0;
  // Draws image `index` of an image list at (x, y); ropTransparent leaves out the pixels of the
  // image's transparent colour, ropInvert combines every pixel by exclusive-or. Backends draw the
  // pixels natively; this default fills runs of equal pixels (and, for ropInvert, inverts the
  // pixels that are not black), for surfaces without pictures of their own.
  virtual void DrawImage(std::int32_t x, std::int32_t y, const TImageList& images, std::int32_t index,
                         TRasterOp op);
  // Restricts all later output to the rectangle; ClearClip lifts the restriction.
  virtual void SetClipRect(const TRect& rect) = 0;
  virtual void ClearClip() = 0;
  virtual std::unique_ptr<TBitmap> CreateBitmap(std::int32_t width, std::int32_t height) = 0;

  // Measuring in the selected font; raise Exception when no font is selected.
  TSize TextExtent(std::string_view text) const;
  const TTextMetrics& TextMetrics() const;
  // Text in a rectangle, aligned horizontally, drawn from the rectangle's top (header, footer and
  // line numbers); clipped to the rectangle, opaque when asked.
  void DrawText(const TRect& rect, std::string_view text, TTextAlign align, bool opaque);

 protected:
  virtual void DrawLine(TPoint from, TPoint to) = 0;
  const TPlatformFont& RequireFont() const;

 private:
  const TPlatformFont* font_ = nullptr;
  TColor textColor_ = clBlack;
  TColor bkColor_ = clWhite;
  TPen pen_;
  TPoint penPos_;
  TCodePage codePage_ = cpWindows1252;
};

}  // namespace kiv

#pragma GCC visibility pop
