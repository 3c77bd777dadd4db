// Scripted dialogs: queued answers, the log, and clear failures for unscripted dialogs.
#include "platform/headless/scripted_dialogs.hpp"

#include <gtest/gtest.h>

#include <type_traits>

#include "platform/exceptions.hpp"

namespace kiv {
namespace {

std::string FailureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EUnscriptedDialog& e) {
    return e.what();
  }
  return "no failure";
}

TEST(ScriptedDialogs, MessageBoxesTakeTheQueuedAnswersInOrder) {
  TScriptedDialogs d;
  d.AnswerMessageBox(mrYes);
  d.AnswerMessageBox(mrCancel);
  EXPECT_EQ(d.MessageDlg("'a.kvs' has been modified, save changes ?", TMsgDlgType::mtConfirmation,
                         mbYes | mbNo | mbCancel),
            mrYes);
  // This form carries a position, so its log line gains "at 190,140"; the MessageDlg call above
  // has none and logs none.
  EXPECT_EQ(
      d.MessageBox(TMessageBoxRequest{"Replace this occurence of 'a' with 'b' ?", TMsgDlgType::mtConfirmation,
                                      mbYes | mbNo | mbCancel | mbAll, TPoint{190, 140}}),
      mrCancel);
  EXPECT_EQ(d.PendingAnswers(), 0u);
  EXPECT_EQ(
      d.CallsText(),
      "message confirmation [Yes,No,Cancel] \"'a.kvs' has been modified, save changes ?\" -> mrYes\n"
      "message confirmation [Yes,No,Cancel,All] at 190,140 \"Replace this occurence of 'a' with 'b' ?\" -> "
      "mrCancel\n");
}

TEST(ScriptedDialogs, AnUnscriptedMessageBoxFailsWithItsText) {
  TScriptedDialogs d;
  EXPECT_EQ(FailureOf([&] { d.MessageDlg("No active parser", TMsgDlgType::mtInformation, mbOK); }),
            "Unscripted message box: message information [OK] \"No active parser\"");
  // The failure is recorded as well as thrown, so it still shows if a handler on the way swallows
  // the exception. The unanswered call stays out of the log of answered calls.
  ASSERT_EQ(d.Failures().size(), 1u);
  EXPECT_TRUE(d.Calls().empty());
  // Outside the platform's family, so editor code catching platform failures lets it through.
  EXPECT_FALSE((std::is_base_of_v<Exception, EUnscriptedDialog>));
}

TEST(ScriptedDialogs, AnAnswerForAnotherKindOfDialogFails) {
  TScriptedDialogs d;
  d.AnswerOpenFile("/tmp/a.kvs");
  // Double quotes inside the dialog's text are written as \x22, which keeps them apart from the
  // quotes that enclose the text.
  EXPECT_EQ(
      FailureOf([&] { d.MessageDlg("Search string \"x\" not found.", TMsgDlgType::mtInformation, mbOK); }),
      "The next scripted answer is for an open dialog, but a message box was shown: message information [OK] "
      "\"Search string \\x22x\\x22 not found.\"");
  EXPECT_EQ(d.PendingAnswers(), 1u);  // the answer stays for the dialog it was meant for
}

TEST(ScriptedDialogs, AnAnswerThatIsNotAButtonFails) {
  TScriptedDialogs d;
  d.AnswerMessageBox(mrYes);
  // The box offers just OK, so mrYes could not have come from a user; the answer is checked
  // against the buttons of the request.
  EXPECT_EQ(
      FailureOf([&] { d.MessageDlg("No script file specified", TMsgDlgType::mtWarning, mbOK); }),
      "The scripted answer mrYes is not a button of the message box: message warning [OK] \"No script file "
      "specified\"");
}

TEST(ScriptedDialogs, FileDialogsReturnTheChosenNameOrNothing) {
  TScriptedDialogs d;
  d.AnswerSaveFile("/work/x.kvs");
  // An empty optional stands for the user cancelling. Both kinds of file dialog draw on one queue,
  // so the calls below must come in the order save, then open.
  d.AnswerOpenFile(std::nullopt);
  TFileDialogRequest r;
  r.InitialDir = "/work";
  r.FileName = "a.kvs";
  r.Filter = "Scripts (*.kvs; *.txt)|*.kvs;*.txt|All files (*.*)|*.*";
  EXPECT_EQ(d.SaveFile(r), "/work/x.kvs");
  EXPECT_EQ(d.OpenFile(r), std::nullopt);
  EXPECT_EQ(d.Calls()[0],
            "save \"\" dir \"/work\" file \"a.kvs\" filter \"Scripts (*.kvs; *.txt)|*.kvs;*.txt|All files "
            "(*.*)|*.*\" -> \"/work/x.kvs\"");
  // The suffix "-> cancelled" is 12 characters long, hence the 12.
  EXPECT_EQ(d.Calls()[1].substr(d.Calls()[1].size() - 12), "-> cancelled");
  // Both answers are used up by now, so a third dialog fails.
  EXPECT_NE(FailureOf([&] { d.SaveFile(r); }), "no failure");
}

