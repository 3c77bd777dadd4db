// Qt key events as the editor's key messages: the virtual key of a Qt key (a table, with the
// keypad and the US-layout keys of the printable characters), the characters the key types
// (through the code page), and the modifier state as the editor's shift state.
#pragma once

#include <QKeyEvent>
#include <cstdint>
#include <string>

#include "platform/shift_state.hpp"
#include "platform/types.hpp"

namespace kiv {

struct TKeyTranslation {
  Byte VirtualKey = 0;  // 0: the key has none (its characters arrive alone, as from an input method)
  // Alt held without Ctrl: the system forms of the key and character messages.
  bool System = false;
  // The bytes the key types, in order (empty for movement and function keys).
  std::string Chars;
  // lParam of the key messages: bit 29 Alt, bit 30 repeated.
  std::intptr_t LParam = 0;
};

// The virtual key of a Qt key, 0 when it has none.
Byte VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
// With `utf8` the characters a key types are UTF-8 (each whole, as its bytes); otherwise the
// Windows-1252 bytes of those the code page has.
TKeyTranslation TranslateKey(const QKeyEvent& event, bool utf8 = false);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

}  // namespace kiv
