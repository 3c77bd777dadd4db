// Stream primitives.
#include "platform/stream_io.hpp"

#include "platform/exceptions.hpp"
#include "platform/format.hpp"

namespace kiv {

// Encodes and decodes the basic stored values, building integers byte by byte so that the format
// does not depend on the machine's byte order. Transfers go through the stream's checking calls,
// so a short one raises instead of returning a partial value. Each reader must be matched with its
// writer, since no type mark is stored.
void SWriteByte(TStream& s, Byte v) { s.WriteBuffer(&v, 1); }

Byte SReadByte(TStream& s) {
  Byte v = 0;
  s.ReadBuffer(&v, 1);
  return v;
}

void SWriteChar(TStream& s, Byte v) { s.WriteBuffer(&v, 1); }
Byte SReadChar(TStream& s) { return SReadByte(s); }

void SWriteWord(TStream& s, std::uint16_t v) {
  // Low byte first: 0x1234 is stored as 34 12.
  const Byte b[2] = {static_cast<Byte>(v), static_cast<Byte>(v >> 8)};
  s.WriteBuffer(b, 2);
}

std::uint16_t SReadWord(TStream& s) {
  Byte b[2];
  s.ReadBuffer(b, 2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

void SWriteLongint(TStream& s, std::int32_t v) {
  // Shifting the unsigned form gives the two's complement bytes: -2 is stored as FE FF FF FF.
  const auto u = static_cast<std::uint32_t>(v);
  const Byte b[4] = {static_cast<Byte>(u), static_cast<Byte>(u >> 8), static_cast<Byte>(u >> 16),
                     static_cast<Byte>(u >> 24)};
  s.WriteBuffer(b, 4);
}

std::int32_t SReadLongint(TStream& s) {
  Byte b[4];
  s.ReadBuffer(b, 4);
  // The top byte is widened to unsigned before its shift, because as an int a value of 0x80 or
  // more would reach the sign bit.
  const std::uint32_t u = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return static_cast<std::int32_t>(u);
}

void SWriteShortString(TStream& s, const std::string& v) {
  if (v.size() > 255)
    throw EKiv(Format("A string of %zu characters is too long to store (at most 255)", v.size()));
  const Byte len = static_cast<Byte>(v.size());
  // One write, so that a short write never leaves a length byte without its characters.
  std::string buf;
  buf.reserve(v.size() + 1);
  buf.push_back(ToChar(len));
  buf += v;
  s.WriteBuffer(buf.data(), static_cast<std::int32_t>(buf.size()));
}

std::string SReadShortString(TStream& s) {
  const Byte len = SReadByte(s);
  std::string v(len, '\0');
  // For length 0 the checking read returns without touching the stream.
  s.ReadBuffer(v.data(), len);
  return v;
}

void SWriteString(TStream& s, const std::string& v) {
  // Keeps the length within a signed 32-bit value, so both casts below are exact.
  if (v.size() > 0x7FFFFFFFu) throw EKiv("String too long to store");
  SWriteLongint(s, static_cast<std::int32_t>(v.size()));
  s.WriteBuffer(v.data(), static_cast<std::int32_t>(v.size()));
}

std::string SReadString(TStream& s) {
  const std::int32_t len = SReadLongint(s);
  if (len < 0) throw EReadError("Stream read error");
  // Refuse a length the stream cannot hold before allocating for it.
  const std::int64_t left = s.Size() - s.Position();
  if (len > left) throw EReadError("Stream read error");
  std::string v(static_cast<std::size_t>(len), '\0');
  s.ReadBuffer(v.data(), len);
  return v;
}

void SWriteBoolean(TStream& s, bool v) { SWriteLongint(s, static_cast<std::int32_t>((v ? 1 : 0) & 0x7F)); }

// Only the low byte counts, so a stored 256 reads as false.
bool SReadBoolean(TStream& s) { return (SReadLongint(s) & 0xFF) != 0; }

}  // namespace kiv