TEST(ScriptedDialogs, TheColourDialog) {
  TScriptedDialogs d;
  d.AnswerColor(clLime);
  d.AnswerColor(std::nullopt);
  EXPECT_EQ(d.ChooseColor(clRed), clLime);
  EXPECT_EQ(d.ChooseColor(clRed), std::nullopt);
  // Colours are logged as red, green, blue in hex: clRed gives #ff0000 and clLime #00ff00.
  EXPECT_EQ(d.CallsText(), "color #ff0000 -> #00ff00\ncolor #ff0000 -> cancelled\n");
}

TEST(ScriptedDialogs, FindDialogsReportPressedButtonsToTheirHandler) {
  TScriptedDialogs d;
  auto dialog = d.CreateFindDialog(false);
  ASSERT_EQ(d.LastFindDialog(), dialog.get());
  std::vector<std::string> seen;
  dialog->OnFind = [&](TFindDialog& f) {
    seen.push_back(f.FindText() + (f.Options().Down ? " down" : " up") +
                   (f.Options().FindNext ? " next" : ""));
  };
  dialog->SetFindText("begin");
  dialog->Show();
  EXPECT_TRUE(dialog->Showing());
  TFindOptions up;
  up.Down = false;
  up.MatchCase = true;
  // The press stores its text and options in the dialog before OnFind runs, so the handler sees
  // "end", not the "begin" set earlier. FindNext is reported although the test does not set it,
  // which gives "end up next".
  d.LastFindDialog()->PressFind("end", up);
  EXPECT_EQ(seen, std::vector<std::string>{"end up next"});
  EXPECT_TRUE(dialog->Options().MatchCase);
  dialog->Close();
  // A closed dialog has no buttons to press.
  EXPECT_NE(FailureOf([&] { d.LastFindDialog()->PressFind("x", {}); }), "no failure");
  EXPECT_NE(FailureOf([&] { d.LastFindDialog()->PressReplace("x", "y", {}); }), "no failure");
  // Showing and closing are logged, the button press is not. The text is the one held at the time
  // of Show.
  EXPECT_EQ(d.CallsText(), "find show \"begin\"\nfind close\n");
  // Destroying the dialog clears LastFindDialog, so no pointer to the dead object is left behind.
  dialog.reset();
  EXPECT_EQ(d.LastFindDialog(), nullptr);
}

TEST(ScriptedDialogs, ReplaceDialogsSayWhichButtonWasPressed) {
  TScriptedDialogs d;
  auto dialog = d.CreateFindDialog(true);
  EXPECT_TRUE(dialog->IsReplaceDialog());
  TFindOptions got;
  int finds = 0;
  dialog->OnReplace = [&](TFindDialog& f) { got = f.Options(); };
  dialog->OnFind = [&](TFindDialog&) { ++finds; };
  dialog->Show();
  TFindOptions all;
  all.ReplaceAll = true;
  all.WholeWord = true;
  d.LastFindDialog()->PressReplace("a", "b", all);
  EXPECT_TRUE(got.ReplaceAll);
  EXPECT_TRUE(got.WholeWord);
  EXPECT_EQ(dialog->ReplaceText(), "b");
  // A replace dialog still has its Find button, and that one runs OnFind rather than OnReplace.
  d.LastFindDialog()->PressFind("a", {});
  EXPECT_EQ(finds, 1);
  // The test sets no position, so this is the default one.
  EXPECT_EQ(dialog->Position(), (TPoint{200, 150}));
}

TEST(ScriptedDialogs, ResultAndButtonNames) {
  EXPECT_EQ(TScriptedDialogs::ResultName(mrNoToAll), "mrNoToAll");
  // A result without a name is written as its plain number.
  EXPECT_EQ(TScriptedDialogs::ResultName(static_cast<TModalResult>(42)), "42");
  EXPECT_EQ(TScriptedDialogs::ButtonsText(mbOK | mbHelp), "[OK,Help]");
  // The numbers themselves are fixed as well; mrYes equals the Windows IDYES code.
  EXPECT_EQ(mrYes, 6);
  EXPECT_EQ(mrAll, 8);
}

}  // namespace
}  // namespace kiv
