// The headless window host: a window without a screen. It keeps the state a window has (size,
// focus, caret, cursor, capture, timers, scroll bars, key state, a clock the test moves) and
// writes one readable line per request, so that tests assert on what the editor asked for:
//   invalidate / invalidate 0,17 80x17 / update / focus
//   caret create 2x17 / caret pos 36,0 / caret show / caret hide / caret destroy
//   cursor crIBeam / capture set / capture release / timer set 1 500 / timer kill 1
//   scrollbars horz vert / scroll vert min 0 max 100 page 40 pos 0 track 0 redraw
//   flat on fssFLAT / beep / designer modified / frame none|single|sunken
// Painting goes to a recording canvas that stands for the window's surface. The list boxes it
// makes (headless_list_box.hpp) write their lines into the same log.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/headless_list_box.hpp"
#include "platform/headless/recording_canvas.hpp"
#include "platform/window_host.hpp"

namespace kiv {

class THeadlessHost : public TWindowHost {
 public:
  explicit THeadlessHost(TSize clientSize = TSize{400, 300});

  // The control driven by this host; used, not owned. Null detaches it.
  void Attach(TWindowClient* client) { client_ = client; }

  // TWindowHost.
  TSize ClientSize() const override { return clientSize_; }
  TPoint ClientToScreen(TPoint p) const override { return TPoint{p.X + origin_.X, p.Y + origin_.Y}; }
  TPoint ScreenToClient(TPoint p) const override { return TPoint{p.X - origin_.X, p.Y - origin_.Y}; }
  std::int32_t PixelsPerInch() const override { return canvas_.PixelsPerInch(); }
  void Invalidate() override;
  void InvalidateRect(const TRect& rect) override;
  void Update() override;
  bool Focused() const override { return focused_; }
  void SetFocus() override;
  void CreateCaret(std::int32_t width, std::int32_t height) override;
  void DestroyCaret() override;
  void ShowCaret() override;
  void HideCaret() override;
  void SetCaretPos(std::int32_t x, std::int32_t y) override;
  TCursor Cursor() const override { return cursor_; }
  void SetCursor(TCursor cursor) override;
  void SetCapture() override;
  void ReleaseCapture() override;
  bool HasCapture() const override { return capture_; }
  TPoint CursorPos() const override { return mouse_; }
  bool IsKeyDown(Byte virtualKey) const override { return keysDown_.count(virtualKey) != 0; }
  void SetTimer(std::uint32_t id, std::uint32_t intervalMs) override;
  void KillTimer(std::uint32_t id) override;
  std::uint32_t TickCount() const override { return tick_; }
  std::uint32_t DoubleClickTime() const override { return doubleClickTime_; }
  void SetScrollBarsShown(bool horizontal, bool vertical) override;
  void SetScrollInfo(TScrollBarKind kind, const TScrollInfo& info, bool redraw) override;
  TScrollInfo GetScrollInfo(TScrollBarKind kind) const override { return bars_[Index(kind)].Info; }
  bool ScrollBarVisible(TScrollBarKind kind) const override;
  bool FlatScrollBarsAvailable() const override { return flatAvailable_; }
  void SetFlatScrollBars(bool on, TFlatScrollStyle style) override;
  std::int32_t FlatScrollBarSize(TScrollBarKind kind) const override;
  void Beep() override;
  void DesignerModified() override;
  void SetWindowFrame(TWindowFrame frame) override;

  // What the editor asked for, one line per request.
  const std::vector<std::string>& Calls() const { return calls_; }
  std::string CallsText() const;
  void ClearCalls() { calls_.clear(); }

  // The window's surface.
  TRecordingCanvas& Canvas() { return canvas_; }

