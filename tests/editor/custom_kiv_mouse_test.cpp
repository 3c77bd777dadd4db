// Mouse and selection, for what the `kiv play` cases under tests/play/mouse cannot reach: the
// drag hook, the capture, the marker's line in the paints, buttons released elsewhere, the caps
// on runs of text, the events and the token queries. Pixels: text from x 36 (gutter 34, margin 2),
// a column 8 wide, a row 18 high.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/kiv.hpp"
#include "platform/headless/headless_mouse.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/messages.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv::test {
namespace {

constexpr std::int32_t kLeft = 36;
constexpr std::int32_t kCell = 8;
constexpr std::int32_t kRow = 18;

TPoint At(std::int32_t column, std::int32_t row) { return TPoint{kLeft + column * kCell + 1, row * kRow + 4}; }

// An editor whose drag of the selection can be watched: it counts the drags it is asked to run and
// runs them (Dragging set) when `RunsDrags`.
class TDragKiv : public TKiv {
 public:
  using TKiv::TKiv;
  int Drags = 0;
  bool RunsDrags = true;
  TChRange SelectionAtDrag;

 protected:
  bool DoStartDrag() override {
    ++Drags;
    SelectionAtDrag = Selection();
    if (!RunsDrags) return false;
    SetDragging(true);
    return true;
  }
};

class MouseTest : public ::testing::Test {
 protected:
  MouseTest() : platform(TSize{400, 300}), editor(std::make_unique<TDragKiv>(platform.Services())) {
    platform.Host.Attach(editor.get());
    platform.Host.Resize(TSize{400, 300});
  }
  ~MouseTest() override { platform.Host.Attach(nullptr); }

