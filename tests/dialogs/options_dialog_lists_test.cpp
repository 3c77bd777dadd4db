// The options dialog's list pages: key pairs through the key assignment wizard and the key map OK
// builds (staying open on a conflict), the auto correct list and the code templates with their
// button rules.
#include <gtest/gtest.h>

#include "dialogs/key_assign_dialog.hpp"
#include "dialogs/options_dialog_fixture.hpp"
#include "platform/headless/headless_keys.hpp"
#include "platform/keyboard_layout.hpp"
#include "platform/shortcut.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

using KeysPage = kiv::testing::OptionsDialogFixture;
using AutoCorrectPage = kiv::testing::OptionsDialogFixture;
using TemplatesPage = kiv::testing::OptionsDialogFixture;

// Tests the options dialog's pages for key pairs, auto correct and code templates. A test opens
// the dialog with the fixture's Run and checks at two points: inside the script against Working,
// the settings being edited, and after Run against the parser's settings, which take the edits
// over on OK. Rows of the auto correct and template lists are compared as text, with a tab between
// name and second column. Where a button opens the key wizard, the wizard's script has to be
// queued before the click. Two tests also press keys in the application's editor, to show that it
// follows the new settings.
std::string RowNameOf(const std::string& row) { return row.substr(0, row.find('\t')); }

std::vector<std::string> Pairs(THeadlessForm& f) { return f.Get<TFormList>("key_pairs").Items(); }

// The wizard's answer: the keys pressed, then Finish (or Cancel).
THeadlessForms::TFormScript Wizard(TStroke key1, TStroke key2, bool finish = true) {
  // Captures by value because the script runs later, when the button opens the wizard and the
  // arguments are gone.
  return [=](THeadlessForm& w) {
    // A stroke of 0 means no key press, so the box keeps what it had.
    if (key1 != 0) w.PressStroke("hotkey1", key1);
    // Cancels on step 1, so key2 has no effect when finish is false.
    if (!finish) {
      w.Click("cancel");
      return;
    }
    w.Click("next");
    if (key2 != 0) w.PressStroke("hotkey2", key2);
    w.Click("next");
  };
}

TEST_F(KeysPage, TheCommandsAndTheirPairsAsTheyAreShown) {
  Run([](THeadlessForm& f) {
    f.SelectPage("keys_page");
    const auto& commands = f.Get<TFormList>("commands").Items();
    EXPECT_EQ(commands.size(), 46u);
    // The comparison must be strict (< 0), so two names that CompareText finds equal are not
    // counted as out of order.
    EXPECT_TRUE(std::is_sorted(commands.begin(), commands.end(),
                               [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; }));
    f.Select("commands", "Indent selected block");
    EXPECT_EQ(Pairs(f), (std::vector<std::string>{"[Shift+Ctrl+I]  [<none>]", "[Ctrl+K]  [I]"}));
    // Selecting a command also selects its first pair, which is why Edit and Delete are enabled
    // straight away.
    EXPECT_EQ(f.Get<TFormList>("key_pairs").ItemIndex(), 0);
    EXPECT_TRUE(f.Get<TFormButton>("add_key").Enabled());
    EXPECT_TRUE(f.Get<TFormButton>("edit_key").Enabled());
    EXPECT_TRUE(f.Get<TFormButton>("delete_key").Enabled());
    f.Select("commands", "Cursor left");
    EXPECT_EQ(Pairs(f), std::vector<std::string>{"[Left]  [<none>]"});
    f.Click("cancel");
  });
}

