// Themes: the standard style names as the bundled languages define them, theme files read with
// their comments and split lines, a theme applied by style name, and a theme written from
// settings and read back.
#include "settings/theme.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "platform/exceptions.hpp"
#include "settings/kiv_settings.hpp"

namespace kiv {
namespace {

std::string Item(const std::string& key, const std::string& value) {
  return key + "#" + std::to_string(value.size()) + "#" + value;
}

TEST(StandardStyles, TheNamesAreThoseOfTheBundledLanguagesStyleFile) {
  std::ifstream in(std::string(KIV_SOURCE_DIR) + "/languages/include/styles.kvi");
  ASSERT_TRUE(in) << "languages/include/styles.kvi";
  std::stringstream text;
  text << in.rdbuf();
  const std::string kvi = text.str();
  std::map<std::string, int> numbers;
  const std::regex number(R"(#define (ST_[A-Z_]+) (\d+))");
  for (std::sregex_iterator it(kvi.begin(), kvi.end(), number), end; it != end; ++it)
    numbers[(*it)[1]] = std::stoi((*it)[2]);
  const std::regex named(R"(#define ES_[A-Z_]+ \('([^']+)', (ST_[A-Z_]+)\))");
  int seen = 0;
  for (std::sregex_iterator it(kvi.begin(), kvi.end(), named), end; it != end; ++it) {
    const std::string name = (*it)[1];
    ASSERT_TRUE(numbers.count((*it)[2])) << name;
    const int n = numbers[(*it)[2]];
    EXPECT_EQ(StandardStyleName(n), name) << n;
    EXPECT_EQ(StandardStyleNumber(name), n) << name;
    ++seen;
  }
  EXPECT_EQ(seen, kStandardStyleCount);
  EXPECT_EQ(StandardStyleNumber("comment"), 1);
  EXPECT_EQ(StandardStyleNumber("Plain"), 0);
  EXPECT_EQ(StandardStyleNumber(""), 0);
  EXPECT_EQ(StandardStyleName(0), "");
  EXPECT_EQ(StandardStyleName(24), "");
}

TEST(Theme, AFileIsCommentsAndTheStyleStringSplitOverLines) {
  const TTheme t = TTheme::FromText("mine",
                                    "// My Theme\r\n"
                                    "// second comment\n"
                                    "\n"
                                    "  Tovrin6:\n"
                                    "GCL#3#255\n"
                                    "EFF#18#2,\n"
                                    "0,1,2,;\n"
                                    "   1,3,4,XI;  \n"
                                    "#END#\n");
  EXPECT_EQ(t.Name(), "mine");
  EXPECT_EQ(t.Title(), "My Theme");
  EXPECT_EQ(t.Styles(), "Tovrin6:GCL#3#255EFF#18#2,0,1,2,;1,3,4,XI;#END#");
  ASSERT_TRUE(t.Values().GutterColor.has_value());
  EXPECT_EQ(*t.Values().GutterColor, 255);
  ASSERT_TRUE(t.Values().Entries[1].has_value());
  EXPECT_EQ(t.Values().Entries[1]->Style, fbItalic);
}

TEST(Theme, AMalformedOrEmptyFileIsRefused) {
  for (const std::string text : {"", "// only a comment\n", "Tovrin6:#END#", "Tovrin6:GCL#9#1\n#END#",
                                 "tovrin6:GCL#1#1#END#", "Tovrin6:EFF#8#1,300,0;#END#"}) {
    EXPECT_THROW(TTheme::FromText("bad", text), Exception) << text;
  }
}

// A highlighter's settings with standard, unknown and unnamed styles.
void MakeLanguage(TKiv_Settings& s) {
  TFormatEntry e = fmt_DEFAULT_ON;
  e.Foreground = clGreen;
  e.ActiveSite = true;
  s.SetFormatEntry(7, e);  // named "Comment"
  e.ActiveSite = false;
  e.Foreground = clNavy;
  e.Style = fbBold;
  s.SetFormatEntry(3, e);  // named "keyword"
  e.Style = fbItalic;
  s.SetFormatEntry(9, e);   // named "Doc comment": not standard
  s.SetFormatEntry(4, e);   // in use, unnamed
  s.SetFormatEntry(40, e);  // named "Escape", which the theme leaves out
  s.SetEditableEntry(1, TEditableEntry{"Comment", 7});
  s.SetEditableEntry(2, TEditableEntry{"keyword", 3});
  s.SetEditableEntry(3, TEditableEntry{"Doc comment", 9});
  s.SetEditableEntry(4, TEditableEntry{"Escape", 40});
  s.SetMapEntry(12, 7);
  s.SetMapEntry(13, 20);  // drawn, but neither in use nor named
}

TEST(Theme, AppliesByStyleName) {
  TKiv_Settings s;
  MakeLanguage(s);
  const TFormatEntry untouched = s.GetFormatEntry(100);
  const TTheme t = TTheme::FromText(
      "t", "Tovrin6:" + Item("STB", "111") + Item("LNC", "222") + Item("EFF", "3,0,1000,2000,;1,10,2000,XI;5,50,2000,XB;") +
               "#END#");
  ApplyTheme(s, t);
  const auto& f = [&](int i) { return s.GetFormatEntry(static_cast<Byte>(i)); };
  EXPECT_EQ(f(0).Foreground, 1000);
  EXPECT_EQ(f(0).Background, 2000);
  EXPECT_EQ(s.MarginColor, 2000);
  EXPECT_FALSE(s.MarginColorDefault);
  EXPECT_EQ(f(7).Foreground, 10);
  EXPECT_EQ(f(7).Style, fbItalic);
  EXPECT_TRUE(f(7).DefaultBackground);
  EXPECT_TRUE(f(7).ActiveSite);  // the theme does not touch hyperlinks
  EXPECT_EQ(f(3).Foreground, 50);  // names compare without regard to case
  EXPECT_EQ(f(3).Style, fbBold);
  // Styles the theme has no entry for follow the default style and keep their font style.
  for (int i : {9, 4, 40, 20}) {
    EXPECT_EQ(f(i).InUse, 1) << i;
    EXPECT_TRUE(f(i).DefaultForeground) << i;
    EXPECT_TRUE(f(i).DefaultBackground) << i;
    EXPECT_EQ(f(i).Foreground, 1000) << i;
  }
  EXPECT_EQ(f(9).Style, fbItalic);
  EXPECT_EQ(f(20).Style, 0);
  // A style that is neither in use, drawn nor named is left alone, and so is entry 1 of the
  // highlighter: the theme's numbers are not the highlighter's.
  EXPECT_EQ(f(100), untouched);
  EXPECT_EQ(f(1).InUse, 0);
  EXPECT_EQ(f(5).InUse, 0);
  EXPECT_EQ(s.SelTextBack, 111);
  EXPECT_EQ(s.GutterFont().Color(), 222);
}

TEST(Theme, WithoutADefaultEntryTheDefaultStyleStays) {
  TKiv_Settings s;
  MakeLanguage(s);
  s.MarginColor = clRed;
  ApplyTheme(s, TTheme::FromText("t", "Tovrin6:" + Item("EFF", "1,1,10,20,X;") + "#END#"));
  EXPECT_EQ(s.GetFormatEntry(0).Foreground, clBlack);
  EXPECT_EQ(s.MarginColor, clRed);
  EXPECT_EQ(s.GetFormatEntry(7).Foreground, 10);
}

TEST(Theme, ATextWrittenFromSettingsGivesTheirColoursToAnotherHighlighter) {
  TKiv_Settings a;
  MakeLanguage(a);
  a.SelTextColor = 123;
  a.GutterColor = 456;
  TFormatEntry plain = fmt_DEFAULT_ON;
  plain.Foreground = 0x112233;
  plain.Background = 0x445566;
  a.SetFormatEntry(0, plain);
  const std::string text = ThemeText(a, "Written");
  const TTheme t = TTheme::FromText("w", text);
  EXPECT_EQ(t.Title(), "Written");
  // Numbered as the standard styles: Comment is 1, Keyword 5, Escape 23.
  ASSERT_TRUE(t.Values().Entries[1].has_value());
  EXPECT_EQ(t.Values().Entries[1]->Foreground, clGreen);
  ASSERT_TRUE(t.Values().Entries[5].has_value());
  EXPECT_EQ(t.Values().Entries[5]->Style, fbBold);
  EXPECT_TRUE(t.Values().Entries[23].has_value());
  EXPECT_FALSE(t.Values().Entries[7].has_value());
  // Another highlighter with the same names at other numbers takes the same colours.
  TKiv_Settings b;
  b.SetEditableEntry(1, TEditableEntry{"Keyword", 60});
  b.SetEditableEntry(2, TEditableEntry{"Comment", 61});
  ApplyTheme(b, t);
  EXPECT_EQ(b.GetFormatEntry(60).Foreground, clNavy);
  EXPECT_EQ(b.GetFormatEntry(60).Style, fbBold);
  EXPECT_EQ(b.GetFormatEntry(61).Foreground, clGreen);
  EXPECT_EQ(b.GetFormatEntry(0).Background, 0x445566);
  EXPECT_EQ(b.SelTextColor, 123);
  EXPECT_EQ(b.GutterColor, 456);
  // And applied to the settings it came from, it changes none of the colours it carries.
  TKiv_Settings c;
  MakeLanguage(c);
  c.SelTextColor = 123;
  c.GutterColor = 456;
  c.SetFormatEntry(0, plain);
  ApplyTheme(c, t);
  for (int i : {0, 3, 7, 40}) {
    EXPECT_EQ(c.GetFormatEntry(static_cast<Byte>(i)), a.GetFormatEntry(static_cast<Byte>(i))) << i;
  }
}

}  // namespace
}  // namespace kiv
