// The settings object: every default, Reset, the checked accessors, the default tab width, the
// style fonts and their sharing between registered parties, the gutter font notification, the
// show-all-characters marks and MakeFont.
#include "settings/kiv_settings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/exceptions.hpp"
#include "platform/headless/headless_font_factory.hpp"
#include "settings/settings_test_support.hpp"

namespace kiv {
namespace {

using settings_test::ChangeEverything;
using settings_test::Saved;
using settings_test::TTestSite;

// Exercises one settings object in two stages: first on its own, through its checked accessors and
// defaults, then with sites registered so that it makes, shares and frees style fonts. The
// headless factory counts the fonts made, which is how the tests tell a remake from a reuse. Sites
// and factories are declared before the settings object, so they outlive it, and each registration
// is paired with a release. The helper below runs a callable and returns the text of the expected
// exception type, so a refusal can be compared word for word.
template <class E>
std::string ThrownMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  // A callable that returns normally yields this marker, so the comparison fails with a readable
  // text. An exception of a type other than E is not caught here and fails the test by itself.
  return "(nothing thrown)";
}

TEST(KivSettings, FreshObjectHasEveryDefault) {
  TKiv_Settings s;
  EXPECT_EQ(s.SampleText, "");
  EXPECT_EQ(s.LanguageName, "<Custom language>");
  EXPECT_EQ(s.WrapOverrideMarks, ">|:");
  EXPECT_EQ(s.FontCharSet, DEFAULT_CHARSET);
  // Bits 0x400 and 0x1 are both clear in this value; the option test below sets exactly those two
  // when it turns on word wrap and line numbers.
  EXPECT_EQ(s.OptionFlags, 0x03FFDBF0u);
  EXPECT_EQ(s.GetDefTabStop(), 4);
  EXPECT_EQ(s.Margin, 2);
  EXPECT_EQ(s.RightMargin, 80);
  EXPECT_EQ(s.WrapAtColumn, 0);
  EXPECT_EQ(s.Gutter, 34);
  EXPECT_EQ(s.IndentStep, 1);
  EXPECT_EQ(s.MarginColor, 0xFFFFFF);
  EXPECT_EQ(s.GutterColor, clBtnFace);
  EXPECT_EQ(s.SelTextColor, clHighlightText);
  EXPECT_EQ(s.SelTextBack, clHighlight);
  // -1 marks a tab stop that is not set; reads with a bad index give the same value.
  for (int i = 0; i < kMaxTabStops; ++i) EXPECT_EQ(s.GetTabStop(i), -1);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(s.GetMapEntry(static_cast<Byte>(i)), 0);
    // Only style 0 starts in use. The token map is all zeros, so a fresh object sends every token
    // to that style.
    EXPECT_EQ(s.GetFormatEntry(static_cast<Byte>(i)), i == 0 ? fmt_DEFAULT_ON : fmt_DEFAULT) << i;
  }
  // Editable entries are numbered from 1 to 25, unlike styles and tab stops, which start at 0.
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(s.GetEditableEntry(i), TEditableEntry{});
  EXPECT_EQ(s.FontName, "Courier New");
  EXPECT_EQ(s.FontSize, 10);
  EXPECT_EQ(s.RefCount(), 0);
  EXPECT_FALSE(s.MarginColorDefault || s.SelTextColorDefault || s.SelTextBackDefault || s.GutterColorDefault);
  EXPECT_FALSE(s.Printing);
  EXPECT_EQ(s.StreamVersion, 0x7FFFFFFF);
  EXPECT_EQ(s.KeywordTables(), nullptr);
  EXPECT_EQ(s.KeywordTrie(), nullptr);
  EXPECT_EQ(s.EolMark(), nullptr);
  EXPECT_EQ(s.ReturnMark(), nullptr);
  EXPECT_EQ(s.TabMark(), nullptr);
  EXPECT_EQ(s.Placement().StructSize, 36);
  EXPECT_EQ(s.Placement().GlyphCapacity, 2048);
  EXPECT_TRUE(s.Placement().GlyphAdvances.empty());
  EXPECT_TRUE(s.Placement().CaretPositions.empty());
  EXPECT_EQ(s.GutterFont().Name(), "MS Sans Serif");
  EXPECT_EQ(s.GutterFont().Size(), 8);
  EXPECT_TRUE(s.Sites().empty());
  // Key controller, auto-replace and templates are compared with fresh objects through their saved
  // form.
  EXPECT_EQ(Saved(s.KeyController()), Saved(defKeyController()));
  EXPECT_EQ(Saved(s.AutoReplace()), Saved(TAutoReplace{}));
  EXPECT_EQ(Saved(s.Templates()), Saved(TCodeTemplates{}));
}

