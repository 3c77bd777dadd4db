// The key assignment wizard through the headless form service: the keys its boxes take, the two
// steps, the button rules, the captions and what Execute gives back.
#include "dialogs/key_assign_dialog.hpp"

#include <gtest/gtest.h>

#include "platform/headless/headless_forms.hpp"
#include "platform/shortcut.hpp"
#include "platform/string_table.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// Plays the user in the two-step key assignment wizard. The fixture's key1 and key2 go to Execute
// by reference, so they are the starting keys as well as the result. A test sets them if it needs
// to, acts on the form inside the script given to Run, and reads them afterwards. They keep their
// values between two calls of Run in one test.
constexpr TStroke kCtrlK = scCtrl | 'K';

struct KeyAssignDialogTest : ::testing::Test {
  THeadlessForms forms;
  TKeyAssignDialog dialog{forms};
  TStroke key1 = 0;
  TStroke key2 = 0;

  // Queues the script before Execute, which shows the form. String 4334 is passed ahead of 4333,
  // yet step 1 shows 4333 and step 2 shows 4334, as the test of the captions checks.
  bool Run(TKeyPairStyle style, THeadlessForms::TFormScript script, const std::string& command = "Undo") {
    forms.Expect(TKeyAssignDialog::kFormName, std::move(script));
    return dialog.Execute(key1, key2, style, LoadStr(4334), LoadStr(4333), command);
  }
};

TEST_F(KeyAssignDialogTest, CtrlThenKLeavesTheLastCombinationPressed) {
  std::string shown;
  EXPECT_TRUE(Run(kpeADD, [&](THeadlessForm& f) {
    // Ctrl goes down on its own first (its own key-down, Ctrl held), then K.
    f.PressKey("hotkey1", VK_CONTROL, ssCtrl);
    // For a moment the box shows the modifier as a key of its own. The next stroke replaces this,
    // so no trace of it may be left in the result.
    EXPECT_EQ(f.Get<TFormHotKey>("hotkey1").Text(), "Ctrl+Ctrl");
    f.PressStroke("hotkey1", kCtrlK);
    shown = f.Get<TFormHotKey>("hotkey1").Text();
    // The first click moves to step 2 and the second one finishes the wizard.
    f.Click("next");
    f.Click("next");
  }));
  EXPECT_EQ(shown, "Ctrl+K");
  EXPECT_EQ(key1, kCtrlK);
  EXPECT_EQ(key2, 0);
}

TEST_F(KeyAssignDialogTest, EmptyFirstBoxDisablesNextAndTheFirstClear) {
  Run(kpeADD, [](THeadlessForm& f) {
    EXPECT_FALSE(f.Get<TFormButton>("next").Enabled());
    EXPECT_FALSE(f.Get<TFormButton>("clear1").Enabled());
    EXPECT_FALSE(f.Get<TFormButton>("back").Enabled());
    // VK_F1 + 4 is F5, a stroke without a modifier, and it is enough to enable both buttons.
    f.PressStroke("hotkey1", (VK_F1 + 4));
    EXPECT_TRUE(f.Get<TFormButton>("next").Enabled());
    EXPECT_TRUE(f.Get<TFormButton>("clear1").Enabled());
    f.Click("clear1");
    EXPECT_EQ(f.Get<TFormHotKey>("hotkey1").Text(), "");
    EXPECT_TRUE(f.Get<TFormHotKey>("hotkey1").Focused());
    EXPECT_FALSE(f.Get<TFormButton>("next").Enabled());
    EXPECT_FALSE(f.Get<TFormButton>("clear1").Enabled());
    // The headless form throws when a script clicks a disabled button.
    EXPECT_THROW(f.Click("next"), EUnscriptedDialog);  // a user cannot press it
    f.Click("cancel");
  });
}

