// Scrolling: the scroll bars set from the view, the view following the caret, the window's
// scroll requests, the wheel, flat bars and the auto-scroll a host timer drives.
#include <gtest/gtest.h>

#include "platform/virtual_keys.hpp"
#include "render/paint_support.hpp"

namespace kiv::test {
namespace {

// Drives an editor on a headless host and checks scrolling from both sides: the scroll info the
// editor hands to the host, and the top line and left column that result from host messages, caret
// moves and timer ticks. Every test fills the editor through Load, whose full paint also sends the
// scroll info, so the bars can be read right after it. The expected numbers rest on the 20 columns
// and 4 rows that the default client size shows.
constexpr int kRow = 18;

std::string Lines(int n, int width = 3) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(static_cast<std::size_t>(width), 'a' + i % 26) + "\r";
  return s;
}

// The code goes in the low word and the position in the high word, as a scroll message's wParam
// packs them. Only 16 bits of position fit: 1000 passes, while 100000 would arrive as 34464.
std::uintptr_t ScrollCode(std::uint32_t code, std::int32_t position = 0) {
  return static_cast<std::uintptr_t>(code) | (static_cast<std::uintptr_t>(position & 0xFFFF) << 16);
}

class ScrollTest : public PaintFixture {
 protected:
  // 200 x 72: 20 columns and 4 rows of text.
  void Load(const std::string& text) {
    SetText(*editor, text);
    PaintAll();
  }
};

TEST_F(ScrollTest, BarsFollowTheTextAndTheView) {
  Load(Lines(100, 30));
  const TScrollInfo h = platform.Host.GetScrollInfo(TScrollBarKind::sbHorizontal);
  // Max is the 30 characters of the longest line plus one, and the page is the 20 columns in view.
  EXPECT_EQ(h, (TScrollInfo{0, 31, 20, 0, 0}));
  EXPECT_EQ(platform.Host.GetScrollInfo(TScrollBarKind::sbVertical), (TScrollInfo{0, 100, 4, 0, 0}));
  EXPECT_TRUE(platform.Host.ScrollBarShown(TScrollBarKind::sbVertical));
  editor->Int_Perform(KM_TOPLINE, kmSet, 10);
  EXPECT_EQ(editor->TopLineNo(), 10);
  EXPECT_EQ(platform.Host.GetScrollInfo(TScrollBarKind::sbVertical).Pos, 10);
}

TEST_F(ScrollTest, WithWordWrapTheHorizontalBarIsEmptyAndAFittingCaretResetsTheLeftColumn) {
  Load(std::string(60, 'x') + "\rshort");
  editor->SetSelection(50, 50);
  EXPECT_GT(editor->LeftColumn(), 0);
  SetOption(kivoWordWrap, true);
  EXPECT_EQ(platform.Host.GetScrollInfo(TScrollBarKind::sbHorizontal).Max, 0);
  editor->Int_Perform(KM_LEFTCOLUMN, kmSet, 16);
  editor->SetSelection(2, 2);
  EXPECT_EQ(editor->LeftColumn(), 0);
}

TEST_F(ScrollTest, ACaretJustRightOfTheViewScrollsByEightColumns) {
  Load(std::string(60, 'x'));
  editor->SetSelection(22, 22);  // columns 0..19 are in view: 3 past the last visible one
  EXPECT_EQ(editor->LeftColumn(), 8);
  // From left column 8 the view ends at 27, so column 40 is 13 past it and the view moves 16, two
  // steps of eight.
  editor->SetSelection(40, 40);
  EXPECT_EQ(editor->LeftColumn(), 24);
  editor->SetSelection(3, 3);
  EXPECT_EQ(editor->LeftColumn(), 0);
}

TEST_F(ScrollTest, ALongTextIsScaledAndTheThumbFindsItsLine) {
  Load(Lines(100000, 1));
  EXPECT_EQ(editor->VerticalScale(), 4);
  const TScrollInfo v = platform.Host.GetScrollInfo(TScrollBarKind::sbVertical);
  EXPECT_EQ(v.Max, 25000);
  EXPECT_EQ(v.Page, 1);
  platform.Host.Send(WM_VSCROLL, ScrollCode(5, 1000));
  EXPECT_EQ(editor->TopLineNo(), 4000);
  EXPECT_EQ(editor->TopCharIndex(), 8000);
  platform.Host.Send(WM_VSCROLL, ScrollCode(4, 1001));
  EXPECT_EQ(editor->TopLineNo(), 4004);
}

TEST_F(ScrollTest, EveryScrollCodeMovesTheView) {
  Load(Lines(100, 50));
  struct Case {
    std::uint32_t code;
    std::int32_t position;
    int top;  // from line 50
  };
  const Case vertical[] = {{0, 0, 49}, {1, 0, 51}, {2, 0, 46}, {3, 0, 54}, {4, 20, 20},
                           {5, 30, 30}, {6, 77, 0},  {7, 0, 99}};
  for (const Case& c : vertical) {
    editor->Int_Perform(KM_TOPLINE, kmSet, 50);
    platform.Host.Send(WM_VSCROLL, ScrollCode(c.code, c.position));
    EXPECT_EQ(editor->TopLineNo(), c.top) << "code " << c.code;
  }
  // Code 3 moves 25 columns, from 10 to 35, where its vertical twin moves by the 4 visible rows.
  // Code 2 stops at 0.
  const Case horizontal[] = {{0, 0, 9}, {1, 0, 11}, {2, 0, 0}, {3, 0, 35}, {4, 7, 7}, {5, 8, 8}, {6, 0, 0}, {7, 0, 50}};
  for (const Case& c : horizontal) {
    editor->Int_Perform(KM_LEFTCOLUMN, kmSet, 10);
    platform.Host.Send(WM_HSCROLL, ScrollCode(c.code, c.position));
    EXPECT_EQ(editor->LeftColumn(), c.top) << "code " << c.code;
  }
}

TEST_F(ScrollTest, ACaretAboveTheViewBringsItsLineToTheTopAndOneBelowToTheBottom) {
  Load(Lines(50));
  editor->Int_Perform(KM_TOPLINE, kmSet, 20);
  editor->SetSelection(4 * 15, 4 * 15);  // line 15
  EXPECT_EQ(editor->TopLineNo(), 15);
  editor->SetSelection(4 * 30, 4 * 30);  // line 30: the last of the four whole rows
  EXPECT_EQ(editor->TopLineNo(), 27);
  editor->SetSelection(4 * 29, 4 * 29);
  EXPECT_EQ(editor->TopLineNo(), 27);
}

TEST_F(ScrollTest, WithHorizontalBarsOnlyTheVerticalBarIsNeverSet) {
  editor->SetScrollBars(ssHorizontal);
  Load(Lines(50));
  // Forgets what Load recorded, so the checks see one paint. Finding the horizontal call proves
  // that this paint did set bars, which gives the missing vertical call its meaning.
  platform.Host.ClearCalls();
  PaintAll();
  EXPECT_EQ(platform.Host.CallsText().find("scroll vert"), std::string::npos);
  EXPECT_NE(platform.Host.CallsText().find("scroll horz"), std::string::npos);
  EXPECT_FALSE(platform.Host.ScrollBarShown(TScrollBarKind::sbVertical));
}

TEST_F(ScrollTest, LineScrollAndTheWheelMoveByLines) {
  Load(Lines(50, 40));
  platform.Host.Send(EM_LINESCROLL, 3, 5);
  EXPECT_EQ(editor->TopLineNo(), 5);
  EXPECT_EQ(editor->LeftColumn(), 3);
  // The signed wheel delta sits in the high word; going through uint16_t keeps the sign bits of
  // -240 out of the bits above. Two notches of 120 move two lines down.
  platform.Host.Send(WM_MOUSEWHEEL, static_cast<std::uintptr_t>(static_cast<std::uint16_t>(-240)) << 16);
  EXPECT_EQ(editor->TopLineNo(), 7);
  platform.Host.Send(WM_MOUSEWHEEL, static_cast<std::uintptr_t>(120) << 16);
  EXPECT_EQ(editor->TopLineNo(), 6);
}

TEST_F(ScrollTest, FlatBarsTakeTheirRoomFromTheClient) {
  Load(Lines(50, 40));
  editor->SetFlatScrollBars(true);  // not offered: nothing changes
  EXPECT_FALSE(editor->FlatScrollBars);
  platform.Host.SetFlatScrollBarsAvailable(true);
  editor->SetFlatScrollBars(true);
  editor->SetFlatScrollStyle(TFlatScrollStyle::fssEncarta);
  EXPECT_TRUE(platform.Host.FlatScrollBarsOn());
  EXPECT_EQ(platform.Host.FlatScrollStyle(), TFlatScrollStyle::fssEncarta);
  EXPECT_EQ(editor->Get_ClientWidth(), 200 - 16);
  EXPECT_EQ(editor->Get_ClientHeight(), 72 - 16);
  // The paint stops short of the flat bars.
  EXPECT_TRUE(Has(PaintAll(), "clip 36,0 148x18"));
}

TEST_F(ScrollTest, AMouseHeldBelowTheWindowScrollsOneLinePerTickAndExtendsTheSelection) {
  Load(Lines(50));
  platform.Host.SetFocused(true);
  editor->SetSelection(4, 4);
  platform.Host.SetCapture();
  platform.Host.SetKeyDown(VK_LBUTTON, true);
  platform.Host.SetCursorPos(TPoint{50, 100});
  // Called with the position already held, so it scrolls nothing itself; with the button down and
  // the cursor 28 pixels below the client it starts the timer.
  editor->NewScrollPos(editor->LeftColumn(), editor->TopLineNo(), true, false);
  EXPECT_TRUE(editor->AutoScrolling());
  EXPECT_EQ(editor->TopLineNo(), 0);  // nothing until the timer ticks
  platform.Host.AdvanceTime(TCustomKiv::kAutoScrollInterval);
  EXPECT_EQ(editor->TopLineNo(), 1);
  // The selection runs to the last visible row (line 4, its start).
  EXPECT_EQ(editor->Selection(), (TChRange{4, 16}));
  platform.Host.AdvanceTime(2 * TCustomKiv::kAutoScrollInterval);
  EXPECT_EQ(editor->TopLineNo(), 3);
  EXPECT_EQ(editor->Selection().End, 24);
  // Released: the next tick stops the timer and nothing moves.
  platform.Host.SetKeyDown(VK_LBUTTON, false);
  platform.Host.AdvanceTime(5 * TCustomKiv::kAutoScrollInterval);
  EXPECT_EQ(editor->TopLineNo(), 3);
  EXPECT_FALSE(editor->AutoScrolling());
  EXPECT_FALSE(platform.Host.TimerRunning(TCustomKiv::kAutoScrollTimer));
}

TEST_F(ScrollTest, AutoScrollStopsWhenTheMouseComesBackInside) {
  Load(Lines(50, 40));
  platform.Host.SetFocused(true);
  platform.Host.SetCapture();
  platform.Host.SetKeyDown(VK_LBUTTON, true);
  platform.Host.SetCursorPos(TPoint{250, 20});  // right of the window
  editor->NewScrollPos(editor->LeftColumn(), editor->TopLineNo(), true, false);
  platform.Host.AdvanceTime(3 * TCustomKiv::kAutoScrollInterval);
  EXPECT_EQ(editor->LeftColumn(), 3);
  // The button is still down: coming back inside is enough to end the scrolling at the next tick.
  platform.Host.SetCursorPos(TPoint{100, 20});
  platform.Host.AdvanceTime(TCustomKiv::kAutoScrollInterval);
  EXPECT_FALSE(editor->AutoScrolling());
  EXPECT_EQ(editor->LeftColumn(), 3);
}

}  // namespace
}  // namespace kiv::test
