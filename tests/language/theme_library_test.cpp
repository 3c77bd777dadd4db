// The bundled themes on the bundled languages: every theme reads, carries every standard style,
// and applied to every language gives each style the language draws the theme's colours (the
// high-contrast theme at 7:1 or more); the default theme is the languages' own look. Also how
// hosts find themes: by name, the user's own first, or by file.
#include "library/theme_library.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "highlight_test_support.hpp"
#include "language/kiv_parser.hpp"
#include "language/language_table.hpp"
#include "library/bundled_parsers.hpp"
#include "platform/colors.hpp"
#include "platform/exceptions.hpp"
#include "settings/kiv_settings.hpp"

namespace kiv {
namespace {

namespace fs = std::filesystem;

// WCAG relative luminance and contrast ratio.
double Luminance(TColor c) {
  // A TColor may name a system colour, so it is resolved to real red, green and blue values before
  // they are taken apart.
  const TColor rgb = ColorToRGB(c);
  const auto channel = [](int v) {
    const double s = v / 255.0;
    // Undoes the sRGB curve, which is a straight line near black and a power above that. 0 stays 0
    // and 255 becomes 1.
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  // The weights add up to 1, so black gives 0 and white gives 1.
  return 0.2126 * channel(GetRValue(rgb)) + 0.7152 * channel(GetGValue(rgb)) + 0.0722 * channel(GetBValue(rgb));
}

double Contrast(TColor a, TColor b) {
  double la = Luminance(a);
  double lb = Luminance(b);
  // The lighter colour goes on top, so the ratio is at least 1 whichever way round the colours are
  // passed.
  if (la < lb) std::swap(la, lb);
  // The 0.05 also keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21, and
  // two equal colours give 1.
  return (la + 0.05) / (lb + 0.05);
}

std::string EditableName(const TKiv_Settings& s, int style);

// The styles a language draws: the default style, those its editable names give users, and
// every style its samples under tests/highlight/ come out in.
std::set<int> DrawnStyles(TKivParser& parser, const std::string& language) {
  std::set<int> drawn{0};
  // Editable entries count from 1, and the first one without a name ends the list.
  for (int i = 1; i <= TKiv_Settings::kEditableEntryCount; ++i) {
    const TEditableEntry e = parser.Settings().GetEditableEntry(i);
    if (e.Name.empty()) break;
    drawn.insert(e.StyleIndex);
  }
  const fs::path samples = fs::path(KIV_SOURCE_DIR) / "tests" / "highlight" / language;
  // With an error code in place of exceptions, a language that has no sample folder just adds no
  // styles: the failed open sets ec and the loop does not start.
  std::error_code ec;
  for (fs::directory_iterator it(samples, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".ref" || !it->is_regular_file()) continue;
    // ReadSample takes a path relative to the sample folder, hence the language in front of the
    // file name.
    const std::string text = testing::ReadSample(language + "/" + it->path().filename().string());
    for (const Byte style : testing::Highlight(parser, text).Styles) drawn.insert(style);
  }
  return drawn;
}

std::string EditableName(const TKiv_Settings& s, int style) {
  for (int i = 1; i <= TKiv_Settings::kEditableEntryCount; ++i) {
    const TEditableEntry e = s.GetEditableEntry(i);
    if (e.Name.empty()) break;
    if (e.StyleIndex == style) return e.Name;
  }
  // An empty name makes the caller's check for a standard style fail, and its message then shows
  // the style with no name.
  return std::string();
}

// What a style looks like once its default flags are resolved; two entries with different flags
// can still be equal here.
struct TShown {
  TColor Foreground;
  TColor Background;
  TFontStyles Style;
};

// An entry marked as default takes that colour from entry 0. With DefaultBackground set, its own
// Background is ignored and the plain text's background is returned. The style bits come from the
// entry itself.
TShown Shown(const TKiv_Settings& s, int style) {
  const TFormatEntry& plain = s.GetFormatEntry(0);
  const TFormatEntry& e = s.GetFormatEntry(static_cast<Byte>(style));
  return TShown{e.DefaultForeground ? plain.Foreground : e.Foreground,
                e.DefaultBackground ? plain.Background : e.Background, e.Style};
}

TEST(BundledThemes, TheWellKnownPalettesAreThere) {
  std::set<std::string> names;
  for (const TTheme& t : BundledThemes()) names.insert(t.Name());
  for (const char* name : {"default", "solarized-light", "solarized-dark", "monokai-like", "github-like", "one-dark",
                           "gruvbox-dark", "gruvbox-light", "nord", "high-contrast"})
    EXPECT_TRUE(names.count(name)) << name;
  EXPECT_GE(names.size(), 8u);
}

TEST(BundledThemes, EachCarriesEveryStandardStyleAndItsChromeColours) {
  for (const TTheme& t : BundledThemes()) {
    const TStylesString& v = t.Values();
    EXPECT_FALSE(t.Title().empty()) << t.Name();
    // Entry 0 is the plain text and the standard styles follow from 1, so the bound is inclusive.
    // The next loop makes sure that nothing is set beyond them, up to 255.
    for (int n = 0; n <= kStandardStyleCount; ++n) EXPECT_TRUE(v.Entries[static_cast<std::size_t>(n)]) << t.Name() << " " << n;
    for (int n = kStandardStyleCount + 1; n < 256; ++n) EXPECT_FALSE(v.Entries[static_cast<std::size_t>(n)]) << t.Name() << " " << n;
    EXPECT_TRUE(v.SelTextColor && v.SelTextBack && v.GutterColor && v.GutterFontColor) << t.Name();
    // A theme is colours only: no fonts, options or margins.
    EXPECT_FALSE(v.FontName || v.FontSize || v.OptionFlags || v.Gutter || v.RightMargin || v.TabStops) << t.Name();
  }
}

// Every bundled language under every bundled theme.
class ThemeOnLanguage : public ::testing::TestWithParam<std::string> {};

TEST_P(ThemeOnLanguage, EveryDrawnStyleTakesItsThemeColours) {
  const std::string language = GetParam();
  // This parser only serves to find out which styles are drawn; no theme is applied to it.
  TKivParser probe;
  LoadBundledLanguage(language, probe);
  // Every style the language draws has a standard name, so that every theme reaches it.
  const std::set<int> drawn = DrawnStyles(probe, language);
  // Collected over all styles, so that one run reports each style without a standard name before
  // the test stops.
  bool named = true;
  for (int style : drawn) {
    if (style == 0) continue;
    named = named && StandardStyleNumber(EditableName(probe.Settings(), style)) > 0;
    EXPECT_GT(StandardStyleNumber(EditableName(probe.Settings(), style)), 0)
        << language << " draws style " << style << " named '" << EditableName(probe.Settings(), style) << "'";
  }
  // The loop below uses the standard number as an index into the theme's entries, which makes no
  // sense for a style that has none.
  if (!named) return;
  for (const TTheme& theme : BundledThemes()) {
    // A new parser for each theme, so that a colour the theme fails to set cannot be covered by
    // the theme before it.
    TKivParser parser;
    LoadBundledLanguage(language, parser);
    parser.ApplyTheme(theme);
    const TKiv_Settings& s = parser.Settings();
    // Read without a check; the test of the standard styles above makes sure that entry 0 is
    // present.
    const TStyleListEntry& plain = *theme.Values().Entries[0];
    for (int style : drawn) {
      // The style's number in the language and its number in the theme are independent, and the
      // editable name links the two.
      const int standard = style == 0 ? 0 : StandardStyleNumber(EditableName(s, style));
      const TStyleListEntry& want = *theme.Values().Entries[static_cast<std::size_t>(standard)];
      const TShown shown = Shown(s, style);
      const std::string where = theme.Name() + " on " + language + ", style " + std::to_string(style);
      EXPECT_EQ(s.GetFormatEntry(static_cast<Byte>(style)).InUse, 1) << where;
      EXPECT_EQ(shown.Foreground, want.Foreground) << where;
      // The theme's default background is resolved the same way as Shown resolves the entry's, so
      // both sides are colours that would be seen.
      EXPECT_EQ(shown.Background, want.DefaultBackground ? plain.Background : want.Background) << where;
      // Only these three bits are compared, so other style bits of the entry do not matter here.
      EXPECT_EQ(shown.Style & (fbBold | fbItalic | fbUnderline), want.Style) << where;
      // Measured on the resolved colours. High contrast must reach 7; the others need only 2, a
      // floor that catches text which nearly vanishes into its background.
      const double ratio = Contrast(shown.Foreground, shown.Background);
      if (theme.Name() == "high-contrast")
        EXPECT_GE(ratio, 7.0) << where;
      else
        EXPECT_GE(ratio, 2.0) << where;
    }
    // The margin has no colour of its own in this check: it must match the background of plain
    // text.
    EXPECT_EQ(s.MarginColor, plain.Background) << theme.Name();
    EXPECT_EQ(s.SelTextColor, *theme.Values().SelTextColor) << theme.Name();
    if (theme.Name() == "high-contrast") {
      EXPECT_GE(Contrast(s.SelTextColor, s.SelTextBack), 7.0);
      EXPECT_GE(Contrast(s.GutterFont().Color(), s.GutterColor), 7.0);
    }
  }
}

TEST_P(ThemeOnLanguage, TheDefaultThemeIsTheLanguagesOwnLook) {
  const std::string language = GetParam();
  TKivParser original;
  LoadBundledLanguage(language, original);
  TKivParser themed;
  LoadBundledLanguage(language, themed);
  // The empty folder leaves out any user themes, so this is the bundled default.
  themed.ApplyTheme(LoadTheme("default", ""));
  // Resolved colours are compared, not raw entries, because the theme may reach the same look
  // through different default flags.
  for (int style : DrawnStyles(original, language)) {
    const TShown a = Shown(original.Settings(), style);
    const TShown b = Shown(themed.Settings(), style);
    EXPECT_EQ(a.Foreground, b.Foreground) << language << " " << style;
    EXPECT_EQ(a.Background, b.Background) << language << " " << style;
    EXPECT_EQ(a.Style, b.Style) << language << " " << style;
  }
}

// The language table may list names that have no bundled parser; those are dropped, since
// LoadBundledLanguage is called for each name returned. GoogleTest needs the list to register the
// tests, before a test body runs.
std::vector<std::string> BundledLanguageNames() {
  std::vector<std::string> names;
  for (const TLanguageInfo& l : BundledLanguages())
    if (FindBundledParser(l.Name) != nullptr) names.emplace_back(l.Name);
  return names;
}

// The language name is used as the test name as it stands, so it must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bundled, ThemeOnLanguage, ::testing::ValuesIn(BundledLanguageNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

class UserThemesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together give each test its own folder, even when several test
    // processes run at once.
    dir = fs::temp_directory_path() / ("kiv_themes_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process id may have left, because the listing
    // test counts the files.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir / name).string();
    // The temporary stream closes at the end of this statement, so the file is complete when its
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  fs::path dir;
};

// The comment on the first line supplies the title, while the theme's name comes from the file
// name. The title "Mine" is thus what tells this text from a bundled theme of the same name.
constexpr const char* kMine = "// Mine\nTovrin6:GCL#3#255#END#\n";

TEST_F(UserThemesTest, ANameFindsTheUsersThemeFirstThenTheBundledOne) {
  // The folder is still empty, so the search falls through to the bundled theme.
  EXPECT_EQ(LoadTheme("nord", dir.string()).Title(), "Nord");
  Write("nord.kvt", kMine);
  EXPECT_EQ(LoadTheme("nord", dir.string()).Title(), "Mine");
  // With no folder given, the bundled theme is found again although the user's file still exists.
  EXPECT_EQ(LoadTheme("nord", "").Title(), "Nord");
  Write("other.kvt", kMine);
  EXPECT_EQ(LoadTheme("other", dir.string()).Name(), "other");
}

TEST_F(UserThemesTest, AFileIsReadWhereverItIs) {
  const std::string path = Write("elsewhere.kvt", kMine);
  // A path or a bare name counts as a file when it ends in .kvt, as the next line shows; "nord" is
  // looked up as a name.
  EXPECT_TRUE(NamesThemeFile(path));
  EXPECT_TRUE(NamesThemeFile("x.kvt"));
  EXPECT_FALSE(NamesThemeFile("nord"));
  const TTheme t = LoadTheme(path, "");
  EXPECT_EQ(t.Name(), "elsewhere");
  EXPECT_EQ(t.Title(), "Mine");
}

TEST_F(UserThemesTest, UnknownNamesAndBadFilesSaySo) {
  try {
    LoadTheme("no-such-theme", dir.string());
    // Reached only if nothing was thrown, which the catch block alone would not notice.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "unknown theme 'no-such-theme'");
  }
  const std::string bad = Write("bad.kvt", "Tovrin6:GCL#9#1#END#");
  try {
    LoadTheme("bad", dir.string());
    ADD_FAILURE();
  } catch (const Exception& e) {
    // The message begins with the full path, so a user with several themes can tell which file is
    // broken.
    EXPECT_EQ(e.Message(), bad + ": Invalid data in style string");
  }
  // A missing file given by path is a stream error, unlike an unknown name, which gets the message
  // above.
  EXPECT_THROW(LoadTheme((dir / "missing.kvt").string(), ""), EStreamError);
}

TEST_F(UserThemesTest, TheListingShowsBundledAndOwnThemes) {
  Write("nord.kvt", kMine);
  Write("zed.kvt", kMine);
  const std::string bad = Write("bad.kvt", "nonsense");
  Write("notes.txt", kMine);
  // A folder with the right ending, like the text file before it, must not be listed.
  fs::create_directories(dir / "dir.kvt");
  const std::vector<TThemeListing> list = ListThemes(dir.string());
  const std::size_t bundled = BundledThemeFiles().size();
  // The three extra entries are the user's bad, nord and zed. The bundled nord stays in the list
  // and is only marked as shadowed.
  ASSERT_EQ(list.size(), bundled + 3);
  for (std::size_t i = 0; i < bundled; ++i) {
    EXPECT_TRUE(list[i].File.empty());
    EXPECT_EQ(list[i].Shadowed, list[i].Name == "nord") << list[i].Name;
  }
  // The user's themes come after the bundled ones in order of name, though "bad" was written last.
  // A file that cannot be read is listed with its problem and does not end the listing.
  EXPECT_EQ(list[bundled].Name, "bad");
  EXPECT_EQ(list[bundled].Problem, bad + ": Invalid data in style string");
  EXPECT_EQ(list[bundled + 1].Name, "nord");
  EXPECT_EQ(list[bundled + 1].Title, "Mine");
  EXPECT_EQ(list[bundled + 2].Name, "zed");
  EXPECT_TRUE(list[bundled + 2].Problem.empty());
}

}  // namespace
}  // namespace kiv
