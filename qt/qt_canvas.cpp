// The QPainter canvas: fills, glyph runs at given advances, clipping, pens, bitmaps, image lists
// and the exclusive-or operations.
#include "qt/qt_canvas.hpp"

#include <QGlyphRun>
#include <QPaintEngine>
#include <algorithm>
#include <cstdlib>

#include "platform/exceptions.hpp"
#include "qt/qt_code_page.hpp"
#include "qt/qt_font_factory.hpp"

namespace kiv {

// Draws for the editor through a QPainter that Begin lends and End takes back; P() gives it to the
// drawing methods and throws when there is none. What is drawn is also noted as rectangles in
// damage_, so that a caller can show only what changed. Where the paint engine is not Qt's raster
// engine, fills are noted in fills_ too, in painting order, and the exclusive-or operations work
// out the surface's colours from them. TQtImageCanvas runs the same code on an image and painter
// of its own, and off-screen bitmaps are built on it.
QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TQtCanvas::~TQtCanvas() = default;

// The bands are joined only here, so drawing pays for no region arithmetic; bands that overlap
// count once in the result.
QRegion TQtCanvas::Damage() const {
  QRegion region;
  for (const QRect& r : damage_) region += r;
  return region;
}

// The painter must stay alive until End. The fill record and the clip belong to the device before
// and are dropped, but damage_ is kept until ResetDamage.
void TQtCanvas::Begin(QPainter& painter, std::int32_t pixelsPerInch) {
  painter_ = &painter;
  pixelsPerInch_ = pixelsPerInch > 0 ? pixelsPerInch : kScreenPixelsPerInch;
  const QPaintEngine* engine = painter.paintEngine();
  // An inactive painter has no engine and is treated like one without raster operations.
  nativeXor_ = engine != nullptr && engine->type() == QPaintEngine::Raster;
  fills_.clear();
  clipped_ = false;
  painter.setClipping(false);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
}

// Only the pointer is dropped: the painter stays active for its owner to end, and the resolution
// stays valid for making fonts.
void TQtCanvas::End() { painter_ = nullptr; }

QPainter& TQtCanvas::P() const {
  if (painter_ == nullptr) throw Exception("The canvas has no device to draw on");
  return *painter_;
}

// Fonts of this backend are used as they are. For others the reference is to the font in
// foreignFonts_ and holds until that entry is made anew.
const TQtFont& TQtCanvas::QtFont(const TPlatformFont& font) {
  if (const auto* qt = dynamic_cast<const TQtFont*>(&font)) return *qt;
  auto& made = foreignFonts_[&font];
  // The key is only an address, where another font may live by now, so the description is compared
  // as well.
  if (made == nullptr || !(made->Desc() == font.Desc())) made = TQtFont::Make(font.Desc());
  return *made;
}

void TQtCanvas::FillRect(const TRect& rect, TColor color) {
  if (rect.IsEmpty()) return;
  const QRect r = ToQRect(rect);
  const QColor c = ToQColor(color);
  P().fillRect(r, c);
  RecordFill(r, c);
  Touch(r);
}

void TQtCanvas::TextOut(std::int32_t x, std::int32_t y, unsigned options, const TRect* rect,
                        std::string_view text, const std::int32_t* advances) {
  QPainter& p = P();
  // The background is filled before the narrower clip is set and before any glyph is drawn, or it
  // would cover the text.
  if ((options & etoOpaque) != 0 && rect != nullptr) FillRect(*rect, BkColor());
  if (text.empty()) return;
  const TPlatformFont& font = RequireFont();
  const TQtFont& qf = QtFont(font);
  const bool clip = (options & etoClipped) != 0 && rect != nullptr;
  // A clip set with SetClipRect still holds, so the two are intersected; the canvas's own clip, or
  // none, is put back after drawing.
  if (clip) p.setClipRect(clipped_ ? clip_.intersected(ToQRect(*rect)) : ToQRect(*rect));

  const std::size_t n = text.size();
  // The buffers only grow and are reused by later calls. The byte count is enough, since a glyph
  // uses up at least one byte.
  if (glyphs_.size() < n) {
    glyphs_.resize(n);
    positions_.resize(n);
  }
  std::int32_t cx = x;
  std::size_t count = 0;
  bool fallback = false;
  // UTF-8 text: ASCII from the raw font's glyphs, every other character (an invalid byte as the
  // replacement character) through QFont at the place the editor gave it.
  const auto* bytes = reinterpret_cast<const Byte*>(text.data());
  // Bytes from 0x80 up are decoded only under UTF-8; under another code page each is a character
  // by itself.
  const bool utf8 = CodePage() == cpUTF8 && !IsAscii(bytes, n);
  wide_.clear();
  for (std::size_t i = 0; i < n;) {
    const Byte b = bytes[i];
    // Advances are indexed by byte, not by character: for the bytes 61 C3 A9 62 entries 0, 1 and 3
    // are used, and entry 2 is passed over.
    const std::int32_t given = advances != nullptr ? advances[i] : -1;
    if (utf8 && b >= 0x80) {
      const TUtf8Char c = DecodeUtf8(bytes + i, n - i);
      const char32_t shown = c.Valid ? c.CodePoint : kReplacementChar;
      wide_.push_back(TPlaced{cx, shown});
      cx += given >= 0 ? given : font.CodePointWidth(shown);
      // The loop ends only because Length is at least 1, for an invalid byte too.
      i += static_cast<std::size_t>(c.Length);
      continue;
    }
    const quint32 g = qf.Glyph(b);
    // Glyph 0 is the font's missing glyph. A space or control byte without a glyph moves cx on and
    // draws nothing.
    if (g != 0) {
      glyphs_[count] = g;
      positions_[count] = QPointF(cx, 0);
      ++count;
    } else if (b > ' ') {
      fallback = true;
    }
    cx += given >= 0 ? given : font.CharWidth(b);
    ++i;
  }
  const TTextMetrics& m = font.Metrics();
  // The width is known only after the walk: from x = 10, advances of 7, 7 and 6 leave cx at 30 and
  // give cells 20 wide. That is why the opaque background without a rectangle is filled here.
  const QRect cells(x, y, cx - x, m.Height);
  if ((options & etoOpaque) != 0 && rect == nullptr) {
    p.fillRect(cells, ToQColor(BkColor()));
    RecordFill(cells, ToQColor(BkColor()));
  }
  const qreal baseline = y + m.Ascent;
  p.setPen(ToQColor(TextColor()));
  if (count > 0) {
    QGlyphRun run;
    run.setRawFont(qf.RawFont());
    // The run points into the two buffers without copying them, so they must not be resized before
    // drawGlyphRun. The positions hold absolute x and a y of 0; the origin passed there adds the
    // baseline.
    run.setRawData(glyphs_.data(), positions_.data(), static_cast<int>(count));
    run.setUnderline(qf.Font().underline());
    run.setStrikeOut(qf.Font().strikeOut());
    p.drawGlyphRun(QPointF(0, baseline), run);
  }
  if (fallback) {
    // Characters the raw font lacks are drawn one by one through QFont, which finds them in
    // another face, each at the place the editor gave it.
    p.setFont(qf.Font());
    cx = x;
    for (std::size_t i = 0; i < n;) {
      const Byte b = static_cast<Byte>(text[i]);
      if (utf8 && b >= 0x80) {
        // Placed above; their advances are theirs.
        const TUtf8Char c = DecodeUtf8(bytes + i, n - i);
        cx += advances != nullptr ? advances[i] : font.CodePointWidth(c.Valid ? c.CodePoint : kReplacementChar);
        i += static_cast<std::size_t>(c.Length);
        continue;
      }
      if (qf.Glyph(b) == 0 && b > ' ') p.drawText(QPointF(cx, baseline), QString(ByteToQChar(b, qf.Symbol())));
      cx += advances != nullptr ? advances[i] : font.CharWidth(b);
      ++i;
    }
  }
  if (!wide_.empty()) {
    p.setFont(qf.Font());
    for (const TPlaced& c : wide_) p.drawText(QPointF(c.X, baseline), QString::fromUcs4(&c.Char, 1));
  }
  if (clip) {
    if (clipped_)
      p.setClipRect(clip_);
    else
      p.setClipping(false);
  }
  // Ink may reach past the last advance by the font's overhang, so the damage is wider than the
  // cells.
  QRect drawn = cells.adjusted(0, 0, m.Overhang + 1, 0);
  if (clip) drawn = drawn.intersected(ToQRect(*rect));
  Touch(drawn);
}

void TQtCanvas::RecordFill(const QRect& r, const QColor& c) {
  if (nativeXor_ || r.isEmpty()) return;
  // A fill hides the fills it covers whole; the record stays bounded either way.
  std::erase_if(fills_, [&](const TFill& f) { return r.contains(f.Rect); });
  constexpr std::size_t kMaxFills = 4096;
  // The oldest fill goes first; points that only it covered read as white from then on.
  if (fills_.size() >= kMaxFills) fills_.erase(fills_.begin());
  fills_.push_back(TFill{r, c});
}

// The search runs from the newest fill to the oldest, so the one painted last wins where several
// overlap.
QColor TQtCanvas::SurfaceAt(const QPoint& p) const {
  for (auto it = fills_.rbegin(); it != fills_.rend(); ++it)
    if (it->Rect.contains(p)) return it->Color;
  return Qt::white;
}

// `left` is the part no newer fill has accounted for. Over white paper with a red (255,0,0) fill
// under the first 4 of 10 columns, those 4 turn (0,255,255) and the other 6 black. The results are
// recorded as fills, so a second inversion brings the colours back.
void TQtCanvas::EmulatedInvert(const QRect& r) {
  QRegion left(r);
  // The pieces are collected before any is painted, because RecordFill changes fills_ and would
  // invalidate the iterator.
  std::vector<TFill> pieces;
  for (auto it = fills_.rbegin(); it != fills_.rend() && !left.isEmpty(); ++it) {
    const QRegion under = left.intersected(it->Rect);
    if (under.isEmpty()) continue;
    const QColor inverse(255 - it->Color.red(), 255 - it->Color.green(), 255 - it->Color.blue());
    for (const QRect& piece : under) pieces.push_back(TFill{piece, inverse});
    left -= under;
  }
  for (const QRect& piece : left) pieces.push_back(TFill{piece, Qt::black});
  for (const TFill& f : pieces) {
    P().fillRect(f.Rect, f.Color);
    RecordFill(f.Rect, f.Color);
  }
}

// `from` must lie within `image`, as pixel() is read without a check; DrawBitmap intersects it
// first and DrawImage passes the whole buffer.
void TQtCanvas::ExclusiveOrImage(const QPoint& to, const QImage& image, const QRect& from) {
  QPainter& p = P();
  if (nativeXor_) {
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.drawImage(to, image, from);
    // The mode stays set on the painter, so it has to be put back or later drawing would combine
    // as well.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    return;
  }
  QImage result(from.size(), QImage::Format_ARGB32);
  for (int y = 0; y < from.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < from.width(); ++x) {
      const QRgb s = image.pixel(from.x() + x, from.y() + y) & 0xFFFFFF;
      if (s == 0) {
        line[x] = 0;  // black leaves the surface as it is
        continue;
      }
      const QRgb d = SurfaceAt(to + QPoint(x, y)).rgb() & 0xFFFFFF;
      // White 0xFFFFFF over a recorded 0xFF0000 gives 0x00FFFF. The alpha is forced to opaque,
      // since the masks above removed it.
      line[x] = 0xFF000000u | (s ^ d);
    }
  }
  p.drawImage(to, result);
}