  void Load(const std::string& text) { editor->SetTextBuf(text.c_str()); }
  THeadlessHost& Host() { return platform.Host; }
  // Clicks far apart in time, so that each is a first click.
  void Click(TPoint p, TShiftState keys = 0) {
    Host().AdvanceTime(1000);
    mouse.Click(Host(), p, TMouseButton::mbLeft, keys);
  }
  void Send(std::uint32_t msg, std::uintptr_t keys, TPoint p) { Host().Send(msg, keys, MouseLParam(p.X, p.Y)); }
  // Token value 5 drawn in style 3, a hyperlink style.
  void MakeLinkStyle() {
    TFormatEntry link = editor->GetFormatEntry(0);
    link.ActiveSite = true;
    link.InUse = 1;
    editor->SetFormatEntry(3, link);
    editor->SetMapEntry(5, 3);
  }
  // Gives [start, start + count) token value `value` and the rest 0.
  void SetTokens(CharIndex start, std::int32_t count, Byte value) {
    std::vector<Byte> styles(static_cast<std::size_t>(editor->GetNumChars()), 0);
    std::fill_n(styles.begin() + start, count, value);
    TKivBuffer buffer{styles.data(), styles.size()};
    editor->Int_Perform(KM_SETSTYLES, 0, reinterpret_cast<std::intptr_t>(&buffer));
  }
  static int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  THeadlessPlatform platform;
  std::unique_ptr<TDragKiv> editor;
  THeadlessMouse mouse;
};

TEST_F(MouseTest, AMovedPressInsideTheSelectionAsksForADragThatTheHookRuns) {
  Load("alpha beta gamma\nsecond line\n");
  editor->SetSelection(6, 16);
  mouse.Press(Host(), At(8, 0));
  EXPECT_TRUE(editor->DragPending());
  mouse.Move(Host(), At(12, 1));
  EXPECT_EQ(editor->Drags, 1);
  EXPECT_EQ(editor->SelectionAtDrag, (TChRange{6, 16}));
  EXPECT_TRUE(editor->Dragging());
  EXPECT_FALSE(editor->DragPending());
  // While the drag runs, moves leave the selection to it.
  mouse.Move(Host(), At(3, 1));
  EXPECT_EQ(editor->Selection(), (TChRange{6, 16}));
  EXPECT_EQ(editor->Drags, 1);
  mouse.Release(Host(), At(3, 1));
  EXPECT_FALSE(editor->Dragging());
  EXPECT_EQ(editor->Selection(), (TChRange{6, 16}));
}

TEST_F(MouseTest, WithoutDragSourceNoDragIsAskedFor) {
  Load("alpha beta gamma\n");
  TKivOptions options = editor->GetOptions();
  options.Exclude(kivoOLEDragSource);
  editor->SetOptions(options);
  editor->SetSelection(6, 16);
  mouse.Press(Host(), At(8, 0));
  EXPECT_FALSE(editor->DragPending());
  mouse.Move(Host(), At(12, 0));
  mouse.Release(Host(), At(12, 0));
  EXPECT_EQ(editor->Drags, 0);
  EXPECT_EQ(editor->Selection(), (TChRange{8, 12}));
}

TEST_F(MouseTest, ADragThatDoesNotRunLeavesThePressToSelect) {
  Load("alpha beta gamma\n");
  editor->RunsDrags = false;
  editor->SetSelection(6, 16);
  mouse.Press(Host(), At(8, 0));
  mouse.Move(Host(), At(14, 0));
  EXPECT_EQ(editor->Drags, 1);
  EXPECT_FALSE(editor->Dragging());
  EXPECT_EQ(editor->Selection(), (TChRange{8, 14}));
}

TEST_F(MouseTest, TheMouseIsCapturedFromThePressToTheRelease) {
  Load("alpha beta gamma\n");
  mouse.Press(Host(), At(2, 0));
  EXPECT_TRUE(Host().HasCapture());
  EXPECT_TRUE(Host().Focused());
  mouse.Release(Host(), At(2, 0));
  EXPECT_FALSE(Host().HasCapture());
  // A right press takes the focus but neither the capture nor the caret.
  Host().SetFocused(false);
  editor->SetSelection(4, 4);
  mouse.Press(Host(), At(9, 0), TMouseButton::mbRight);
  EXPECT_TRUE(Host().Focused());
  EXPECT_FALSE(Host().HasCapture());
  EXPECT_EQ(editor->Selection(), (TChRange{4, 4}));
  mouse.Release(Host(), At(9, 0), TMouseButton::mbRight);
}

TEST_F(MouseTest, LosingTheCaptureEndsTheSelectionAndCancelsAMarkerDrag) {
  Load("short\nlines\n");
  mouse.Press(Host(), At(1, 0));
  mouse.Move(Host(), At(4, 1));
  Host().Send(WM_CAPTURECHANGED);
  EXPECT_FALSE(editor->MouseSelecting());
  mouse.Move(Host(), At(2, 0));
  EXPECT_EQ(editor->Selection(), (TChRange{1, 10}));
  mouse.Release(Host(), At(2, 0));

  editor->SetRightMargin(20);
  Host().AdvanceTime(1000);
  mouse.Press(Host(), At(20, 0));
  ASSERT_TRUE(editor->MarkerDragging());
  mouse.Move(Host(), At(30, 0));
  Host().Send(WM_CAPTURECHANGED);
  EXPECT_FALSE(editor->MarkerDragging());
  EXPECT_EQ(editor->MarkerX(), -1);
  mouse.Release(Host(), At(30, 0));
  EXPECT_EQ(editor->GetRightMargin(), 20);
}

TEST_F(MouseTest, AButtonReleasedWhereTheWindowDidNotSeeItEndsTheSelection) {
  Load("alpha beta gamma\nsecond line\n");
  mouse.Press(Host(), At(1, 0));
  mouse.Move(Host(), At(5, 0));
  ASSERT_EQ(editor->Selection(), (TChRange{1, 5}));
  // A move that no longer has the button down: the release went to another window.
  Host().SetKeyDown(VK_LBUTTON, false);
  Send(WM_MOUSEMOVE, 0, At(7, 1));
  EXPECT_FALSE(editor->MouseSelecting());
  EXPECT_FALSE(Host().HasCapture());
  EXPECT_EQ(editor->Selection(), (TChRange{1, 5}));
}

TEST_F(MouseTest, TheDraggedMarkersLineIsDrawnByEachPaintOverFreshRowsAndGoesWithTheDrag) {
  Load("short\nlines\nof text\n");
  editor->SetRightMargin(20);
  Host().PaintNow();
  Host().Canvas().Clear();
  mouse.Press(Host(), At(20, 1));
  ASSERT_TRUE(editor->MarkerDragging());
  std::vector<std::string> paint = Host().Canvas().Lines();
  ASSERT_FALSE(paint.empty());
  EXPECT_EQ(paint.back(), "invert 196,0 1x300");
  Host().Canvas().Clear();
  mouse.Move(Host(), At(25, 2));
  paint = Host().Canvas().Lines();
  // The paint draws every row again (nothing of the old line survives) and then the new line.
  EXPECT_EQ(Count(paint, "invert "), 1);
  EXPECT_EQ(paint.back(), "invert 236,0 1x300");
  EXPECT_EQ(Count(paint, "copy bitmap"), 300 / kRow + 1);
  // A move within the same column paints nothing.
  Host().Canvas().Clear();
  mouse.Move(Host(), At(25, 3));
  EXPECT_EQ(Count(Host().Canvas().Lines(), "invert "), 0);
  Host().Canvas().Clear();
  mouse.Release(Host(), At(25, 2));
  paint = Host().Canvas().Lines();
  // The rows under the line are drawn again, without it; the margin's own line moved.
  EXPECT_EQ(Count(paint, "invert "), 0);
  EXPECT_GE(Count(paint, "copy bitmap"), 300 / kRow + 1);
  EXPECT_GE(Count(paint, "line 236,"), 300 / kRow + 1);
  EXPECT_EQ(Count(paint, "line 196,"), 0);
  EXPECT_EQ(editor->GetRightMargin(), 25);
}

TEST_F(MouseTest, HyperlinkTextIsCutAt4095CharactersKeepingTheClickedOne) {
  // A link of 6000 characters after six plain ones: stored as pieces of 2048 characters.
  std::string link;
  for (int i = 0; i < 6000; ++i) link += static_cast<char>('a' + i % 26);
  Load("plain " + link + " tail");
  ASSERT_GT(editor->TextStore().NumLines, 2);
  MakeLinkStyle();
  SetTokens(6, 6000, 5);
  std::vector<std::string> clicked;
  editor->OnHyperlinkClick = [&](TCustomKiv&, const std::string& text, std::int32_t type) {
    clicked.push_back(text);
    EXPECT_EQ(type, 5);
  };
  // Near the run's start: the text from its start.
  Click(At(16, 0));
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_TRUE(clicked[0] == link.substr(0, TCustomKiv::kMaxRunText));
  EXPECT_EQ(editor->GetTokenTextAtCursorPos(), clicked[0]);
  // Deep inside: the text runs up to the clicked character.
  Click(At(40, 2));
  ASSERT_EQ(clicked.size(), 2u);
  const auto clickedAt = static_cast<std::size_t>(editor->Selection().End - 6);
  ASSERT_GT(clickedAt, static_cast<std::size_t>(TCustomKiv::kMaxRunText));
  EXPECT_TRUE(clicked[1] == link.substr(clickedAt + 1 - TCustomKiv::kMaxRunText, TCustomKiv::kMaxRunText));
  EXPECT_EQ(editor->GetTokenTextAtCursorPos(), clicked[1]);
}

TEST_F(MouseTest, AClickOnALinkWithoutAMoveBeforeItStillReportsTheLink) {
  Load("see <link> here\n");
  MakeLinkStyle();
  SetTokens(4, 6, 5);
  int clicks = 0;
  editor->OnHyperlinkClick = [&](TCustomKiv&, const std::string& text, std::int32_t) {
    ++clicks;
    EXPECT_EQ(text, "<link>");
  };
  // The press comes where the mouse already was (no move message first).
  Host().SetCursorPos(At(6, 0));
  Host().SetKeyDown(VK_LBUTTON, true);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(6, 0));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(editor->OverHyperlink());
}