TEST(KivSettings, ConstantEntries) {
  EXPECT_EQ(fmt_DEFAULT.Style, 0);
  EXPECT_EQ(fmt_DEFAULT.Foreground, 0x000000);
  EXPECT_EQ(fmt_DEFAULT.Background, 0xFFFFFF);
  EXPECT_FALSE(fmt_DEFAULT.DefaultForeground || fmt_DEFAULT.DefaultBackground || fmt_DEFAULT.ActiveSite);
  EXPECT_EQ(fmt_DEFAULT.InUse, 0);
  // The two constants differ in the use count alone, so one is built from the other and compared
  // whole.
  TFormatEntry on = fmt_DEFAULT;
  on.InUse = 1;
  EXPECT_EQ(fmt_DEFAULT_ON, on);
  EXPECT_EQ(def_Format, fmt_DEFAULT_ON);
  EXPECT_EQ(kiv_TAB_MARK_CHAR, 174);
  EXPECT_EQ(kiv_SPACE_CHAR, 32);
}

TEST(KivSettings, ResetRestoresEveryStoredDefault) {
  TKiv_Settings fresh;
  TKiv_Settings s;
  ChangeEverything(s);
  // Without this check the test would also pass if ChangeEverything changed nothing that the saved
  // form shows.
  ASSERT_NE(Saved(s), Saved(fresh));
  s.Reset();
  EXPECT_EQ(Saved(s), Saved(fresh));
  EXPECT_EQ(s.SampleText, "");
  EXPECT_EQ(s.KeywordTables(), nullptr);
  EXPECT_EQ(s.KeywordTrie(), nullptr);
}

// Reset covers stored settings only. Registrations belong to the sites, so dropping them here
// would leave a site that later releases a registration the object no longer knows.
TEST(KivSettings, ResetKeepsRegistrationsVersionPrintingAndGutterFont) {
  THeadlessFontFactory fonts;
  TTestSite site(&fonts);
  TKiv_Settings s;
  s.AddRef(site);
  s.StreamVersion = 50;
  s.Printing = true;
  s.GutterFont().SetName("Arial");
  s.Reset();
  EXPECT_EQ(s.RefCount(), 1);
  EXPECT_EQ(s.Sites().size(), 1u);
  EXPECT_EQ(s.StreamVersion, 50);
  EXPECT_TRUE(s.Printing);
  EXPECT_EQ(s.GutterFont().Name(), "Arial");
  // Fonts are freed and not remade by Reset.
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle, nullptr);
  // The registration survived Reset, so it still has to be given back.
  s.Release(site);
}

TEST(KivSettings, OptionsTranslateThroughTheFixedTable) {
  TKiv_Settings s;
  EXPECT_EQ(s.GetOptions(), FlagsToOptions(0x03FFDBF0));
  EXPECT_FALSE(s.HasOption(kivoWordWrap));
  EXPECT_TRUE(s.HasOption(kivoSyntaxHighlight));
  // Start from bits outside the option table, to show that SetOptions replaces the option bits and
  // leaves the others as they were.
  s.OptionFlags = 0x2 | 0x10000000;  // bits that carry nothing
  s.SetOptions(TKivOptions{kivoWordWrap, kivoLineNumbers});
  // The sum is 0x10000403: the two foreign bits kept, and one bit for each of the two options.
  EXPECT_EQ(s.OptionFlags, 0x2u | 0x10000000u | 0x400u | 0x1u);
  // Reading back ignores the foreign bits, so the set holds just the two options.
  EXPECT_EQ(s.GetOptions(), (TKivOptions{kivoWordWrap, kivoLineNumbers}));
}

