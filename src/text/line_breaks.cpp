// Line-end normalisation.
#include "text/line_breaks.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace kiv {
namespace {

constexpr bool IsPlain(Byte c) { return c >= 32 || c == kTAB; }
constexpr bool IsLineEnd(Byte c) { return c == kCR || c == kLF; }

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kLow7 = 0x7F * kOnes;

// 0x80 in every byte of `x` that is zero, exactly (no borrow between bytes).
constexpr std::uint64_t ZeroBytes(std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); }

// 0x80 in every byte of `x` that is a CR or an LF.
constexpr std::uint64_t LineEndBytes(std::uint64_t x) {
  return ZeroBytes(x ^ (kCR * kOnes)) | ZeroBytes(x ^ (kLF * kOnes));
}
static_assert(LineEndBytes(0x2020202020202020ull) == 0 && LineEndBytes(0x0009001B0C070100ull) == 0);
static_assert(LineEndBytes(0x41410D4141414141ull) == 0x0000800000000000ull);
static_assert(LineEndBytes(0x1F0A09FF800D4142ull) == 0x0080000000800000ull);

}  // namespace

std::int32_t RTAdjustLineBreaks_FixedLen(Byte* dest, const Byte* source, std::int32_t count) {
  std::int32_t out = 0;
  std::int32_t i = 0;
  while (i < count) {
    const Byte c = source[i];
    if (i == count - 1) {
      dest[out++] = c == kLF ? kCR : c;
      break;
    }
    if (IsPlain(c)) {
      dest[out++] = c;
    } else if (c == kCR) {
      dest[out++] = kCR;
      if (source[i + 1] == kLF) {
        ++i;
        if (i == count - 1) break;
      }
    } else if (c == kLF) {
      dest[out++] = kCR;
      // The CR of an LF CR pair is consumed unless it is the last character: the last-character
      // rule then writes it again.
      if (source[i + 1] == kCR && i + 1 != count - 1) ++i;
    } else {
      dest[out++] = '.';
    }
    ++i;
  }
  dest[out] = 0;
  return out;
}

void TLineBreakNormaliser::Feed(const Byte* data, std::size_t count, std::vector<Byte>& out) {
  // Everything but CR and LF is copied as it is, eight bytes at a time; only line ends take the
  // slow path. A word is stored whole before it is tested: the output never outgrows the input,
  // so the bytes past the stop are inside the buffer and are overwritten next.
  const std::size_t base = out.size();
  out.resize(base + count);
  Byte* o = out.data() + base;
  Byte swallow = swallow_;
  std::size_t i = 0;
  while (i < count) {
    const std::size_t runStart = i;
    bool stopped = false;
    if constexpr (std::endian::native == std::endian::little) {
      while (i + 8 <= count) {
        std::uint64_t x;
        std::memcpy(&x, data + i, 8);
        std::memcpy(o, &x, 8);
        const std::uint64_t stop = LineEndBytes(x);
        if (stop != 0) {
          const auto k = static_cast<std::size_t>(std::countr_zero(stop)) / 8;
          i += k;
          o += k;
          stopped = true;
          break;
        }
        i += 8;
        o += 8;
      }
    }
    if (!stopped)
      while (i < count && !IsLineEnd(data[i])) *o++ = data[i++];
    if (i > runStart) swallow = 0;
    if (i == count) break;
    const Byte c = data[i++];
    if (swallow == c) {
      swallow = 0;  // second half of a pair
    } else {
      *o++ = kCR;
      swallow = c == kCR ? kLF : kCR;
    }
  }
  swallow_ = swallow;
  out.resize(static_cast<std::size_t>(o - out.data()));
}

}  // namespace kiv
