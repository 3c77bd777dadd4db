// The headless window host: the lines it records, the state it keeps, and driving a client.
#include "platform/headless/headless_host.hpp"

#include <gtest/gtest.h>

#include "platform/messages.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// A client that remembers every message (with the host's clock at delivery) and paint.
class RecordingClient : public TWindowClient {
 public:
  // Attaching here means that a client gets messages as soon as it exists. The host is declared
  // before the client in each test, so the reference stays valid for the client's whole life.
  explicit RecordingClient(THeadlessHost& host) : host_(host) { host_.Attach(this); }
  void WndProc(TMessage& m) override {
    // The message is copied before the handler runs and before the result is set, so the log shows
    // it as it was delivered.
    messages.push_back(m);
    ticks.push_back(host_.TickCount());
    // Calling an empty std::function throws, and several tests set no handler. Running it inside
    // the delivery lets a test act on the host at that moment, as when a timer is killed.
    if (onMessage) onMessage(m);
    // A result derived from the message number lets Send prove that it returns the client's answer
    // and not a constant.
    m.Result = static_cast<std::intptr_t>(m.Msg) + 1;
  }
  void Paint(TCanvas& canvas) override {
    ++paints;
    // One drawing call for each paint makes the number of canvas lines equal to the number of
    // paints.
    canvas.FillRect(Bounds(0, 0, 1, 1), clWhite);
  }
  std::vector<TMessage> messages;
  std::vector<std::uint32_t> ticks;
  std::function<void(TMessage&)> onMessage;
  int paints = 0;

 private:
  THeadlessHost& host_;
};

TEST(HeadlessHost, RecordsTheCaretAndKeepsItsState) {
  THeadlessHost host;
  host.ShowCaret();  // no caret yet: nothing becomes visible
  EXPECT_FALSE(host.CaretVisible());
  host.CreateCaret(2, 17);
  EXPECT_TRUE(host.CaretExists());
  EXPECT_FALSE(host.CaretVisible());  // a new caret starts hidden
  host.SetCaretPos(36, 0);
  host.ShowCaret();
  EXPECT_TRUE(host.CaretVisible());
  EXPECT_EQ(host.CaretPos(), (TPoint{36, 0}));
  EXPECT_EQ(host.CaretSize(), (TSize{2, 17}));
  host.HideCaret();
  EXPECT_FALSE(host.CaretVisible());
  host.ShowCaret();
  host.DestroyCaret();
  EXPECT_FALSE(host.CaretExists());
  EXPECT_FALSE(host.CaretVisible());
  // The first show had no effect but is listed all the same: the log holds what was asked for, and
  // the state queries tell what came of it.
  EXPECT_EQ(
      host.CallsText(),
      "caret show\ncaret create 2x17\ncaret pos 36,0\ncaret show\ncaret hide\ncaret show\ncaret destroy\n");
}

TEST(HeadlessHost, UpdatePaintsOnlyWhatIsInvalid) {
  THeadlessHost host;
  RecordingClient client(host);
  int updates = 0;
  host.OnUpdate = [&] { ++updates; };
  // Nothing is invalid yet, so this call is logged and counted by OnUpdate but paints nothing.
  host.Update();
  EXPECT_EQ(client.paints, 0);
  host.InvalidateRect(Bounds(0, 17, 80, 17));
  EXPECT_TRUE(host.Invalid());
  host.Update();
  EXPECT_EQ(client.paints, 1);
  EXPECT_FALSE(host.Invalid());
  host.Invalidate();
  host.Update();
  // The update before this one painted and cleared the invalid area, so this one adds to the
  // update count, now 4, but not to the paint count, still 2.
  host.Update();
  EXPECT_EQ(client.paints, 2);
  EXPECT_EQ(updates, 4);
  // PaintNow paints although nothing is invalid, and it leaves no line in the call log.
  host.PaintNow();
  EXPECT_EQ(client.paints, 3);
  EXPECT_EQ(host.CallsText(), "update\ninvalidate 0,17 80x17\nupdate\ninvalidate\nupdate\nupdate\n");
  EXPECT_EQ(host.Canvas().Lines().size(), 3u);
}

