// Character-to-key translation over a fixed US keyboard layout, so that auto-replace keys and
// template triggers mean the same keys on every host: which key, with which modifiers, types a
// character. The result holds the virtual key in bits 0..7 and the modifiers in bits 8..10.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/types.hpp"

namespace kiv {

constexpr std::int16_t kcShift = 0x100;
constexpr std::int16_t kcCtrl = 0x200;
constexpr std::int16_t kcAlt = 0x400;

// The key that types `c`, or -1 when no key of the layout does (bytes 128..255).
std::int16_t CharToKey(Byte c);

// The other way: the character that key `vk` types with the modifiers `modifiers` (kcShift,
// kcCtrl, kcAlt), or -1 when it types none (function and movement keys, Ctrl with a digit,
// anything with Alt). Ctrl with a letter gives its control character, Ctrl+Return a line feed
// and Ctrl+Backspace 127, as the desktop's translation does; number-pad keys type their digit
// or sign. For every character that CharToKey finds a key for, this gives the character back.
std::int16_t KeyToChar(Byte vk, std::int16_t modifiers);

}  // namespace kiv

#pragma GCC visibility pop