TEST(KivSettings, TabStopIndexIsChecked) {
  TKiv_Settings s;
  // 31 is the last valid index; 32 and -1 are the nearest bad ones on either side.
  s.SetTabStop(31, 77);
  EXPECT_EQ(s.GetTabStop(31), 77);
  EXPECT_EQ(ThrownMessage<EKiv>([&] { s.SetTabStop(32, 5); }), "Tab stop index out of range (32)");
  EXPECT_EQ(ThrownMessage<EKiv>([&] { s.SetTabStop(-1, 5); }), "Tab stop index out of range (-1)");
  // Writing to a bad index throws, but reading one quietly gives the unset value, so readers need
  // no bounds check.
  EXPECT_EQ(s.GetTabStop(32), -1);
  EXPECT_EQ(s.GetTabStop(-1), -1);
  TTabStops all;
  all.fill(-1);
  all[31] = 77;
  EXPECT_EQ(s.TabStops(), all);
}

TEST(KivSettings, StyleNameIsTheFirstEditableNameOfTheStyle) {
  TKiv_Settings s;
  s.SetEditableEntry(1, TEditableEntry{"Comment", 1});
  // Styles 1 and 0 test the search order: two names share style 1 and the lower slot wins, while
  // the name for style 0 sits in slot 3.
  s.SetEditableEntry(2, TEditableEntry{"Remark", 1});
  s.SetEditableEntry(3, TEditableEntry{"Text", 0});
  s.SetEditableEntry(5, TEditableEntry{"Hidden", 7});  // after the empty slot 4: not listed
  EXPECT_EQ(s.StyleName(1), "Comment");
  EXPECT_EQ(s.StyleName(0), "Text");
  // Style 7 has a name in slot 5, but the search stops at the empty slot 4, so the number is used
  // instead.
  EXPECT_EQ(s.StyleName(7), "#7");
  EXPECT_EQ(s.StyleName(255), "#255");
  TKiv_Settings unnamed;
  // With no names at all, style 0 falls back to a word and other styles to their number.
  EXPECT_EQ(unnamed.StyleName(0), "Plain");
  EXPECT_EQ(unnamed.StyleName(2), "#2");
}

TEST(KivSettings, EditableEntryIndexIsCheckedAndNamesAreCut) {
  TKiv_Settings s;
  s.SetEditableEntry(25, TEditableEntry{"Last", 9});
  EXPECT_EQ(s.GetEditableEntry(25), (TEditableEntry{"Last", 9}));
  // Both neighbours of the valid range 1 to 25 are refused, and the message carries the index
  // given.
  EXPECT_EQ(ThrownMessage<EKiv>([&] {
              s.SetEditableEntry(0, TEditableEntry{"x", 1});
            }),
            "Editable style index out of range (0)");
  EXPECT_EQ(ThrownMessage<EKiv>([&] {
              s.SetEditableEntry(26, TEditableEntry{"x", 1});
            }),
            "Editable style index out of range (26)");
  // As with tab stops, a bad index is harmless on reading: it gives an empty entry.
  EXPECT_EQ(s.GetEditableEntry(0), TEditableEntry{});
  EXPECT_EQ(s.GetEditableEntry(26), TEditableEntry{});
  // A name longer than 25 characters is shortened without an error: 40 go in, 25 come out.
  s.SetEditableEntry(1, TEditableEntry{std::string(40, 'n'), 2});
  EXPECT_EQ(s.GetEditableEntry(1).Name, std::string(25, 'n'));
}