TEST_F(MouseTest, ALineWithoutStyleBytesHoldsNoLinkEvenWhenPlainTextIsALinkStyle) {
  Load("plain text\n");
  ASSERT_EQ(editor->TextStore().Buffer->Styles(), nullptr);
  TFormatEntry plain = editor->GetFormatEntry(0);
  plain.ActiveSite = true;
  editor->SetFormatEntry(0, plain);
  ASSERT_TRUE(editor->CurrentSettings().HasActiveSites());
  int clicks = 0;
  editor->OnHyperlinkClick = [&](TCustomKiv&, const std::string&, std::int32_t) { ++clicks; };
  mouse.Move(Host(), At(2, 0));
  EXPECT_FALSE(editor->OverHyperlink());
  Click(At(2, 0));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(editor->Selection(), (TChRange{2, 2}));
}

TEST_F(MouseTest, TheTokenQueriesReadTheStyleBytes) {
  Load("int x;\nplain\n");
  SetTokens(0, 3, 7);
  EXPECT_EQ(editor->GetTokenAtCharPos(1), 7);
  EXPECT_EQ(editor->GetTokenAtCharPos(4), 0);
  EXPECT_EQ(editor->GetTokenAtCharPos(500), 0);
  mouse.Move(Host(), At(1, 0));
  EXPECT_EQ(editor->GetTokenAtCursorPos(), 7);
  EXPECT_EQ(editor->GetTokenTextAtCursorPos(), "int");
  // The line end, the gutter and the rows below the text hold no character.
  for (const TPoint p : {At(6, 0), TPoint{10, 4}, At(1, 5)}) {
    mouse.Move(Host(), p);
    EXPECT_EQ(editor->GetTokenAtCursorPos(), 255) << p.X << "," << p.Y;
    EXPECT_EQ(editor->GetTokenTextAtCursorPos(), "");
  }
}