TEST(HeadlessHost, TimersFireInTimeOrderAsTheClockAdvances) {
  THeadlessHost host;
  RecordingClient client(host);
  // The later timer is set first, so firing in the order of setting would fail the test.
  host.SetTimer(2, 150);
  host.SetTimer(1, 100);
  // Timer 1 is due at 100, 200 and 300, and timer 2 at 150 and 300. At the tie, timer 1 goes first
  // even though it was set second.
  host.AdvanceTime(300);
  std::vector<std::uintptr_t> ids;
  for (const auto& m : client.messages) {
    EXPECT_EQ(m.Msg, WM_TIMER);
    ids.push_back(m.WParam);
  }
  EXPECT_EQ(ids, (std::vector<std::uintptr_t>{1, 2, 1, 1, 2}));
  // During a delivery the clock stands at the due time of that timer, not already at the end of
  // the span, so handlers can measure time.
  EXPECT_EQ(client.ticks, (std::vector<std::uint32_t>{100, 150, 200, 300, 300}));
  EXPECT_EQ(host.TickCount(), 300u);
  host.KillTimer(1);
  host.KillTimer(2);
  EXPECT_FALSE(host.TimerRunning(1));
  host.AdvanceTime(1000);
  EXPECT_EQ(client.messages.size(), 5u);
  EXPECT_EQ(host.TickCount(), 1300u);
  EXPECT_EQ(host.Calls()[0], "timer set 2 150");
  // AdvanceTime adds no lines, so two sets and two kills fill entries 0 to 3.
  EXPECT_EQ(host.Calls()[3], "timer kill 2");
}

TEST(HeadlessHost, SettingARunningTimerRestartsIt) {
  THeadlessHost host;
  RecordingClient client(host);
  host.SetTimer(7, 100);
  host.AdvanceTime(60);
  // The timer was due at 100; setting it again at 60 moves that to 160, so reaching 120 fires
  // nothing and the last 40 bring it to exactly 160.
  host.SetTimer(7, 100);
  host.AdvanceTime(60);
  EXPECT_TRUE(client.messages.empty());
  host.AdvanceTime(40);
  ASSERT_EQ(client.messages.size(), 1u);
  EXPECT_EQ(client.ticks[0], 160u);
}

TEST(HeadlessHost, ATimerKilledByItsHandlerStops) {
  THeadlessHost host;
  RecordingClient client(host);
  // The timer is removed while AdvanceTime is still delivering for it, so the host cannot go on
  // using its entry after the call. Left running, a 10 ms timer would fire ten times in 100 ms.
  client.onMessage = [&](TMessage& m) {
    if (m.Msg == WM_TIMER) host.KillTimer(static_cast<std::uint32_t>(m.WParam));
  };
  host.SetTimer(1, 10);
  host.AdvanceTime(100);
  EXPECT_EQ(client.messages.size(), 1u);
}

