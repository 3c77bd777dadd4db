// TCanvas over QPainter, on any paint device Qt draws to: the widget's image of its viewport, an
// off-screen bitmap, a PDF or printer page, a preview page. Text is drawn glyph by glyph at the
// advances the editor measured (one glyph run per call); the exclusive-or operations use Qt's
// raster operations where the paint engine has them, and are emulated from the canvas's record of
// its fills where it does not (the PDF engine).
#pragma once

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <map>
#include <memory>
#include <vector>

#include "platform/canvas.hpp"
#include "qt/qt_font_factory.hpp"

namespace kiv {


class TQtCanvas : public TCanvas {
 public:
  TQtCanvas() = default;
  ~TQtCanvas() override;
  TQtCanvas(const TQtCanvas&) = delete;
  TQtCanvas& operator=(const TQtCanvas&) = delete;

  // Draws through `painter` (active on its device, used, not owned) until End. Fonts made for this
  // canvas are made at `pixelsPerInch`.
  void Begin(QPainter& painter, std::int32_t pixelsPerInch);
  void End();
  QPainter* Painter() const { return painter_; }
  // The resolution fonts are made for while no painter is active (a printer between jobs).
  void SetPixelsPerInch(std::int32_t pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }

  std::int32_t PixelsPerInch() const override { return pixelsPerInch_; }
  void FillRect(const TRect& rect, TColor color) override;
  void TextOut(std::int32_t x, std::int32_t y, unsigned options, const TRect* rect, std::string_view text,
               const std::int32_t* advances) override;
  void InvertRect(const TRect& rect) override;
  void DrawBitmap(std::int32_t x, std::int32_t y, TBitmap& bitmap, const TRect& sourceRect,
                  TRasterOp op) override;
  void DrawImage(std::int32_t x, std::int32_t y, const TImageList& images, std::int32_t index,
                 TRasterOp op) override;
  void SetClipRect(const TRect& rect) override;
  void ClearClip() override;
  std::unique_ptr<TBitmap> CreateBitmap(std::int32_t width, std::int32_t height) override;

  // The part of the device drawn on since the last ResetDamage (for showing only what changed).
  QRegion Damage() const;
  void ResetDamage() { damage_.clear(); }
  // True when the paint engine combines by exclusive-or itself (the raster engine).
  bool NativeExclusiveOr() const { return nativeXor_; }
  // The surface was cleared (a new printer page): what the fills left on it is forgotten.
  void ForgetSurface() { fills_.clear(); }

 protected:
  void DrawLine(TPoint from, TPoint to) override;

 private:
  QPainter& P() const;
  const TQtFont& QtFont(const TPlatformFont& font);
  // Rows are drawn top to bottom: what one row draws is kept as one band.
  void Touch(const QRect& r) {
    if (!damage_.empty() && damage_.back().top() == r.top() && damage_.back().bottom() == r.bottom())
      damage_.back() |= r;
    else if (!r.isEmpty())
      damage_.push_back(r);
  }
  // Engines without raster operations (PDF) cannot read what they drew; there the canvas keeps
  // the rectangles it filled, and an exclusive-or combines with the colour the latest fill left
  // at a point (the paper's white where none did). Glyph ink under an inversion stays as it is.
  void RecordFill(const QRect& r, const QColor& c);
  QColor SurfaceAt(const QPoint& p) const;
  void EmulatedInvert(const QRect& r);
  // Draws `image` at `to` combined by exclusive-or with the surface.
  void ExclusiveOrImage(const QPoint& to, const QImage& image, const QRect& from);

  struct TFill {
    QRect Rect;
    QColor Color;
  };

  QPainter* painter_ = nullptr;
  std::int32_t pixelsPerInch_ = kScreenPixelsPerInch;
  bool nativeXor_ = true;
  bool clipped_ = false;
  QRect clip_;
  std::vector<QRect> damage_;
  std::vector<quint32> glyphs_;
  std::vector<QPointF> positions_;
  // The characters beyond ASCII of a UTF-8 text and where they go (drawn through QFont).
  struct TPlaced {
    std::int32_t X;
    char32_t Char;
  };
  std::vector<TPlaced> wide_;
  QImage imageBuffer_;
  std::vector<TFill> fills_;
  // Fonts made by another factory are drawn through a Qt font of the same description.
  std::map<const TPlatformFont*, std::unique_ptr<TQtFont>> foreignFonts_;
};

// A canvas that owns its image and keeps a painter open on it.
class TQtImageCanvas : public TQtCanvas {
 public:
  TQtImageCanvas(std::int32_t width, std::int32_t height, std::int32_t pixelsPerInch = kScreenPixelsPerInch,
                 TColor background = clWhite);
  ~TQtImageCanvas() override;
  const QImage& Image() const { return image_; }
  // Ends the painter and gives the image away; the canvas draws nothing afterwards.
  QImage TakeImage();

 private:
  QImage image_;
  QPainter painter_;
};

// The off-screen surface CreateBitmap makes: an image at the canvas's resolution.
class TQtBitmap : public TBitmap {
 public:
  TQtBitmap(std::int32_t width, std::int32_t height, std::int32_t pixelsPerInch)
      : canvas_(width, height, pixelsPerInch) {}
  std::int32_t Width() const override { return canvas_.Image().width(); }
  std::int32_t Height() const override { return canvas_.Image().height(); }
  TCanvas& Canvas() override { return canvas_; }
  const QImage& Image() const { return canvas_.Image(); }

 private:
  TQtImageCanvas canvas_;
};

// The colour as Qt takes it (system colours through the fixed table).
QColor ToQColor(TColor color);
inline QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace kiv