TEST(KivSettings, DefaultTabWidthIsNeverBelowOne) {
  struct Case {
    std::int32_t set;
    std::int32_t expected;
  };
  // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit in an
  // int literal. It must be raised to 1 like 0 and -1, while 7 passes unchanged.
  const Case cases[] = {{0, 1}, {-1, 1}, {-2147483647 - 1, 1}, {1, 1}, {7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    TKiv_Settings s;
    s.SetDefTabStop(c.set);
    EXPECT_EQ(s.GetDefTabStop(), c.expected);
    // The clamped width must also reach the tab settings handed to column arithmetic, not just the
    // getter.
    EXPECT_EQ(s.TabSettings().DefTabStop, c.expected);
    // Columns always move forward.
    EXPECT_GT(NextTabStop(s.TabSettings(), 5), 5);
  }
}

TEST(KivSettings, HasActiveSitesIgnoresUnusedEntries) {
  TKiv_Settings s;
  EXPECT_FALSE(s.HasActiveSites());
  TFormatEntry e = fmt_DEFAULT;
  // The flag alone does not count: the entry has a use count of 0, so the first query after
  // storing it stays false. Raising the count to 1 makes the same entry count.
  e.ActiveSite = true;
  s.SetFormatEntry(200, e);
  EXPECT_FALSE(s.HasActiveSites());
  e.InUse = 1;
  s.SetFormatEntry(200, e);
  EXPECT_TRUE(s.GetHasActiveSites());
}

TEST(KivSettings, DefaultStyleStaysInUse) {
  TKiv_Settings s;
  // This entry has a use count of 0. Storing it in style 0 raises the count to 1, because tokens
  // without a mapping rely on that style; a count of 7 is kept, and style 1 may stay at 0.
  TFormatEntry e = fmt_DEFAULT;
  e.Foreground = clRed;
  s.SetFormatEntry(0, e);
  EXPECT_EQ(s.GetFormatEntry(0).InUse, 1);
  EXPECT_EQ(s.GetFormatEntry(0).Foreground, clRed);
  e.InUse = 7;
  s.SetFormatEntry(0, e);
  EXPECT_EQ(s.GetFormatEntry(0).InUse, 7);
  s.SetFormatEntry(1, fmt_DEFAULT);
  EXPECT_EQ(s.GetFormatEntry(1).InUse, 0);
}

TEST(KivSettings, MapEntriesAndTokenFormats) {
  TKiv_Settings s;
  TFormatEntry e = fmt_DEFAULT_ON;
  e.Foreground = clRed;
  s.SetFormatEntry(9, e);
  // Token formats take two steps: token 40 maps to style 9, and style 9 holds the red text.
  s.SetMapEntry(40, 9);
  EXPECT_EQ(s.GetMapEntry(40), 9);
  EXPECT_EQ(s.FormatOfToken(40).Foreground, clRed);
  // Token 41 was never mapped, so its map entry is 0 and it gets the format of style 0.
  EXPECT_EQ(s.FormatOfToken(41), s.GetFormatEntry(0));
  EXPECT_EQ(s.StyleMap()[40], 9);
}

// ---- Style fonts and sharing.

TEST(KivSettingsSharing, FirstRegistrationMakesAFontPerDefinedStyle) {
  THeadlessFontFactory fonts;
  TTestSite site(&fonts);
  TKiv_Settings s;
  TFormatEntry bold = fmt_DEFAULT_ON;
  bold.Style = fbBold;
  // Style 3 must be defined before the registration below, because fonts are made at that moment
  // and only for styles in use.
  s.SetFormatEntry(3, bold);
  s.AddRef(site);
  EXPECT_EQ(s.RefCount(), 1);
  // One font for style 0, which is in use from the start, and one for style 3.
  EXPECT_EQ(fonts.FontsMade(), 2);
  const TPlatformFont* plain = s.GetFormatEntry(0).FontHandle;
  const TPlatformFont* boldFont = s.GetFormatEntry(3).FontHandle;
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(boldFont, nullptr);
  EXPECT_EQ(plain->Desc().Name, "Courier New");
  EXPECT_EQ(plain->Desc().Size, 10);
  EXPECT_EQ(plain->Desc().Style, 0);
  EXPECT_EQ(boldFont->Desc().Style, fbBold);
  EXPECT_EQ(plain->Desc().CharSet, DEFAULT_CHARSET);
  EXPECT_EQ(s.GetFormatEntry(1).FontHandle, nullptr);
  s.Release(site);
  // The last release brings the count to 0, and that is what frees the fonts and clears the
  // handles.
  EXPECT_EQ(s.RefCount(), 0);
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle, nullptr);
  EXPECT_EQ(s.GetFormatEntry(3).FontHandle, nullptr);
}

