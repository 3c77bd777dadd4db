// An editor that takes another text store (KM_TEXTSTORE, as an application hands over a text
// loaded elsewhere): what it kept about its old text (the line-length counts behind MaxLength,
// the widest row painted, the scroll bars) must not carry over to the new one, even when the two
// stores' change counters happen to agree.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editing_test_support.hpp"
#include "editor/kiv.hpp"
#include "editor/kiv_messages.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/headless/recording_canvas.hpp"

namespace kiv::test {
namespace {

class TextStoreSwitch : public ::testing::Test {
 protected:
  TextStoreSwitch() : editor(std::make_unique<TKiv>(platform.Services())), other(std::make_unique<TKiv>(otherPlatform.Services())) {
    platform.Host.Attach(editor.get());
    otherPlatform.Host.Attach(other.get());
  }
  ~TextStoreSwitch() override {
    editor.reset();
    other.reset();
  }
  // The editor takes the other editor's store, which the other then lets go.
  void TakeOthersStore() {
    std::shared_ptr<TTextStore> store = other->SharedTextStore();
    other.reset();
    editor->Int_Perform(KM_TEXTSTORE, kmSet, reinterpret_cast<std::intptr_t>(&store));
  }
  void Paint() {
    TRecordingCanvas canvas;
    editor->Paint(canvas);
  }

  THeadlessPlatform platform;
  THeadlessPlatform otherPlatform;
  std::unique_ptr<TKiv> editor;
  std::unique_ptr<TKiv> other;
};

TEST_F(TextStoreSwitch, MaxLengthIsTheNewTextsAfterEditsThere) {
  // The editor's counts are tied to its store's change counter; the other store's counter is set
  // near that value, as two stores' counters may agree by chance.
  for (int delta = -4; delta <= 2; ++delta) {
    THeadlessPlatform p1;
    THeadlessPlatform p2;
    auto e = std::make_unique<TKiv>(p1.Services());
    auto o = std::make_unique<TKiv>(p2.Services());
    p1.Host.Attach(e.get());
    p2.Host.Attach(o.get());
    e->SetTextBuf("abc");
    Select(*e, 3, 3);
    TypeText(*e, "d");  // the editor counts its lines by length now
    o->SetTextBuf((std::string(100, 'w') + "\r\nshort\r\n").c_str());
    o->TextStore().Generation = e->TextStore().Generation + static_cast<std::uint32_t>(delta);
    std::shared_ptr<TTextStore> store = o->SharedTextStore();
    o.reset();
    e->Int_Perform(KM_TEXTSTORE, kmSet, reinterpret_cast<std::intptr_t>(&store));
    ASSERT_EQ(e->TextStore().MaxLength, 101);
    // A character typed into the long line, then the line goes: the longest left is "short".
    Select(*e, 50, 50);
    TypeText(*e, "y");
    EXPECT_EQ(e->TextStore().MaxLength, 102) << "delta " << delta;
    Select(*e, 0, 102);
    e->DoReplaceSel(reinterpret_cast<const Byte*>(""));
    ASSERT_EQ(e->GetText(), "short\r\n");
    EXPECT_EQ(e->TextStore().MaxLength, 6) << "delta " << delta;
    TypeText(*e, "x");
    EXPECT_EQ(e->TextStore().MaxLength, 7) << "delta " << delta;
  }
}

TEST_F(TextStoreSwitch, TheBarsShowTheNewText) {
  editor->SetTextBuf("one line");
  Paint();
  std::string text;
  for (int i = 0; i < 500; ++i) text += "line " + std::to_string(i) + "\r\n";
  other->SetTextBuf(text.c_str());
  TakeOthersStore();
  Paint();
  const TScrollInfo v = platform.Host.GetScrollInfo(TScrollBarKind::sbVertical);
  EXPECT_GE(v.Max, 499);
  EXPECT_EQ(editor->Selection().Start, 0);
}

TEST_F(TextStoreSwitch, TheWidestRowPaintedIsForgotten) {
  editor->SetTextBuf((std::string(300, 'x') + "\r\n").c_str());
  Paint();
  ASSERT_GE(platform.Host.GetScrollInfo(TScrollBarKind::sbHorizontal).Max, 299);
  other->SetTextBuf("narrow\r\n");
  TakeOthersStore();
  Paint();
  EXPECT_LT(platform.Host.GetScrollInfo(TScrollBarKind::sbHorizontal).Max, 100);
}

}  // namespace
}  // namespace kiv::test
