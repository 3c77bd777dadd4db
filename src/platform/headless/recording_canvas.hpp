// The headless drawing surface: every output becomes one readable line, so that tests compare
// what was drawn. Formats (colours as #rrggbb after resolving system colours):
//   fill 0,0 80x16 #ffffff
//   text 2,0 "int" Courier New 10 bold #000080 [on #ffffff] [clip 2,0 24x17 | rect 2,0 24x17] [adv 8,8,8]
//   line 10,0 10,17 #c0c0c0 [dot] [width 2]
//   invert 40,0 1x300
//   copy bitmap1 0,0 34x17 to 0,17 [invert|transparent]
//   image "gutter glyphs" 3 to 1,0 [invert|transparent]
//   clip 0,0 80x16 / clip none
// "on" names the background of an opaque output, "clip" the rectangle of a clipped one and "rect"
// the filled rectangle of an opaque one that is not clipped; an opaque output of no characters is
// the same as a fill and is written as one. Advances are written only when they differ from the
// font's own. Bytes outside printable ASCII, quotes and backslashes appear as \xHH in the text.
// With SetInlineBitmaps a copy from a bitmap of this canvas is followed by what was drawn into
// the bitmap since its last copy, each line indented by two spaces, so that one listing shows
// what reached the surface.
#pragma once
#pragma GCC visibility push(default)

#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.hpp"

namespace kiv {

class TRecordingCanvas;

class TRecordingBitmap : public TBitmap {
 public:
  TRecordingBitmap(std::string name, std::int32_t width, std::int32_t height, std::int32_t pixelsPerInch,
                   std::shared_ptr<int> counter);
  ~TRecordingBitmap() override;
  std::int32_t Width() const override { return width_; }
  std::int32_t Height() const override { return height_; }
  TCanvas& Canvas() override;
  TRecordingCanvas& Recording() { return *canvas_; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  std::int32_t width_;
  std::int32_t height_;
  std::unique_ptr<TRecordingCanvas> canvas_;
};

class TRecordingCanvas : public TCanvas {
 public:
  explicit TRecordingCanvas(std::int32_t pixelsPerInch = kScreenPixelsPerInch);

  std::int32_t PixelsPerInch() const override { return pixelsPerInch_; }
  void SetPixelsPerInch(std::int32_t ppi) { pixelsPerInch_ = ppi; }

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
  // Bitmaps are named "bitmap1", "bitmap2", ... in the order this canvas and its bitmaps make them.
  std::unique_ptr<TBitmap> CreateBitmap(std::int32_t width, std::int32_t height) override;

  const std::vector<std::string>& Lines() const { return lines_; }
  // All lines, each followed by a line feed.
  std::string Text() const;
  void Clear() {
    lines_.clear();
    copiedLines_ = 0;
  }
  void SetInlineBitmaps(bool on) { inlineBitmaps_ = on; }
  // Adds a line of the test's or host's own (page breaks, paint cycles).
  void Note(const std::string& line) { lines_.push_back(line); }

  static std::string ColorText(TColor c);
  static std::string QuoteText(std::string_view text);
  // In UTF-8 the valid characters from U+00A0 on as they are (so that a reference shows them),
  // the rest as above.
  static std::string QuoteText(std::string_view text, TCodePage codePage);

 protected:
  void DrawLine(TPoint from, TPoint to) override;

 private:
  friend class TRecordingBitmap;
  TRecordingCanvas(std::int32_t pixelsPerInch, std::shared_ptr<int> counter);
  std::int32_t pixelsPerInch_;
  std::shared_ptr<int> counter_;
  std::vector<std::string> lines_;
  std::vector<std::int32_t> own_;  // the font's advances of a text, to tell the given ones apart
  bool inlineBitmaps_ = false;
  std::size_t copiedLines_ = 0;  // of this canvas as a bitmap's: lines already shown by a copy
};

}  // namespace kiv

#pragma GCC visibility pop
