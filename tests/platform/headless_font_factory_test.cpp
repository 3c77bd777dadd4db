// The headless font model: metrics from size and resolution, monospaced and proportional faces,
// bold widening and italic overhang as painting and wrapping rely on them.
#include "platform/headless/headless_font_factory.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kiv {
namespace {

// Checks a font model that works out its metrics from face, size, style and resolution. This
// helper fills in a description and returns a font from a factory that is destroyed on return, so
// a font must not depend on the factory that made it. The expected numbers start from ten points
// at 96 ppi, an em of 13 pixels, and the tests then vary face, style, size or resolution against
// that base.
std::unique_ptr<TPlatformFont> Make(const std::string& name, int size, TFontStyles style = 0, int ppi = 96) {
  THeadlessFontFactory f;
  TFontDesc d;
  d.Name = name;
  d.Size = size;
  d.Style = style;
  d.PixelsPerInch = ppi;
  return f.CreateFont(d);
}

TEST(HeadlessFontFactory, CourierNewTenPointOnTheScreen) {
  const auto font = Make("Courier New", 10);
  const TTextMetrics& m = font->Metrics();
  // The cell is ascent plus descent, 14 + 3 = 17, and the internal leading is what the cell has
  // beyond the em, 17 - 13 = 4.
  EXPECT_EQ(m.Height, 17);
  EXPECT_EQ(m.Ascent, 14);
  EXPECT_EQ(m.Descent, 3);
  EXPECT_EQ(m.InternalLeading, 4);
  EXPECT_EQ(m.ExternalLeading, 0);
  EXPECT_EQ(m.AveCharWidth, 8);
  EXPECT_EQ(m.MaxCharWidth, 8);
  EXPECT_EQ(m.Overhang, 0);
  EXPECT_TRUE(font->FixedPitch());
  // Three cells of 8 pixels make 24, and the height is that of the cell, whatever the text.
  EXPECT_EQ(font->TextExtent("int"), (TSize{24, 17}));
}

TEST(HeadlessFontFactory, MetricsFollowTheDeviceResolution) {
  const auto font = Make("Courier New", 10, 0, 300);
  // Ten points at 300 ppi make an em of 42 pixels instead of 13. External leading, zero on the
  // screen, becomes 2 here.
  EXPECT_EQ(font->Metrics().Height, 53);
  EXPECT_EQ(font->Metrics().Ascent, 44);
  EXPECT_EQ(font->Metrics().ExternalLeading, 2);
  EXPECT_EQ(font->CharWidth('W'), 25);
}

TEST(HeadlessFontFactory, MonospacedBoldItalicKeepsEqualCells) {
  // Painting decides fixed pitch by measuring "i" and "W" in bold italic.
  const auto font = Make("courier new", 10, fbBold | fbItalic);
  EXPECT_EQ(font->TextWidth("i"), font->TextWidth("W"));
  // Bold leaves a monospaced cell at its plain width of 8, unlike a proportional one, and the
  // slant goes into the overhang instead. The lower-case face name must still be recognised as
  // monospaced.
  EXPECT_EQ(font->CharWidth('W'), 8);
  EXPECT_EQ(font->Metrics().Overhang, 2);
  EXPECT_TRUE(font->FixedPitch());
}

TEST(HeadlessFontFactory, ProportionalFaceHasNarrowWideAndCapitalWidths) {
  const auto font = Make("Arial", 10);
  EXPECT_EQ(font->CharWidth('i'), 4);
  EXPECT_EQ(font->CharWidth('W'), 12);
  EXPECT_EQ(font->CharWidth('A'), 8);
  EXPECT_EQ(font->CharWidth('7'), 8);
  EXPECT_EQ(font->CharWidth('x'), 7);
  // A byte above 0x7F and the zero byte take the same width as x, so text with such bytes can
  // still be measured.
  EXPECT_EQ(font->CharWidth(0xE9), 7);
  EXPECT_EQ(font->CharWidth(0), 7);
  EXPECT_EQ(font->Metrics().AveCharWidth, 7);
  EXPECT_EQ(font->Metrics().MaxCharWidth, 12);
  EXPECT_FALSE(font->FixedPitch());
  EXPECT_NE(font->TextWidth("i"), font->TextWidth("W"));
}

TEST(HeadlessFontFactory, BoldWidensEveryProportionalCharacterByOnePixel) {
  const auto plain = Make("Arial", 10);
  const auto bold = Make("Arial", 10, fbBold);
  // The counter is an int because a Byte would wrap from 255 to 0 and the loop would never end.
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(bold->CharWidth(static_cast<Byte>(c)), plain->CharWidth(static_cast<Byte>(c)) + 1) << c;
  EXPECT_EQ(bold->Metrics().AveCharWidth, 8);
  EXPECT_EQ(bold->Metrics().Overhang, 0);
  EXPECT_EQ(bold->Metrics().Height, plain->Metrics().Height);
}

TEST(HeadlessFontFactory, ItalicAddsAnOverhangOfAtLeastOnePixel) {
  // The overhang grows with the em: 13 pixels give 2 and 32 give 5. One point is an em of 1 pixel,
  // where the minimum of 1 applies.
  EXPECT_EQ(Make("Arial", 10, fbItalic)->Metrics().Overhang, 2);
  EXPECT_EQ(Make("Arial", 24, fbItalic)->Metrics().Overhang, 5);  // em 32
  EXPECT_EQ(Make("Arial", 1, fbItalic)->Metrics().Overhang, 1);
  // Underline and strikeout do not slant the characters, so even a large size gets no overhang.
  EXPECT_EQ(Make("Arial", 24, fbUnderline | fbStrikeout)->Metrics().Overhang, 0);
}

TEST(HeadlessFontFactory, ZeroAndNegativeSizesStillMakeUsableFonts) {
  const auto zero = Make("Courier New", 0);
  EXPECT_EQ(zero->Metrics().Height, 17);  // the default size
  const auto negative = Make("Courier New", -10);
  EXPECT_EQ(negative->Metrics().Height, 17);
  const auto tiny = Make("Arial", 1);
  // At an em of about one pixel a scaled width could round down to 0; the minimum of 1 keeps each
  // character visible to layout code.
  for (int c = 0; c < 256; ++c) EXPECT_GE(tiny->CharWidth(static_cast<Byte>(c)), 1);
  TFontDesc noResolution;
  // Without a fallback, a resolution of 0 would turn any point size into a height of 0; the result
  // matches 96 ppi.
  noResolution.PixelsPerInch = 0;
  EXPECT_EQ(THeadlessFontFactory().CreateFont(noResolution)->Metrics().Height, 17);
}

TEST(HeadlessFontFactory, AdvancesAndExtentsAgree) {
  const auto font = Make("Arial", 10, fbBold);
  // The text has five bytes and adv has five slots, one advance for each byte, so the two must
  // change together.
  const std::string text = "Wi x\xE9";
  std::int32_t adv[5];
  font->GetAdvances(text, adv);
  std::int32_t sum = 0;
  for (std::int32_t a : adv) sum += a;
  EXPECT_EQ(sum, font->TextWidth(text));
  // Bold adds one pixel to the plain widths: W goes from 12 to 13 and i from 4 to 5.
  EXPECT_EQ(adv[0], 13);
  EXPECT_EQ(adv[1], 5);
  EXPECT_EQ(font->TextWidth(""), 0);
}

TEST(HeadlessFontFactory, KeepsTheDescriptionAndCountsFonts) {
  THeadlessFontFactory f;
  TFontDesc d;
  d.Name = "Symbol";
  d.CharSet = SYMBOL_CHARSET;
  d.Style = fbUnderline;
  const auto font = f.CreateFont(d);
  EXPECT_EQ(font->Desc(), d);
  f.CreateFont(d);
  // The second font is dropped at once and has an equal description, yet it counts: the number is
  // of fonts made, not of fonts alive or distinct.
  EXPECT_EQ(f.FontsMade(), 2);
}

TEST(HeadlessFontFactory, ListsFacesPerCharacterSet) {
  THeadlessFontFactory f;
  const auto faces = f.FontFaces(DEFAULT_CHARSET);
  ASSERT_FALSE(faces.empty());
  EXPECT_EQ(faces.front(), "Arial");
  EXPECT_NE(std::find(faces.begin(), faces.end(), "Courier New"), faces.end());
  EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
  // The symbol character set lists its own face only, without the text faces.
  EXPECT_EQ(f.FontFaces(SYMBOL_CHARSET), std::vector<std::string>{"Symbol"});
  EXPECT_EQ(f.DefaultVariablePitchFont().Name, "Arial");
  EXPECT_FALSE(THeadlessFontFactory::IsMonospacedFace(f.DefaultVariablePitchFont().Name));
  EXPECT_TRUE(THeadlessFontFactory::IsMonospacedFace("LUCIDA CONSOLE"));
}

TEST(HeadlessFontFactory, ScreenResolutionIsSettable) {
  THeadlessFontFactory f;
  EXPECT_EQ(f.ScreenPixelsPerInch(), 96);
  f.SetScreenPixelsPerInch(120);
  EXPECT_EQ(f.ScreenPixelsPerInch(), 120);
  TFontDesc d;
  // A new description starts at 96 ppi whatever the factory is set to, so the screen resolution
  // has to be copied in.
  d.PixelsPerInch = f.ScreenPixelsPerInch();
  EXPECT_EQ(f.CreateFont(d)->Metrics().Height, 22);  // em 17 at 120 dpi
}

}  // namespace
}  // namespace kiv
