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

}  // namespace kiv

#pragma GCC visibility pop
