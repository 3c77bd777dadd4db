// Key strokes as text and characters as keys: the shortcut text form ("Ctrl+J", "Shift+Ctrl+K")
// used by hot-key boxes and stored template hot keys, and the character-to-key translation used by
// auto-replace activation keys. Key names are fixed English and never localised, so that any
// stored text reads back to the stroke it was written from.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

#include "platform/shift_state.hpp"
#include "platform/types.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {

// The stroke value of a key code and shift state; 0 when the key code does not fit in a byte.
TStroke ShortCut(std::uint16_t key, TShiftState shift);
// Splits a stroke value into its key code and the Shift/Ctrl/Alt part of a shift state.
void ShortCutToKey(TStroke shortCut, std::uint16_t& key, TShiftState& shift);

// The name of a virtual key ("A", "F1", "PgUp", "Num 5", ";"); every key code 1..255 has one, and
// no two share one under case-insensitive comparison. Key code 0 has the empty name.
std::string KeyName(Byte key);

// "Shift+", "Ctrl+", "Alt+" (in that order) followed by the key's name; empty for a stroke whose
// key code is 0. Bits other than the key code and the three modifiers are not shown.
std::string ShortCutToText(TStroke shortCut);
// The inverse of ShortCutToText: modifier prefixes in any order and letter case, then a key name
// (case-insensitive). Text that names no key gives 0.
TStroke TextToShortCut(const std::string& text);

}  // namespace kiv

#pragma GCC visibility pop
