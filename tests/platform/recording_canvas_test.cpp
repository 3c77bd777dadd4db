// The recording canvas: the readable line of each output, as tests of painting compare them.
#include "platform/headless/recording_canvas.hpp"

#include <gtest/gtest.h>

#include "platform/exceptions.hpp"
#include "platform/headless/headless_font_factory.hpp"

namespace kiv {
namespace {

// Gives each test a fresh canvas that writes its output as lines of text, and a headless factory
// for the fonts it needs. Drawing calls append a line each, while state such as font, colours, pen
// and position is kept and shows up in the lines of later output. Text and measuring need a
// selected font; fills and lines do not. Bitmaps made from the canvas keep separate records, and
// copying one names it by number.
class RecordingCanvasTest : public ::testing::Test {
 protected:
  std::unique_ptr<TPlatformFont> MakeFont(TFontStyles style, const std::string& name = "Courier New") {
    TFontDesc d;
    d.Name = name;
    d.Style = style;
    return fonts.CreateFont(d);
  }
  THeadlessFontFactory fonts;
  TRecordingCanvas canvas;
};

TEST_F(RecordingCanvasTest, FillNamesRectangleAndColour) {
  canvas.FillRect(Bounds(0, 0, 80, 16), clWhite);
  // TRect takes edges where Bounds takes a size: 15 - 10 and 22 - 20 give the 5x2 in the record.
  canvas.FillRect(TRect{10, 20, 15, 22}, clNavy);
  canvas.FillRect(Bounds(0, 0, 1, 1), clHighlight);  // system colours are resolved
  EXPECT_EQ(canvas.Text(), "fill 0,0 80x16 #ffffff\nfill 10,20 5x2 #000080\nfill 0,0 1x1 #000080\n");
}

TEST_F(RecordingCanvasTest, TextNamesPositionTextFontAndColour) {
  const auto bold = MakeFont(fbBold);
  canvas.SelectFont(bold.get());
  canvas.SetTextColor(clNavy);
  canvas.TextOut(2, 0, 0, nullptr, "int", nullptr);
  ASSERT_EQ(canvas.Lines().size(), 1u);
  EXPECT_EQ(canvas.Lines()[0], "text 2,0 \"int\" Courier New 10 bold #000080");
}

TEST_F(RecordingCanvasTest, OpaqueClippedTextNamesBackgroundAndCell) {
  const auto font = MakeFont(fbItalic);
  canvas.SelectFont(font.get());
  canvas.SetTextColor(clBlack);
  canvas.SetBkColor(clYellow);
  const TRect cell = Bounds(2, 0, 24, 17);
  // With both flags the rectangle is recorded as "clip"; with etoOpaque alone it is "rect". The
  // background colour appears in both lines because both are opaque.
  canvas.TextOut(2, 0, etoOpaque | etoClipped, &cell, "abc", nullptr);
  canvas.TextOut(2, 0, etoOpaque, &cell, "abc", nullptr);
  EXPECT_EQ(canvas.Lines()[0], "text 2,0 \"abc\" Courier New 10 italic #000000 on #ffff00 clip 2,0 24x17");
  EXPECT_EQ(canvas.Lines()[1], "text 2,0 \"abc\" Courier New 10 italic #000000 on #ffff00 rect 2,0 24x17");
  canvas.TextOut(2, 0, 0, &cell, "abc", nullptr);  // neither filled nor clipped: the rectangle does nothing
  EXPECT_EQ(canvas.Lines()[2], "text 2,0 \"abc\" Courier New 10 italic #000000");
}

TEST_F(RecordingCanvasTest, AdvancesAppearOnlyWhenTheyDifferFromTheFont) {
  const auto font = MakeFont(0);
  canvas.SelectFont(font.get());
  // These match the font's own 8 pixels a character, so the first line leaves them out. One
  // differing entry in the other array brings out the whole list.
  const std::int32_t same[] = {8, 8, 8};
  const std::int32_t other[] = {8, 9, 8};
  canvas.TextOut(0, 0, 0, nullptr, "abc", same);
  canvas.TextOut(0, 0, 0, nullptr, "abc", other);
  EXPECT_EQ(canvas.Lines()[0], "text 0,0 \"abc\" Courier New 10 #000000");
  EXPECT_EQ(canvas.Lines()[1], "text 0,0 \"abc\" Courier New 10 #000000 adv 8,9,8");
}

TEST_F(RecordingCanvasTest, OpaqueOutputOfNoCharactersIsAFill) {
  canvas.SetBkColor(clSilver);
  // Given by edges, so the recorded width is 400 - 60 = 340. No font is selected here, since
  // output without characters needs none.
  const TRect rest = TRect{60, 0, 400, 17};
  canvas.TextOut(60, 0, etoOpaque, &rest, "", nullptr);
  canvas.TextOut(60, 0, 0, &rest, "", nullptr);            // transparent: nothing to see
  canvas.TextOut(60, 0, etoOpaque, nullptr, "", nullptr);  // no rectangle: nothing to fill
  EXPECT_EQ(canvas.Text(), "fill 60,0 340x17 #c0c0c0\n");
}

TEST_F(RecordingCanvasTest, TextEscapesQuotesBackslashesAndHighBytes) {
  const auto font = MakeFont(0);
  canvas.SelectFont(font.get());
  // Quotes and backslashes are written as hex codes too, so a quote inside a recorded line can
  // only be a delimiter. The byte 0xE9 becomes \xe9 and the tab \x09.
  canvas.TextOut(0, 0, 0, nullptr, std::string("a\"b\\c\xE9\t", 7), nullptr);
  EXPECT_EQ(canvas.Lines()[0], "text 0,0 \"a\\x22b\\x5cc\\xe9\\x09\" Courier New 10 #000000");
  EXPECT_EQ(TRecordingCanvas::QuoteText(std::string(1, '\0')), "\"\\x00\"");
}

TEST_F(RecordingCanvasTest, TextWithoutAFontRaises) {
  try {
    canvas.TextOut(0, 0, 0, nullptr, "x", nullptr);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "No font selected into the canvas");
  }
  // Measuring depends on the font as much as drawing does, so it raises as well.
  EXPECT_THROW(canvas.TextExtent("x"), Exception);
  EXPECT_THROW(canvas.TextMetrics(), Exception);
}

TEST_F(RecordingCanvasTest, LinesCarryPenColourStyleAndWidth) {
  canvas.SetPen(TPen{clSilver, 1, TPenStyle::psDot});
  // Moving the pen only sets where the next line starts and records nothing.
  canvas.MoveTo(10, 0);
  canvas.LineTo(10, 17);
  canvas.SetPen(TPen{clRed, 2, TPenStyle::psSolid});
  // Starts at 10,17, where the line before ended, because LineTo moves the pen to its end point.
  // Width 1 and the solid style are left out of the record, so this line shows only its width and
  // the first only its style.
  canvas.LineTo(13, 15);
  EXPECT_EQ(canvas.Text(), "line 10,0 10,17 #c0c0c0 dot\nline 10,17 13,15 #ff0000 width 2\n");
  EXPECT_EQ(canvas.PenPos(), (TPoint{13, 15}));
}

TEST_F(RecordingCanvasTest, InvertAndClip) {
  canvas.InvertRect(Bounds(40, 0, 1, 300));
  canvas.SetClipRect(Bounds(0, 0, 80, 16));
  canvas.ClearClip();
  EXPECT_EQ(canvas.Text(), "invert 40,0 1x300\nclip 0,0 80x16\nclip none\n");
}

TEST_F(RecordingCanvasTest, BitmapsRecordOnTheirOwnAndAreNamedInOrder) {
  // Set before the bitmaps are made, since they take over the resolution of the canvas that
  // creates them.
  canvas.SetPixelsPerInch(120);
  auto gutter = canvas.CreateBitmap(34, 17);
  // Made through the bitmap's canvas, yet it becomes bitmap2 rather than a second bitmap1.
  auto mark = gutter->Canvas().CreateBitmap(8, 20);  // the numbering is shared
  EXPECT_EQ(gutter->Width(), 34);
  EXPECT_EQ(gutter->Height(), 17);
  EXPECT_EQ(gutter->Canvas().PixelsPerInch(), 120);
  gutter->Canvas().FillRect(Bounds(0, 0, 34, 17), clBtnFace);
  canvas.DrawBitmap(0, 17, *gutter, Bounds(0, 0, 34, 17), TRasterOp::ropCopy);
  canvas.DrawBitmap(50, 0, *mark, Bounds(0, 0, 8, 17), TRasterOp::ropInvert);
  // The record gives the source corner and size first, then the target: 15,0 15x16 to 1,0. A plain
  // copy has no word at the end, while the other two operations are named.
  canvas.DrawBitmap(1, 0, *gutter, Bounds(15, 0, 15, 16), TRasterOp::ropTransparent);
  EXPECT_EQ(canvas.Text(),
            "copy bitmap1 0,0 34x17 to 0,17\n"
            "copy bitmap2 0,0 8x17 to 50,0 invert\n"
            "copy bitmap1 15,0 15x16 to 1,0 transparent\n");
  // The fill went to the bitmap's own record and is absent from the canvas text above; the cast is
  // needed to reach that record.
  auto& recorded = static_cast<TRecordingBitmap&>(*gutter).Recording();
  EXPECT_EQ(recorded.Text(), "fill 0,0 34x17 #c0c0c0\n");
  EXPECT_THROW(canvas.CreateBitmap(-1, 3), Exception);
}

TEST_F(RecordingCanvasTest, ForeignBitmapsAreRefused) {
  // Has a recording canvas but is not a TRecordingBitmap, and DrawBitmap must refuse it all the
  // same.
  class OtherBitmap : public TBitmap {
   public:
    std::int32_t Width() const override { return 1; }
    std::int32_t Height() const override { return 1; }
    TCanvas& Canvas() override { return canvas_; }
    TRecordingCanvas canvas_;
  } other;
  EXPECT_THROW(canvas.DrawBitmap(0, 0, other, Bounds(0, 0, 1, 1), TRasterOp::ropCopy), Exception);
}

TEST_F(RecordingCanvasTest, SelectFontReturnsThePreviousOne) {
  const auto a = MakeFont(0);
  const auto b = MakeFont(fbBold);
  EXPECT_EQ(canvas.SelectFont(a.get()), nullptr);
  // Returning the former font lets a caller put it back after drawing with another.
  EXPECT_EQ(canvas.SelectFont(b.get()), a.get());
  EXPECT_EQ(canvas.Font(), b.get());
  EXPECT_EQ(canvas.TextMetrics().Height, 17);
  // Notes go in as given, without quotes or escapes, so a test can mark places in the record.
  canvas.Note("page 2");
  EXPECT_EQ(canvas.Lines().back(), "page 2");
  canvas.Clear();
  EXPECT_TRUE(canvas.Lines().empty());
}

}  // namespace
}  // namespace kiv
