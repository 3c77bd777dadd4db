// Key codes of auto-replace activation keys (`TKiv_ShortCut`): the virtual key with the modifier
// bits above it, the layout of a character-to-key result (platform/keyboard_layout.hpp), so that a
// typed character and a named key compare alike.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/keyboard_layout.hpp"
#include "platform/shift_state.hpp"
#include "platform/types.hpp"

namespace kiv {

// A character-to-key translation (the keyboard layout in use), with the result form of CharToKey.
// Hosts with another layout give their own.
using TCharToKey = std::int16_t (*)(Byte ch);

// Bits of an auto-replace key code above the virtual key, the layout of a character-to-key result.
constexpr std::uint16_t akShift = static_cast<std::uint16_t>(kcShift);
constexpr std::uint16_t akCtrl = static_cast<std::uint16_t>(kcCtrl);
constexpr std::uint16_t akAlt = static_cast<std::uint16_t>(kcAlt);

// The auto-replace key code of a key and shift state: the virtual key plus akShift, akCtrl and
// akAlt; 0 for a key value that already has a high byte.
std::uint16_t TKiv_ShortCut(std::uint16_t key, TShiftState shift);

}  // namespace kiv

#pragma GCC visibility pop
