// The options dialog's highlighting page: what each element shows, the colour, default and
// attribute rules, the font lists, and the preview whose click picks the style under the mouse.
#include <gtest/gtest.h>

#include "dialogs/options_dialog_fixture.hpp"
#include "platform/string_table.hpp"

namespace kiv {
namespace {

using HighlightingPage = kiv::testing::OptionsDialogFixture;

// The preview point of the character at `index`, a little inside its cell.
TPoint PointOf(TCustomKiv& preview, CharIndex index) {
  // PosFromIndex answers through its second argument. The shift of 2 right and 3 down keeps the
  // point off the cell's edge, so a press there maps back to the same character.
  TPoint p;
  preview.PosFromIndex(index, p);
  return TPoint{p.X + 2, p.Y + 3};
}

// Reads the whole text as one string and answers the first match, so a word that occurs more than
// once gives its earliest place. A miss fails the test with the searched text in the message but
// does not stop it, and the index answered then means nothing.
CharIndex IndexOfText(TCustomKiv& editor, const std::string& text) {
  const std::string all = editor.GetTextRange(0, editor.GetNumChars());
  const std::size_t at = all.find(text);
  EXPECT_NE(at, std::string::npos) << text;
  return static_cast<CharIndex>(at);
}

TEST_F(HighlightingPage, ClickingAKeywordInThePreviewSelectsItsStyle) {
  Run([](THeadlessForm& f) {
    TCustomKiv& preview = EditorOf(f, "preview");
    EXPECT_EQ(f.Get<TFormList>("elements").SelectedText(), "Comment");
    const CharIndex ret = IndexOfText(preview, "return");
    // The press lands on the second letter of the word, so the style is read inside the keyword
    // and not at its border. The same press moves the caret, which the selection start at ret + 1
    // shows.
    f.MouseDown("preview", TMouseButton::mbLeft, PointOf(preview, ret + 1));
    EXPECT_EQ(f.Get<TFormList>("elements").SelectedText(), "Keyword");
    EXPECT_EQ(preview.Selection().Start, ret + 1);
    EXPECT_TRUE(f.Get<TFormCheckBox>("bold").Checked());  // the keyword style is bold
    // A press within a few pixels of the last one picks nothing new.
    const TPoint at = PointOf(preview, ret + 1);
    // The first "greet" in the sample has to stand in a comment, because the press on it further
    // down must pick the Comment element.
    const CharIndex comment = IndexOfText(preview, "greet");
    // Another element is selected by hand first. If the next press did pick a style, the list
    // would jump back to Keyword and the test would see it.
    f.Select("elements", "Number");
    f.MouseDown("preview", TMouseButton::mbLeft, TPoint{at.X + 5, at.Y + 5});
    EXPECT_EQ(f.Get<TFormList>("elements").SelectedText(), "Number");
    f.MouseDown("preview", TMouseButton::mbLeft, PointOf(preview, comment));
    EXPECT_EQ(f.Get<TFormList>("elements").SelectedText(), "Comment");
    // The right button picks nothing.
    f.MouseDown("preview", TMouseButton::mbRight, PointOf(preview, ret));
    EXPECT_EQ(f.Get<TFormList>("elements").SelectedText(), "Comment");
    f.Click("cancel");
  });
}

// The values are written to the highlighter before Run, and the controls are then read for each
// element in turn. The default flags are set in opposite ways for text and background, so a
// control wired to the wrong flag shows up.
TEST_F(HighlightingPage, EachElementShowsItsValuesAndEnablesWhatItHas) {
  TKiv_Settings& s = parser.Settings();
  TFormatEntry keyword = s.GetFormatEntry(5);
  // Bit 1 is bold, 2 is italic and 4 is underline. The value here is 6, so the italic and
  // underline boxes must be checked and the bold box must not.
  keyword.Style = 2 | 4;
  keyword.Foreground = clNavy;
  keyword.Background = clYellow;
  keyword.DefaultForeground = false;
  // A set default flag disables the colour button but does not hide the stored colour: the
  // background button still shows yellow further down while it is disabled.
  keyword.DefaultBackground = true;
  s.SetFormatEntry(5, keyword);
  s.SelTextColor = clWhite;
  s.SelTextBack = clTeal;
  s.SelTextColorDefault = true;
  s.SelTextBackDefault = false;
  s.MarginColor = clLime;
  s.MarginColorDefault = false;
  s.GutterColor = clSilver;
  s.GutterColorDefault = true;
  Run([](THeadlessForm& f) {
    auto& fg = f.Get<TFormColorButton>("foreground");
    auto& bg = f.Get<TFormColorButton>("background");
    auto& dfg = f.Get<TFormCheckBox>("default_foreground");
    auto& dbg = f.Get<TFormCheckBox>("default_background");
    const auto& items = f.Get<TFormList>("elements").Items();
    // The three fixed elements are counted from the end, so the number of language styles before
    // them does not matter. The size is unsigned: with two items, size - 3 would wrap to a huge
    // index, hence the assertion that leaves the script first.
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[items.size() - 3], "Selected text");
    EXPECT_EQ(items[items.size() - 2], "Left margin");
    EXPECT_EQ(items[items.size() - 1], "Gutter");

    f.Select("elements", "Keyword");
    EXPECT_FALSE(f.Get<TFormCheckBox>("bold").Checked());
    EXPECT_TRUE(f.Get<TFormCheckBox>("italic").Checked());
    EXPECT_TRUE(f.Get<TFormCheckBox>("underline").Checked());
    EXPECT_EQ(fg.Color(), clNavy);
    EXPECT_EQ(bg.Color(), clYellow);
    EXPECT_TRUE(fg.Enabled());
    EXPECT_FALSE(bg.Enabled());
    EXPECT_TRUE(dfg.Enabled() && dbg.Enabled());
    EXPECT_FALSE(dfg.Checked());
    EXPECT_TRUE(dbg.Checked());

    f.Select("elements", "Selected text");
    EXPECT_EQ(fg.Color(), clWhite);
    EXPECT_EQ(bg.Color(), clTeal);
    EXPECT_FALSE(fg.Enabled());
    EXPECT_TRUE(bg.Enabled());
    EXPECT_TRUE(dfg.Checked());
    EXPECT_FALSE(dbg.Checked());
    // Selected text has two colours and their default flags but no font attributes, so the
    // attribute box is disabled and not merely unchecked.
    EXPECT_FALSE(f.Get<TFormCheckBox>("bold").Enabled());

    f.Select("elements", "Left margin");
    // The left margin has a background and nothing else. Both the foreground button and its
    // default box are disabled, while the background pair follows the margin's own flag.
    EXPECT_FALSE(dfg.Enabled());
    EXPECT_FALSE(fg.Enabled());
    EXPECT_TRUE(dbg.Enabled());
    EXPECT_FALSE(dbg.Checked());
    EXPECT_EQ(bg.Color(), clLime);
    EXPECT_TRUE(bg.Enabled());

    f.Select("elements", "Gutter");
    EXPECT_TRUE(dbg.Checked());
    EXPECT_EQ(bg.Color(), clSilver);
    EXPECT_FALSE(bg.Enabled());
    f.Click("cancel");
  });
}

// Each edit is checked in the working copy as soon as it is made, and after OK the same values are
// looked for in the highlighter's settings. The last check reads the number style through the
// application's editor.
TEST_F(HighlightingPage, ColoursDefaultsAndAttributesGoToTheWorkingCopy) {
  EXPECT_TRUE(Run([](THeadlessForm& f) {
    TKiv_Settings& w = Working(f);
    f.Select("elements", "Number");
    // The format entry behind the "Number" element; the keyword style used in the test above is
    // entry 5.
    const Byte number = 4;
    f.ChooseColor("foreground", clFuchsia);
    EXPECT_EQ(w.GetFormatEntry(number).Foreground, clFuchsia);
    EXPECT_EQ(w.GetFormatEntry(number).InUse, 1);
    // The background follows the default: its button is disabled until the flag is cleared.
    EXPECT_THROW(f.ChooseColor("background", clAqua), EUnscriptedDialog);
    f.Click("default_background");
    EXPECT_FALSE(w.GetFormatEntry(number).DefaultBackground);
    EXPECT_TRUE(f.Get<TFormColorButton>("background").Enabled());
    f.ChooseColor("background", clAqua);
    EXPECT_EQ(w.GetFormatEntry(number).Background, clAqua);
    f.Click("default_foreground");
    EXPECT_TRUE(w.GetFormatEntry(number).DefaultForeground);
    EXPECT_FALSE(f.Get<TFormColorButton>("foreground").Enabled());
    // This click clears the flag again. Turning the default on and off must not lose the chosen
    // colour: fuchsia is still expected after OK.
    f.Click("default_foreground");
    f.Click("underline");
    f.Click("bold");
    // The mask keeps the three attribute bits and ignores the others. Underline and then bold give
    // 4 + 1 = 5, and the second click on underline takes the 4 away and leaves 1.
    EXPECT_EQ(w.GetFormatEntry(number).Style & 7, 1 | 4);
    f.Click("underline");
    EXPECT_EQ(w.GetFormatEntry(number).Style & 7, 1);
    // The preview draws with the new style at once.
    EXPECT_NE(w.GetFormatEntry(number).FontHandle, nullptr);

    f.Select("elements", "Selected text");
    // Check asks for a given state where Click toggles, so these steps do not depend on how the
    // flags started.
    f.Check("default_foreground", true);
    EXPECT_TRUE(w.SelTextColorDefault);
    EXPECT_FALSE(f.Get<TFormColorButton>("foreground").Enabled());
    f.Check("default_foreground", false);
    f.Check("default_background", false);
    EXPECT_FALSE(w.SelTextColorDefault);
    EXPECT_FALSE(w.SelTextBackDefault);
    f.ChooseColor("foreground", clYellow);
    f.ChooseColor("background", clMaroon);
    EXPECT_EQ(w.SelTextColor, clYellow);
    EXPECT_EQ(w.SelTextBack, clMaroon);

    f.Select("elements", "Left margin");
    f.Check("default_background", false);
    f.ChooseColor("background", clOlive);
    EXPECT_EQ(w.MarginColor, clOlive);
    // The margin goes back to the default after olive was chosen. The flag and the colour are kept
    // apart, so both olive and the set flag must come through OK.
    f.Click("default_background");
    EXPECT_TRUE(w.MarginColorDefault);
    EXPECT_FALSE(f.Get<TFormColorButton>("background").Enabled());

    f.Select("elements", "Gutter");
    f.Check("default_background", false);
    f.ChooseColor("background", clGreen);
    EXPECT_EQ(w.GutterColor, clGreen);
    EXPECT_FALSE(w.GutterColorDefault);
    f.Click("ok");
  }));
  const TKiv_Settings& s = parser.Settings();
  EXPECT_EQ(s.GetFormatEntry(4).Foreground, clFuchsia);
  EXPECT_EQ(s.GetFormatEntry(4).Background, clAqua);
  EXPECT_EQ(s.GetFormatEntry(4).Style & 7, 1);
  EXPECT_EQ(s.SelTextColor, clYellow);
  EXPECT_EQ(s.SelTextBack, clMaroon);
  EXPECT_EQ(s.MarginColor, clOlive);
  EXPECT_TRUE(s.MarginColorDefault);
  EXPECT_EQ(s.GutterColor, clGreen);
  EXPECT_EQ(app->GetFormatEntry(4).Foreground, clFuchsia);
}

// A font service that lists some faces more than once, in no order.
class RepeatingFonts : public THeadlessFontFactory {
 public:
  // Answers one face for character set 2 and the same untidy list for the others. "Arial" and
  // "arial" differ in case alone, and the dialog has to show them as one entry.
  std::vector<std::string> FontFaces(Byte charSet) override {
    if (charSet == 2) return {"Symbol"};
    return {"Courier New", "Arial", "arial", "Courier New", "Times New Roman", "Arial"};
  }
};

TEST_F(HighlightingPage, TheFontListsAndTheirChoices) {
  // The services hold the address of this object and not a copy, so it has to live for as long as
  // the dialog runs.
  RepeatingFonts fonts;
  TPlatformServices services = platform.Services();
  services.Fonts = &fonts;
  // The dialog is set up again with the changed services before Run opens it, otherwise its lists
  // would come from the platform's own fonts.
  UseOptionsDialog(parser, services);
  parser.Settings().FontSize = 13;
  EXPECT_TRUE(Run([](THeadlessForm& f) {
    // Six faces come in and three go out: the list is sorted and repeats are dropped without
    // regard to case.
    EXPECT_EQ(f.Get<TFormComboBox>("font_name").Items(),
              (std::vector<std::string>{"Arial", "Courier New", "Times New Roman"}));
    EXPECT_EQ(f.Get<TFormComboBox>("font_name").SelectedText(), "Courier New");
    EXPECT_EQ(f.Get<TFormComboBox>("font_size").ItemIndex(), -1);  // 13 is not listed
    const auto& sets = f.Get<TFormComboBox>("charset").Items();
    ASSERT_EQ(sets.size(), 18u);
    EXPECT_TRUE(std::is_sorted(sets.begin(), sets.end()));
    EXPECT_EQ(f.Get<TFormComboBox>("charset").SelectedText(), "Default");

    f.Select("font_size", "16");
    EXPECT_EQ(Working(f).FontSize, 16);
    EXPECT_EQ(EditorOf(f, "preview").GetFont().Size, 16);
    f.Select("font_name", "Times New Roman");
    EXPECT_EQ(Working(f).FontName, "Times New Roman");
    EXPECT_EQ(EditorOf(f, "preview").GetFont().Name, "Times New Roman");
    // A set without the face: the list is made again and nothing is selected.
    f.Select("charset", "Symbol");
    EXPECT_EQ(f.Get<TFormComboBox>("font_name").Items(), std::vector<std::string>{"Symbol"});
    EXPECT_EQ(f.Get<TFormComboBox>("font_name").ItemIndex(), -1);
    // The character set is not stored as long as no face of it is selected, so the settings keep a
    // face and a set that belong together.
    EXPECT_EQ(Working(f).FontCharSet, DEFAULT_CHARSET);
    // A set with it: the face stays and the set is taken.
    f.Select("charset", "Greek");
    // Times New Roman was not in the Symbol list but stayed in the working copy, so it can be
    // selected again as soon as a list contains it. With a face selected, the set is stored too.
    EXPECT_EQ(f.Get<TFormComboBox>("font_name").SelectedText(), "Times New Roman");
    EXPECT_EQ(Working(f).FontCharSet, 161);
    EXPECT_EQ(EditorOf(f, "preview").GetFont().CharSet, 161);
    f.Click("ok");
  }));
  EXPECT_EQ(parser.Settings().FontName, "Times New Roman");
  EXPECT_EQ(parser.Settings().FontSize, 16);
  EXPECT_EQ(parser.Settings().FontCharSet, 161);
  EXPECT_EQ(app->GetFont().Name, "Times New Roman");
}

TEST_F(HighlightingPage, ThePreviewShowsTheSampleTextReadOnlyAndKeepsItsFontOutOfTheSettings) {
  Run([](THeadlessForm& f) {
    TCustomKiv& preview = EditorOf(f, "preview");
    EXPECT_TRUE(preview.ReadOnly);
    // With this flag off the preview can draw in a font of its own. The end of the test relies on
    // it: size 20 is given to the preview and the working copy stays at 10.
    EXPECT_FALSE(preview.CopyFontToSettings);
    // The first 18 characters are the whole include line, 8 for the directive, a space and 9 for
    // the header name.
    EXPECT_EQ(preview.GetTextRange(0, 18), "#include <stdio.h>");
    EXPECT_EQ(preview.Selection().Start, 0);
    EXPECT_EQ(f.Get<TFormEdit>("language_name").Text(), "C");
    EXPECT_TRUE(f.Get<TFormEdit>("language_name").ReadOnly());
    // A font given to the preview alone does not reach the settings.
    TFontDesc font = preview.GetFont();
    font.Size = 20;
    preview.SetFont(font);
    preview.FontChanged();
    EXPECT_EQ(Working(f).FontSize, 10);
    f.Click("cancel");
  });
}

}  // namespace
}  // namespace kiv