TEST_F(KeysPage, TwoCommandsOnOneSequenceKeepTheDialogOpenUntilOneGoes) {
  platform.Dialogs.AnswerMessageBox(mrOk);
  EXPECT_TRUE(Run([this](THeadlessForm& f) {
    f.SelectPage("keys_page");
    f.Select("commands", "Undo");
    platform.Forms.Expect(TKeyAssignDialog::kFormName, Wizard(scCtrl | 'Y', 0));
    f.Click("add_key");
    // The page accepts a pair that another command already has. The conflict comes up when OK
    // builds the key map.
    EXPECT_EQ(Pairs(f), (std::vector<std::string>{"[Ctrl+Z]  [<none>]", "[Ctrl+Y]  [<none>]"}));
    f.Click("ok");
    EXPECT_TRUE(f.Showing());
    // The conflict is the key map's own error; nothing was taken over.
    ActionCode code = -1;
    // The map being edited still gives Ctrl+Y to Redo, so the failed OK left no half-built map
    // behind.
    EXPECT_TRUE(Working(f).KeyController().IsKeyActionDefined(scCtrl | 'Y', 0, code));
    EXPECT_EQ(code, caREDO);
    // Ctrl+Y goes from "Redo"; OK builds the map again from scratch.
    f.Select("commands", "Redo");
    EXPECT_EQ(Pairs(f), (std::vector<std::string>{"[Shift+Ctrl+Z]  [<none>]", "[Ctrl+Y]  [<none>]"}));
    f.Select("key_pairs", "[Ctrl+Y]  [<none>]");
    f.Click("delete_key");
    EXPECT_EQ(Pairs(f), std::vector<std::string>{"[Shift+Ctrl+Z]  [<none>]"});
    // No new selection is needed, because the remaining row was selected when the other one went.
    f.Click("delete_key");
    EXPECT_TRUE(Pairs(f).empty());
    EXPECT_FALSE(f.Get<TFormButton>("delete_key").Enabled());
    EXPECT_FALSE(f.Get<TFormButton>("edit_key").Enabled());
    EXPECT_TRUE(f.Get<TFormButton>("add_key").Enabled());
    f.Click("ok");
  }));
  // One logged message means that the second OK met no conflict.
  ASSERT_EQ(platform.Dialogs.Calls().size(), 1u);
  // The log writes the line break as \x0d\x0a and the quotes as \x22.
  EXPECT_EQ(platform.Dialogs.Calls()[0],
            "message error [OK] \"Duplicate key sequence definition for\\x0d\\x0a\\x22Undo\\x22 and "
            "\\x22Redo\\x22 (Ctrl+Y)\" -> mrOk");
  const TKeyboardActionContoller& map = parser.Settings().KeyController();
  ActionCode code = -1;
  EXPECT_TRUE(map.IsKeyActionDefined(scCtrl | 'Y', 0, code));
  EXPECT_EQ(code, caUNDO);
  // Redo lost both pairs on the page, and Undo has its old Ctrl+Z and the new Ctrl+Y. A command
  // without a pair is valid.
  EXPECT_EQ(map.GetNumKeyPairs(caREDO), 0);
  EXPECT_EQ(map.GetNumKeyPairs(caUNDO), 2);
  // Commands never shown kept every pair they had.
  EXPECT_EQ(map.GetNumKeyPairs(caBLOCKIND), 2);
  EXPECT_EQ(map.GetNumKeyPairs(caDELETELINE), 1);
  EXPECT_TRUE(map.IsKeyActionDefined(scCtrl | 'Q', '5', code));
  // The bookmark commands have consecutive codes, so bookmark 5 is the base code plus 5.
  EXPECT_EQ(code, caGOTOBOOKMARK0 + 5);
  EXPECT_EQ(map.GetActionCodeName(caUNDO), "Undo");
  // The application's editor takes the new key at once: Ctrl+Y undoes the typing.
  app->SetTextBuf("x\ry");
  // "x\ry" has three characters, as the line end counts as one, so 3 is the end of the text.
  app->SetSelection(3, 3);
  // The editor needs the focus to receive the keys typed below.
  platform.Host.SetFocused(true);
  TypeCharacter(platform.Host, 'a');
  EXPECT_EQ(app->GetTextRange(0, app->GetNumChars()), "x\rya");
  PressStroke(platform.Host, scCtrl | 'Y');
  EXPECT_EQ(app->GetTextRange(0, app->GetNumChars()), "x\ry");
}

