// The parts every canvas shares: measuring in the selected font and text aligned in a rectangle.
#include "platform/canvas.hpp"

#include <gtest/gtest.h>

#include "platform/headless/headless_font_factory.hpp"
#include "platform/headless/recording_canvas.hpp"

namespace kiv {
namespace {

// Drives the shared canvas code through a recording canvas, whose text log shows where each string
// landed. Measuring and placing text both depend on the selected font, so a test selects one
// before it does either. The test owns the font and hands over a raw pointer, so the font has to
// live as long as it stays selected.
TEST(Canvas, MeasuresInTheSelectedFont) {
  THeadlessFontFactory fonts;
  TFontDesc d;
  d.Name = "Arial";
  const auto plain = fonts.CreateFont(d);
  const auto bold = fonts.CreateFont(d.WithStyle(fbBold));
  TRecordingCanvas canvas;
  canvas.SelectFont(plain.get());
  EXPECT_EQ(canvas.TextExtent("Wi"), (TSize{16, 17}));
  canvas.SelectFont(bold.get());
  // In plain Arial 10, W takes 12 pixels and i takes 4, together 16; bold adds one pixel to each
  // character, which makes 18.
  EXPECT_EQ(canvas.TextExtent("Wi"), (TSize{18, 17}));
  EXPECT_EQ(canvas.TextMetrics().AveCharWidth, 8);
}

TEST(Canvas, DrawTextAlignsInTheRectangleFromItsTop) {
  THeadlessFontFactory fonts;
  const auto font = fonts.CreateFont(TFontDesc{});
  TRecordingCanvas canvas;
  canvas.SelectFont(font.get());
  const TRect r = TRect{0, 5, 100, 22};
  canvas.DrawText(r, "abc", TTextAlign::taLeft, false);
  canvas.DrawText(r, "abc", TTextAlign::taRight, false);
  canvas.DrawText(r, "abc", TTextAlign::taCenter, true);
  // Three characters of 8 pixels are 24 wide, so right alignment starts at 100 - 24 = 76 and
  // centring at (100 - 24) / 2 = 38. The last call passes true and so also logs the background
  // colour.
  EXPECT_EQ(canvas.Text(),
            "text 0,5 \"abc\" Courier New 10 #000000 clip 0,5 100x17\n"
            "text 76,5 \"abc\" Courier New 10 #000000 clip 0,5 100x17\n"
            "text 38,5 \"abc\" Courier New 10 #000000 on #ffffff clip 0,5 100x17\n");
}

TEST(Canvas, StartsWithBlackOnWhiteAndAThinSolidPen) {
  TRecordingCanvas canvas;
  EXPECT_EQ(canvas.TextColor(), clBlack);
  EXPECT_EQ(canvas.BkColor(), clWhite);
  EXPECT_EQ(canvas.Pen(), (TPen{clBlack, 1, TPenStyle::psSolid}));
  EXPECT_EQ(canvas.Font(), nullptr);
  EXPECT_EQ(canvas.PixelsPerInch(), 96);
}

}  // namespace
}  // namespace kiv
