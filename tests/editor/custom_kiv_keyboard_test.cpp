// The keyboard seam and the commands where a `kiv play` case cannot reach: event handlers that
// change or take keys, commands that hand on to messages and entry points, the movement keys, and
// handlers that raise in the middle of a command.
#include <gtest/gtest.h>

#include <string>

#include "editor/kiv_strings.hpp"
#include "keyboard_test_support.hpp"
#include "platform/exceptions.hpp"
#include "settings/keyboard_action_controller.hpp"
#include "text/undo_stack.hpp"

namespace kiv::test {
namespace {

constexpr Byte kF5 = VK_F1 + 4;
constexpr Byte kF9 = VK_F1 + 8;

TEST_F(KeyboardFixture, ACommandHandlerThatAnswersUndoTurnsEverySequenceIntoUndo) {
  Text("abc\n");
  Caret(3);
  Type("XY");
  ASSERT_EQ(Text(), "abcXY\n");
  std::vector<ActionCode> seen;
  editor->OnCommandRecognised = [&seen](TCustomKiv&, ActionCode& code) {
    seen.push_back(code);
    code = caUNDO;
  };
  Keys("Right");
  EXPECT_EQ(Text(), "abcX\n");
  Keys("Ctrl+K I");
  EXPECT_EQ(Text(), "abc\n");
  EXPECT_EQ(seen, (std::vector<ActionCode>{caRIGHT, caBLOCKIND}));
  // A code the handler leaves alone is performed as it is.
  editor->OnCommandRecognised = [](TCustomKiv&, ActionCode&) {};
  Keys("End");
  Type("!");
  EXPECT_EQ(Text(), "abc!\n");
}

TEST_F(KeyboardFixture, KeyEventsComeFirstAndMayTakeTheKey) {
  Text("one\ntwo\n");
  std::vector<std::string> log;
  editor->OnKeyDown = [&log](TCustomKiv&, std::uint16_t& key, TShiftState shift) {
    log.push_back("down " + std::to_string(key) + ((shift & ssCtrl) ? " ctrl" : ""));
    if (key == kF5) key = 0;
  };
  editor->OnKeyPress = [&log](TCustomKiv&, Byte& key) {
    log.push_back(std::string("press ") + static_cast<char>(key));
    if (key == 'q') key = 'Q';
  };
  editor->OnKeyUp = [&log](TCustomKiv&, std::uint16_t& key, TShiftState) { log.push_back("up " + std::to_string(key)); };
  Type("q");
  EXPECT_EQ(Text(), "Qone\ntwo\n");
  EXPECT_EQ(log, (std::vector<std::string>{"down 81", "press q", "up 81"}));
  // A key the application takes does not end a sequence that is waiting for its second stroke.
  editor->SetSelection(0, 4);
  Keys("Ctrl+K F5 I");
  EXPECT_EQ(Text(), "\tQone\ntwo\n");  // kivoUseTAB: the indent is a TAB
}

TEST_F(KeyboardFixture, TheCharacterOfAKeyTheApplicationTookIsTypedAfterACommand) {
  Text("ab");
  Caret(2);
  editor->OnKeyDown = [](TCustomKiv&, std::uint16_t& key, TShiftState) {
    if (key == 'Q') key = 0;
  };
  Keys("Left");  // a command: no character follows it
  Type("q");
  EXPECT_EQ(Text(), "aqb");
}

TEST_F(KeyboardFixture, ADisabledOrHiddenEditorTakesNoKeys) {
  Text("ab");
  editor->SetEnabled(false);
  Type("x");
  Keys("Right");
  EXPECT_EQ(Text(), "ab");
  EXPECT_EQ(editor->Selection(), (TChRange{0, 0}));
  editor->SetEnabled(true);
  editor->SetVisible(false);
  Type("y");
  EXPECT_EQ(Text(), "ab");
  editor->SetVisible(true);
  Type("z");
  EXPECT_EQ(Text(), "zab");
}

TEST_F(KeyboardFixture, TheClipboardCommandsSendTheClipboardMessages) {
  Text("abc def");
  editor->SetSelection(4, 7);
  editor->ExecuteCommand(caCOPY, 0, false);
  editor->ExecuteCommand(caCUT, 0, false);
  editor->ExecuteCommand(caPASTE, 0, false);
  editor->ExecuteCommand(caUNDO, 0, false);
  Keys("Ctrl+C Ctrl+X Ctrl+V Ctrl+Z");
  EXPECT_EQ(editor->Sent, (std::vector<std::uint32_t>{WM_COPY, WM_CUT, WM_PASTE, WM_UNDO, WM_COPY, WM_CUT,
                                                     WM_PASTE, WM_UNDO}));
  // Read-only: only copy is still sent.
  editor->Sent.clear();
  editor->ReadOnly = true;
  for (const ActionCode code : {caCOPY, caCUT, caPASTE, caUNDO}) editor->ExecuteCommand(code, 0, false);
  EXPECT_EQ(editor->Sent, (std::vector<std::uint32_t>{WM_COPY}));
  // The cut command takes the caret column from the selection start.
  editor->ReadOnly = false;
  editor->SetSelection(6, 2);
  editor->ExecuteCommand(caCUT, 0, false);
  EXPECT_EQ(editor->CaretColumn(), 2);
}

TEST_F(KeyboardFixture, PrintSelectionIsThePrintingEntryPoint) {
  Text("abc");
  Keys("Ctrl+K P");
  editor->ExecuteCommand(caPRINTSEL, 0, false);
  EXPECT_EQ(editor->Prints, 2);
  EXPECT_EQ(Text(), "abc");
}

TEST_F(KeyboardFixture, TheMovementKeysFollowTheKeyMap) {
  for (int k = 0; k < 256; ++k)
    EXPECT_EQ(editor->IsMoveKey(static_cast<Byte>(k)), k == VK_BACK || (k >= VK_PRIOR && k <= VK_DOWN)) << k;
  // A movement command bound to another key, and one bound to a two-stroke sequence: the first
  // stroke's key joins the set when the settings are refreshed.
  TKeyboardActionContoller& map = editor->CurrentSettings().KeyController();
  map.DefineKeyAction(kF5, 0, caLEFT);
  map.DefineKeyAction(scCtrl | 'Q', 'L', caLINEEND);
  editor->Int_Perform(KM_SETTINGSCHANGED);
  EXPECT_TRUE(editor->IsMoveKey(kF5));
  EXPECT_TRUE(editor->IsMoveKey('Q'));
  EXPECT_FALSE(editor->IsMoveKey(VK_DELETE));
  // Shift with the new key extends the selection.
  Text("abcd");
  Caret(3);
  Keys("Shift+F5 Shift+F5");
  EXPECT_EQ(editor->Selection(), (TChRange{3, 1}));
}

TEST_F(KeyboardFixture, ARaisingHandlerLeavesNoTransactionOpenAndRedrawOn) {
  Text("one two three");
  editor->OnTextChange = [](TCustomKiv&, CharIndex, std::int32_t) { throw EKiv("refused"); };
  const auto& log = editor->GetUndoStack();
  ASSERT_NE(log, nullptr);
  struct Case {
    const char* what;
    CharIndex caret;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"typing", 4, [this] { Type("x"); }},
      {"Return", 4, [this] { Keys("Enter"); }},
      {"Tab", 4, [this] { Keys("Tab"); }},
      {"Delete", 4, [this] { Keys("Del"); }},
      {"Backspace", 4, [this] { Keys("BkSp"); }},
      {"delete previous word", 7, [this] { Keys("Ctrl+BkSp"); }},
      {"delete next word", 4, [this] { Keys("Ctrl+Del"); }},
      {"delete line", 4, [this] { Keys("Ctrl+Y"); }},
  };
  for (const Case& c : cases) {
    Caret(c.caret);
    EXPECT_THROW(c.act(), EKiv) << c.what;
    EXPECT_FALSE(log->InTrans) << c.what;
    EXPECT_TRUE(editor->RedrawEnabled()) << c.what;
  }
  // The editor goes on working.
  editor->OnTextChange = nullptr;
  Caret(0);
  Type("Z");
  EXPECT_EQ(Text().substr(0, 1), "Z");
}

TEST_F(KeyboardFixture, ANonEditorCodeReachesOnlyTheApplication) {
  Text("abc");
  TKeyboardActionContoller& map = editor->CurrentSettings().KeyController();
  map.DefineKeyAction(kF9, 0, 100);
  ActionCode got = -1;
  editor->OnCommandRecognised = [&got](TCustomKiv&, ActionCode& code) { got = code; };
  Keys("F9");
  EXPECT_EQ(got, 100);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(editor->Selection(), (TChRange{0, 0}));
}

}  // namespace
}  // namespace kiv::test