void TQtCanvas::InvertRect(const TRect& rect) {
  if (rect.IsEmpty()) return;
  const QRect r = ToQRect(rect);
  if (nativeXor_) {
    P().setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Exclusive-or with white flips every colour bit, so inverting the same rectangle twice
    // restores it.
    P().fillRect(r, Qt::white);
    P().setCompositionMode(QPainter::CompositionMode_SourceOver);
  } else {
    EmulatedInvert(r);
  }
  Touch(r);
}

void TQtCanvas::DrawBitmap(std::int32_t x, std::int32_t y, TBitmap& bitmap, const TRect& sourceRect, TRasterOp op) {
  auto* qb = dynamic_cast<TQtBitmap*>(&bitmap);
  if (qb == nullptr) throw Exception("A Qt canvas draws only its own bitmaps");
  const QImage& source = qb->Image();
  const QRect from = ToQRect(sourceRect).intersected(source.rect());
  if (from.isEmpty()) return;
  // When the source rectangle sticks out of the bitmap, the rest keeps its place: with x = 10 and
  // Left = -3, from starts at 0 and is drawn at 13.
  const QPoint to(x + from.left() - sourceRect.Left, y + from.top() - sourceRect.Top);
  QPainter& p = P();
  switch (op) {
    case TRasterOp::ropCopy: p.drawImage(to, source, from); break;
    case TRasterOp::ropInvert: ExclusiveOrImage(to, source, from); break;
    case TRasterOp::ropTransparent: {
      // The source's bottom-left pixel names the colour left out.
      const QRgb key = source.pixel(sourceRect.Left, sourceRect.Bottom - 1) | 0xFF000000u;
      // The copy needs an alpha channel, because the left-out pixels are set to 0, fully
      // transparent. The comparison below forces alpha on, so only the colour counts.
      QImage part = source.copy(from).convertToFormat(QImage::Format_ARGB32);
      for (int row = 0; row < part.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(row));
        for (int col = 0; col < part.width(); ++col)
          if ((line[col] | 0xFF000000u) == key) line[col] = 0;
      }
      p.drawImage(to, part);
      break;
    }
  }
  Touch(QRect(to, from.size()));
}

