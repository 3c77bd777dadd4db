// Font descriptions: the point-to-pixel rule and the text form used in logs.
#include "platform/font.hpp"

#include <gtest/gtest.h>

namespace kiv {
namespace {

// Checks how a point size becomes a pixel height, then the font description with its defaults,
// style bits and text form. The height is points * ppi / 72 with the sign flipped, so positive
// sizes give negative heights, and ten points at 96 ppi give the -13 that a default description
// reports.
TEST(Font, HeightFromSizeRoundsToNearestAndIsNegative) {
  struct Case {
    std::int32_t points, ppi, height;
  };
  // Rounding is symmetric about zero: 1 point at 36 ppi is 0.5 pixel and gives -1, while -1 point
  // gives 1.
  const Case cases[] = {
      {10, 96, -13},                // 13.33
      {11, 96, -15},                // 14.67
      {8, 96, -11},                 // 10.67
      {9, 96, -12},                 // exact
      {10, 300, -42},               // 41.67
      {12, 72, -12},  {1, 36, -1},  // a half rounds away from zero
      {-1, 36, 1},    {0, 96, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FontHeightFromSize(c.points, c.ppi), c.height) << c.points << "pt at " << c.ppi;
}

TEST(Font, HeightFromAbsurdSizesIsClamped) {
  // The product of 1 << 30 and 1000 does not fit in 32 bits, so it has to be formed in a wider
  // type before the limit of 0x7FFF can apply.
  EXPECT_EQ(FontHeightFromSize(1 << 30, 1000), -0x7FFF);
  EXPECT_EQ(FontHeightFromSize(-(1 << 30), 1000), 0x7FFF);
}

TEST(Font, DescriptionDefaultsAndHeight) {
  const TFontDesc d;
  EXPECT_EQ(d.Name, "Courier New");
  EXPECT_EQ(d.Size, 10);
  EXPECT_EQ(d.Style, 0);
  EXPECT_EQ(d.CharSet, DEFAULT_CHARSET);
  EXPECT_EQ(d.PixelsPerInch, 96);
  EXPECT_EQ(d.Height(), -13);
  EXPECT_FALSE(d.Bold());
  const TFontDesc bi = d.WithStyle(fbBold | fbItalic);
  EXPECT_TRUE(bi.Bold());
  EXPECT_TRUE(bi.Italic());
  EXPECT_NE(bi, d);
  // WithStyle returns a copy with the style replaced, not added to, so 0 clears both bits and
  // brings back the default.
  EXPECT_EQ(bi.WithStyle(0), d);
}

TEST(Font, StyleBitsFollowTheStoredNumbering) {
  EXPECT_EQ(fbBold, 1);
  EXPECT_EQ(fbItalic, 2);
  EXPECT_EQ(fbUnderline, 4);
  EXPECT_EQ(fbStrikeout, 8);
  EXPECT_EQ(StyleBit(fsStrikeout), 8);
}

TEST(Font, DescriptionTextNamesFacePointsAndStyles) {
  TFontDesc d;
  EXPECT_EQ(FontDescText(d), "Courier New 10");
  d.Style = fbBold | fbItalic | fbUnderline | fbStrikeout;
  d.Size = 12;
  EXPECT_EQ(FontDescText(d), "Courier New 12 bold italic underline strikeout");
}

}  // namespace
}  // namespace kiv
