// The options dialog's run (the working copy lent by the highlighter and always given back, the
// pages shown), its options page (option boxes, the number boxes with their filters and exits)
// and a full round of edits on every page with OK and Cancel, down to the application's editor
// and the registry.
#include "dialogs/options_dialog.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "dialogs/dialog_pictures.hpp"
#include "dialogs/key_assign_dialog.hpp"
#include "dialogs/options_dialog_fixture.hpp"
#include "platform/registry.hpp"
#include "platform/shortcut.hpp"
#include "platform/string_table.hpp"
#include "platform/virtual_keys.hpp"
#include "settings/styles_string.hpp"

namespace kiv {
namespace {

using Fixture = kiv::testing::OptionsDialogFixture;
using OptionsDialogRun = Fixture;
using OptionsPage = Fixture;
using OptionsDialogRound = Fixture;

// The OptionFlags bits of the "word_wrap" and "smart_tab" boxes, named because the tests below set
// and clear them directly.
constexpr std::uint32_t kWordWrap = 1024;
constexpr std::uint32_t kSmartTab = 4096;

// ---- Running --------------------------------------------------------------------------------

TEST_F(OptionsDialogRun, AnEmptyPageSetShowsNothingAndAnswersFalse) {
  // The empty set is tried on the dialog itself and through the highlighter. Both must answer
  // false before a form is opened and before the settings are lent, so there is nothing to give
  // back.
  TOptionsDialog dialog(parser, platform.Services());
  EXPECT_FALSE(dialog.ExecuteSelected(TKiv_PropEdPages{}));
  EXPECT_FALSE(parser.ModifySelectedProperties(TKiv_PropEdPages{}));
  EXPECT_TRUE(platform.Forms.Calls().empty());
  EXPECT_FALSE(parser.SettingsLent());
}

// The set passed to Run limits the dialog to one page. The controls of the other pages still exist
// but are out of reach, so selecting a hidden page or clicking a box on it throws.
TEST_F(OptionsDialogRun, OnlyTheKeysPageShowsAndIsActive) {
  EXPECT_TRUE(Run(
      [](THeadlessForm& f) {
        auto& pages = f.Get<TFormPageSet>("pages");
        EXPECT_EQ(pages.ActivePage()->Name(), "keys_page");
        int shown = 0;
        for (const TFormPage* p : pages.Pages()) shown += p->Visible() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        EXPECT_THROW(f.SelectPage("options_page"), EUnscriptedDialog);
        EXPECT_THROW(f.Click("word_wrap"), EUnscriptedDialog);
        f.Click("ok");
      },
      TKiv_PropEdPages{ppKEYS}));
}

TEST_F(OptionsDialogRun, TheFirstPageShownFollowsTheFixedOrder) {
  struct Case {
    TKiv_PropEdPages pages;
    const char* active;
  };
  // The order inside the braces plays no part. Templates with auto correct opens on auto correct,
  // and keys with highlighting opens on highlighting, though each set names the later page first.
  const Case cases[] = {{kAllPropEdPages, "highlighting_page"},
                        {TKiv_PropEdPages{ppOPTIONS, ppKEYS}, "options_page"},
                        {TKiv_PropEdPages{ppTEMPLATES, ppAUTOCORRECT}, "autocorrect_page"},
                        {TKiv_PropEdPages{ppTEMPLATES}, "templates_page"},
                        {TKiv_PropEdPages{ppKEYS, ppHIGHLIGHTING}, "highlighting_page"}};
  for (const Case& c : cases) {
    Run(
        [&](THeadlessForm& f) {
          EXPECT_EQ(f.Get<TFormPageSet>("pages").ActivePage()->Name(), c.active);
          EXPECT_EQ(f.Caption(), "Editor Options");
          f.Click("cancel");
        },
        c.pages);
  }
}

TEST_F(OptionsDialogRun, CancelAfterManyEditsLeavesTheSettingsAsTheyWereAndTheEditorsUntouched) {
  // The whole settings as one string, so that one comparison covers every streamed value and the
  // test needs no list of fields.
  const std::string before = StreamOf(parser.Settings());
  const int changesBefore = appChanges;
  // The answer has to be queued before the run, because the box is shown in the middle of the
  // script, when the tab columns box is left.
  platform.Dialogs.AnswerMessageBox(mrOk);  // the bad tab columns
  EXPECT_FALSE(Run([&](THeadlessForm& f) {
    // The working copy is lent: the highlighter answers it, the application's editor keeps the
    // own settings and is not in the highlighter's editor list meanwhile.
    EXPECT_TRUE(parser.SettingsLent());
    // While the copy is lent, Settings() answers the working copy and OwnSettings() the
    // highlighter's real ones. The editor has to draw with the real ones, or unconfirmed edits
    // would show in it.
    EXPECT_EQ(&parser.Settings(), &Working(f));
    EXPECT_NE(&Working(f), &parser.OwnSettings());
    EXPECT_EQ(&app->CurrentSettings(), &parser.OwnSettings());
    for (const TCustomKiv* e : parser.Editors()) EXPECT_NE(e, app.get());

    f.Click("bold");
    f.ChooseColor("foreground", clRed);
    f.Select("font_name", "Arial");
    f.Select("font_size", "14");
    f.SelectPage("options_page");
    f.Click("word_wrap");
    f.Click("show_gutter");
    f.Type("gutter_width", "50", true);
    f.Type("indent_step", "3", true);
    f.Type("tab_columns", "9 x", true);
    // Moving the focus makes the dialog take the tab columns. "9 x" is no valid list, so the
    // message box appears here and uses up the queued answer.
    f.Focus("tab_stop");
    f.SelectPage("autocorrect_page");
    f.Type("replace_name", "teh", true);
    f.Type("replace_with", "the", true);
    f.Click("replace_add");
    f.SelectPage("templates_page");
    f.Type("template_name", "box", true);
    f.Click("template_add");
    // Proves that the edits did change the working copy. Without it the checks that nothing else
    // changed would also pass if the script had done nothing.
    EXPECT_NE(StreamOf(Working(f)), before);
    // None of it reached the highlighter's own settings or the editor.
    EXPECT_EQ(StreamOf(parser.OwnSettings()), before);
    EXPECT_EQ(appChanges, changesBefore);
    // Pictures of the edited pages, for reviewers.
    for (const char* page : {"highlighting_page", "options_page", "keys_page", "autocorrect_page", "templates_page"}) {
      f.SelectPage(page);
      kiv::testing::WriteFormPicture(f, std::string("options_") + page);
    }
    f.Click("cancel");
  }));
  // After the run Settings() answers the highlighter's own settings again. The editor must be
  // attached once, not twice, must have had no change event, and must read from those same
  // settings.
  EXPECT_EQ(StreamOf(parser.Settings()), before);
  EXPECT_FALSE(parser.SettingsLent());
  EXPECT_TRUE(parser.IsAttached(app.get()));
  EXPECT_EQ(parser.Editors().size(), 1u);
  EXPECT_EQ(appChanges, changesBefore);
  EXPECT_EQ(&app->CurrentSettings(), &parser.Settings());
}

TEST_F(OptionsDialogRun, AnExceptionDuringTheRunGivesTheSettingsAndEditorsBack) {
  const std::string before = StreamOf(parser.Settings());
  // The script is queued by hand and the dialog opened by ModifyProperties, so that the exception
  // can be caught around the one call that has to pass it on after cleaning up.
  platform.Forms.Expect(TOptionsDialog::kFormName, [](THeadlessForm& f) {
    f.Click("bold");
    throw std::runtime_error("host failure");
  });
  EXPECT_THROW(parser.ModifyProperties(), std::runtime_error);
  EXPECT_FALSE(parser.SettingsLent());
  EXPECT_EQ(StreamOf(parser.Settings()), before);
  // The count is asserted because the next line indexes the list, which would be undefined on an
  // empty one. One entry also shows that the editor was not attached a second time.
  ASSERT_EQ(parser.Editors().size(), 1u);
  EXPECT_EQ(parser.Editors()[0], app.get());
  // The highlighter's fonts were made again for the editor that draws with them.
  EXPECT_NE(parser.Settings().GetFormatEntry(0).FontHandle, nullptr);
  // And the dialog opens again as before.
  EXPECT_FALSE(Run([](THeadlessForm& f) { f.Click("cancel"); }));
}

TEST_F(OptionsDialogRun, TheDialogObjectRunsAgainWithItsOwnState) {
  // One dialog object is executed twice, each time with a script of its own. What belongs to the
  // form, such as the selected command, lives on between the runs; what belongs to the settings is
  // fetched anew.
  TOptionsDialog dialog(parser, platform.Services());
  platform.Forms.Expect(TOptionsDialog::kFormName, [](THeadlessForm& f) {
    f.SelectPage("keys_page");
    f.Select("commands", "Undo");
    f.Click("cancel");
  });
  EXPECT_FALSE(dialog.Execute());
  // The working copy exists during a run and not after it, so the pointer must be null again once
  // Execute returns.
  EXPECT_EQ(dialog.WorkingSettings(), nullptr);
  platform.Forms.Expect(TOptionsDialog::kFormName, [](THeadlessForm& f) {
    // The command list keeps its selection; its pairs are read from the key map again.
    EXPECT_EQ(f.Get<TFormList>("commands").SelectedText(), "Undo");
    EXPECT_EQ(f.Get<TFormList>("key_pairs").Items(), std::vector<std::string>{"[Ctrl+Z]  [<none>]"});
    f.Click("cancel");
  });
  EXPECT_FALSE(dialog.Execute());
}

TEST_F(OptionsDialogRun, TheEditorOpensTheDialogWithItsOwnPages) {
  // The editor has its own set of pages, and its ModifyProperties passes through the same dialog.
  // One page in the set is enough to show that this set decides what is visible.
  app->VisiblePropEdPages = TKiv_PropEdPages{ppAUTOCORRECT};
  platform.Forms.Expect(TOptionsDialog::kFormName, [&](THeadlessForm& f) {
    EXPECT_EQ(f.Get<TFormPageSet>("pages").ActivePage()->Name(), "autocorrect_page");
    EXPECT_FALSE(f.Get<TFormPage>("highlighting_page").Visible());
    // The editor stays registered with the settings it draws with, but is not attached meanwhile.
    EXPECT_FALSE(parser.IsAttached(app.get()));
    f.Click("cancel");
  });
  app->ModifyProperties();
  EXPECT_TRUE(parser.IsAttached(app.get()));
}

// ---- The options page -----------------------------------------------------------------------

TEST_F(OptionsPage, TheBoxesShowTheOptionWordAndEachClickSetsItsBit) {
  // Three bits are set for the three boxes expected to be checked. None of them is in the table
  // below, so each box of the table starts unchecked and its first click must set the bit.
  parser.Settings().OptionFlags = 16 | 32 | 65536;
  Run([](THeadlessForm& f) {
    f.SelectPage("options_page");
    EXPECT_TRUE(f.Get<TFormCheckBox>("syntax_highlight").Checked());
    EXPECT_TRUE(f.Get<TFormCheckBox>("print_wrap").Checked());
    EXPECT_TRUE(f.Get<TFormCheckBox>("show_gutter").Checked());
    EXPECT_FALSE(f.Get<TFormCheckBox>("auto_indent").Checked());
    struct Case {
      const char* box;
      std::uint32_t bit;
    };
    // Word wrap has to stay the last row: checking it disables smart tab, and the loop ends there
    // with the box still on.
    const Case cases[] = {{"print_line_numbers", 64}, {"print_title", 128},     {"print_date", 256},
                          {"print_page_numbers", 512}, {"wrap_override", 8192}, {"auto_indent", 2048},
                          {"smart_tab", 4096},        {"smart_fill", 16777216}, {"use_tab", 8388608},
                          {"line_numbers", 1},        {"wrap_glyph", 2097152},  {"title_as_filename", 262144},
                          {"block_cursor", 1048576},  {"word_select", 16384},   {"caret_after_eol", 134217728},
                          {"show_all_chars", 67108864}, {"show_right_margin", 32768}, {"show_wrap_column", 131072},
                          {"word_wrap", 1024}};
    TCustomKiv& preview = EditorOf(f, "preview");
    for (const Case& c : cases) {
      f.Click(c.box);
      EXPECT_NE(Working(f).OptionFlags & c.bit, 0u) << c.box;
      // The preview is asked for its own option word, so this shows that a click reaches the
      // editor at once and not just the settings. The cast makes the answer unsigned like the bit
      // it is tested with.
      EXPECT_NE(static_cast<std::uint32_t>(preview.Int_Perform(KM_OPTIONS)) & c.bit, 0u) << c.box;
      if (c.bit == kWordWrap) break;  // smart tab is disabled from here on
      // The second click takes the bit away again, so every row starts from the same option word.
      f.Click(c.box);
      EXPECT_EQ(Working(f).OptionFlags & c.bit, 0u) << c.box;
    }
    f.Click("cancel");
  });
}

TEST_F(OptionsPage, WordWrapDisablesSmartTabAndUncheckingItEnablesItAgain) {
  // Both bits are forced, so the test does not depend on the defaults: word wrap starts off and
  // smart tab on.
  parser.Settings().OptionFlags &= ~kWordWrap;
  parser.Settings().OptionFlags |= kSmartTab;
  EXPECT_TRUE(Run([](THeadlessForm& f) {
    f.SelectPage("options_page");
    EXPECT_TRUE(f.Get<TFormCheckBox>("smart_tab").Enabled());
    f.Click("word_wrap");
    EXPECT_FALSE(f.Get<TFormCheckBox>("smart_tab").Enabled());
    EXPECT_THROW(f.Click("smart_tab"), EUnscriptedDialog);
    f.Click("word_wrap");
    EXPECT_TRUE(f.Get<TFormCheckBox>("smart_tab").Enabled());
    // The third click leaves word wrap on for OK: on, off, on.
    f.Click("word_wrap");
    f.Click("ok");
  }));
  EXPECT_NE(parser.Settings().OptionFlags & kWordWrap, 0u);
  // A disabled box keeps its value. Smart tab is still set in the confirmed settings although word
  // wrap made its box unavailable.
  EXPECT_NE(parser.Settings().OptionFlags & kSmartTab, 0u);
  // Showing the dialog again with word wrap on starts with smart tab disabled.
  Run([](THeadlessForm& f) {
    f.SelectPage("options_page");
    EXPECT_FALSE(f.Get<TFormCheckBox>("smart_tab").Enabled());
    f.Click("cancel");
  });
}

// The font is chosen on the highlighting page, which is the one open at the start, while the box
// it affects is on the options page. Reading the state of a box needs no page change, so the
// script never leaves the first page.
TEST_F(OptionsPage, CursorBeyondEOLNeedsAFixedPitchFont) {
  Run([](THeadlessForm& f) {
    EXPECT_TRUE(f.Get<TFormCheckBox>("caret_after_eol").Enabled());
    f.Select("font_name", "Arial");
    EXPECT_FALSE(f.Get<TFormCheckBox>("caret_after_eol").Enabled());
    f.Select("font_name", "Courier New");
    EXPECT_TRUE(f.Get<TFormCheckBox>("caret_after_eol").Enabled());
    f.Click("cancel");
  });
}

TEST_F(OptionsPage, Typing250InTheGutterBoxShowsOneAndSetsTheWidthToOne) {
  EXPECT_TRUE(Run([](THeadlessForm& f) {
    f.SelectPage("options_page");
    EXPECT_EQ(f.Get<TFormEdit>("gutter_width").Text(), "34");
    // With true as the last argument the typed text replaces what is in the box, so 34 becomes 25.
    // Without it, as in the next call, the text is added at the end.
    f.Type("gutter_width", "25", true);
    EXPECT_EQ(f.Get<TFormEdit>("gutter_width").Text(), "25");
    EXPECT_EQ(Working(f).Gutter, 25);
    // The 0 is added to 25 and makes 250, which is above the limit of 199. The box falls back to
    // 1, and the working copy and the preview follow on the same key press, without the box being
    // left.
    f.Type("gutter_width", "0");
    EXPECT_EQ(f.Get<TFormEdit>("gutter_width").Text(), "1");
    EXPECT_EQ(Working(f).Gutter, 1);
    EXPECT_EQ(EditorOf(f, "preview").GetGutter(), 1);
    f.Click("ok");
  }));
  EXPECT_EQ(parser.Settings().Gutter, 1);
  EXPECT_EQ(app->GetGutter(), 1);
}

TEST_F(OptionsPage, TheMarginBoxesTakeDigitsOnlyAndFallBackToOne) {
  Run([](THeadlessForm& f) {
    f.SelectPage("options_page");
    // Four characters are typed and two arrive: the x and the semicolon are dropped, so the box
    // reads 12 and the margin is set to 12.
    f.Type("right_margin", "1x2;", true);  // the filter lets the digits through only
    EXPECT_EQ(f.Get<TFormEdit>("right_margin").Text(), "12");
    EXPECT_EQ(Working(f).RightMargin, 12);
    EXPECT_EQ(EditorOf(f, "preview").GetRightMargin(), 12);
    f.PressKey("right_margin", VK_BACK);
    f.PressKey("right_margin", VK_BACK);  // empty: "1"
    EXPECT_EQ(f.Get<TFormEdit>("right_margin").Text(), "1");
    EXPECT_EQ(Working(f).RightMargin, 1);
    // Pasted text does not pass the key filter, so the minus sign gets as far as the range check,
    // and the value falls back to 1 like an empty box. The 199 pasted next is the highest value
    // and is taken.
    f.Paste("right_margin", "-5");
    EXPECT_EQ(f.Get<TFormEdit>("right_margin").Text(), "1");
    f.Paste("right_margin", "199");
    EXPECT_EQ(Working(f).RightMargin, 199);
    f.Click("cancel");
  });
}

TEST_F(OptionsPage, TheSpinButtonsStepWithinZeroTo199) {
  Run([](THeadlessForm& f) {
    f.SelectPage("options_page");
    f.Spin("gutter_width", +1);
    EXPECT_EQ(f.Get<TFormEdit>("gutter_width").Text(), "35");
    EXPECT_EQ(Working(f).Gutter, 35);
    f.Paste("right_margin", "199");
    // A step past the end changes nothing: 199 stays 199 at the top, and 0 stays 0 at the bottom.
    f.Spin("right_margin", +1);
    EXPECT_EQ(f.Get<TFormEdit>("right_margin").Text(), "199");
    // Zero itself is in range and is kept, unlike an empty or negative text, which becomes 1. One
    // step up from it gives 1.
    f.Paste("right_margin", "0");
    f.Spin("right_margin", -1);
    EXPECT_EQ(f.Get<TFormEdit>("right_margin").Text(), "0");
    EXPECT_EQ(Working(f).RightMargin, 0);
    f.Spin("right_margin", +1);
    EXPECT_EQ(Working(f).RightMargin, 1);
    f.Click("cancel");
  });
}

// Unlike the gutter and margin boxes, these are not applied on each key. The value goes to the
// editor when the box loses the focus, and the box is then filled with what the editor answers.
TEST_F(OptionsPage, TheStepBoxesApplyOnLeavingAndShowWhatTheEditorKept) {
  EXPECT_TRUE(Run([](THeadlessForm& f) {
    f.SelectPage("options_page");
    f.Type("indent_step", "a7", true);  // letters are refused
    EXPECT_EQ(f.Get<TFormEdit>("indent_step").Text(), "7");
    EXPECT_EQ(Working(f).IndentStep, 4);  // nothing until the box is left
    f.Focus("wrap_column");
    EXPECT_EQ(Working(f).IndentStep, 7);
    f.Type("wrap_column", "72", true);
    f.Focus("indent_step");
    EXPECT_EQ(Working(f).WrapAtColumn, 72);
    // The editor keeps an indent step of 1..19: the box shows what it kept.
    f.Type("indent_step", "25", true);
    f.Focus("wrap_column");
    EXPECT_EQ(f.Get<TFormEdit>("indent_step").Text(), "7");
    EXPECT_EQ(Working(f).IndentStep, 7);
    f.Click("ok");
  }));
  EXPECT_EQ(parser.Settings().IndentStep, 7);
  EXPECT_EQ(parser.Settings().WrapAtColumn, 72);
  EXPECT_EQ(app->GetIndentStep(), 7);
}

TEST_F(OptionsPage, ReturnTakesTheValueOfTheBoxBeingEdited) {
  EXPECT_TRUE(Run([](THeadlessForm& f) {
    f.SelectPage("options_page");
    f.Type("indent_step", "6", true);
    // Return confirms the dialog without the focus having moved first. The box must still be taken
    // on the way out, or the typed 6 would be lost and the old step kept.
    f.PressReturn();
  }));
  EXPECT_EQ(parser.Settings().IndentStep, 6);
}

// The mend: an empty step box raised the conversion error out of the exit handler, which no
// event-driven host survives. It is shown, and the box shows the value in force again.
TEST_F(OptionsPage, AnEmptyStepBoxShowsTheErrorAndKeepsTheValue) {
  // Two answers for two boxes: one for the indent step when the focus moves on, and one for the
  // wrap column when OK is clicked.
  platform.Dialogs.AnswerMessageBox(mrOk);
  platform.Dialogs.AnswerMessageBox(mrOk);
  EXPECT_TRUE(Run([](THeadlessForm& f) {
    f.SelectPage("options_page");
    f.Type("indent_step", "", true);
    f.PressKey("indent_step", VK_BACK);
    EXPECT_EQ(f.Get<TFormEdit>("indent_step").Text(), "");
    EXPECT_NO_THROW(f.Focus("wrap_column"));
    EXPECT_EQ(f.Get<TFormEdit>("indent_step").Text(), "4");
    // The wrap column holds one digit here, so a single backspace empties it.
    f.PressKey("wrap_column", VK_BACK);
    EXPECT_EQ(f.Get<TFormEdit>("wrap_column").Text(), "");
    // The click moves the focus first, which shows the second message and puts the old value back.
    // OK then still goes through, and Run answers true.
    EXPECT_NO_THROW(f.Click("ok"));  // leaving the box for the button
  }));
  EXPECT_EQ(platform.Dialogs.Calls().size(), 2u);
  EXPECT_EQ(platform.Dialogs.Calls()[0], "message error [OK] \"'' is not a valid integer value\" -> mrOk");
  EXPECT_EQ(parser.Settings().IndentStep, 4);
  EXPECT_EQ(parser.Settings().WrapAtColumn, 0);
}

TEST_F(OptionsPage, BadTabColumnsAndTabStopsAreShownAndUndone) {
  // The tab stops are emptied first, so that the three read at the end are the ones typed in this
  // test.
  parser.Settings().SetTabStops(TTabStops{});
  // One answer for each refused entry: the columns "4 x", the tab stop 0 and the empty tab stop.
  platform.Dialogs.AnswerMessageBox(mrOk);
  platform.Dialogs.AnswerMessageBox(mrOk);
  platform.Dialogs.AnswerMessageBox(mrOk);
  EXPECT_TRUE(Run([](THeadlessForm& f) {
    f.SelectPage("options_page");
    f.Type("tab_columns", "4 8 12", true);
    f.Focus("tab_stop");
    // The accepted columns are read back from the preview and not compared with the typed text,
    // because the editor may write them in its own form. The refused entry must restore exactly
    // this string.
    const std::string good = EditorOf(f, "preview").GetTabColumns();
    EXPECT_FALSE(good.empty());
    f.Type("tab_columns", "4 x", true);
    f.Focus("tab_stop");
    EXPECT_EQ(f.Get<TFormEdit>("tab_columns").Text(), good);
    EXPECT_EQ(EditorOf(f, "preview").GetTabColumns(), good);
    // A tab stop of 0 is refused and the box goes back to 4, the value in force. The emptied box
    // after it ends the same way, with a message of its own.
    f.Type("tab_stop", "0", true);
    f.Focus("tab_columns");
    EXPECT_EQ(f.Get<TFormEdit>("tab_stop").Text(), "4");
    f.Paste("tab_stop", "");
    f.Focus("tab_columns");
    EXPECT_EQ(f.Get<TFormEdit>("tab_stop").Text(), "4");
    f.Type("tab_stop", "8", true);
    f.Click("ok");
  }));
  EXPECT_EQ(parser.Settings().GetDefTabStop(), 8);
  // Columns count from 1 in the text, from 0 in the settings.
  EXPECT_EQ(parser.Settings().GetTabStop(0), 3);
  // The typed columns 4, 8 and 12 are stored as 3, 7 and 11. The refused "4 x" must have left all
  // three as they were.
  EXPECT_EQ(parser.Settings().GetTabStop(1), 7);
  EXPECT_EQ(parser.Settings().GetTabStop(2), 11);
  EXPECT_EQ(platform.Dialogs.Calls().size(), 3u);
}

// ---- A full round ---------------------------------------------------------------------------

TEST_F(OptionsDialogRound, EveryPageEditedAndConfirmedReachesTheEditorAndTheRegistry) {
  // The registry switch and the key are set before the run, because confirming the dialog is what
  // writes the styles and the key map there.
  parser.UseRegistry = true;
  parser.RegistryKey = "Software\\Test\\C";
  const int changesBefore = appChanges;
  // A copy of the entry before the edits. It is compared at the end to show that clicking bold
  // changed that one bit and left the other attributes alone.
  const TFormatEntry comment = parser.Settings().GetFormatEntry(1);
  EXPECT_TRUE(Run([this](THeadlessForm& f) {
    // Highlighting: the comment style red and bold, the font.
    f.Select("elements", "Comment");
    f.ChooseColor("foreground", clRed);
    f.Click("bold");
    f.Select("font_size", "12");
    // Options.
    f.SelectPage("options_page");
    f.Click("line_numbers");
    f.Type("right_margin", "72", true);
    // Keys: Ctrl+Q U for Undo as well.
    f.SelectPage("keys_page");
    f.Select("commands", "Undo");
    kiv::testing::WriteFormPicture(f, "options_keys_undo");
    // The script for the key dialog is queued before the button is clicked, because the click
    // opens that dialog and runs it to its end before it returns. The second "next" finishes it,
    // and the new pair is added behind the existing one.
    platform.Forms.Expect(TKeyAssignDialog::kFormName, [](THeadlessForm& w) {
      EXPECT_EQ(w.Caption(), "Add new key pair for: Undo");
      w.PressStroke("hotkey1", scCtrl | 'Q');
      w.Click("next");
      w.PressStroke("hotkey2", 'U');
      w.Click("next");
    });
    f.Click("add_key");
    EXPECT_EQ(f.Get<TFormList>("key_pairs").Items(),
              (std::vector<std::string>{"[Ctrl+Z]  [<none>]", "[Ctrl+Q]  [U]"}));
    // Auto correct: a new entry.
    f.SelectPage("autocorrect_page");
    f.Type("replace_name", "teh", true);
    f.Type("replace_with", "the", true);
    f.Click("replace_add");
    // Templates: a new one.
    f.SelectPage("templates_page");
    f.Type("template_name", "todo", true);
    f.Type("template_description", "a note", true);
    // The text is put straight into the template editor, from where the add button takes it. It
    // must come back unchanged from the settings, bar included.
    EditorOf(f, "template_editor").SetTextBuf("// TODO: |");
    f.Click("template_add");
    kiv::testing::WriteFormPicture(f, "options_templates_added");
    f.Click("ok");
  }));
  TKiv_Settings& s = parser.Settings();
  const TFormatEntry e = s.GetFormatEntry(1);
  EXPECT_EQ(e.Foreground, clRed);
  EXPECT_EQ(e.Style & 1, 1);
  // Everything but the bold bit must equal the old style. This holds if the comment style was not
  // bold before, which the single click on bold relies on too.
  EXPECT_EQ(e.Style & ~1, comment.Style);
  EXPECT_EQ(s.FontSize, 12);
  EXPECT_NE(s.OptionFlags & 1, 0u);
  EXPECT_EQ(s.RightMargin, 72);
  // IsKeyActionDefined writes the command it finds into its last argument. Starting from -1 makes
  // sure that the undo code read afterwards came from the call.
  ActionCode code = -1;
  EXPECT_TRUE(s.KeyController().IsKeyActionDefined(scCtrl | 'Q', 'U', code));
  EXPECT_EQ(code, caUNDO);
  // A second key of 0 stands for a single stroke. The old Ctrl+Z must survive the new pair, and a
  // command that was not touched, caLEFT, must still have one pair and not a doubled one.
  EXPECT_TRUE(s.KeyController().IsKeyActionDefined(scCtrl | 'Z', 0, code));
  EXPECT_EQ(s.KeyController().GetNumKeyPairs(caLEFT), 1);
  EXPECT_GE(s.AutoReplace().IndexOf("teh"), 0);
  EXPECT_EQ(s.AutoReplace().EntryAt(s.AutoReplace().IndexOf("teh")).Body, "the");
  std::string body;
  EXPECT_TRUE(s.Templates().IsTemplateKnown("todo", body));
  EXPECT_EQ(body, "// TODO: |");
  // The application's editor took the new settings.
  EXPECT_GT(appChanges, changesBefore);
  EXPECT_EQ(app->GetRightMargin(), 72);
  EXPECT_EQ(app->GetFont().Size, 12);
  EXPECT_EQ(app->GetFormatEntry(1).Foreground, clRed);
  ASSERT_NE(app->GetFormatEntry(1).FontHandle, nullptr);
  // And the registry holds the styles and the key map.
  TRegistry reg(platform.Registry);
  ASSERT_TRUE(reg.OpenKey("Software\\Test\\C", false));
  // The stored string is compared with what the highlighter writes now, so the registry holds the
  // confirmed styles and not those from before the dialog.
  EXPECT_EQ(reg.ReadString("Highlighting - C"), parser.StylesAsString());
  EXPECT_NE(reg.ReadString("Highlighting - C").find("FOS#2#12"), std::string::npos);
  EXPECT_TRUE(reg.ValueExists("Key Assignments - C"));
  TKivParser other;
  LoadBundledLanguage("c", other);
  // A second highlighter for the same language reads the key back. It shares nothing with the
  // first but the registry, so finding the red comment style and Ctrl+Q U there shows that both
  // were really stored. Its registry has to be set before it reads.
  other.Registry = &platform.Registry;
  other.StylesFromRegistry(false, "Software\\Test\\C");
  EXPECT_TRUE(other.Settings().KeyController().IsKeyActionDefined(scCtrl | 'Q', 'U', code));
  EXPECT_EQ(other.Settings().GetFormatEntry(1).Foreground, clRed);
}

}  // namespace
}  // namespace kiv