TEST_F(KeyAssignDialogTest, FinishingWithAnEmptySecondBoxGivesAOneStrokeBinding) {
  EXPECT_TRUE(Run(kpeADD, [](THeadlessForm& f) {
    f.PressStroke("hotkey1", scShift | (VK_F1 + 2));
    f.Click("next");
    EXPECT_EQ(f.Get<TFormButton>("next").Text(), "Finish");
    EXPECT_TRUE(f.Get<TFormButton>("back").Enabled());
    EXPECT_FALSE(f.Get<TFormButton>("clear2").Enabled());
    EXPECT_TRUE(f.Get<TFormHotKey>("hotkey2").Focused());
    f.Click("next");
  }));
  EXPECT_EQ(key1, scShift | (VK_F1 + 2));
  // An empty box is read back as stroke 0.
  EXPECT_EQ(key2, 0);
}

TEST_F(KeyAssignDialogTest, CancelAnswersFalseAndStillReadsTheBoxes) {
  // A starting value that must not survive. The keys are overwritten on cancel too, so a caller
  // has to go by the returned bool and not by whether the keys changed.
  key1 = 0x1234;
  EXPECT_FALSE(Run(kpeADD, [](THeadlessForm& f) {
    f.PressStroke("hotkey1", kCtrlK);
    f.Click("next");
    f.PressStroke("hotkey2", 'B');
    f.Click("cancel");
  }));
  EXPECT_EQ(key1, kCtrlK);
  EXPECT_EQ(key2, 'B');
  // Closing the window is a cancel too.
  EXPECT_FALSE(Run(kpeADD, [](THeadlessForm& f) { f.CloseBox(); }));
  // The keys still held Ctrl+K and 'B' from the first run. Adding starts with empty boxes, and
  // these are read on closing, hence 0.
  EXPECT_EQ(key1, 0);
}

TEST_F(KeyAssignDialogTest, TwoStrokesWithBackAndTheSecondClear) {
  EXPECT_TRUE(Run(kpeADD, [](THeadlessForm& f) {
    f.PressStroke("hotkey1", scCtrl | 'Q');
    f.Click("next");
    f.PressStroke("hotkey2", '7');
    EXPECT_TRUE(f.Get<TFormButton>("clear2").Enabled());
    f.Click("clear2");
    EXPECT_FALSE(f.Get<TFormButton>("clear2").Enabled());
    f.PressStroke("hotkey2", '8');
    // Going back keeps the '8' of step 2, while the new stroke in step 1 replaces Ctrl+Q.
    f.Click("back");
    EXPECT_EQ(f.Get<TFormButton>("next").Text(), "Next >");
    EXPECT_FALSE(f.Get<TFormButton>("back").Enabled());
    EXPECT_TRUE(f.Get<TFormHotKey>("hotkey1").Focused());
    EXPECT_THROW(f.PressStroke("hotkey2", '9'), EUnscriptedDialog);  // step 2 is behind step 1
    f.PressStroke("hotkey1", scCtrl | 'K');
    f.Click("next");
    f.Click("next");
  }));
  EXPECT_EQ(key1, scCtrl | 'K');
  EXPECT_EQ(key2, '8');
  // Finishing does not put the wizard back to its first step.
  EXPECT_EQ(dialog.CurrentStep(), 2);
}

TEST_F(KeyAssignDialogTest, TheBoxTakesEveryKeyIncludingTabReturnAndTheArrows) {
  struct Case {
    std::uint16_t key;
    TShiftState shift;
    const char* text;
  };
  // Tab, Enter, Esc and the arrows would normally move through a dialog or close it. Here they
  // must land in the box as strokes. Shift is named before Ctrl in the text.
  const Case cases[] = {{VK_TAB, 0, "Tab"},           {VK_RETURN, 0, "Enter"},    {VK_LEFT, ssShift, "Shift+Left"},
                        {VK_DOWN, 0, "Down"},         {VK_ESCAPE, 0, "Esc"},      {VK_BACK, ssCtrl, "Ctrl+BkSp"},
                        {'Z', ssCtrl | ssShift, "Shift+Ctrl+Z"}, {(VK_F1 + 11), ssAlt, "Alt+F12"}};
  for (const Case& c : cases) {
    EXPECT_TRUE(Run(kpeADD, [&](THeadlessForm& f) {
      f.PressKey("hotkey1", c.key, c.shift);
      EXPECT_EQ(f.Get<TFormHotKey>("hotkey1").Text(), c.text);
      f.Click("next");
      f.Click("next");
    }));
    // The result is the key and its shift state packed into one stroke, as ShortCut does it.
    EXPECT_EQ(key1, ShortCut(c.key, c.shift)) << c.text;
  }
}

