// The headless window host.
#include "platform/headless/headless_host.hpp"

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/messages.hpp"

namespace kiv {
namespace {

std::string Pt(std::int32_t x, std::int32_t y) { return std::to_string(x) + "," + std::to_string(y); }

const char* BarName(TScrollBarKind kind) { return kind == TScrollBarKind::sbHorizontal ? "horz" : "vert"; }

// A value outside the three styles falls out of the switch and gives "?", so the log line is still
// written.
const char* FlatStyleName(TFlatScrollStyle s) {
  switch (s) {
    case TFlatScrollStyle::fssEncarta: return "fssEncarta";
    case TFlatScrollStyle::fssFLAT: return "fssFLAT";
    case TFlatScrollStyle::fssREGULAR: return "fssREGULAR";
  }
  return "?";
}

}  // namespace

THeadlessHost::THeadlessHost(TSize clientSize) : clientSize_(clientSize) {}

// Cursors without a case here are logged as their plain number.
std::string THeadlessHost::CursorName(TCursor cursor) {
  switch (cursor) {
    case crDefault: return "crDefault";
    case crNone: return "crNone";
    case crArrow: return "crArrow";
    case crCross: return "crCross";
    case crIBeam: return "crIBeam";
    case crSizeWE: return "crSizeWE";
    case crHourGlass: return "crHourGlass";
    case crDrag: return "crDrag";
    case crNoDrop: return "crNoDrop";
    case crHSplit: return "crHSplit";
    case crVSplit: return "crVSplit";
    case crHandPoint: return "crHandPoint";
    default: return std::to_string(cursor);
  }
}

std::string THeadlessHost::CallsText() const {
  std::string s;
  for (const auto& c : calls_) s += c + "\n";
  return s;
}

// With no client attached the message is dropped and its Result stays as it was.
void THeadlessHost::Deliver(TMessage& m) {
  if (client_ != nullptr) client_->WndProc(m);
}

// Runs the client's handler before returning. Result starts at 0, which is also what the caller
// gets when no client is attached.
std::intptr_t THeadlessHost::Send(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  TMessage m{msg, wParam, lParam, 0};
  Deliver(m);
  return m.Result;
}

void THeadlessHost::Invalidate() {
  invalid_ = true;
  Record("invalidate");
}

// The rectangle goes only into the log. The host keeps a single invalid flag, so the next paint is
// a full client Paint whatever area was named.
void THeadlessHost::InvalidateRect(const TRect& rect) {
  invalid_ = true;
  Record("invalidate " + Pt(rect.Left, rect.Top) + " " + std::to_string(rect.Width()) + "x" +
         std::to_string(rect.Height()));
}

// Paints at once, but only when something was invalidated since the last paint. OnUpdate runs
// either way, after the painting, so it sees the finished canvas.
void THeadlessHost::Update() {
  Record("update");
  if (invalid_) PaintNow();
  if (OnUpdate) OnUpdate();
}

void THeadlessHost::PaintNow() {
  // Cleared before the client paints, so an invalidation made during Paint survives and the next
  // Update paints again.
  invalid_ = false;
  if (client_ != nullptr) client_->Paint(canvas_);
}

void THeadlessHost::SetFocus() {
  Record("focus");
  SetFocused(true);
}

void THeadlessHost::SetFocused(bool focused) {
  // A list box that has the focus loses it to the window first.
  if (focused)
    if (THeadlessListBox* box = FocusedListBox()) box->LoseFocus();
  // Tested after the list box step, because a box can hold the focus while the host already counts
  // as focused. Without a change no message is sent.
  if (focused == focused_) return;
  // Set before the message goes out, so a handler that asks for the same focus state again returns
  // early instead of recursing.
  focused_ = focused;
  Send(focused ? WM_SETFOCUS : WM_KILLFOCUS);
}

void THeadlessHost::Resize(TSize clientSize) {
  clientSize_ = clientSize;
  // Width goes in the low 16 bits and height in the high 16, as WM_SIZE carries them: 300x200
  // gives 200 * 65536 + 300 = 13107500. The masks keep an oversized width from spilling into the
  // height.
  const auto packed = static_cast<std::intptr_t>((static_cast<std::uint32_t>(clientSize.cy & 0xFFFF) << 16) |
                                                 static_cast<std::uint32_t>(clientSize.cx & 0xFFFF));
  Send(WM_SIZE, 0, packed);
}

void THeadlessHost::CreateCaret(std::int32_t width, std::int32_t height) {
  Record("caret create " + std::to_string(width) + "x" + std::to_string(height));
  // A new caret replaces the old one and starts hidden, as on the desktop.
  caretExists_ = true;
  caretVisible_ = false;
  caretSize_ = TSize{width, height};
}

void THeadlessHost::DestroyCaret() {
  Record("caret destroy");
  caretExists_ = false;
  caretVisible_ = false;
}

// Without a caret the call is logged but changes nothing; a caret created later still starts
// hidden.
void THeadlessHost::ShowCaret() {
  Record("caret show");
  if (caretExists_) caretVisible_ = true;
}

void THeadlessHost::HideCaret() {
  Record("caret hide");
  caretVisible_ = false;
}

void THeadlessHost::SetCaretPos(std::int32_t x, std::int32_t y) {
  Record("caret pos " + Pt(x, y));
  caretPos_ = TPoint{x, y};
}

void THeadlessHost::SetCursor(TCursor cursor) {
  Record("cursor " + CursorName(cursor));
  cursor_ = cursor;
}

void THeadlessHost::SetCapture() {
  Record("capture set");
  capture_ = true;
}

void THeadlessHost::ReleaseCapture() {
  Record("capture release");
  capture_ = false;
}

// Changes only the recorded key state: no message is sent and nothing is logged.
void THeadlessHost::SetKeyDown(Byte virtualKey, bool down) {
  if (down)
    keysDown_.insert(virtualKey);
  else
    keysDown_.erase(virtualKey);
}

void THeadlessHost::SetTimer(std::uint32_t id, std::uint32_t intervalMs) {
  Record("timer set " + std::to_string(id) + " " + std::to_string(intervalMs));
  // A zero interval still has to let time pass between firings.
  const std::uint32_t interval = intervalMs == 0 ? 1 : intervalMs;
  // Setting an id that is already running replaces its interval and restarts its wait from the
  // current clock.
  timers_[id] = Timer{interval, clock_ + interval};
}

void THeadlessHost::KillTimer(std::uint32_t id) {
  Record("timer kill " + std::to_string(id));
  timers_.erase(id);
}

// Steps the clock from one firing to the next, sending WM_TIMER at each. With a 30 ms timer set at
// 0, AdvanceTime(100) fires at 30, 60 and 90, then leaves the clock at 100 and the next firing due
// at 120.
void THeadlessHost::AdvanceTime(std::uint32_t ms) {
  const std::uint64_t end = clock_ + ms;
  for (;;) {
    // The earliest due timer within the step; ties go to the lower id.
    std::uint64_t due = std::numeric_limits<std::uint64_t>::max();
    std::uint32_t id = 0;
    // Searched afresh for each firing, since the handler may have set or killed timers.
    for (const auto& [tid, t] : timers_)
      if (t.Due < due) {
        due = t.Due;
        id = tid;
      }
    // With no timers, due keeps its maximum value and the loop ends here. A timer due exactly at
    // the end still fires.
    if (due > end) break;
    tick_ += static_cast<std::uint32_t>(due - clock_);
    clock_ = due;
    // Rescheduled before the message is sent, so a handler that kills or resets its own timer has
    // the last word. Counting from due keeps the firings evenly spaced.
    timers_[id].Due = due + timers_[id].Interval;
    Send(WM_TIMER, id, 0);
  }
  tick_ += static_cast<std::uint32_t>(end - clock_);
  clock_ = end;
}

void THeadlessHost::SetScrollBarsShown(bool horizontal, bool vertical) {
  std::string line = "scrollbars";
  if (horizontal) line += " horz";
  if (vertical) line += " vert";
  if (!horizontal && !vertical) line += " none";
  Record(line);
  bars_[0].Shown = horizontal;
  bars_[1].Shown = vertical;
}

void THeadlessHost::SetScrollInfo(TScrollBarKind kind, const TScrollInfo& info, bool redraw) {
  Record(std::string("scroll ") + BarName(kind) + " min " + std::to_string(info.Min) + " max " +
         std::to_string(info.Max) + " page " + std::to_string(info.Page) + " pos " +
         std::to_string(info.Pos) + " track " + std::to_string(info.TrackPos) + (redraw ? " redraw" : ""));
  // Stored as given, without clamping the position or page to the range.
  bars_[Index(kind)].Info = info;
}

bool THeadlessHost::ScrollBarVisible(TScrollBarKind kind) const {
  const Bar& b = bars_[Index(kind)];
  if (!b.Shown) return false;
  // The platform hides a bar whose page covers its whole range.
  const std::int64_t range = static_cast<std::int64_t>(b.Info.Max) - b.Info.Min;
  // Max is inclusive, so Min 0 and Max 99 span 100 positions: a page of 99 keeps the bar, a page
  // of 100 hides it. The 64-bit arithmetic keeps extreme limits from overflowing.
  return range > 0 && static_cast<std::int64_t>(b.Info.Page) <= range;
}

void THeadlessHost::SetFlatScrollBars(bool on, TFlatScrollStyle style) {
  Record(std::string("flat ") + (on ? "on " : "off ") + FlatStyleName(style));
  // The request is already logged, but where flat bars are unavailable the stored state stays
  // unchanged.
  if (!flatAvailable_) return;
  flatOn_ = on;
  flatStyle_ = style;
}

std::int32_t THeadlessHost::FlatScrollBarSize(TScrollBarKind) const { return flatAvailable_ ? 16 : 0; }

void THeadlessHost::SetWindowFrame(TWindowFrame frame) {
  Record(std::string("frame ") + (frame == TWindowFrame::wfNone     ? "none"
                                  : frame == TWindowFrame::wfSingle ? "single"
                                                                    : "sunken"));
  frame_ = frame;
}

void THeadlessHost::Beep() {
  Record("beep");
  ++beeps_;
}

void THeadlessHost::DesignerModified() {
  Record("designer modified");
  ++designerModified_;
}

// ---- Pop-up list boxes ----

std::unique_ptr<TListBox> THeadlessHost::CreateListBox(TListBoxClient& client, const TListBoxStyle& style) {
  // Callers must cope with null, the answer when list boxes are switched off.
  if (!listBoxesAvailable_) return nullptr;
  auto box = std::make_unique<THeadlessListBox>(*this, client, style);
  // The caller owns the box; this list only observes it. A box must leave through ListBoxFreed
  // before it is destroyed, or FocusedListBox would follow a dangling pointer.
  listBoxes_.push_back(box.get());
  return box;
}

THeadlessListBox* THeadlessHost::FocusedListBox() const {
  for (THeadlessListBox* box : listBoxes_)
    if (box->Focused()) return box;
  return nullptr;
}

void THeadlessHost::ListBoxFreed(THeadlessListBox* box) {
  listBoxes_.erase(std::remove(listBoxes_.begin(), listBoxes_.end(), box), listBoxes_.end());
}

}  // namespace kiv