TEST(KivSettingsSharing, TwoOwnersShareOneSetOfFonts) {
  THeadlessFontFactory fonts;
  TTestSite editor1(&fonts), editor2(&fonts);
  TKiv_Settings s;
  s.AddRef(editor1);
  const TPlatformFont* font = s.GetFormatEntry(0).FontHandle;
  s.AddRef(editor2);
  EXPECT_EQ(s.RefCount(), 2);
  EXPECT_EQ(fonts.FontsMade(), 1);  // the second party uses the fonts already made
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle, font);
  // The list keeps the order of registration, which also decides whose factory is asked first.
  EXPECT_EQ(s.Sites(), (std::vector<TSettingsSite*>{&editor1, &editor2}));
  s.Release(editor1);
  EXPECT_EQ(s.RefCount(), 1);
  // The first owner leaving must not disturb the font that the second still draws with.
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle, font);
  EXPECT_EQ(s.Sites(), (std::vector<TSettingsSite*>{&editor2}));
  s.Release(editor2);
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle, nullptr);
  EXPECT_TRUE(s.Sites().empty());
}

TEST(KivSettingsSharing, ReleaseOfAnUnregisteredSiteDoesNothing) {
  THeadlessFontFactory fonts;
  TTestSite editor(&fonts), stranger(&fonts);
  TKiv_Settings s;
  // With nobody registered, a stray release must not take the count below 0.
  s.Release(stranger);
  EXPECT_EQ(s.RefCount(), 0);
  EXPECT_TRUE(s.Sites().empty());
  s.AddRef(editor);
  const TPlatformFont* font = s.GetFormatEntry(0).FontHandle;
  // Here a decrement would bring the count from 1 to 0 and free the fonts under the registered
  // editor.
  s.Release(stranger);
  EXPECT_EQ(s.RefCount(), 1);
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle, font);
  s.Release(editor);
}

TEST(KivSettingsSharing, ASiteReleasingTwiceCannotFreeAnotherSitesFonts) {
  THeadlessFontFactory fonts;
  TTestSite editor1(&fonts), editor2(&fonts);
  TKiv_Settings s;
  s.AddRef(editor1);
  s.AddRef(editor2);
  const TPlatformFont* font = s.GetFormatEntry(0).FontHandle;
  s.Release(editor1);
  // Counting this second release would give 2 - 1 - 1 = 0 and free the fonts while editor2 still
  // uses them. The object checks the site's own registrations first, so the count stays at 1.
  s.Release(editor1);
  EXPECT_EQ(s.RefCount(), 1);
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle, font);
  EXPECT_EQ(s.RegistrationsOf(editor2), 1);
  s.Release(editor2);
  EXPECT_EQ(s.RefCount(), 0);
}

