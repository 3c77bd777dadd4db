// Key codes of auto-replace activation keys (`TKiv_ShortCut`), and the key conversions the template
// and auto-replace lists rely on: stroke values, shortcut text for the stored template hot key,
// the key-name table of "\{Name}" activation keys and character-to-key translation.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.hpp"

namespace kiv {

// INTERIM: the conversions in this namespace stand in for the shared ones of the key map
// (platform/shortcut.hpp, platform/shift_state.hpp, settings/key_name_table.hpp) until those are
// on this branch; their key names and values are the same, so stored texts stay readable when the
// shared ones replace these.
namespace keys_interim {

// Modifier keys and mouse buttons held with a key, as the host reports them.
using TShiftState = std::uint8_t;
constexpr TShiftState ssShift = 0x01;
constexpr TShiftState ssAlt = 0x02;
constexpr TShiftState ssCtrl = 0x04;

// The stroke value of a key code and shift state (0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt); 0 when
// the key code does not fit in a byte.
TStroke ShortCut(std::uint16_t key, TShiftState shift);
// "Shift+", "Ctrl+", "Alt+" (in that order) and the key's fixed English name; empty for key 0.
std::string ShortCutToText(TStroke shortCut);
// The inverse of ShortCutToText (modifier prefixes in any order, names in any letter case); 0 for
// text that names no key.
TStroke TextToShortCut(const std::string& text);
// The virtual key of a name of the key-name table ("return", "f5", ...; ASCII case ignored), or 0.
Byte KeyNameToVirtualKey(const std::string& name);
// Character-to-key translation of the US English layout: the virtual key in the low byte and 1
// (Shift), 2 (Ctrl), 4 (Alt) in the high byte; -1 when no key types the character.
std::int16_t VkKeyScanUS(Byte ch);

}  // namespace keys_interim

using keys_interim::TShiftState;

// A character-to-key translation (the keyboard layout in use), with the result form of
// keys_interim::VkKeyScanUS. Hosts with another layout give their own.
using TCharToKey = std::int16_t (*)(Byte ch);

// Bits of an auto-replace key code above the virtual key, the layout of a character-to-key result.
constexpr std::uint16_t akShift = 0x100;
constexpr std::uint16_t akCtrl = 0x200;
constexpr std::uint16_t akAlt = 0x400;

// The auto-replace key code of a key and shift state: the virtual key plus akShift, akCtrl and
// akAlt; 0 for a key value that already has a high byte.
std::uint16_t TKiv_ShortCut(std::uint16_t key, TShiftState shift);

}  // namespace kiv