TEST_F(KeyAssignDialogTest, CaptionsAndTheStartingKeysFollowTheStyle) {
  key1 = scCtrl | 'K';
  key2 = 'I';
  // Editing fills the boxes from key1 and key2. The add run below gets the same keys and must
  // ignore them.
  Run(kpeEDIT, [](THeadlessForm& f) {
    EXPECT_EQ(f.Caption(), "Edit key pair for: Indent selected block");
    EXPECT_EQ(f.Get<TFormHotKey>("hotkey1").Text(), "Ctrl+K");
    EXPECT_EQ(f.Get<TFormHotKey>("hotkey2").Text(), "I");
    EXPECT_EQ(f.Get<TFormLabel>("step_label1").Text(), "Step 1");
    EXPECT_TRUE(f.Get<TFormLabel>("step_label1").Bold());
    EXPECT_EQ(f.Get<TFormLabel>("info1").Text(), LoadStr(4333));
    EXPECT_EQ(f.Get<TFormLabel>("info2").Text(), LoadStr(4334));
    EXPECT_TRUE(f.Get<TFormHotKey>("hotkey1").Focused());
    f.Click("cancel");
  }, "Indent selected block");
  EXPECT_EQ(key1, scCtrl | 'K');
  EXPECT_EQ(key2, 'I');
  Run(kpeADD, [](THeadlessForm& f) {
    EXPECT_EQ(f.Caption(), "Add new key pair for: Undo");
    EXPECT_EQ(f.Get<TFormHotKey>("hotkey1").Text(), "");
    EXPECT_EQ(f.Get<TFormHotKey>("hotkey2").Text(), "");
    f.Click("cancel");
  });
}

TEST_F(KeyAssignDialogTest, TheFormFitsItsTextsAndIsCentred) {
  forms.SetWorkArea(TRect{0, 0, 1000, 700});
  Run(kpeADD, [](THeadlessForm& f) {
    const TSize info1 = f.MeasureText(LoadStr(4333), 225, false);
    const TSize info2 = f.MeasureText(LoadStr(4334), 225, false);
    // Both steps share one width, that of the wider text. If it were 225, the client area would be
    // 225 + 8 + 121 + 40 = 394 wide.
    const std::int32_t labelWidth = std::max(info1.cx, info2.cx);
    EXPECT_EQ(f.ClientSize().cx, labelWidth + 8 + 121 + 40);
    const TRect box = f.Get<TFormHotKey>("hotkey1").Bounds();
    const TRect info = f.Get<TFormLabel>("info1").Bounds();
    EXPECT_EQ(box.Left, info.Right + 15);
    EXPECT_EQ(box.Top, info.Top);
    EXPECT_EQ(f.Get<TFormButton>("clear1").Bounds().Top, box.Bottom + 6);
    const TRect cancel = f.Get<TFormButton>("cancel").Bounds();
    const TRect next = f.Get<TFormButton>("next").Bounds();
    const TRect back = f.Get<TFormButton>("back").Bounds();
    // The buttons are placed from the right edge inwards, with a gap of 8 after each.
    EXPECT_EQ(cancel.Right, f.ClientSize().cx - 8);
    EXPECT_EQ(next.Right, cancel.Left - 8);
    EXPECT_EQ(back.Right, next.Left - 8);
    // Every text fits above the button panel.
    EXPECT_LE(info.Top + std::max(info1.cy, info2.cy), f.ClientSize().cy - 40);
    const TRect b = f.Bounds();
    EXPECT_EQ(b.Left, (1000 - b.Width()) / 2);
    EXPECT_EQ(b.Top, (700 - b.Height()) / 2);
    f.Click("cancel");
  });
  // One run leaves two log entries, and the second records the closing with its result.
  EXPECT_EQ(forms.Calls().size(), 2u);
  EXPECT_EQ(forms.Calls()[1], "close key_assign mrCancel");
}

}  // namespace
}  // namespace kiv