  // Driving the window from a test. Each delivers to the attached client.
  std::intptr_t Send(std::uint32_t msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  // Resizes the client and delivers WM_SIZE.
  void Resize(TSize clientSize);
  // Moves the focus here (WM_SETFOCUS) or away (WM_KILLFOCUS); nothing when unchanged.
  void SetFocused(bool focused);
  // Paints now, whether or not anything is invalid (a paint the system asks for).
  void PaintNow();
  // Advances the clock; every timer falls due as often as its interval fits, in time order.
  void AdvanceTime(std::uint32_t ms);
  void SetTickCount(std::uint32_t tick) { tick_ = tick; }
  void SetDoubleClickTime(std::uint32_t ms) { doubleClickTime_ = ms; }
  void SetKeyDown(Byte virtualKey, bool down);
  void SetCursorPos(TPoint clientPoint) { mouse_ = clientPoint; }
  void SetScreenOrigin(TPoint origin) { origin_ = origin; }
  void SetFlatScrollBarsAvailable(bool available) { flatAvailable_ = available; }
  // Called after every Update (also when nothing was invalid): loops that paint while the mouse
  // button is held use it to let the test release the button.
  std::function<void()> OnUpdate;

  // State for assertions.
  bool Invalid() const { return invalid_; }
  bool CaretExists() const { return caretExists_; }
  bool CaretVisible() const { return caretExists_ && caretVisible_; }
  TPoint CaretPos() const { return caretPos_; }
  TSize CaretSize() const { return caretSize_; }
  bool TimerRunning(std::uint32_t id) const { return timers_.count(id) != 0; }
  bool ScrollBarShown(TScrollBarKind kind) const { return bars_[Index(kind)].Shown; }
  bool FlatScrollBarsOn() const { return flatOn_; }
  TFlatScrollStyle FlatScrollStyle() const { return flatStyle_; }
  int BeepCount() const { return beeps_; }
  int DesignerModifiedCount() const { return designerModified_; }
  // The frame the window was last made with (none until it is set).
  TWindowFrame WindowFrame() const { return frame_; }

  static std::string CursorName(TCursor cursor);

  // ---- Pop-up list boxes (headless_list_box.hpp) ----
  std::unique_ptr<TListBox> CreateListBox(TListBoxClient& client, const TListBoxStyle& style) override;
  // With false the host makes no list boxes, as a host without them (CreateListBox answers null).
  void SetListBoxesAvailable(bool available) { listBoxesAvailable_ = available; }
  // The list box made last that still exists, or null; the one that has the focus, or null.
  THeadlessListBox* ListBox() const { return listBoxes_.empty() ? nullptr : listBoxes_.back(); }
  THeadlessListBox* FocusedListBox() const;

 private:
  friend class THeadlessListBox;
  void ListBoxFreed(THeadlessListBox* box);
  std::vector<THeadlessListBox*> listBoxes_;  // live ones, in the order made
  bool listBoxesAvailable_ = true;

  struct Bar {
    bool Shown = false;
    TScrollInfo Info;
  };
  struct Timer {
    std::uint32_t Interval = 0;
    std::uint64_t Due = 0;
  };
  static int Index(TScrollBarKind kind) { return kind == TScrollBarKind::sbHorizontal ? 0 : 1; }
  void Record(std::string line) { calls_.push_back(std::move(line)); }
  void Deliver(TMessage& m);

  TWindowClient* client_ = nullptr;
  TRecordingCanvas canvas_;
  std::vector<std::string> calls_;
  TSize clientSize_;
  TPoint origin_;
  bool invalid_ = false;
  bool focused_ = false;
  bool caretExists_ = false;
  bool caretVisible_ = false;
  TPoint caretPos_;
  TSize caretSize_;
  TCursor cursor_ = crDefault;
  bool capture_ = false;
  TPoint mouse_;
  std::set<Byte> keysDown_;
  std::map<std::uint32_t, Timer> timers_;
  std::uint64_t clock_ = 0;  // unwrapped milliseconds for timer order
  std::uint32_t tick_ = 0;
  std::uint32_t doubleClickTime_ = 500;
  Bar bars_[2];
  bool flatAvailable_ = false;
  bool flatOn_ = false;
  TFlatScrollStyle flatStyle_ = TFlatScrollStyle::fssFLAT;
  int beeps_ = 0;
  int designerModified_ = 0;
  TWindowFrame frame_ = TWindowFrame::wfNone;
};

}  // namespace kiv

#pragma GCC visibility pop
