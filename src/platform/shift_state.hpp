// The modifier keys and mouse buttons held with a key or mouse event, as the host reports them.
// A small bit set rather than a std::set so that it passes by value through every key handler.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

namespace kiv {

using TShiftState = std::uint8_t;

constexpr TShiftState ssShift = 0x01;
constexpr TShiftState ssAlt = 0x02;
constexpr TShiftState ssCtrl = 0x04;
constexpr TShiftState ssLeft = 0x08;
constexpr TShiftState ssRight = 0x10;
constexpr TShiftState ssMiddle = 0x20;
constexpr TShiftState ssDouble = 0x40;

// ---- Mouse buttons (the mouse messages) ----
// The button a press or release is about.
enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

}  // namespace kiv

#pragma GCC visibility pop