TEST_F(KeysPage, EditAndDeleteWorkOnTheSelectedPairAndTheWizardCancelChangesNothing) {
  EXPECT_TRUE(Run([this](THeadlessForm& f) {
    f.SelectPage("keys_page");
    f.Select("commands", "Set Bookmark 3");
    EXPECT_EQ(Pairs(f), std::vector<std::string>{"[Ctrl+K]  [3]"});
    // Edit: the wizard starts with the pair, and its Cancel leaves it.
    platform.Forms.Expect(TKeyAssignDialog::kFormName, [](THeadlessForm& w) {
      EXPECT_EQ(w.Caption(), "Edit key pair for: Set Bookmark 3");
      EXPECT_EQ(w.Get<TFormHotKey>("hotkey1").Text(), "Ctrl+K");
      EXPECT_EQ(w.Get<TFormHotKey>("hotkey2").Text(), "3");
      // The wizard hands its keys back even on Cancel, so the row stays as it was only if the page
      // goes by the wizard's answer.
      w.PressStroke("hotkey1", VK_F1);
      w.Click("cancel");
    });
    f.Click("edit_key");
    EXPECT_EQ(Pairs(f), std::vector<std::string>{"[Ctrl+K]  [3]"});
    // A key whose name is "]" is read back from its row.
    platform.Forms.Expect(TKeyAssignDialog::kFormName, Wizard(scCtrl | VK_OEM_6, 0));
    f.Click("add_key");
    EXPECT_EQ(Pairs(f), (std::vector<std::string>{"[Ctrl+K]  [3]", "[Ctrl+]]  [<none>]"}));
    f.Select("key_pairs", 1);
    platform.Forms.Expect(TKeyAssignDialog::kFormName, [](THeadlessForm& w) {
      EXPECT_EQ(w.Get<TFormHotKey>("hotkey1").Text(), "Ctrl+]");
      EXPECT_EQ(w.Get<TFormHotKey>("hotkey2").Text(), "");
      // The first stroke stays as it is and a second one is added, so the edit turns a one-stroke
      // pair into a two-stroke pair.
      w.Click("next");
      w.PressStroke("hotkey2", 'B');
      w.Click("next");
    });
    f.Click("edit_key");
    EXPECT_EQ(Pairs(f), (std::vector<std::string>{"[Ctrl+K]  [3]", "[Ctrl+]]  [B]"}));
    f.Select("key_pairs", 0);
    f.Click("delete_key");
    EXPECT_EQ(Pairs(f), std::vector<std::string>{"[Ctrl+]]  [B]"});
    // The wizard's Cancel on add adds nothing.
    platform.Forms.Expect(TKeyAssignDialog::kFormName, Wizard(VK_F1 + 1, 0, false));
    f.Click("add_key");
    EXPECT_EQ(Pairs(f).size(), 1u);
    f.Click("ok");
  }));
  const TKeyboardActionContoller& map = parser.Settings().KeyController();
  ActionCode code = -1;
  // The pair deleted on the page is gone from the parser's map, and the edited one is the single
  // pair left for bookmark 3.
  EXPECT_FALSE(map.IsKeyActionDefined(scCtrl | 'K', '3', code));
  EXPECT_TRUE(map.IsKeyActionDefined(scCtrl | VK_OEM_6, 'B', code));
  EXPECT_EQ(code, caSETBOOKMARK0 + 3);
  EXPECT_EQ(map.GetNumKeyPairs(caSETBOOKMARK0 + 3), 1);
}

TEST_F(KeysPage, OkWithoutChangesKeepsEveryBinding) {
  TKeyboardActionContoller before;
  // A copy is taken before the dialog runs, because OK changes the parser's own map.
  before.Assign(parser.Settings().KeyController());
  EXPECT_TRUE(Run([](THeadlessForm& f) { f.Click("ok"); }));
  const TKeyboardActionContoller& after = parser.Settings().KeyController();
  for (const TActionName& n : before.ActionNames()) {
    // An equal count, together with finding each old pair under the same command below, shows that
    // no pair was lost, added or moved.
    EXPECT_EQ(after.GetNumKeyPairs(n.Code), before.GetNumKeyPairs(n.Code)) << n.Name;
    EXPECT_EQ(after.GetActionCodeName(n.Code), n.Name);
    TStroke k1 = 0;
    TStroke k2 = 0;
    // The walk ends when the first stroke is 0. Both strokes start at 0 for each command, so one
    // without pairs skips the loop.
    for (before.GetFirstKeyPair(n.Code, k1, k2); k1 != 0; before.GetNextKeyPair(n.Code, k1, k2)) {
      ActionCode code = -1;
      EXPECT_TRUE(after.IsKeyActionDefined(k1, k2, code)) << n.Name;
      EXPECT_EQ(code, n.Code);
    }
  }
}

