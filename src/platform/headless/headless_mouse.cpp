// The headless mouse.
#include "platform/headless/headless_mouse.hpp"

#include <cstdlib>

#include "platform/messages.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// Turns pointer actions into the window messages a desktop would send and passes them to the
// host's client. Press and Release first go through Move when the pointer is elsewhere, then
// update the held buttons and the host's key state, and last send their message through Deliver.
// The held buttons and the last press live in the mouse object, so one gesture needs the same
// object throughout.
struct TButtonInfo {
  TShiftState Held;
  Byte VirtualKey;
  std::uint32_t Down;
  std::uint32_t Up;
  std::uint32_t DoubleClick;
};

// The left button leaves the switch and shares the last return with any value not named.
TButtonInfo InfoOf(TMouseButton button) {
  switch (button) {
    case TMouseButton::mbRight: return {ssRight, VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
    case TMouseButton::mbMiddle: return {ssMiddle, VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
    case TMouseButton::mbLeft: break;
  }
  return {ssLeft, VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
}

}  // namespace

// Buttons come from buttons_, so Press and Release must update it first: a press message counts
// its own button, a release message does not. Alt has no flag here.
std::uintptr_t THeadlessMouse::KeyFlags(TShiftState keys) const {
  std::uintptr_t flags = 0;
  if ((buttons_ & ssLeft) != 0) flags |= MK_LBUTTON;
  if ((buttons_ & ssRight) != 0) flags |= MK_RBUTTON;
  if ((buttons_ & ssMiddle) != 0) flags |= MK_MBUTTON;
  if ((keys & ssShift) != 0) flags |= MK_SHIFT;
  if ((keys & ssCtrl) != 0) flags |= MK_CONTROL;
  return flags;
}

std::intptr_t THeadlessMouse::Deliver(THeadlessHost& host, std::uint32_t msg, std::uintptr_t wParam,
                                      std::intptr_t lParam, TShiftState keys) {
  // The modifier keys are down for this message only; keys a test holds itself stay down.
  const bool shift = (keys & ssShift) != 0 && !host.IsKeyDown(VK_SHIFT);
  const bool ctrl = (keys & ssCtrl) != 0 && !host.IsKeyDown(VK_CONTROL);
  const bool alt = (keys & ssAlt) != 0 && !host.IsKeyDown(VK_MENU);
  if (shift) host.SetKeyDown(VK_SHIFT, true);
  if (ctrl) host.SetKeyDown(VK_CONTROL, true);
  if (alt) host.SetKeyDown(VK_MENU, true);
  const std::intptr_t result = host.Send(msg, wParam, lParam);
  if (shift) host.SetKeyDown(VK_SHIFT, false);
  if (ctrl) host.SetKeyDown(VK_CONTROL, false);
  if (alt) host.SetKeyDown(VK_MENU, false);
  return result;
}

void THeadlessMouse::Move(THeadlessHost& host, TPoint p, TShiftState keys) {
  // The pointer is placed first, so a handler that asks for CursorPos sees the new point.
  host.SetCursorPos(p);
  Deliver(host, WM_MOUSEMOVE, KeyFlags(keys), MouseLParam(p.X, p.Y), keys);
}

void THeadlessMouse::Press(THeadlessHost& host, TPoint p, TMouseButton button, TShiftState keys) {
  if (host.CursorPos() != p) Move(host, p, keys);
  const TButtonInfo info = InfoOf(button);
  const std::uint32_t now = host.TickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms. Because of lastWasDouble_ a third quick press is plain, and a fourth may be double again.
  const bool doubleClick = hasLastPress_ && !lastWasDouble_ && lastButton_ == button &&
                           now - lastTime_ <= host.DoubleClickTime() &&
                           std::abs(p.X - lastPoint_.X) <= kDoubleClickDistance &&
                           std::abs(p.Y - lastPoint_.Y) <= kDoubleClickDistance;
  hasLastPress_ = true;
  lastWasDouble_ = doubleClick;
  lastButton_ = button;
  lastPoint_ = p;
  lastTime_ = now;
  buttons_ |= info.Held;
  host.SetKeyDown(info.VirtualKey, true);
  Deliver(host, doubleClick ? info.DoubleClick : info.Down, KeyFlags(keys), MouseLParam(p.X, p.Y), keys);
}

void THeadlessMouse::Release(THeadlessHost& host, TPoint p, TMouseButton button, TShiftState keys) {
  if (host.CursorPos() != p) Move(host, p, keys);
  const TButtonInfo info = InfoOf(button);
  buttons_ &= static_cast<TShiftState>(~info.Held);
  host.SetKeyDown(info.VirtualKey, false);
  Deliver(host, info.Up, KeyFlags(keys), MouseLParam(p.X, p.Y), keys);
}

void THeadlessMouse::Click(THeadlessHost& host, TPoint p, TMouseButton button, TShiftState keys) {
  Press(host, p, button, keys);
  Release(host, p, button, keys);
}

void THeadlessMouse::Wheel(THeadlessHost& host, std::int32_t notches, TShiftState keys) {
  // The wheel message carries screen coordinates, unlike the others: with the origin at 100,50 and
  // the pointer at 10,10 it sends 110,60.
  const TPoint screen = host.ClientToScreen(host.CursorPos());
  Deliver(host, WM_MOUSEWHEEL, WheelWParam(notches * WHEEL_DELTA, KeyFlags(keys)), MouseLParam(screen.X, screen.Y),
          keys);
}

}  // namespace kiv
