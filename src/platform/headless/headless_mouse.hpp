// The mouse of a headless window: moves, presses, releases and the wheel delivered to the host's
// client as the desktop delivers them, so that tests and `kiv play` drive the editor the way a user
// does: the pointer moves to a press first, the buttons held show in the key state and in every
// message, modifier keys are down while their message is handled, and a second press of a button
// within the double-click time and two pixels of the first arrives as a double click (a third as
// a press again).
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/geometry.hpp"
#include "platform/headless/headless_host.hpp"
#include "platform/shift_state.hpp"

namespace kiv {

class THeadlessMouse {
 public:
  // A second press counts as a double click within this many pixels of the first, either way.
  static constexpr std::int32_t kDoubleClickDistance = 2;

  // `keys` may hold ssShift, ssCtrl and ssAlt: they are down while the message is handled.
  void Move(THeadlessHost& host, TPoint p, TShiftState keys = 0);
  void Press(THeadlessHost& host, TPoint p, TMouseButton button = TMouseButton::mbLeft, TShiftState keys = 0);
  void Release(THeadlessHost& host, TPoint p, TMouseButton button = TMouseButton::mbLeft, TShiftState keys = 0);
  // Press and release at one point.
  void Click(THeadlessHost& host, TPoint p, TMouseButton button = TMouseButton::mbLeft, TShiftState keys = 0);
  // Notches of the wheel at the pointer: positive away from the user (the text scrolls up).
  void Wheel(THeadlessHost& host, std::int32_t notches, TShiftState keys = 0);

  // The buttons held now, as ssLeft, ssRight and ssMiddle.
  TShiftState Buttons() const { return buttons_; }

 private:
  std::uintptr_t KeyFlags(TShiftState keys) const;
  std::intptr_t Deliver(THeadlessHost& host, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam,
                        TShiftState keys);

  TShiftState buttons_ = 0;
  bool hasLastPress_ = false;
  bool lastWasDouble_ = false;
  TMouseButton lastButton_ = TMouseButton::mbLeft;
  TPoint lastPoint_;
  std::uint32_t lastTime_ = 0;
};

}  // namespace kiv

#pragma GCC visibility pop