// ---- Auto correct ---------------------------------------------------------------------------

TEST_F(AutoCorrectPage, TheButtonsFollowTheTwoBoxes) {
  Run([](THeadlessForm& f) {
    f.SelectPage("autocorrect_page");
    // References are taken once. They read the current state of the controls, so they stay useful
    // through all the cases below.
    auto& add = f.Get<TFormButton>("replace_add");
    auto& second = f.Get<TFormButton>("replace_second");
    const auto& list = f.Get<TFormList>("replace_list");
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"inculde\tinclude", "mian\tmain", "retrun\treturn",
                                                      "viod\tvoid"}));
    EXPECT_EQ(f.Get<TFormEdit>("activate_keys").Text(), " ;(\\{Return}\\{Tab}");
    struct Case {
      const char* name;
      const char* with;
      bool addEnabled;
      bool secondEnabled;
      const char* secondText;  // when enabled
    };
    // A name not in the list allows Add. A name that is there, whatever its case, allows the
    // second button instead: Delete if the replacement is the stored one, Replace if it differs.
    // An empty name allows neither.
    const Case cases[] = {
        {"", "", false, false, ""},
        {"teh", "", true, false, ""},
        {"teh", "the", true, false, ""},
        {"MIAN", "main", false, true, "Delete"},  // exactly the row there
        {"mian", "mane", false, true, "Replace"},
        {"viod", "", false, true, "Replace"},  // the row has a replacement
    };
    for (const Case& c : cases) {
      f.Paste("replace_name", c.name);
      f.Paste("replace_with", c.with);
      EXPECT_EQ(add.Enabled(), c.addEnabled) << c.name << "/" << c.with;
      EXPECT_EQ(second.Enabled(), c.secondEnabled) << c.name << "/" << c.with;
      // The text of a disabled button is not checked, so the cases leave it empty there.
      if (c.secondEnabled) {
        EXPECT_EQ(second.Text(), c.secondText) << c.name << "/" << c.with;
      }
      if (c.addEnabled) {
        EXPECT_EQ(add.Text(), "Add");
      }
    }
    // A known name with an empty replacement selects its row.
    EXPECT_EQ(list.SelectedText(), "viod\tvoid");
    // Selecting a row fills the boxes.
    f.Select("replace_list", "retrun\treturn");
    EXPECT_EQ(f.Get<TFormEdit>("replace_name").Text(), "retrun");
    EXPECT_EQ(f.Get<TFormEdit>("replace_with").Text(), "return");
    // Both boxes now hold exactly what the row holds, so the button offers Delete.
    EXPECT_EQ(second.Text(), "Delete");
    f.Click("cancel");
  });
}

