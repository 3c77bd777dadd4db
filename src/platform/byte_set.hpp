// The 256-bit set used for scanner states and character groups.
// Stored form: 32 bytes, bit n is bit (n mod 8) of byte (n div 8); in memory four 64-bit words
// so that intersection tests run a machine word at a time.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <initializer_list>

#include "platform/types.hpp"

namespace kiv {

class TStream;

class TByteSet {
 public:
  constexpr TByteSet() = default;
  constexpr TByteSet(std::initializer_list<int> members) {
    for (int m : members) Include(static_cast<Byte>(m));
  }

  static constexpr TByteSet All() {
    TByteSet s;
    for (auto& w : s.w_) w = ~std::uint64_t{0};
    return s;
  }
  static constexpr TByteSet Range(int first, int last) {
    TByteSet s;
    for (int c = first; c <= last; ++c) s.Include(static_cast<Byte>(c));
    return s;
  }

  constexpr bool Has(Byte c) const { return (w_[c >> 6] >> (c & 63)) & 1u; }
  constexpr void Include(Byte c) { w_[c >> 6] |= std::uint64_t{1} << (c & 63); }
  constexpr void Exclude(Byte c) { w_[c >> 6] &= ~(std::uint64_t{1} << (c & 63)); }
  constexpr void Clear() { w_[0] = w_[1] = w_[2] = w_[3] = 0; }
  constexpr bool Empty() const { return (w_[0] | w_[1] | w_[2] | w_[3]) == 0; }
  constexpr bool Intersects(const TByteSet& o) const {
    return ((w_[0] & o.w_[0]) | (w_[1] & o.w_[1]) | (w_[2] & o.w_[2]) | (w_[3] & o.w_[3])) != 0;
  }
  int Count() const;
  // Lowest member, or -1 when empty.
  int First() const;

  constexpr TByteSet operator|(const TByteSet& o) const {
    TByteSet r;
    for (int i = 0; i < 4; ++i) r.w_[i] = w_[i] | o.w_[i];
    return r;
  }
  constexpr TByteSet operator&(const TByteSet& o) const {
    TByteSet r;
    for (int i = 0; i < 4; ++i) r.w_[i] = w_[i] & o.w_[i];
    return r;
  }
  constexpr TByteSet operator-(const TByteSet& o) const {
    TByteSet r;
    for (int i = 0; i < 4; ++i) r.w_[i] = w_[i] & ~o.w_[i];
    return r;
  }
  constexpr TByteSet operator~() const {
    TByteSet r;
    for (int i = 0; i < 4; ++i) r.w_[i] = ~w_[i];
    return r;
  }
  TByteSet& operator|=(const TByteSet& o) { return *this = *this | o; }
  TByteSet& operator&=(const TByteSet& o) { return *this = *this & o; }
  TByteSet& operator-=(const TByteSet& o) { return *this = *this - o; }
  constexpr bool operator==(const TByteSet& o) const {
    return w_[0] == o.w_[0] && w_[1] == o.w_[1] && w_[2] == o.w_[2] && w_[3] == o.w_[3];
  }

  // The 32-byte stored form, independent of the machine's byte order.
  void ToBytes(Byte out[32]) const;
  static TByteSet FromBytes(const Byte in[32]);
  void WriteTo(TStream& s) const;
  static TByteSet ReadFrom(TStream& s);

 private:
  std::uint64_t w_[4] = {0, 0, 0, 0};
};

}  // namespace kiv

#pragma GCC visibility pop
