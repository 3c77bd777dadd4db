// The headless list box: what it records, the keys and characters it handles itself after its
// client, painting its items, and the host's bookkeeping of the boxes it made.
#include "platform/headless/headless_list_box.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_host.hpp"
#include "platform/headless/recording_canvas.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// A client that consumes what it is told to and draws each item as a fill.
class TClient : public TListBoxClient {
 public:
  void ListBoxExit() override { ++Exits; }
  void ListBoxKeyDown(std::uint16_t& key, TShiftState) override {
    if (key == ConsumeKey) key = 0;
  }
  void ListBoxKeyPress(Byte& key) override {
    if (key == ConsumeChar) key = 0;
  }
  std::int32_t ListBoxMeasureItem(int index) override {
    ++Measured;
    return 10 + index;
  }
  void ListBoxDrawItem(TCanvas& canvas, int, const TRect& rect, bool selected) override {
    canvas.FillRect(rect, selected ? clHighlight : clWindow);
  }
  void ListBoxDblClick() override { ++DoubleClicks; }
  std::uint16_t ConsumeKey = 0;
  Byte ConsumeChar = 0;
  int Exits = 0;
  int Measured = 0;
  int DoubleClicks = 0;
};

std::unique_ptr<THeadlessListBox> MakeBox(THeadlessHost& host, TClient& client) {
  TListBoxStyle style;
  style.Font = TFontDesc{"Arial", 8};
  std::unique_ptr<TListBox> box = host.CreateListBox(client, style);
  return std::unique_ptr<THeadlessListBox>(static_cast<THeadlessListBox*>(box.release()));
}

TEST(HeadlessListBox, RecordsWhatItIsAskedAndFreesItselfFromTheHost) {
  THeadlessHost host;
  TClient client;
  auto box = MakeBox(host, client);
  EXPECT_EQ(host.ListBox(), box.get());
  EXPECT_EQ(box->Bounds(), Bounds(0, 0, THeadlessListBox::kDefaultWidth, THeadlessListBox::kDefaultHeight));
  box->AddItem("Loop\twhile");
  box->SetItemIndex(0);
  box->SetItemIndex(5);  // no such item: none selected
  box->SetBounds(Bounds(10, 20, 100, 97));
  box->BringToFront();
  box->Show();
  box->Hide();
  box.reset();
  EXPECT_EQ(host.ListBox(), nullptr);
  EXPECT_EQ(host.CallsText(),
            "listbox create Arial 8 flat single-border owner-draw-variable\n"
            "listbox add \"Loop\\x09while\"\n"
            "listbox index 0\n"
            "listbox index -1\n"
            "listbox bounds 10,20 100x97\n"
            "listbox front\nlistbox show\nlistbox hide\nlistbox free\n");
}

TEST(HeadlessListBox, AHostWithoutListBoxesMakesNone) {
  THeadlessHost host;
  host.SetListBoxesAvailable(false);
  TClient client;
  EXPECT_EQ(host.CreateListBox(client, TListBoxStyle{}), nullptr);
  EXPECT_TRUE(host.Calls().empty());
}

TEST(HeadlessListBox, KeysTheClientLeavesMoveTheSelection) {
  THeadlessHost host;
  TClient client;
  auto box = MakeBox(host, client);
  for (const char* item : {"alpha", "beta", "bravo", "gamma"}) box->AddItem(item);
  box->SetItemIndex(0);
  box->KeyDown(VK_DOWN, 0);
  EXPECT_EQ(box->ItemIndex(), 1);
  box->KeyDown(VK_END, 0);
  EXPECT_EQ(box->ItemIndex(), 3);
  box->KeyDown(VK_DOWN, 0);
  EXPECT_EQ(box->ItemIndex(), 3);
  box->KeyDown(VK_HOME, 0);
  EXPECT_EQ(box->ItemIndex(), 0);
  client.ConsumeKey = VK_DOWN;
  box->KeyDown(VK_DOWN, 0);
  EXPECT_EQ(box->ItemIndex(), 0);
  // A character selects the next item starting with it, round again.
  box->Char('B');
  EXPECT_EQ(box->ItemIndex(), 1);
  box->Char('b');
  EXPECT_EQ(box->ItemIndex(), 2);
  box->Char('b');
  EXPECT_EQ(box->ItemIndex(), 1);
  client.ConsumeChar = 'g';
  box->Char('g');
  EXPECT_EQ(box->ItemIndex(), 1);
  box->DoubleClick();
  EXPECT_EQ(client.DoubleClicks, 1);
}

TEST(HeadlessListBox, PaintDrawsEachItemAtTheHeightItsClientMeasured) {
  THeadlessHost host;
  TClient client;
  auto box = MakeBox(host, client);
  box->SetBounds(Bounds(0, 0, 50, 40));
  box->AddItem("a");
  box->AddItem("b");
  box->SetItemIndex(1);
  TRecordingCanvas canvas;
  box->Paint(canvas);
  box->Paint(canvas);
  EXPECT_EQ(client.Measured, 2);  // once per item
  EXPECT_EQ(canvas.Lines()[0], "fill 0,0 50x10 #ffffff");
  EXPECT_EQ(canvas.Lines()[1], "fill 0,10 50x11 #000080");
}

TEST(HeadlessListBox, FocusMovesBetweenTheWindowAndTheBox) {
  THeadlessHost host;
  host.SetFocused(true);
  TClient client;
  auto box = MakeBox(host, client);
  box->SetFocus();
  EXPECT_TRUE(box->Focused());
  EXPECT_FALSE(host.Focused());
  EXPECT_EQ(client.Exits, 0);
  host.SetFocus();
  EXPECT_FALSE(box->Focused());
  EXPECT_TRUE(host.Focused());
  EXPECT_EQ(client.Exits, 1);
  box->LoseFocus();  // not focused: nothing
  EXPECT_EQ(client.Exits, 1);
}

}  // namespace
}  // namespace kiv