TEST_F(AutoCorrectPage, AddReplaceAndDeleteRebuildTheList) {
  EXPECT_TRUE(Run([](THeadlessForm& f) {
    f.SelectPage("autocorrect_page");
    auto& list = f.Get<TFormList>("replace_list");
    // Names are stored in lower case, so "Teh" appears as "teh" in the list.
    f.Paste("replace_name", "Teh");
    f.Paste("replace_with", "the");
    f.Click("replace_add");
    EXPECT_EQ(list.SelectedText(), "teh\tthe");
    // The order is now inculde, mian, retrun, teh, viod, which puts the new row at index 3.
    EXPECT_EQ(list.ItemIndex(), 3);  // in name order
    // Add changes the edited settings at once. The parser's own settings follow on OK.
    EXPECT_GE(Working(f).AutoReplace().IndexOf("teh"), 0);
    EXPECT_EQ(f.Get<TFormButton>("replace_second").Text(), "Delete");
    f.Paste("replace_name", "adn");
    f.Paste("replace_with", "and");
    f.Click("replace_add");
    EXPECT_EQ(list.Items().front(), "adn\tand");  // in name order
    // Replace the correction of "mian".
    f.Paste("replace_name", "mian");
    f.Paste("replace_with", "main()");
    EXPECT_EQ(f.Get<TFormButton>("replace_second").Text(), "Replace");
    f.Click("replace_second");
    EXPECT_EQ(list.SelectedText(), "mian\tmain()");
    EXPECT_EQ(f.Get<TFormButton>("replace_second").Text(), "Delete");
    // Delete "retrun": the row at its place is selected.
    f.Select("replace_list", "retrun\treturn");
    // With "adn" in front, "retrun" is at index 3. Once it is gone, "teh" moves up to that index
    // and becomes the selected row.
    const int at = list.ItemIndex();
    f.Click("replace_second");
    EXPECT_EQ(list.ItemIndex(), at);
    EXPECT_EQ(list.SelectedText(), "teh\tthe");
    EXPECT_EQ(f.Get<TFormEdit>("replace_name").Text(), "teh");
    // Deleting the last row selects the new last one.
    f.Select("replace_list", list.Count() - 1);
    f.Click("replace_second");
    // Count is read after the deletion, so this is the new last row.
    EXPECT_EQ(list.ItemIndex(), list.Count() - 1);
    // The activation keys change when their box is left.
    f.Paste("activate_keys", ".,");
    // Moving the focus away is what takes the text over, so the check has to come after it.
    f.Focus("replace_name");
    EXPECT_EQ(Working(f).AutoReplace().ActivateKeys(), ".,");
    f.Click("ok");
  }));
  const TAutoReplace& ar = parser.Settings().AutoReplace();
  EXPECT_EQ(ar.Count(), 4);  // adn, inculde, mian, teh (viod went last)
  EXPECT_EQ(ar.EntryAt(ar.IndexOf("mian")).Body, "main()");
  EXPECT_LT(ar.IndexOf("retrun"), 0);
  EXPECT_LT(ar.IndexOf("viod"), 0);
  EXPECT_EQ(ar.ActivateKeys(), ".,");
  // The mask keeps the low byte of the result, which is passed as the key, with 0 as the shift
  // state.
  EXPECT_TRUE(ar.IsActivateKey(static_cast<std::uint16_t>(CharToKey('.') & 0xFF), 0));
}

TEST_F(AutoCorrectPage, BadActivationKeysAreShownAndTheOldOnesStay) {
  platform.Dialogs.AnswerMessageBox(mrOk);
  EXPECT_TRUE(Run([](THeadlessForm& f) {
    f.SelectPage("autocorrect_page");
    // The closing brace is missing, so the text cannot be read as a list of keys.
    f.Paste("activate_keys", "\\{Return");
    // The error must appear as a message and not leave the focus change as an exception. The box
    // then goes back to the old keys.
    EXPECT_NO_THROW(f.Focus("replace_name"));
    EXPECT_EQ(f.Get<TFormEdit>("activate_keys").Text(), " ;(\\{Return}\\{Tab}");
    f.Click("ok");
  }));
  EXPECT_EQ(parser.Settings().AutoReplace().ActivateKeys(), " ;(\\{Return}\\{Tab}");
  // OK raises no second message, since the faulty text was already dropped when the box was left.
  EXPECT_EQ(platform.Dialogs.Calls().size(), 1u);
}

// ---- Code templates -------------------------------------------------------------------------

TEST_F(TemplatesPage, SelectingATemplateShowsItAndTheButtonsFollowTheEditor) {
  Run([](THeadlessForm& f) {
    f.SelectPage("templates_page");
    auto& add = f.Get<TFormButton>("template_add");
    auto& second = f.Get<TFormButton>("template_second");
    TCustomKiv& editor = EditorOf(f, "template_editor");
    f.Select("template_list", "main\tmain function");
    EXPECT_EQ(f.Get<TFormEdit>("template_name").Text(), "main");
    EXPECT_EQ(f.Get<TFormEdit>("template_description").Text(), "main function");
    std::string body;
    // Stops here if the template is missing, because the body is compared below and written back
    // to the editor later.
    ASSERT_TRUE(Working(f).Templates().IsTemplateKnown("main", body));
    EXPECT_EQ(editor.GetTextRange(0, editor.GetNumChars()), body);
    // Filling the editor from a template must not count as an edit by the user.
    EXPECT_FALSE(editor.GetModified());
    EXPECT_FALSE(add.Enabled());
    EXPECT_EQ(second.Text(), "Delete");
    // Typing in the editor turns Delete into Replace; the editor's text back as stored turns it back.
    editor.SetSelection(editor.GetNumChars(), editor.GetNumChars());
    editor.SetSelText("x");
    EXPECT_EQ(second.Text(), "Replace");
    editor.SetTextBuf(body.c_str());
    EXPECT_EQ(second.Text(), "Delete");
    // Another description: Replace.
    f.Type("template_description", "!");
    EXPECT_EQ(second.Text(), "Replace");
    // A new name: Add; no name: nothing.
    f.Paste("template_name", "brand_new");
    // The editor still holds the text of "main", but the name alone decides that this would be a
    // new template.
    EXPECT_TRUE(add.Enabled());
    EXPECT_FALSE(second.Enabled());
    f.Paste("template_name", "");
    EXPECT_FALSE(add.Enabled());
    EXPECT_FALSE(second.Enabled());
    EXPECT_EQ(f.Get<TFormHotKey>("popup_hotkey").Text(), "Ctrl+J");
    f.Click("cancel");
  });
}

