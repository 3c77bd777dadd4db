// Basic value types shared by every part of the core.
// Text is bytes: one character is one unsigned byte, never a signed char.
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>
#include <string>

namespace kiv {

using Byte = std::uint8_t;
using CharIndex = std::int32_t;   // 0-based position in the whole text, each CR counting one
using LineNumber = std::int32_t;  // 0-based number of a stored line
using TColor = std::int32_t;      // 0x00BBGGRR; system colours are negative
using TStroke = std::uint16_t;    // virtual key in bits 0..7 plus modifier bits
using ActionCode = std::int32_t;  // editor command number; 0..45 built in

// Strings hold bytes; read characters through Ch() so that bytes 128..255 stay positive.
using AnsiString = std::string;

inline Byte Ch(const std::string& s, std::size_t i) { return static_cast<Byte>(s[i]); }
inline char ToChar(Byte b) { return static_cast<char>(b); }

constexpr Byte kCR = 13;
constexpr Byte kLF = 10;
constexpr Byte kTAB = 9;

}  // namespace kiv

#pragma GCC visibility pop
