// Key strokes delivered by the headless host: the message sequence a desktop host sends, the key
// state held while a stroke lasts, and the routing to a list box that has the focus.
#include "platform/headless/headless_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/messages.hpp"
#include "platform/shortcut.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// Writes each key message as "keydown 0x11 shift ctrl" / "char 0x0b" / "sysdown 0x58 alt" ...
class TKeyLog : public TWindowClient {
 public:
  explicit TKeyLog(const THeadlessHost& host) : host_(host) {}
  void WndProc(TMessage& m) override {
    const char* name = nullptr;
    switch (m.Msg) {
      case WM_KEYDOWN: name = "keydown"; break;
      case WM_KEYUP: name = "keyup"; break;
      case WM_CHAR: name = "char"; break;
      case WM_SYSKEYDOWN: name = "sysdown"; break;
      case WM_SYSKEYUP: name = "sysup"; break;
      case WM_SYSCHAR: name = "syschar"; break;
      case WM_SETFOCUS: name = "setfocus"; break;
      case WM_KILLFOCUS: name = "killfocus"; break;
      default: return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s 0x%02x", name, static_cast<unsigned>(m.WParam));
    std::string line = buf;
    const TShiftState held = HeldShiftState(host_);
    if (held & ssShift) line += " shift";
    if (held & ssCtrl) line += " ctrl";
    if (held & ssAlt) line += " alt";
    if (m.LParam & (std::intptr_t{1} << 29)) line += " context";
    Lines.push_back(line);
  }
  void Paint(TCanvas&) override {}
  std::vector<std::string> Lines;

 private:
  const THeadlessHost& host_;
};

class TBoxLog : public TListBoxClient {
 public:
  void ListBoxExit() override { Lines.push_back("exit"); }
  void ListBoxKeyDown(std::uint16_t& key, TShiftState shift) override {
    Lines.push_back("keydown " + std::to_string(key) + ((shift & ssShift) ? " shift" : ""));
  }
  void ListBoxKeyPress(Byte& key) override { Lines.push_back(std::string("char ") + static_cast<char>(key)); }
  std::int32_t ListBoxMeasureItem(int) override { return 10; }
  void ListBoxDrawItem(TCanvas&, int, const TRect&, bool) override {}
  void ListBoxDblClick() override {}
  std::vector<std::string> Lines;
};

using Lines = std::vector<std::string>;

TEST(HeadlessKeys, AStrokeIsModifiersKeyCharacterAndReleases) {
  THeadlessHost host;
  TKeyLog log(host);
  host.Attach(&log);
  PressStroke(host, TextToShortCut("Ctrl+K"));
  EXPECT_EQ(log.Lines, (Lines{"keydown 0x11 ctrl", "keydown 0x4b ctrl", "char 0x0b ctrl", "keyup 0x4b ctrl",
                              "keyup 0x11"}));
  EXPECT_FALSE(host.IsKeyDown(VK_CONTROL));
  log.Lines.clear();
  PressStroke(host, TextToShortCut("Shift+Ctrl+Right"));
  EXPECT_EQ(log.Lines, (Lines{"keydown 0x10 shift", "keydown 0x11 shift ctrl", "keydown 0x27 shift ctrl",
                              "keyup 0x27 shift ctrl", "keyup 0x11 shift", "keyup 0x10"}));
  log.Lines.clear();
  PressStroke(host, TextToShortCut("Enter"));
  EXPECT_EQ(log.Lines, (Lines{"keydown 0x0d", "char 0x0d", "keyup 0x0d"}));
  host.Attach(nullptr);
}

TEST(HeadlessKeys, AltStrokesUseTheSystemMessages) {
  THeadlessHost host;
  TKeyLog log(host);
  host.Attach(&log);
  PressStroke(host, TextToShortCut("Alt+X"));
  EXPECT_EQ(log.Lines, (Lines{"sysdown 0x12 alt context", "sysdown 0x58 alt context", "syschar 0x78 alt context",
                              "sysup 0x58 alt context", "sysup 0x12 context"}));
  log.Lines.clear();
  // Ctrl with Alt (AltGr) types no character on this layout and uses the plain messages.
  PressStroke(host, TextToShortCut("Ctrl+Alt+X"));
  EXPECT_EQ(log.Lines, (Lines{"keydown 0x11 ctrl", "sysdown 0x12 ctrl alt context", "keydown 0x58 ctrl alt context",
                              "keyup 0x58 ctrl alt context", "sysup 0x12 ctrl context", "keyup 0x11"}));
  host.Attach(nullptr);
}

TEST(HeadlessKeys, TypingACharacterPressesTheKeyThatTypesIt) {
  THeadlessHost host;
  TKeyLog log(host);
  host.Attach(&log);
  TypeCharacter(host, '(');
  EXPECT_EQ(log.Lines, (Lines{"keydown 0x10 shift", "keydown 0x39 shift", "char 0x28 shift", "keyup 0x39 shift",
                              "keyup 0x10"}));
  log.Lines.clear();
  // A byte no key types arrives as a character alone.
  TypeCharacter(host, 0xE9);
  EXPECT_EQ(log.Lines, (Lines{"char 0xe9"}));
  host.Attach(nullptr);
}

TEST(HeadlessKeys, KeysGoToTheListBoxThatHasTheFocus) {
  THeadlessHost host;
  TKeyLog log(host);
  host.Attach(&log);
  host.SetFocused(true);
  TBoxLog boxLog;
  auto box = host.CreateListBox(boxLog, TListBoxStyle{});
  ASSERT_NE(box, nullptr);
  box->SetFocus();
  EXPECT_FALSE(host.Focused());
  EXPECT_EQ(host.FocusedListBox(), host.ListBox());
  log.Lines.clear();
  TypeCharacter(host, 'W');
  EXPECT_EQ(boxLog.Lines, (Lines{"keydown 16 shift", "keydown 87 shift", "char W"}));
  EXPECT_TRUE(log.Lines.empty());
  // The window taking the focus back makes the box lose it first.
  host.SetFocused(true);
  EXPECT_EQ(boxLog.Lines.back(), "exit");
  EXPECT_FALSE(box->Focused());
  EXPECT_EQ(log.Lines, (Lines{"setfocus 0x00"}));
  host.Attach(nullptr);
}

}  // namespace
}  // namespace kiv
