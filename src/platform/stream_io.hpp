// The stream primitives of every stored form: little-endian integers, short and long strings,
// 4-byte Booleans. Every writer checks what it wrote and every reader what it read (a full disk
// or a short stream raises the platform's stream write or read error).
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

#include "platform/stream.hpp"
#include "platform/types.hpp"

namespace kiv {

void SWriteByte(TStream& s, Byte v);
Byte SReadByte(TStream& s);
void SWriteChar(TStream& s, Byte v);
Byte SReadChar(TStream& s);
void SWriteWord(TStream& s, std::uint16_t v);
std::uint16_t SReadWord(TStream& s);
void SWriteLongint(TStream& s, std::int32_t v);
std::int32_t SReadLongint(TStream& s);
// One length byte, then the characters. A string of more than 255 characters cannot be stored
// faithfully, so it is refused with EKiv before anything is written.
void SWriteShortString(TStream& s, const std::string& v);
std::string SReadShortString(TStream& s);
// Signed 32-bit length, then the characters, no terminator. A negative length or one beyond the
// bytes left in the stream raises EReadError before anything is allocated.
void SWriteString(TStream& s, const std::string& v);
std::string SReadString(TStream& s);
// A 32-bit integer: the Boolean's byte value masked with 0x7F; reading treats a non-zero low byte
// as true.
void SWriteBoolean(TStream& s, bool v);
bool SReadBoolean(TStream& s);

}  // namespace kiv

#pragma GCC visibility pop