TEST(KivSettingsSharing, RegistrationsAreCountedPerSite) {
  THeadlessFontFactory fonts;
  TTestSite editor(&fonts);
  TKiv_Settings s;
  s.AddRef(editor);
  s.AddRef(editor);
  // The count adds up registrations while the list holds distinct sites, so one site registered
  // twice gives a count of 2 and a list of 1.
  EXPECT_EQ(s.RefCount(), 2);
  EXPECT_EQ(s.RegistrationsOf(editor), 2);
  EXPECT_EQ(s.Sites().size(), 1u);
  EXPECT_EQ(fonts.FontsMade(), 1);
  // One registration is left, so the site stays listed and the fonts stay alive until the second
  // release.
  s.Release(editor);
  EXPECT_EQ(s.Sites().size(), 1u);
  EXPECT_NE(s.GetFormatEntry(0).FontHandle, nullptr);
  s.Release(editor);
  EXPECT_TRUE(s.Sites().empty());
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle, nullptr);
}

TEST(KivSettingsSharing, FontsComeFromTheFirstSiteThatHasAFactory) {
  THeadlessFontFactory fontsA, fontsB;
  TTestSite noFonts(nullptr), a(&fontsA), b(&fontsB);
  TKiv_Settings s;
  // A site without a factory is a valid party: it is counted, but no font can be made yet.
  s.AddRef(noFonts);
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle, nullptr);
  // Fonts are made here although this is the second registration, since there were none to share.
  s.AddRef(a);
  EXPECT_NE(s.GetFormatEntry(0).FontHandle, nullptr);
  EXPECT_EQ(fontsA.FontsMade(), 1);
  s.AddRef(b);
  // Fonts already exist, so the factory of b is not asked.
  EXPECT_EQ(fontsB.FontsMade(), 0);
  // The factory behind the fonts goes with its site: the next site's factory makes new ones.
  s.Release(a);
  // The remaining sites are noFonts and b, in that order; the first has no factory, so b supplies
  // the new font.
  EXPECT_EQ(fontsB.FontsMade(), 1);
  EXPECT_NE(s.GetFormatEntry(0).FontHandle, nullptr);
  s.Release(b);
  s.Release(noFonts);
  EXPECT_EQ(s.RefCount(), 0);
}

TEST(KivSettingsSharing, RefreshRemakesOnlyWhileRegistered) {
  THeadlessFontFactory fonts;
  TTestSite site(&fonts);
  TKiv_Settings s;
  // With no site registered there is no factory to ask, so the refresh makes nothing.
  s.RefreshResources();
  EXPECT_EQ(fonts.FontsMade(), 0);
  s.AddRef(site);
  TFormatEntry e = fmt_DEFAULT_ON;
  e.Style = fbItalic;
  s.SetFormatEntry(0, e);
  // Writing an entry does not remake its font.
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle->Desc().Style, 0);
  s.RefreshResources();
  // One font from the registration and one from the refresh, both for style 0.
  EXPECT_EQ(fonts.FontsMade(), 2);
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle->Desc().Style, fbItalic);
  s.Release(site);
}

TEST(KivSettingsSharing, WritingAnEntryNeverAdoptsAnotherObjectsFont) {
  THeadlessFontFactory fonts;
  TTestSite site(&fonts);
  TKiv_Settings a, b;
  a.AddRef(site);
  b.AddRef(site);
  // Both objects are served by the same factory, but each has its own font.
  const TPlatformFont* bOwn = b.GetFormatEntry(0).FontHandle;
  // The copied entry carries the handle of a's font along with its colours.
  TFormatEntry fromA = a.GetFormatEntry(0);
  ASSERT_NE(fromA.FontHandle, nullptr);
  fromA.Foreground = clRed;
  // Storing takes over the colours and keeps the handle already in the slot. Adopting a's handle
  // would leave b with a dangling pointer once a frees its fonts.
  b.SetFormatEntry(0, fromA);
  b.SetFormatEntry(1, fromA);
  EXPECT_EQ(b.GetFormatEntry(0).FontHandle, bOwn);
  EXPECT_EQ(b.GetFormatEntry(0).Foreground, clRed);
  // Slot 1 had no font, so it stays without one, although the entry stored is marked in use.
  EXPECT_EQ(b.GetFormatEntry(1).FontHandle, nullptr);
  // Freeing a's fonts leaves b's entries pointing at b's own live font.
  a.Release(site);
  EXPECT_EQ(b.GetFormatEntry(0).FontHandle->Desc().Name, "Courier New");
  b.Release(site);
}

