// Byte-order independent stored form of the 256-bit set.
#include "platform/byte_set.hpp"

#include <bit>

#include "platform/stream.hpp"

namespace kiv {

// Counts and finds members, and converts the four words to and from 32 bytes by shifting, which
// gives the same stored bytes on every machine.
int TByteSet::Count() const {
  return std::popcount(w_[0]) + std::popcount(w_[1]) + std::popcount(w_[2]) + std::popcount(w_[3]);
}

int TByteSet::First() const {
  for (int i = 0; i < 4; ++i)
    if (w_[i] != 0) return i * 64 + std::countr_zero(w_[i]);
  return -1;
}

void TByteSet::ToBytes(Byte out[32]) const {
  // Byte 10, for example, is bits 16 to 23 of w_[1] and holds members 80 to 87.
  for (int i = 0; i < 32; ++i) out[i] = static_cast<Byte>(w_[i >> 3] >> ((i & 7) * 8));
}

TByteSet TByteSet::FromBytes(const Byte in[32]) {
  TByteSet s;
  for (int i = 0; i < 32; ++i) s.w_[i >> 3] |= std::uint64_t{in[i]} << ((i & 7) * 8);
  return s;
}

void TByteSet::WriteTo(TStream& s) const {
  Byte b[32];
  ToBytes(b);
  s.WriteBuffer(b, 32);
}

TByteSet TByteSet::ReadFrom(TStream& s) {
  Byte b[32];
  s.ReadBuffer(b, 32);
  return FromBytes(b);
}

}  // namespace kiv