TEST_F(TemplatesPage, AddReplaceDeleteAndThePopupHotKey) {
  EXPECT_TRUE(Run([](THeadlessForm& f) {
    f.SelectPage("templates_page");
    auto& list = f.Get<TFormList>("template_list");
    TCustomKiv& editor = EditorOf(f, "template_editor");
    f.Paste("template_name", "Todo");
    f.Paste("template_description", "a note");
    // The editor's text becomes the body of the template. It is stored with '\r' as the line end,
    // as the check below shows.
    editor.SetTextBuf("// TODO:\r// |");
    f.Click("template_add");
    EXPECT_EQ(list.SelectedText(), "todo\ta note");
    EXPECT_EQ(f.Get<TFormButton>("template_second").Text(), "Delete");
    // After Add the text is the stored one, so the editor counts as unmodified.
    EXPECT_FALSE(editor.GetModified());
    std::string body;
    EXPECT_TRUE(Working(f).Templates().IsTemplateKnown("todo", body));
    EXPECT_EQ(body, "// TODO:\r// |");
    // Replace another template's text and description.
    f.Select("template_list", "main\tmain function");
    f.Paste("template_description", "entry point");
    editor.SetTextBuf("int main() { | }");
    // The description and the text both differ from the stored template, so this click replaces.
    // The clicks after Add and on the "for" row find no difference and would delete.
    f.Click("template_second");
    EXPECT_EQ(list.SelectedText(), "main\tentry point");
    EXPECT_TRUE(Working(f).Templates().IsTemplateKnown("main", body));
    EXPECT_EQ(body, "int main() { | }");
    EXPECT_EQ(Working(f).Templates().EntryAt(Working(f).Templates().IndexOf("main")).Description, "entry point");
    // Delete "for": the row at its place is shown.
    f.Select("template_list", "for\tfor loop");
    const int at = list.ItemIndex();
    f.Click("template_second");
    EXPECT_EQ(list.ItemIndex(), at);
    EXPECT_FALSE(Working(f).Templates().IsTemplateKnown("for", body));
    // The name box must follow the newly selected row. Its name is taken from the list, so the
    // test does not depend on which template comes after "for".
    EXPECT_EQ(f.Get<TFormEdit>("template_name").Text(), RowNameOf(list.SelectedText()));
    // The pop-up hot key is taken when its box is left.
    f.PressStroke("popup_hotkey", scCtrl | VK_SPACE);
    // Like the activation keys, the hot key is taken over when the focus leaves its box.
    f.Focus("template_name");
    EXPECT_EQ(Working(f).Templates().ActivationKey, scCtrl | VK_SPACE);
    f.Click("ok");
  }));
  const TCodeTemplates& t = parser.Settings().Templates();
  std::string body;
  EXPECT_TRUE(t.IsTemplateKnown("todo", body));
  EXPECT_FALSE(t.IsTemplateKnown("for", body));
  EXPECT_TRUE(t.IsTemplateKnown("main", body));
  EXPECT_EQ(body, "int main() { | }");
  EXPECT_EQ(t.ActivationKey, scCtrl | VK_SPACE);
  // The application's editor fires the new template with the new key.
  app->SetTextBuf("todo");
  app->SetSelection(4, 4);
  platform.Host.SetFocused(true);
  PressStroke(platform.Host, scCtrl | VK_SPACE);
  EXPECT_EQ(app->GetTextRange(0, 8), "// TODO:");
}

}  // namespace
}  // namespace kiv