TEST(KivSettingsSharing, FreeResourcesFreesFontsOfEntriesSinceMarkedUnused) {
  THeadlessFontFactory fonts;
  TTestSite site(&fonts);
  TKiv_Settings s;
  TFormatEntry e = fmt_DEFAULT_ON;
  s.SetFormatEntry(4, e);
  s.AddRef(site);
  ASSERT_NE(s.GetFormatEntry(4).FontHandle, nullptr);
  // Marking the entry unused leaves its font in place, so freeing has to go by the handle and not
  // by the use count; otherwise this font would be left behind.
  e.InUse = 0;
  s.SetFormatEntry(4, e);
  s.FreeResources();
  EXPECT_EQ(s.GetFormatEntry(4).FontHandle, nullptr);
  s.Release(site);
}

TEST(KivSettingsSharing, PrintingMakesFontsForTheReferenceDevice) {
  THeadlessFontFactory fonts;
  fonts.SetScreenPixelsPerInch(120);
  TTestSite site(&fonts);
  TKiv_Settings s;
  s.AddRef(site);
  // While not printing, fonts take the resolution of the factory's screen.
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle->Desc().PixelsPerInch, 120);
  // The new device takes effect only at the next refresh; setting these fields makes no fonts.
  s.Printing = true;
  s.PrinterPixelsPerInch = 600;
  s.RefreshResources();
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle->Desc().PixelsPerInch, 600);
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle->Desc().Height(), FontHeightFromSize(10, 600));
  // While printing, an output resolution takes precedence over the printer's 600 once it is set.
  s.OutputPixelsPerInch = 300;
  s.RefreshResources();
  EXPECT_EQ(s.GetFormatEntry(0).FontHandle->Desc().PixelsPerInch, 300);
  s.Release(site);
}

TEST(KivSettingsSharing, ShowAllCharsMakesMarksAndPlacementBuffers) {
  THeadlessFontFactory fonts;
  TTestSite site(&fonts);
  TKiv_Settings s;
  s.AddRef(site);
  EXPECT_EQ(s.EolMark(), nullptr);
  EXPECT_TRUE(s.Placement().GlyphAdvances.empty());
  // The flag is written directly, so the marks and buffers appear only when the refresh below
  // remakes the resources.
  s.OptionFlags |= OptionFlag(kivoShowAllChars);
  s.RefreshResources();
  ASSERT_NE(s.EolMark(), nullptr);
  ASSERT_NE(s.TabMark(), nullptr);
  ASSERT_NE(s.ReturnMark(), nullptr);
  EXPECT_EQ(s.EolMark()->Char, 182);
  EXPECT_EQ(s.TabMark()->Char, 174);
  EXPECT_EQ(s.ReturnMark()->Char, 191);
  EXPECT_EQ(s.EolMark()->Font->Desc().Name, fonts.DefaultVariablePitchFont().Name);
  EXPECT_EQ(s.TabMark()->Font->Desc().Name, "Symbol");
  EXPECT_EQ(s.TabMark()->Font->Desc().CharSet, SYMBOL_CHARSET);
  EXPECT_EQ(s.ReturnMark()->Font->Desc().CharSet, SYMBOL_CHARSET);
  EXPECT_EQ(s.TabMark()->Font->Desc().Size, s.FontSize);
  const TPlatformFont& f = *s.TabMark()->Font;
  // The mark's width is a quarter of the width of four such characters; 0xAE is the tab mark's
  // code, 174.
  EXPECT_EQ(s.TabMark()->Width, f.TextWidth(std::string(4, '\xAE')) / 4);
  EXPECT_EQ(s.TabMark()->Height, f.Metrics().Height + f.Metrics().ExternalLeading + 11);
  // Both buffers have the length given by the default GlyphCapacity, 2048.
  EXPECT_EQ(s.Placement().GlyphAdvances.size(), 2048u);
  EXPECT_EQ(s.Placement().CaretPositions.size(), 2048u);
  // Freeing the fonts keeps the marks until the next MakeResources.
  s.Release(site);
  EXPECT_NE(s.EolMark(), nullptr);
  s.OptionFlags &= ~OptionFlag(kivoShowAllChars);
  // The count goes from 0 to 1 again, so resources are made anew; with the option now off, that
  // step drops the old marks and buffers.
  s.AddRef(site);
  EXPECT_EQ(s.EolMark(), nullptr);
  EXPECT_TRUE(s.Placement().GlyphAdvances.empty());
  s.Release(site);
}