void TQtCanvas::DrawImage(std::int32_t x, std::int32_t y, const TImageList& images, std::int32_t index,
                          TRasterOp op) {
  if (index < 0 || index >= images.Count()) return;
  const int w = images.Width();
  const int h = images.Height();
  if (w <= 0 || h <= 0) return;
  // The buffer is kept between calls and remade only for another size; the loops overwrite every
  // pixel, so nothing of the last image shows through.
  if (imageBuffer_.size() != QSize(w, h)) imageBuffer_ = QImage(w, h, QImage::Format_ARGB32);
  const TColor transparent = images.TransparentColor(index);
  for (int row = 0; row < h; ++row) {
    auto* line = reinterpret_cast<QRgb*>(imageBuffer_.scanLine(row));
    for (int col = 0; col < w; ++col) {
      const TColor c = images.Pixel(index, col, row);
      line[col] = op == TRasterOp::ropTransparent && c == transparent
                      ? 0u
                      : qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    }
  }
  if (op == TRasterOp::ropInvert)
    ExclusiveOrImage(QPoint(x, y), imageBuffer_, imageBuffer_.rect());
  else
    P().drawImage(QPoint(x, y), imageBuffer_);
  Touch(QRect(x, y, w, h));
}

// The rectangle is kept because TextOut narrows the painter's clip and must restore it. Begin
// forgets it, so it has to be set again for a new painter.
void TQtCanvas::SetClipRect(const TRect& rect) {
  clip_ = ToQRect(rect);
  clipped_ = true;
  P().setClipRect(clip_);
}

