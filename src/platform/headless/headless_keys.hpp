// Key strokes delivered to a headless window as a desktop host delivers them: the modifiers go
// down (each with a key-down of its own, and held in the host's key state), then the key, the
// character it types on the keyboard layout (platform/keyboard_layout.hpp), the key's release
// and the modifiers' release in reverse order. With Alt (and not Ctrl) the key-downs and the
// character are the system forms (WM_SYSKEYDOWN, WM_SYSCHAR). Each message goes to the window
// that has the focus when it is sent: the host's client or a list box of the host; a character
// goes where its key-down went.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/headless/headless_host.hpp"
#include "platform/types.hpp"

namespace kiv {

// One stroke value: the virtual key in bits 0..7 with scShift, scCtrl, scAlt.
void PressStroke(THeadlessHost& host, TStroke stroke);
// Types `c` as the stroke of the key that types it (with Shift or Ctrl where the layout needs
// them); a byte no key types (128..255) arrives as a character alone, as from an input method.
void TypeCharacter(THeadlessHost& host, Byte c);
// The Shift, Ctrl and Alt keys the host holds down now, as a shift state.
TShiftState HeldShiftState(const THeadlessHost& host);

}  // namespace kiv

#pragma GCC visibility pop
