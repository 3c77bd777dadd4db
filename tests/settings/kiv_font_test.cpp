// Font attributes with change notification (the gutter font).
#include "settings/kiv_font.hpp"

#include <gtest/gtest.h>

namespace kiv {
namespace {

TEST(KivFont, DefaultsAreThePlatformDefaultFont) {
  TKivFont f;
  EXPECT_EQ(f.Name(), "MS Sans Serif");
  EXPECT_EQ(f.Size(), 8);
  EXPECT_EQ(f.CharSet(), DEFAULT_CHARSET);
  EXPECT_EQ(f.Color(), clWindowText);
  EXPECT_EQ(f.Style(), 0);
}

TEST(KivFont, SettersNotifyOnlyWhenTheValueChanges) {
  TKivFont f;
  int changes = 0;
  // The handler receives the font that changed, so one handler can serve several fonts.
  f.SetOnChange([&](TKivFont& sender) {
    EXPECT_EQ(&sender, &f);
    ++changes;
  });
  f.SetName("Arial");
  f.SetName("Arial");
  f.SetSize(12);
  f.SetSize(12);
  f.SetCharSet(ANSI_CHARSET);
  f.SetColor(clRed);
  f.SetStyle(fbBold);
  f.SetStyle(fbBold);
  // Name, size, character set, colour and style each change once, which makes five; the repeated
  // name, size and style calls are silent.
  EXPECT_EQ(changes, 5);
}

TEST(KivFont, AssignCopiesAllAttributesWithOneNotification) {
  TKivFont source;
  source.SetName("Tahoma");
  source.SetSize(9);
  source.SetCharSet(ANSI_CHARSET);
  source.SetColor(clNavy);
  source.SetStyle(fbItalic | fbUnderline);
  TKivFont f;
  int changes = 0;
  f.SetOnChange([&](TKivFont&) { ++changes; });
  f.Assign(source);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(f.SameAttributes(source));
  f.Assign(source);
  // Unlike the setters, Assign does not compare first: a second copy of equal attributes notifies
  // again.
  EXPECT_EQ(changes, 2);
}

TEST(KivFont, CopyTakesTheAttributesButNotTheHandler) {
  TKivFont f;
  int changes = 0;
  f.SetOnChange([&](TKivFont&) { ++changes; });
  f.SetName("Verdana");
  TKivFont copy(f);
  EXPECT_EQ(copy.Name(), "Verdana");
  copy.SetName("Arial");
  // The one change counted is the "Verdana" call on the original. Had the copy taken the handler,
  // renaming it would have made this 2.
  EXPECT_EQ(changes, 1);
}

TEST(KivFont, DescriptionCarriesTheAttributesAndTheResolution) {
  TKivFont f;
  f.SetName("Consolas");
  f.SetSize(11);
  f.SetStyle(fbBold);
  f.SetCharSet(OEM_CHARSET);
  // The resolution comes from the argument and is passed on beside the size, which stays 11 and is
  // not scaled by it.
  const TFontDesc d = f.Desc(144);
  EXPECT_EQ(d.Name, "Consolas");
  EXPECT_EQ(d.Size, 11);
  EXPECT_EQ(d.Style, fbBold);
  EXPECT_EQ(d.CharSet, OEM_CHARSET);
  EXPECT_EQ(d.PixelsPerInch, 144);
}

}  // namespace
}  // namespace kiv