TEST(KivSettingsSharing, GutterFontChangeRepaintsEverySiteDespiteFailures) {
  TTestSite a, b, c;
  TKiv_Settings s;
  s.AddRef(a);
  s.AddRef(b);
  s.AddRef(c);
  // The failing site sits in the middle, so c shows whether the loop goes on after b's failure,
  // and the failure must not reach the caller of SetGutterFont.
  b.raise = true;
  TKivFont font;
  font.SetName("Tahoma");
  font.SetSize(9);
  s.SetGutterFont(font);
  EXPECT_EQ(s.GutterFont().Name(), "Tahoma");
  // Name and size both changed, yet assigning the whole font notifies each site just once.
  EXPECT_EQ(a.invalidations, 1);
  EXPECT_EQ(b.invalidations, 1);
  EXPECT_EQ(c.invalidations, 1);
  // Changing the font through the returned reference notifies the sites too, without
  // SetGutterFont.
  s.GutterFont().SetColor(clRed);
  EXPECT_EQ(c.invalidations, 2);
  s.GutterFont().SetColor(clRed);  // no change, no repaint
  EXPECT_EQ(c.invalidations, 2);
  s.Release(a);
  s.Release(b);
  s.Release(c);
}

TEST(KivSettingsSharing, SiteMayLeaveWhileItRepaints) {
  TTestSite a, b;
  TKiv_Settings s;
  s.AddRef(a);
  s.AddRef(b);
  // The site removes itself from the list in the middle of the notification. A plain walk by index
  // would then skip b, as b moves into the place of a.
  a.onInvalidate = [&] { s.Release(a); };
  s.GutterFont().SetSize(12);
  EXPECT_EQ(a.invalidations, 1);
  EXPECT_EQ(b.invalidations, 1);
  EXPECT_EQ(s.Sites(), (std::vector<TSettingsSite*>{&b}));
  s.Release(b);
}

TEST(KivSettings, MakeFontAppliesStyleBitsAndResolution) {
  THeadlessFontFactory fonts;
  auto f =
      MakeFont(fonts, "Arial", 12, static_cast<TFontStyles>(fbBold | fbUnderline | 0xF0), ANSI_CHARSET, 96);
  EXPECT_EQ(f->Desc().Name, "Arial");
  EXPECT_EQ(f->Desc().Size, 12);
  EXPECT_EQ(f->Desc().Style, fbBold | fbUnderline);
  EXPECT_EQ(f->Desc().CharSet, ANSI_CHARSET);
  EXPECT_EQ(f->Desc().Height(), -16);                                       // 12 x 96 / 72
  EXPECT_EQ(MakeFont(fonts, "Arial", 10, 0, 1, 96)->Desc().Height(), -13);  // 13.33 to the nearest
  // This case tells rounding from truncation: cutting 14.67 down would give -14.
  EXPECT_EQ(MakeFont(fonts, "Arial", 11, 0, 1, 96)->Desc().Height(), -15);  // 14.67 to the nearest
}

}  // namespace
}  // namespace kiv