TEST(HeadlessHost, TickCountWrapsAround) {
  THeadlessHost host;
  host.SetTickCount(0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x20 is 0x100000010, and the 32-bit counter keeps the low part, 0x10.
  host.AdvanceTime(0x20);
  EXPECT_EQ(host.TickCount(), 0x10u);
}

TEST(HeadlessHost, ScrollBarsShowWhileTheirRangeExceedsThePage) {
  THeadlessHost host;
  // The values are minimum, maximum, page, position and track position, in the order the log line
  // prints them.
  const TScrollInfo info{0, 100, 40, 3, 3};
  host.SetScrollInfo(TScrollBarKind::sbVertical, info, true);
  EXPECT_FALSE(host.ScrollBarVisible(TScrollBarKind::sbVertical));  // the window has no bars yet
  // The first flag is for the horizontal bar and the second for the vertical one. The scroll info
  // set earlier was kept, so the bar shows without being given it again.
  host.SetScrollBarsShown(false, true);
  EXPECT_TRUE(host.ScrollBarVisible(TScrollBarKind::sbVertical));
  EXPECT_FALSE(host.ScrollBarVisible(TScrollBarKind::sbHorizontal));
  EXPECT_EQ(host.GetScrollInfo(TScrollBarKind::sbVertical), info);
  // Both ends count, so 0 to 100 holds 101 positions: a page of 101 covers them all and hides the
  // bar, while a page of 100 leaves one step to scroll and shows it.
  host.SetScrollInfo(TScrollBarKind::sbVertical, TScrollInfo{0, 100, 101, 0, 0}, false);
  EXPECT_FALSE(host.ScrollBarVisible(TScrollBarKind::sbVertical));
  host.SetScrollInfo(TScrollBarKind::sbVertical, TScrollInfo{0, 100, 100, 0, 0}, false);
  EXPECT_TRUE(host.ScrollBarVisible(TScrollBarKind::sbVertical));
  // A range of 0 to 0 still counts one position, which is more than a page of 0, yet there is
  // nothing to scroll. A plain comparison with the page would wrongly show the bar.
  host.SetScrollInfo(TScrollBarKind::sbVertical, TScrollInfo{0, 0, 0, 0, 0}, false);
  EXPECT_FALSE(host.ScrollBarVisible(TScrollBarKind::sbVertical));
  host.SetScrollBarsShown(false, false);
  EXPECT_EQ(host.Calls()[0], "scroll vert min 0 max 100 page 40 pos 3 track 3 redraw");
  EXPECT_EQ(host.Calls()[1], "scrollbars vert");
  EXPECT_EQ(host.Calls()[2], "scroll vert min 0 max 100 page 101 pos 0 track 0");
  EXPECT_EQ(host.Calls().back(), "scrollbars none");
}

TEST(HeadlessHost, FlatScrollBarsActOnlyWhenTheServiceIsThere) {
  THeadlessHost host;
  host.SetFlatScrollBars(true, TFlatScrollStyle::fssEncarta);
  // Without the service the request is logged but changes nothing, and the bar size stays 0.
  EXPECT_FALSE(host.FlatScrollBarsAvailable());
  EXPECT_FALSE(host.FlatScrollBarsOn());
  EXPECT_EQ(host.FlatScrollBarSize(TScrollBarKind::sbVertical), 0);
  host.SetFlatScrollBarsAvailable(true);
  host.SetFlatScrollBars(true, TFlatScrollStyle::fssEncarta);
  EXPECT_TRUE(host.FlatScrollBarsOn());
  EXPECT_EQ(host.FlatScrollStyle(), TFlatScrollStyle::fssEncarta);
  EXPECT_EQ(host.FlatScrollBarSize(TScrollBarKind::sbHorizontal), 16);
  EXPECT_EQ(static_cast<int>(TFlatScrollStyle::fssFLAT), 2);
  EXPECT_EQ(host.CallsText(), "flat on fssEncarta\nflat on fssEncarta\n");
}

TEST(HeadlessHost, FocusAndResizeReachTheClient) {
  THeadlessHost host(TSize{89, 185});
  RecordingClient client(host);
  host.SetFocus();
  host.SetFocus();  // already focused: no second message
  host.SetFocused(false);
  host.Resize(TSize{300, 200});
  ASSERT_EQ(client.messages.size(), 3u);
  EXPECT_EQ(client.messages[0].Msg, WM_SETFOCUS);
  EXPECT_EQ(client.messages[1].Msg, WM_KILLFOCUS);
  EXPECT_EQ(client.messages[2].Msg, WM_SIZE);
  // WM_SIZE carries the height in the high 16 bits and the width in the low 16.
  EXPECT_EQ(client.messages[2].LParam, (200 << 16) | 300);
  EXPECT_EQ(host.ClientSize(), (TSize{300, 200}));
  EXPECT_FALSE(host.Focused());
  // Both focus requests are logged although only the first sent a message, while SetFocused and
  // Resize act from outside the editor and leave no line.
  EXPECT_EQ(host.CallsText(), "focus\nfocus\n");
  EXPECT_EQ(host.Send(WM_USER + 5, 1, 2), static_cast<std::intptr_t>(WM_USER + 6));
}

TEST(HeadlessHost, CursorCaptureAndCoordinates) {
  THeadlessHost host;
  host.SetCursor(crIBeam);
  host.SetCursor(crHSplit);
  // A cursor number without a known name is logged as the plain number.
  host.SetCursor(25);
  EXPECT_EQ(host.Cursor(), 25);
  host.SetCapture();
  EXPECT_TRUE(host.HasCapture());
  host.ReleaseCapture();
  EXPECT_FALSE(host.HasCapture());
  host.SetScreenOrigin(TPoint{100, 50});
  // The screen point is the client point plus the origin, 100 + 5 and 50 + 6; the way back
  // subtracts it.
  EXPECT_EQ(host.ClientToScreen(TPoint{5, 6}), (TPoint{105, 56}));
  EXPECT_EQ(host.ScreenToClient(TPoint{105, 56}), (TPoint{5, 6}));
  // Negative positions are kept as given, not clamped to the window, since a pointer may well be
  // outside it.
  host.SetCursorPos(TPoint{-3, 400});
  EXPECT_EQ(host.CursorPos(), (TPoint{-3, 400}));
  EXPECT_EQ(host.CallsText(), "cursor crIBeam\ncursor crHSplit\ncursor 25\ncapture set\ncapture release\n");
}

TEST(HeadlessHost, KeyStateDoubleClickTimeBeepAndDesigner) {
  THeadlessHost host;
  EXPECT_FALSE(host.IsKeyDown(VK_CONTROL));
  host.SetKeyDown(VK_CONTROL, true);
  EXPECT_TRUE(host.IsKeyDown(VK_CONTROL));
  host.SetKeyDown(VK_CONTROL, false);
  EXPECT_FALSE(host.IsKeyDown(VK_CONTROL));
  EXPECT_EQ(host.DoubleClickTime(), 500u);
  host.SetDoubleClickTime(250);
  EXPECT_EQ(host.DoubleClickTime(), 250u);
  host.Beep();
  host.DesignerModified();
  EXPECT_EQ(host.BeepCount(), 1);
  EXPECT_EQ(host.DesignerModifiedCount(), 1);
  EXPECT_EQ(host.CallsText(), "beep\ndesigner modified\n");
  host.ClearCalls();
  EXPECT_TRUE(host.Calls().empty());
}

TEST(HeadlessHost, ALoopThatPaintsWhileTheButtonIsHeldEndsWhenTheTestReleasesIt) {
  // The auto-scroll loop of a mouse selection has no timer: it paints until the button is up.
  THeadlessHost host;
  RecordingClient client(host);
  host.SetKeyDown(VK_LBUTTON, true);
  int passes = 0;
  // OnUpdate is the test's only way into the loop below; if it never released the button, the loop
  // would not end.
  host.OnUpdate = [&] {
    if (++passes == 3) host.SetKeyDown(VK_LBUTTON, false);
  };
  while (host.IsKeyDown(VK_LBUTTON)) {
    // Update paints only an invalid area, so each pass has to invalidate first for the three
    // passes to give three paints.
    host.Invalidate();
    host.Update();
  }
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(client.paints, 3);
}

TEST(HeadlessHost, ADetachedHostDeliversNothing) {
  THeadlessHost host;
  // With no client to answer, Send gives 0.
  EXPECT_EQ(host.Send(WM_USER), 0);
  host.Invalidate();
  host.Update();
  host.SetFocused(true);
  // Only the delivery is dropped: the host's own state still changes when nobody is told.
  EXPECT_TRUE(host.Focused());
  EXPECT_EQ(host.PixelsPerInch(), 96);
}

}  // namespace
}  // namespace kiv
