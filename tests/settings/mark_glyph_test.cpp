// The show-all-characters marks: their fonts, cell sizes and the inverted bitmap drawn for them.
#include "settings/mark_glyph.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_font_factory.hpp"
#include "platform/headless/recording_canvas.hpp"

namespace kiv {
namespace {

// Builds marks with the headless font factory, checks the face and cell size chosen for each, and
// then draws one on a recording canvas. The cell is measured from the mark's own font, and the
// bitmap takes its size from that cell. The recorded lines fix the order of drawing: background,
// character, then inversion of the whole cell.
TEST(MarkGlyph, SymbolMarkUsesTheSymbolFaceAtTheGivenSize) {
  THeadlessFontFactory fonts;
  const TMarkGlyph mark = MakeMarkGlyph(fonts, 14, 120, kiv_TAB_MARK_CHAR, true);
  ASSERT_NE(mark.Font, nullptr);
  EXPECT_EQ(mark.Font->Desc().Name, "Symbol");
  EXPECT_EQ(mark.Font->Desc().CharSet, SYMBOL_CHARSET);
  EXPECT_EQ(mark.Font->Desc().Size, 14);
  EXPECT_EQ(mark.Font->Desc().PixelsPerInch, 120);
  EXPECT_EQ(mark.Char, kiv_TAB_MARK_CHAR);
}

TEST(MarkGlyph, PlainMarkUsesTheDefaultVariablePitchFace) {
  THeadlessFontFactory fonts;
  const TMarkGlyph mark = MakeMarkGlyph(fonts, 10, 96, kiv_EOL_MARK_CHAR, false);
  // The face and character set come from the factory's default, but the size is the one asked for.
  const TFontDesc expected = fonts.DefaultVariablePitchFont();
  EXPECT_EQ(mark.Font->Desc().Name, expected.Name);
  EXPECT_EQ(mark.Font->Desc().CharSet, expected.CharSet);
  EXPECT_EQ(mark.Font->Desc().Size, 10);
}

TEST(MarkGlyph, CellIsAQuarterOfFourMarksWideAndElevenPixelsTallerThanALine) {
  THeadlessFontFactory fonts;
  // 'W' and 'i' are added because their widths differ, which a fixed cell width would not show.
  for (Byte ch : {kiv_EOL_MARK_CHAR, kiv_RETURN_MARK_CHAR, Byte{'W'}, Byte{'i'}}) {
    SCOPED_TRACE(static_cast<int>(ch));
    const TMarkGlyph mark = MakeMarkGlyph(fonts, 10, 96, ch, false);
    const TPlatformFont& f = *mark.Font;
    EXPECT_EQ(mark.Width, f.TextWidth(std::string(4, static_cast<char>(ch))) / 4);
    EXPECT_EQ(mark.Height, f.Metrics().Height + f.Metrics().ExternalLeading + 11);
  }
  // Proportional widths differ, so the width is really the character's.
  EXPECT_NE(MakeMarkGlyph(fonts, 10, 96, 'W', false).Width, MakeMarkGlyph(fonts, 10, 96, 'i', false).Width);
}

TEST(MarkGlyph, BitmapIsTheInvertedCharacterCell) {
  THeadlessFontFactory fonts;
  TMarkGlyph mark = MakeMarkGlyph(fonts, 10, 96, kiv_TAB_MARK_CHAR, true);
  const TTextMetrics& m = mark.Font->Metrics();
  TRecordingCanvas canvas;
  auto bitmap = RenderMarkBitmap(canvas, mark);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), mark.Width);
  EXPECT_EQ(bitmap->Height(), mark.Height);
  // The cast holds because the bitmap was made through a recording canvas.
  auto& rec = static_cast<TRecordingBitmap&>(*bitmap).Recording();
  ASSERT_EQ(rec.Lines().size(), 3u);
  // The fill is one pixel wider than the cell but nine pixels shorter, since the cell adds 11 to
  // the line height and the fill only 2.
  EXPECT_EQ(rec.Lines()[0], "fill 0,0 " + std::to_string(mark.Width + 1) + "x" +
                                std::to_string(m.Height + m.ExternalLeading + 2) + " #ffffff");
  EXPECT_EQ(rec.Lines()[1], "text 0,0 \"\\xae\" Symbol 10 #000000 on #ffffff");
  // The inversion covers the full cell and comes last, turning black on white into white on black.
  EXPECT_EQ(rec.Lines()[2], "invert 0,0 " + std::to_string(mark.Width) + "x" + std::to_string(mark.Height));
  // The bitmap's canvas is left with no font of the mark's selected.
  EXPECT_EQ(bitmap->Canvas().Font(), nullptr);
}

}  // namespace
}  // namespace kiv
