// The raster canvas: pixel operations, characters from their pictures, and the PNG writer
// (signature, IHDR, one IDAT of stored deflate blocks in a zlib frame, IEND).
#include "platform/headless/raster_canvas.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>

#include "platform/exceptions.hpp"

namespace kiv {
namespace {

// Draws fills, text, lines, bitmaps and images into one row-by-row array of RGB pixels and encodes
// that array as a PNG. Drawing calls end in Plot, which overwrites a pixel, or Combine, which
// applies a raster operation. Neither checks the canvas bounds itself, so the clip rectangle they
// are given must lie inside the canvas; the constructor, SetClipRect and ClearClip keep clip_ that
// way. A bitmap wraps a canvas of its own, which DrawBitmap later reads pixel by pixel. The PNG
// encoder reads the pixels whatever the clip is.
class TRasterBitmap : public TBitmap {
 public:
  TRasterBitmap(std::int32_t w, std::int32_t h, std::int32_t ppi) : canvas_(w, h, clWhite, ppi) {}
  std::int32_t Width() const override { return canvas_.Width(); }
  std::int32_t Height() const override { return canvas_.Height(); }
  TCanvas& Canvas() override { return canvas_; }
  TRasterCanvas& Raster() { return canvas_; }

 private:
  TRasterCanvas canvas_;
};

TRect Intersect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

// The table holds the CRC of each byte value and is built on the first call. The value is inverted
// on entry and on return, so passing an earlier result as crc continues it over further data.
std::uint32_t Crc32(const unsigned char* data, std::size_t n, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Most significant byte first, the order PNG uses for its numbers and zlib for its checksum.
void Put32(std::string& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, while the CRC also covers the four type letters. An empty
  // IEND is therefore 12 bytes: length 0, type and CRC.
  Put32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  Put32(out, Crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

}  // namespace

TRasterCanvas::TRasterCanvas(std::int32_t width, std::int32_t height, TColor background, std::int32_t pixelsPerInch)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixelsPerInch_(pixelsPerInch) {
  // The product is taken in 64 bits, so that large sides cannot overflow before the test. The
  // limit is 67108864 pixels; 8192 x 8192 just passes.
  if (static_cast<std::int64_t>(width_) * height_ > (1 << 26)) throw Exception("Raster canvas too large");
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), ColorToRGB(background));
  clip_ = TRect{0, 0, width_, height_};
}

TColor TRasterCanvas::Pixel(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

TRect TRasterCanvas::ClipWith(const TRect& rect) const { return Intersect(rect, clip_); }

// The colour must already be resolved by ColorToRGB, since it is stored as given.
void TRasterCanvas::Plot(std::int32_t x, std::int32_t y, TColor rgb, const TRect& clip) {
  if (!clip.Contains(TPoint{x, y})) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = rgb;
}

void TRasterCanvas::Combine(std::int32_t x, std::int32_t y, TColor rgb, TRasterOp op, TColor transparent,
                            const TRect& clip) {
  if (!clip.Contains(TPoint{x, y})) return;
  TColor& p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
  switch (op) {
    case TRasterOp::ropCopy: p = rgb; break;
    // XOR with white flips all 24 colour bits, so inverting twice restores the pixel: 0x0000FF
    // becomes 0xFFFF00 and back. The mask keeps the top byte zero.
    case TRasterOp::ropInvert: p = (p ^ rgb) & 0xFFFFFF; break;
    case TRasterOp::ropTransparent:
      if (rgb != transparent) p = rgb;
      break;
  }
}

void TRasterCanvas::FillRect(const TRect& rect, TColor color) {
  const TRect r = ClipWith(rect);
  const TColor rgb = ColorToRGB(color);
  for (std::int32_t y = r.Top; y < r.Bottom; ++y)
    for (std::int32_t x = r.Left; x < r.Right; ++x) Plot(x, y, rgb, r);
}

void TRasterCanvas::TextOut(std::int32_t x, std::int32_t y, unsigned options, const TRect* rect,
                            std::string_view text, const std::int32_t* advances) {
  // The background goes first, so that the characters land on top, and before the test for empty
  // text, so that an empty opaque output still fills its rectangle without needing a font.
  if ((options & etoOpaque) && rect != nullptr) FillRect(*rect, BkColor());
  if (text.empty()) return;
  const TPlatformFont& font = RequireFont();
  const TRect clip = (options & etoClipped) && rect != nullptr ? ClipWith(*rect) : clip_;
  const TColor ink = ColorToRGB(TextColor());
  const TTextMetrics& m = font.Metrics();
  const bool symbol = font.Desc().CharSet == SYMBOL_CHARSET;
  const bool bold = font.Desc().Bold();
  // The picture's bottom row sits just above the baseline; it is scaled to the character height.
  const std::int32_t scale = std::max<std::int32_t>(1, (m.Ascent - m.InternalLeading / 2) / 9);
  // With Ascent 20 and InternalLeading 4 the scale is (20 - 2) / 9 = 2, so the 14 pixel rows run
  // from y + 6 to y + 19, just above the baseline at y + 20.
  const std::int32_t top = y + m.Ascent - 7 * scale;
  std::int32_t cx = x;
  const bool utf8 = CodePage() == cpUTF8;
  for (std::size_t i = 0; i < text.size();) {
    const Byte c = static_cast<Byte>(text[i]);
    const char* picture = nullptr;
    std::int32_t advance = 0;
    std::size_t length = 1;
    // Only bytes from 0x80 on are decoded; ASCII in UTF-8 text takes the single-byte branch, where
    // the symbol character set still counts.
    if (utf8 && c >= 0x80) {
      const TUtf8Char u = DecodeUtf8(reinterpret_cast<const Byte*>(text.data()) + i, text.size() - i);
      const char32_t shown = u.Valid ? u.CodePoint : kReplacementChar;
      length = static_cast<std::size_t>(u.Length);
      // Given advances are indexed by byte: a multi-byte character uses the entry of its first
      // byte, so i may move on only after this.
      advance = advances != nullptr ? advances[i] : font.CodePointWidth(shown);
      picture = CharPicture(shown);
    } else {
      advance = advances != nullptr ? advances[i] : font.CharWidth(c);
      picture = GlyphPicture(c, symbol);
    }
    i += length;
    if (const char* rows = picture) {
      // Centres the picture in its cell: an advance of 8 at scale 1 leaves (8 - 5) / 2 = 1 pixel
      // on the left. A cell narrower than the picture starts it at the cell's edge.
      const std::int32_t left = cx + std::max<std::int32_t>(0, (advance - 5 * scale) / 2);
      // Each inked cell becomes a block of scale x scale pixels, one pixel wider for bold. A
      // character without a picture draws nothing but still moves cx.
      for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 5; ++k)
          if (rows[r * 5 + k] == '#')
            for (std::int32_t dy = 0; dy < scale; ++dy)
              for (std::int32_t dx = 0; dx < scale + (bold ? 1 : 0); ++dx)
                Plot(left + k * scale + dx, top + r * scale + dy, ink, clip);
    }
    cx += advance;
  }
}

void TRasterCanvas::InvertRect(const TRect& rect) {
  const TRect r = ClipWith(rect);
  for (std::int32_t y = r.Top; y < r.Bottom; ++y)
    for (std::int32_t x = r.Left; x < r.Right; ++x) Combine(x, y, 0xFFFFFF, TRasterOp::ropInvert, 0, r);
}

void TRasterCanvas::DrawBitmap(std::int32_t x, std::int32_t y, TBitmap& bitmap, const TRect& sourceRect,
                               TRasterOp op) {
  auto* raster = dynamic_cast<TRasterBitmap*>(&bitmap);
  if (raster == nullptr) throw Exception("A raster canvas draws only its own bitmaps");
  const TRasterCanvas& src = raster->Raster();
  // The bottom left pixel of the source rectangle names the transparent colour; Bottom is
  // exclusive, hence the - 1.
  const TColor transparent = src.Pixel(sourceRect.Left, sourceRect.Bottom - 1);
  for (std::int32_t sy = sourceRect.Top; sy < sourceRect.Bottom; ++sy)
    for (std::int32_t sx = sourceRect.Left; sx < sourceRect.Right; ++sx) {
      // Source positions outside the bitmap leave the target untouched; without this test Pixel
      // would supply black for them.
      if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height()) continue;
      Combine(x + sx - sourceRect.Left, y + sy - sourceRect.Top, src.Pixel(sx, sy), op, transparent, clip_);
    }
}

void TRasterCanvas::DrawImage(std::int32_t x, std::int32_t y, const TImageList& images, std::int32_t index,
                              TRasterOp op) {
  if (index < 0 || index >= images.Count()) return;
  // The list's colours are used as they come, without ColorToRGB, and a pixel is left out only
  // when it equals this one exactly.
  const TColor transparent = images.TransparentColor(index);
  for (std::int32_t sy = 0; sy < images.Height(); ++sy)
    for (std::int32_t sx = 0; sx < images.Width(); ++sx)
      Combine(x + sx, y + sy, images.Pixel(index, sx, sy), op, transparent, clip_);
}

// Replaces the former clip instead of narrowing it. The intersection with the canvas is what lets
// Plot and Combine index the pixels unchecked.
void TRasterCanvas::SetClipRect(const TRect& rect) { clip_ = Intersect(rect, TRect{0, 0, width_, height_}); }

void TRasterCanvas::ClearClip() { clip_ = TRect{0, 0, width_, height_}; }

std::unique_ptr<TBitmap> TRasterCanvas::CreateBitmap(std::int32_t width, std::int32_t height) {
  // Checked here because the canvas constructor would quietly turn a negative size into zero.
  if (width < 0 || height < 0) throw Exception("Invalid bitmap size");
  return std::make_unique<TRasterBitmap>(width, height, pixelsPerInch_);
}

void TRasterCanvas::DrawLine(TPoint from, TPoint to) {
  // The end point is left out, as the desktop draws lines; a dotted pen inks every other pixel.
  const TColor rgb = ColorToRGB(Pen().Color);
  const bool dotted = Pen().Style == TPenStyle::psDot;
  std::int32_t x = from.X;
  std::int32_t y = from.Y;
  const std::int32_t dx = std::abs(to.X - from.X);
  const std::int32_t dy = -std::abs(to.Y - from.Y);
  const std::int32_t sx = from.X < to.X ? 1 : -1;
  const std::int32_t sy = from.Y < to.Y ? 1 : -1;
  // Bresenham's error term, with dy held negative; one pass may step both x and y. From 0,0 to 4,2
  // it starts at 2 and inks 0,0 1,1 2,1 3,2. Equal end points ink nothing.
  std::int32_t err = dx + dy;
  for (int n = 0; !(x == to.X && y == to.Y); ++n) {
    // A wide pen grows downwards on a horizontal line and to the right on any other; widths below
    // 1 count as 1.
    if (!dotted || n % 2 == 0)
      for (std::int32_t w = 0; w < std::max(Pen().Width, 1); ++w) Plot(x + (dy != 0 ? w : 0), y + (dy == 0 ? w : 0), rgb, clip_);
    const std::int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

std::string TRasterCanvas::PngBytes() const {
  // The image rows, each after its filter byte (0: none).
  std::string raw;
  raw.reserve(static_cast<std::size_t>(height_) * (static_cast<std::size_t>(width_) * 3 + 1));
  for (std::int32_t y = 0; y < height_; ++y) {
    raw += '\0';
    for (std::int32_t x = 0; x < width_; ++x) {
      const TColor p = Pixel(x, y);
      raw += static_cast<char>(GetRValue(p));
      raw += static_cast<char>(GetGValue(p));
      raw += static_cast<char>(GetBValue(p));
    }
  }
  // A zlib stream of stored blocks: no compression, so no compressor is needed.
  std::string z = "\x78\x01";
  std::size_t at = 0;
  // The body runs at least once, because the stream needs a final block even when the canvas has
  // no rows. A 200 x 200 picture has 200 * 601 = 120200 bytes and makes blocks of 65535 and 54665.
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    // Bit 0 marks the last block and the zero type bits mean stored. The length and its complement
    // follow low byte first, unlike the numbers Put32 writes; 65535 is the most their 16 bits
    // hold.
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  // Adler-32 over the uncompressed bytes, as zlib requires. One white pixel gives the bytes 0,
  // 255, 255, 255, so a ends at 766 and b at 1534.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char ch : raw) {
    a = (a + static_cast<unsigned char>(ch)) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32(header, static_cast<std::uint32_t>(width_));
  Put32(header, static_cast<std::uint32_t>(height_));
  // The explicit length keeps the zero bytes, at the first of which a plain literal would end.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, deflate, no filter choice, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", std::string());
  return png;
}

void TRasterCanvas::WritePng(const std::string& fileName) const {
  const std::string bytes = PngBytes();
  std::ofstream out(fileName, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in its failed state through the write, so this one test covers
  // both.
  if (!out) throw Exception("Cannot write \"" + fileName + "\"");
}

}  // namespace kiv
