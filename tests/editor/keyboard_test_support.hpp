// Test support for the keyboard and commands: an editor that records the messages it sends itself
// and the printing entry point, on a focused headless host, driven by key strokes as the host
// delivers them. Most keyboard behaviour is shown by the `kiv play` cases under tests/play/keys;
// these helpers serve what a case cannot reach (handlers, messages, lifetimes).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/kiv.hpp"
#include "editor_fixture.hpp"
#include "platform/headless/headless_keys.hpp"
#include "platform/messages.hpp"
#include "platform/shortcut.hpp"

namespace kiv::test {

// Records the clipboard and undo messages it receives and the calls of the printing entry point.
class TKeyboardKiv : public TKiv {
 public:
  using TKiv::TKiv;
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_CUT || m.Msg == WM_COPY || m.Msg == WM_PASTE || m.Msg == WM_UNDO) Sent.push_back(m.Msg);
    TKiv::WndProc(m);
  }
  void PrintSelection() override { ++Prints; }
  std::vector<std::uint32_t> Sent;
  int Prints = 0;
};

class KeyboardFixture : public ::testing::Test {
 protected:
  KeyboardFixture() : editor(std::make_unique<TKeyboardKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
    platform.Host.SetFocused(true);
  }
  ~KeyboardFixture() override {
    editor.reset();
    platform.Host.Attach(nullptr);
  }

  // Text with LF line ends in and out.
  void Text(const std::string& lf) {
    std::string cr = lf;
    for (char& c : cr)
      if (c == '\n') c = '\r';
    SetText(*editor, cr);
    editor->SetSelection(0, 0);
  }
  std::string Text() {
    std::string s = editor->GetTextRange(0, editor->GetNumChars());
    for (char& c : s)
      if (c == '\r') c = '\n';
    return s;
  }
  // Strokes by shortcut text, separated by blanks ("Ctrl+K I").
  void Keys(const std::string& strokes) {
    std::istringstream in(strokes);
    for (std::string w; in >> w;) {
      const TStroke s = TextToShortCut(w);
      ASSERT_NE(s, 0) << w;
      PressStroke(platform.Host, s);
    }
  }
  void Type(const std::string& text) {
    for (char c : text) TypeCharacter(platform.Host, c == '\n' ? kCR : static_cast<Byte>(c));
  }
  void Caret(CharIndex at) { editor->SetSelection(at, at); }

  THeadlessPlatform platform;
  std::unique_ptr<TKeyboardKiv> editor;
};

}  // namespace kiv::test
