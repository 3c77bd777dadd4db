// Style strings: the current form written and read back, every older form with its defaults and
// field order, the key loop and its stops, and strings that must be refused whole: a string is
// applied entirely or, when anything in it is malformed, not at all.
#include "settings/styles_string.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/exceptions.hpp"
#include "platform/str_to_int.hpp"
#include "settings/kiv_settings.hpp"
#include "settings/settings_test_support.hpp"

namespace kiv {
namespace {

using settings_test::ChangeEverything;
using settings_test::Saved;

void ApplyString(TKiv_Settings& s, const std::string& text) { TStylesString::Read(text).ApplyTo(s); }

std::string Item(const std::string& key, const std::string& value) {
  return key + "#" + std::to_string(value.size()) + "#" + value;
}

// Gives every field the string carries a value other than its default.
void ChangeCarriedFields(TKiv_Settings& s) {
  ChangeEverything(s);
  s.SelTextColor = clHighlight;  // a system colour: negative in the string
  TKivFont g(s.GutterFont());
  g.SetName("Lucida Console");
  g.SetSize(9);
  g.SetColor(clMaroon);
  g.SetCharSet(0);
  g.SetStyle(fbItalic | fbStrikeout);
  s.SetGutterFont(g);
  TFormatEntry e = fmt_DEFAULT_ON;
  e.Style = fbUnderline;
  e.Foreground = clWindowText;
  s.SetFormatEntry(200, e);
  // The list marks an entry read as in use with 1; any other non-zero count is not carried.
  TFormatEntry e0 = s.GetFormatEntry(0);
  e0.InUse = 1;
  s.SetFormatEntry(0, e0);
}

TEST(StylesString, AFreshObjectIsWrittenWithTheDefaultsAndTheTerminator) {
  TKiv_Settings s;
  const std::string text = TStylesString::Write(s);
  EXPECT_EQ(text.rfind("Tovrin6:OPT#8#67099632GWD#2#34", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 5), "#END#");
  EXPECT_NE(text.find("EFF#16#1,0,0,16777215,;"), std::string::npos) << text;
  EXPECT_NE(text.find("TBC#0#TBD#1#4"), std::string::npos) << text;
}

TEST(StylesString, TheKeysAreWrittenInTheirOrder) {
  TKiv_Settings s;
  const std::string text = TStylesString::Write(s);
  const char* keys[] = {"OPT", "GWD", "GCL", "WRC", "IDS", "WRO", "FON", "FOS", "STC", "STB", "TBC", "TBD",
                        "EFF", "GDF", "MDF", "SDF", "BDF", "FOC", "RMG", "LNN", "LNS", "LNC", "LNT", "LNE"};
  std::size_t at = 0;
  for (const char* key : keys) {
    const std::size_t found = text.find(std::string(key) + "#", at);
    ASSERT_NE(found, std::string::npos) << key;
    at = found + 3;
  }
}

TEST(StylesString, TheStyleListIsWrittenAsTheExampleShows) {
  TKiv_Settings s;
  TFormatEntry e0 = fmt_DEFAULT_ON;
  e0.DefaultForeground = e0.DefaultBackground = true;
  s.SetFormatEntry(0, e0);
  TFormatEntry e5 = fmt_DEFAULT_ON;
  e5.Foreground = 128;
  e5.Style = fbItalic | fbStrikeout;  // strike-out is not carried
  e5.ActiveSite = true;               // nor the hyperlink flag
  s.SetFormatEntry(5, e5);
  EXPECT_EQ(TStylesString::StyleList(s), "2,0,0,16777215,XY;5,128,16777215,I;");
  EXPECT_NE(TStylesString::Write(s).find("EFF#35#2,0,0,16777215,XY;5,128,16777215,I;GDF"), std::string::npos);
}

TEST(StylesString, ReadingItsOwnStringLeavesEveryCarriedFieldAsItWas) {
  TKiv_Settings source;
  ChangeCarriedFields(source);
  const std::string text = TStylesString::Write(source);
  TKiv_Settings copy;
  ApplyString(copy, text);
  EXPECT_EQ(TStylesString::Write(copy), text);
  EXPECT_EQ(copy.OptionFlags, source.OptionFlags);
  EXPECT_EQ(copy.SelTextColor, clHighlight);
  EXPECT_EQ(copy.TabStops(), source.TabStops());
  EXPECT_EQ(copy.GutterFont().Style(), fbItalic | fbStrikeout);
  EXPECT_EQ(copy.GutterFont().Name(), "Lucida Console");
  for (int i : {0, 7, 200}) {
    const TFormatEntry& a = source.GetFormatEntry(static_cast<Byte>(i));
    const TFormatEntry& b = copy.GetFormatEntry(static_cast<Byte>(i));
    EXPECT_EQ(b.Foreground, a.Foreground) << i;
    EXPECT_EQ(b.Background, a.Background) << i;
    EXPECT_EQ(b.Style, a.Style) << i;
    EXPECT_EQ(b.DefaultForeground, a.DefaultForeground) << i;
    EXPECT_EQ(b.DefaultBackground, a.DefaultBackground) << i;
  }
  // And into the object it came from: nothing it carries moves.
  const std::string before = Saved(source);
  ApplyString(source, text);
  EXPECT_EQ(Saved(source), before);
}

TEST(StylesString, WhatTheStringDoesNotCarryIsLeftAlone) {
  TKiv_Settings s;
  ChangeEverything(s);
  const std::string sample = s.SampleText;
  ApplyString(s, TStylesString::Write(TKiv_Settings()));
  EXPECT_EQ(s.SampleText, sample);
  EXPECT_EQ(s.LanguageName, "Pascal");
  EXPECT_EQ(s.Margin, 5);
  EXPECT_EQ(s.MarginColor, clRed);
  EXPECT_EQ(s.GetMapEntry(12), 7);
  EXPECT_EQ(s.GetEditableEntry(1).Name, "Comment");
  EXPECT_EQ(s.KeywordTableCount(), 1);
  EXPECT_EQ(s.Templates().Count(), 1);
  // Entry 7 is not in the fresh object's list, so it keeps its colours, and its hyperlink flag.
  EXPECT_EQ(s.GetFormatEntry(7).Foreground, clNavy);
  EXPECT_TRUE(s.GetFormatEntry(7).ActiveSite);
}

TEST(StylesString, AnEntryReadStartsFromItsContentsButTakesAllTheListCarries) {
  TKiv_Settings s;
  TFormatEntry e = fmt_DEFAULT;
  e.Style = fbStrikeout | fbBold;
  e.ActiveSite = true;
  e.DefaultForeground = true;
  s.SetFormatEntry(9, e);
  ApplyString(s, "Tovrin6:" + Item("EFF", "1,9,255,65280,ui;") + "#END#");
  const TFormatEntry& r = s.GetFormatEntry(9);
  EXPECT_EQ(r.InUse, 1);
  EXPECT_EQ(r.Foreground, 255);
  EXPECT_EQ(r.Background, 65280);
  EXPECT_EQ(r.Style, fbUnderline | fbItalic);  // style starts empty
  EXPECT_FALSE(r.DefaultForeground);            // so do the default flags
  EXPECT_TRUE(r.ActiveSite);                     // the list does not carry it
}

TEST(StylesString, AllVersionsFiveToNineAreReadAlike) {
  TKiv_Settings source;
  ChangeCarriedFields(source);
  const std::string text = TStylesString::Write(source);
  for (char v : {'5', '6', '7', '8', '9'}) {
    std::string versioned = text;
    versioned[6] = v;
    TKiv_Settings s;
    const TStylesString read = TStylesString::Read(versioned);
    EXPECT_EQ(read.Version(), v - '0');
    read.ApplyTo(s);
    EXPECT_EQ(TStylesString::Write(s), text) << v;
  }
}

TEST(StylesString, TheEighthCharacterIsNotExamined) {
  TKiv_Settings s;
  ApplyString(s, "Tovrin6!" + Item("GWD", "50") + "#END#");
  EXPECT_EQ(s.Gutter, 50);
}

TEST(StylesString, ABadPrefixOrVersionIsRefusedAndChangesNothing) {
  for (const std::string text : {"", "Tovrin", "Tovri6:GWD#2#50", "tovrin6:GWD#2#50", "TOVRIN6:GWD#2#50",
                                 "Tovrin0:GWD#2#50", "TovrinX:GWD#2#50", "Xovrin6:GWD#2#50"}) {
    TKiv_Settings s;
    const std::string before = Saved(s);
    try {
      ApplyString(s, text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const EKiv& e) {
      EXPECT_STREQ(e.what(), "Invalid data in style string") << text;
    }
    EXPECT_EQ(Saved(s), before) << text;
  }
}

TEST(StylesString, AnUnknownKeyEndsTheItemsButThoseBeforeItCount) {
  TKiv_Settings s;
  ApplyString(s, "Tovrin6:" + Item("GWD", "50") + Item("XYZ", "1") + Item("RMG", "99") + "#END#");
  EXPECT_EQ(s.Gutter, 50);
  EXPECT_EQ(s.RightMargin, 80);
}

TEST(StylesString, KeysAreCaseSensitiveAndLongerKeysAreCutToFour) {
  TKiv_Settings s;
  ApplyString(s, "Tovrin6:" + Item("GWD", "50") + Item("gwd", "60") + "#END#");
  EXPECT_EQ(s.Gutter, 50);
  // "FONTNAME" reads as the unknown key "FONT": the items end there.
  ApplyString(s, "Tovrin6:" + Item("FONTNAME", "Arial") + Item("GWD", "70") + "#END#");
  EXPECT_EQ(s.Gutter, 50);
  EXPECT_EQ(s.FontName, "Courier New");
}

TEST(StylesString, AMalformedItemHeadEndsTheItemsWithoutAnError) {
  TKiv_Settings s;
  ApplyString(s, "Tovrin6:" + Item("GWD", "50") + "RMG-2#99");
  EXPECT_EQ(s.Gutter, 50);
  EXPECT_EQ(s.RightMargin, 80);
  ApplyString(s, "Tovrin6:" + Item("GWD", "51") + "RMG#2");
  EXPECT_EQ(s.Gutter, 51);
  ApplyString(s, "Tovrin6:" + Item("GWD", "52"));  // no terminator
  EXPECT_EQ(s.Gutter, 52);
}

TEST(StylesString, NumbersGoThroughTheStringToIntegerConversion) {
  TKiv_Settings s;
  ApplyString(s, "Tovrin6:" + Item("GWD", "$1F") + Item("RMG", " -7") + Item("OPT", "-1") + Item("FOC", "0") +
                     Item("LNT", "2") + "#END#");
  EXPECT_EQ(s.Gutter, 31);
  EXPECT_EQ(s.RightMargin, -7);
  EXPECT_EQ(s.OptionFlags, 0xFFFFFFFFu);
  EXPECT_EQ(s.FontCharSet, 0);
  EXPECT_EQ(s.GutterFont().CharSet(), 2);
}

TEST(StylesString, FlagsAndGutterFontLetters) {
  TKiv_Settings s;
  ApplyString(s, "Tovrin6:" + Item("GDF", "1") + Item("MDF", "true") + Item("SDF", "1") + Item("BDF", "0") +
                     Item("LNE", "xSIB") + "#END#");
  EXPECT_TRUE(s.GutterColorDefault);
  EXPECT_FALSE(s.MarginColorDefault);  // only "1" is true
  EXPECT_TRUE(s.SelTextColorDefault);
  EXPECT_FALSE(s.SelTextBackDefault);
  EXPECT_EQ(s.GutterFont().Style(), fbItalic | fbBold | fbStrikeout);
  ApplyString(s, "Tovrin6:" + Item("LNE", "") + "#END#");
  EXPECT_EQ(s.GutterFont().Style(), 0);
}

TEST(StylesString, TabStopsAreReadAsTabColumnText) {
  TKiv_Settings s;
  ApplyString(s, "Tovrin6:" + Item("TBC", "5 9 17") + Item("TBD", "0") + "#END#");
  EXPECT_EQ(s.GetTabStop(0), 4);
  EXPECT_EQ(s.GetTabStop(1), 8);
  EXPECT_EQ(s.GetTabStop(2), 16);
  EXPECT_EQ(s.GetTabStop(3), -1);
  EXPECT_EQ(s.GetDefTabStop(), 1);  // never below 1
}

// Everything a string can get wrong, each refused before anything is applied: the items before
// the fault must not show either.
TEST(StylesString, AMalformedStringRaisesAndChangesNothing) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::string good = Item("GWD", "50") + Item("FON", "Arial");
  const Case cases[] = {
      {"Tovrin6:" + good + Item("FOS", "1x") + "#END#", "'1x' is not a valid integer value"},
      {"Tovrin6:" + good + Item("OPT", "") + "#END#", "'' is not a valid integer value"},
      {"Tovrin6:" + good + Item("GCL", "99999999999") + "#END#", "'99999999999' is not a valid integer value"},
      {"Tovrin6:" + good + Item("EFF", "1,300,0,0;") + "#END#", "Invalid data in style string"},
      {"Tovrin6:" + good + Item("EFF", "1,256,0,0;") + "#END#", "Invalid data in style string"},
      {"Tovrin6:" + good + Item("EFF", "2,1,0,0;") + "#END#", "Invalid data in style string"},
      {"Tovrin6:" + good + Item("EFF", "99999999999,") + "#END#", "Invalid data in style string"},
      {"Tovrin6:" + good + Item("EFF", "257,1,0,0;") + "#END#", "Invalid data in style string"},
      {"Tovrin6:" + good + Item("EFF", "4000000000,#") + "#END#", "Invalid data in style string"},
      {"Tovrin6:" + good + Item("EFF", "2,1,0,0;#") + "#END#", "Invalid data in style string"},
      {"Tovrin1:1,2,3,4,0,,4000000000,#", "Invalid data in style string"},
      {"Tovrin6:" + good + Item("EFF", "1,1,99999999999,0;") + "#END#", "Invalid data in style string"},
      {"Tovrin6:" + good + Item("EFF", "1,1,-2147483649,0;") + "#END#", "Invalid data in style string"},
      {"Tovrin6:" + good + Item("EFF", "1,99999999999999999999,0,0;") + "#END#", "Invalid data in style string"},
      {"Tovrin6:" + good + "FON#99#Arial#END#", "Invalid data in style string"},
      {"Tovrin6:" + good + "FON#4294967296#Arial#END#", "Invalid data in style string"},
      {"Tovrin6:" + good + "FON#99999999999999999999#Arial", "Invalid data in style string"},
      {"Tovrin6:" + good + Item("TBC", "9 5") + "#END#", "Tab columns must be in order and unique"},
      {"Tovrin4:1,2,3,4,5,ab", "Invalid data in style string"},
      {"Tovrin4:1,2,3,4,0,,30,Arial", "Invalid data in style string"},
      {"Tovrin4:1,2,3,4,0,,0,,10,1,2,50,5 9", "Invalid data in style string"},
      {"Tovrin1:99999999999", "Invalid data in style string"},
      {"Tovrin1:1,2,3,4,0,,1,300,0,0;", "Invalid data in style string"},
      {"Tovrin1:1,2,3,4,0,,3,1,0,0;", "Invalid data in style string"},
      {"Tovrin4:1,2,3,4,0,,0,,10,1,2,3,9 5,4,0", "Tab columns must be in order and unique"},
  };
  for (const Case& c : cases) {
    TKiv_Settings s;
    ChangeEverything(s);
    const std::string before = Saved(s);
    const std::string styles = TStylesString::Write(s);
    try {
      ApplyString(s, c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.text;
    }
    EXPECT_EQ(Saved(s), before) << c.text;
    EXPECT_EQ(TStylesString::Write(s), styles) << c.text;
  }
}

TEST(StylesString, TheMalformedNumberIsTheConversionError) {
  EXPECT_THROW(TStylesString::Read("Tovrin6:" + Item("FOS", "ten") + "#END#"), EConvertError);
  EXPECT_THROW(TStylesString::Read("Tovrin6:" + Item("EFF", "1,300,0,0;") + "#END#"), EKiv);
}

TEST(StylesString, AStyleListIsReadOnlyInsideItsValue) {
  TKiv_Settings s;
  // The list's one entry has no colours: the defaults, and the item after it still applies.
  ApplyString(s, "Tovrin6:" + Item("EFF", "1,3;") + Item("GWD", "40") + "#END#");
  EXPECT_EQ(s.GetFormatEntry(3).InUse, 1);
  EXPECT_EQ(s.GetFormatEntry(3).Foreground, 0);
  EXPECT_EQ(s.GetFormatEntry(3).Background, 16777215);
  EXPECT_EQ(s.Gutter, 40);
  // A list whose entry is cut short at its value's end does not take the next item's text (the
  // "B" of "BDF" would read as bold).
  ApplyString(s, "Tovrin6:" + Item("EFF", "1,4,255,") + Item("BDF", "1") + "#END#");
  EXPECT_EQ(s.GetFormatEntry(4).Foreground, 255);
  EXPECT_EQ(s.GetFormatEntry(4).Background, 16777215);
  EXPECT_EQ(s.GetFormatEntry(4).Style, 0);
  EXPECT_TRUE(s.SelTextBackDefault);
}

TEST(StylesString, AnEntryWithoutAnIndexIsEntry255) {
  TKiv_Settings s;
  ApplyString(s, "Tovrin6:" + Item("EFF", "1,,7,8,B;") + "#END#");
  EXPECT_EQ(s.GetFormatEntry(255).Foreground, 7);
  EXPECT_EQ(s.GetFormatEntry(255).Background, 8);
  EXPECT_EQ(s.GetFormatEntry(255).Style, fbBold);
}

TEST(StylesString, WithAll256EntriesInUseTheCountSays255AndEveryEntryComesBack) {
  TKiv_Settings source;
  for (int i = 0; i < 256; ++i) {
    TFormatEntry e = fmt_DEFAULT_ON;
    e.Foreground = i;
    e.Background = 1000 + i;
    e.Style = static_cast<TFontStyles>(i % 8);
    source.SetFormatEntry(static_cast<Byte>(i), e);
  }
  const std::string list = TStylesString::StyleList(source);
  EXPECT_EQ(list.rfind("255,0,0,1000,;1,1,1001,B;", 0), 0u) << list.substr(0, 40);
  EXPECT_NE(list.find(";255,255,1255,BIU;"), std::string::npos);
  TKiv_Settings copy;
  ApplyString(copy, TStylesString::Write(source));
  for (int i = 0; i < 256; ++i) {
    const TFormatEntry& e = copy.GetFormatEntry(static_cast<Byte>(i));
    EXPECT_EQ(e.InUse, 1) << i;
    EXPECT_EQ(e.Foreground, i) << i;
    EXPECT_EQ(e.Background, 1000 + i) << i;
    EXPECT_EQ(e.Style, i % 8) << i;
  }
  EXPECT_EQ(TStylesString::Write(copy), TStylesString::Write(source));
}

TEST(StylesString, NegativeColoursInTheStyleListReadBack) {
  TKiv_Settings source;
  TFormatEntry e = fmt_DEFAULT_ON;
  e.Foreground = clWindowText;
  e.Background = clWindow;
  source.SetFormatEntry(3, e);
  TKiv_Settings copy;
  ApplyString(copy, TStylesString::Write(source));
  EXPECT_EQ(copy.GetFormatEntry(3).Foreground, clWindowText);
  EXPECT_EQ(copy.GetFormatEntry(3).Background, clWindow);
}

// ---- Older forms.

TEST(StylesStringOldForms, VersionOneTakesItsFieldsAndFixedDefaults) {
  TKiv_Settings s;
  ChangeEverything(s);
  ApplyString(s, "Tovrin1:123,40,70,3,3>|:,2,0,255,16777215,B;5,128,65535,xyIU;");
  EXPECT_EQ(s.OptionFlags, 123u);
  EXPECT_EQ(s.Gutter, 40);
  EXPECT_EQ(s.WrapAtColumn, 70);
  EXPECT_EQ(s.IndentStep, 3);
  EXPECT_EQ(s.WrapOverrideMarks, ">|:");
  EXPECT_EQ(s.FontName, "Courier New");
  EXPECT_EQ(s.FontSize, 10);
  EXPECT_EQ(s.FontCharSet, 1);
  EXPECT_EQ(s.SelTextColor, clHighlightText);
  EXPECT_EQ(s.SelTextBack, clHighlight);
  EXPECT_EQ(s.GetTabStop(0), -1);
  EXPECT_EQ(s.GetDefTabStop(), 4);
  EXPECT_EQ(s.GetFormatEntry(0).Foreground, 255);
  EXPECT_EQ(s.GetFormatEntry(0).Style, fbBold);
  const TFormatEntry& e5 = s.GetFormatEntry(5);
  EXPECT_EQ(e5.Foreground, 128);
  EXPECT_EQ(e5.Background, 65535);
  EXPECT_TRUE(e5.DefaultBackground);
  EXPECT_TRUE(e5.DefaultForeground);
  EXPECT_EQ(e5.Style, fbItalic | fbUnderline);
  // Not carried by the old forms.
  EXPECT_EQ(s.RightMargin, 100);
  EXPECT_EQ(s.GutterColor, clGreen);
}

TEST(StylesStringOldForms, MissingNumbersTakeTheirDefaults) {
  TKiv_Settings s;
  ChangeEverything(s);
  ApplyString(s, "Tovrin1:");
  EXPECT_EQ(s.OptionFlags, 67099632u);
  EXPECT_EQ(s.Gutter, 34);
  EXPECT_EQ(s.WrapAtColumn, 0);
  EXPECT_EQ(s.IndentStep, 1);
  EXPECT_EQ(s.WrapOverrideMarks, "");
  TKiv_Settings t;
  ChangeEverything(t);
  ApplyString(t, "Tovrin4:,,,,0,,0,,,,,0,,,");
  EXPECT_EQ(t.OptionFlags, 67099632u);
  EXPECT_EQ(t.Gutter, 34);
  EXPECT_EQ(t.FontName, "");
  EXPECT_EQ(t.FontSize, 10);
  EXPECT_EQ(t.SelTextColor, clHighlightText);
  EXPECT_EQ(t.SelTextBack, clHighlight);
  EXPECT_EQ(t.GetTabStop(0), -1);
  EXPECT_EQ(t.GetDefTabStop(), 4);
}

TEST(StylesStringOldForms, VersionsTwoToFourAddTheirFieldsInOrder) {
  struct Case {
    std::string text;
    std::string font;
    std::int32_t size;
    TColor selText;
    TColor selBack;
    std::int32_t firstTab;
    std::int32_t defTab;
  };
  const Case cases[] = {
      {"Tovrin2:1,2,3,4,1X,5Arial,12,0", "Arial", 12, clHighlightText, clHighlight, -1, 4},
      {"Tovrin3:1,2,3,4,1X,5Arial,12,255,65280,0", "Arial", 12, 255, 65280, -1, 4},
      {"Tovrin4:1,2,3,4,1X,5Arial,12,255,65280,3,5 9,8,0", "Arial", 12, 255, 65280, 4, 8},
  };
  for (const Case& c : cases) {
    TKiv_Settings s;
    ChangeEverything(s);
    ApplyString(s, c.text);
    EXPECT_EQ(s.OptionFlags, 1u) << c.text;
    EXPECT_EQ(s.Gutter, 2) << c.text;
    EXPECT_EQ(s.WrapAtColumn, 3) << c.text;
    EXPECT_EQ(s.IndentStep, 4) << c.text;
    EXPECT_EQ(s.WrapOverrideMarks, "X") << c.text;
    EXPECT_EQ(s.FontName, c.font) << c.text;
    EXPECT_EQ(s.FontSize, c.size) << c.text;
    EXPECT_EQ(s.FontCharSet, 0) << c.text;  // only version 1 sets it
    EXPECT_EQ(s.SelTextColor, c.selText) << c.text;
    EXPECT_EQ(s.SelTextBack, c.selBack) << c.text;
    EXPECT_EQ(s.GetTabStop(0), c.firstTab) << c.text;
    EXPECT_EQ(s.GetDefTabStop(), c.defTab) << c.text;
  }
}

TEST(StylesStringOldForms, OnlyTwentyWrapMarksRemain) {
  TKiv_Settings s;
  ApplyString(s, "Tovrin1:1,2,3,4,25abcdefghijklmnopqrstuvwxy,0");
  EXPECT_EQ(s.WrapOverrideMarks, "abcdefghijklmnopqrst");
}

TEST(StylesStringOldForms, AFullStyleListReadsEveryEntry) {
  std::string list = "255,";
  for (int i = 0; i < 256; ++i) list += std::to_string(i) + "," + std::to_string(i) + ",7,;";
  TKiv_Settings s;
  ApplyString(s, "Tovrin1:1,2,3,4,0,," + list);
  EXPECT_EQ(s.GetFormatEntry(255).InUse, 1);
  EXPECT_EQ(s.GetFormatEntry(255).Foreground, 255);
  EXPECT_EQ(s.GetFormatEntry(254).Foreground, 254);
}

}  // namespace
}  // namespace kiv