void TQtCanvas::ClearClip() {
  clipped_ = false;
  P().setClipping(false);
}

std::unique_ptr<TBitmap> TQtCanvas::CreateBitmap(std::int32_t width, std::int32_t height) {
  // Zero is allowed and makes a bitmap with a null image, whose canvas has no painter.
  if (width < 0 || height < 0) throw Exception("Invalid bitmap size");
  return std::make_unique<TQtBitmap>(width, height, pixelsPerInch_);
}

void TQtCanvas::DrawLine(TPoint from, TPoint to) {
  if (from == to) return;
  const TPen& pen = Pen();
  QPen qpen(ToQColor(pen.Color));
  // Qt takes width 0 as a cosmetic pen, so at least 1 is set.
  qpen.setWidth(std::max(pen.Width, 1));
  qpen.setCapStyle(Qt::FlatCap);
  if (pen.Style == TPenStyle::psDot) qpen.setDashPattern({1.0, 1.0});
  QPainter& p = P();
  p.setPen(qpen);
  // The end point is left out, as the desktop draws lines: step back one pixel along the axes
  // the line runs on mostly.
  const int dx = to.X - from.X;
  const int dy = to.Y - from.Y;
  const int ax = std::abs(dx);
  const int ay = std::abs(dy);
  // From (0,0) to (5,2) the line ends at (4,2); on a diagonal both axes step back, so (3,3)
  // becomes (2,2).
  const QPoint end(to.X - (ax >= ay ? (dx > 0) - (dx < 0) : 0), to.Y - (ay >= ax ? (dy > 0) - (dy < 0) : 0));
  const QPoint start(from.X, from.Y);
  if (end == start)
    p.drawPoint(start);
  else
    p.drawLine(start, end);
  const int w = qpen.width();
  // The rectangle is normalized since a line may run left or up, and widened by the pen's width,
  // as a thick line spreads to both sides.
  Touch(QRect(start, end).normalized().adjusted(-w, -w, w + 1, w + 1));
}

TQtImageCanvas::TQtImageCanvas(std::int32_t width, std::int32_t height, std::int32_t pixelsPerInch, TColor background)
    : image_(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32) {
  // Inches become metres, rounded: 96 / 0.0254 + 0.5 = 3780.03, so 3780.
  const int dpm = static_cast<int>(pixelsPerInch / 0.0254 + 0.5);
  image_.setDotsPerMeterX(dpm);
  image_.setDotsPerMeterY(dpm);
  image_.fill(ToQColor(background));
  // An image of no width or height is null and cannot be painted on; no painter is begun and P()
  // throws.
  if (!image_.isNull()) {
    painter_.begin(&image_);
    Begin(painter_, pixelsPerInch);
  }
}

TQtImageCanvas::~TQtImageCanvas() {
  End();
  if (painter_.isActive()) painter_.end();
}

// The painter must be ended before the image is moved away, since it is still active on it. End
// clears the canvas's pointer, so P() throws from here on.
QImage TQtImageCanvas::TakeImage() {
  End();
  if (painter_.isActive()) painter_.end();
  return std::move(image_);
}

}  // namespace kiv
