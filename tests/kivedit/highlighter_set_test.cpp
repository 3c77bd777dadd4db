// The highlighters by language: one per language, dressed with the theme, the styles the user
// stored (which a new theme re-stores, key map and all) and the zoom.
#include <gtest/gtest.h>

#include "kivedit_test_support.hpp"
#include "library/theme_library.hpp"
#include "platform/config_paths.hpp"
#include "platform/registry.hpp"
#include "qt/app/highlighter_set.hpp"
#include "settings/kiv_settings.hpp"

namespace kiv::test {
namespace {

// The default style's colours.
std::pair<TColor, TColor> DefaultColours(TKivParser& p) {
  const TFormatEntry& e = p.Settings().GetFormatEntry(0);
  return {e.Foreground, e.Background};
}

TEST(HighlighterSet, OneHighlighterALanguageMadeOnFirstUse) {
  THighlighterSet set(nullptr);
  EXPECT_EQ(set.Get(""), nullptr);
  TKivParser* c = set.Get("c");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(set.Get("c"), c);
  EXPECT_NE(set.Get("python"), c);
  EXPECT_EQ(set.Loaded().size(), 2u);
  EXPECT_ANY_THROW(set.Get("no such language"));
}

TEST(HighlighterSet, AThemeColoursEveryLanguageAndCanBeTakenOff) {
  THighlighterSet set(nullptr);
  TKivParser* c = set.Get("c");
  const auto own = DefaultColours(*c);
  const TTheme dark = LoadTheme("one-dark", UserThemesFolder());
  set.SetTheme(dark);
  const auto themed = DefaultColours(*c);
  EXPECT_NE(themed, own);
  // A language loaded later wears it too.
  EXPECT_EQ(DefaultColours(*set.Get("python")), themed);
  set.SetTheme(std::nullopt);
  EXPECT_EQ(DefaultColours(*c), own);
}

TEST(HighlighterSet, StoredStylesGoOverTheThemeAndANewThemeReStoresThem) {
  TMemoryRegistryStore registry;
  TColor stored = clNone;
  {
    THighlighterSet set(&registry);
    TKivParser* c = set.Get("c");
    TFormatEntry e = c->Settings().GetFormatEntry(0);
    e.Foreground = RGB(1, 2, 3);
    c->Settings().SetFormatEntry(0, e);
    c->StylesToRegistry();  // as the options dialog does
    stored = e.Foreground;
  }
  {
    THighlighterSet set(&registry);
    set.SetTheme(LoadTheme("nord", UserThemesFolder()));
    // The stored language was loaded, dressed in the theme and stored again.
    TKivParser* c = set.Get("c");
    EXPECT_NE(c->Settings().GetFormatEntry(0).Foreground, stored);
  }
  THighlighterSet again(&registry);
  const TTheme nord = LoadTheme("nord", UserThemesFolder());
  THighlighterSet plain(nullptr);
  plain.SetTheme(nord);
  EXPECT_EQ(DefaultColours(*again.Get("c")), DefaultColours(*plain.Get("c"))) << "the stored styles are the theme's now";
  TRegistry reg(registry);
  ASSERT_TRUE(reg.OpenKey(kKivRegistryKey, false));
  EXPECT_TRUE(reg.ValueExists("Key Assignments - C")) << "the key map stays stored with the styles";
}

TEST(HighlighterSet, ZoomChangesEveryFontSize) {
  THighlighterSet set(nullptr);
  TKivParser* c = set.Get("c");
  const int base = c->Settings().FontSize;
  set.SetZoom(3);
  EXPECT_EQ(c->Settings().FontSize, base + 3);
  THighlighterSet unzoomed(nullptr);
  EXPECT_EQ(set.Get("python")->Settings().FontSize, unzoomed.Get("python")->Settings().FontSize + 3)
      << "a language loaded later is zoomed too";
  set.SetZoom(-100);
  EXPECT_EQ(c->Settings().FontSize, 4) << "never below 4 points";
  set.SetZoom(0);
  EXPECT_EQ(c->Settings().FontSize, base);
  TKiv_Settings own;
  set.SetZoom(2);
  set.Dress(own, 10);
  EXPECT_EQ(own.FontSize, 12);
}

}  // namespace
}  // namespace kiv::test