TEST_F(MouseTest, TheMouseEventsHearTheButtonsAndKeys) {
  Load("alpha\n");
  std::vector<std::string> log;
  editor->OnMouseDown = [&](TCustomKiv&, TMouseButton b, TShiftState s, std::int32_t x, std::int32_t y) {
    log.push_back("down " + std::to_string(static_cast<int>(b)) + " " + std::to_string(s) + " " + std::to_string(x) +
                  "," + std::to_string(y));
  };
  editor->OnMouseUp = [&](TCustomKiv&, TMouseButton b, TShiftState s, std::int32_t, std::int32_t) {
    log.push_back("up " + std::to_string(static_cast<int>(b)) + " " + std::to_string(s));
  };
  editor->OnMouseMove = [&](TCustomKiv&, TShiftState s, std::int32_t x, std::int32_t y) {
    log.push_back("move " + std::to_string(s) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  mouse.Press(Host(), TPoint{50, 4}, TMouseButton::mbLeft, ssShift | ssAlt);
  mouse.Release(Host(), TPoint{50, 4});
  mouse.Press(Host(), TPoint{50, 4});  // a double click
  mouse.Release(Host(), TPoint{50, 4});
  const std::vector<std::string> expected = {
      "move " + std::to_string(ssShift | ssAlt) + " 50,4",
      "down 0 " + std::to_string(ssShift | ssAlt | ssLeft) + " 50,4",
      "up 0 0",
      "down 0 " + std::to_string(ssLeft | ssDouble) + " 50,4",
      "up 0 0",
  };
  EXPECT_EQ(log, expected);
}

TEST_F(MouseTest, ClicksBelongToOneSequenceWithinTheDoubleClickTime) {
  Load("alpha beta\n");
  editor->SetDoubleClickTime(500);
  // Presses as a window without double-click messages sends them.
  auto press = [&](std::uint32_t afterMs) {
    Host().AdvanceTime(afterMs);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(2, 0));
    Send(WM_LBUTTONUP, 0, At(2, 0));
    return editor->ClickCount();
  };
  EXPECT_EQ(press(1000), 1);
  EXPECT_EQ(press(500), 2);
  EXPECT_EQ(press(0), 3);
  EXPECT_EQ(press(10), 4);
  EXPECT_EQ(press(10), 1);
  EXPECT_EQ(press(501), 1);
  EXPECT_EQ(press(100), 2);
  EXPECT_EQ(press(501), 1);
}

TEST_F(MouseTest, ASecondQuickPressThatIsNoDoubleClickStillSelectsByDragging) {
  Load("alpha beta gamma\nsecond line\n");
  mouse.Click(Host(), At(1, 0));
  // Quick, but far from the first: the platform sends a press, not a double click.
  mouse.Press(Host(), At(3, 1));
  EXPECT_EQ(editor->ClickCount(), 2);
  mouse.Move(Host(), At(8, 1));
  EXPECT_EQ(editor->Selection(), (TChRange{20, 25}));
  mouse.Release(Host(), At(8, 1));
}

TEST_F(MouseTest, TheApplicationsWordTestDecidesWhatADoubleClickSelects) {
  Load("see a.b.c here\n");
  editor->fn_CharIsInWord = [](Byte c) { return c == '.' || (c >= 'a' && c <= 'z'); };
  mouse.Click(Host(), At(6, 0));
  mouse.Click(Host(), At(6, 0));
  EXPECT_EQ(editor->Selection(), (TChRange{4, 9}));
}

TEST_F(MouseTest, WithoutWordSelectADoubleClickPlacesTheCaret) {
  Load("alpha beta\n");
  TKivOptions options = editor->GetOptions();
  options.Exclude(kivoWordSelect);
  editor->SetOptions(options);
  mouse.Click(Host(), At(7, 0));
  mouse.Click(Host(), At(7, 0));
  EXPECT_EQ(editor->Selection(), (TChRange{7, 7}));
}

TEST_F(MouseTest, AnApplicationsCursorIsLeftAlone) {
  Load("alpha\n");
  mouse.Move(Host(), At(1, 0));
  EXPECT_EQ(Host().Cursor(), crIBeam);
  Host().SetCursor(crHourGlass);
  mouse.Move(Host(), At(2, 0));
  mouse.Move(Host(), TPoint{5, 4});
  EXPECT_EQ(Host().Cursor(), crHourGlass);
}

}  // namespace
}  // namespace kiv::test
