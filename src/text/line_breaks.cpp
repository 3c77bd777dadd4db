// Line-end normalisation.
#include "text/line_breaks.hpp"

#include <cstring>

namespace kiv {
namespace {

constexpr bool IsPlain(Byte c) { return c >= 32 || c == kTAB; }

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
  // Runs of plain characters are copied in one go; only control characters take the slow path.
  const std::size_t base = out.size();
  out.resize(base + count);
  Byte* o = out.data() + base;
  Byte swallow = swallow_;
  std::size_t i = 0;
  while (i < count) {
    std::size_t j = i;
    while (j < count && IsPlain(data[j])) ++j;
    if (j > i) {
      std::memcpy(o, data + i, j - i);
      o += j - i;
      swallow = 0;
      i = j;
      if (i == count) break;
    }
    const Byte c = data[i++];
    if (c == kCR || c == kLF) {
      if (swallow == c) {
        swallow = 0;  // second half of a pair
      } else {
        *o++ = kCR;
        swallow = c == kCR ? kLF : kCR;
      }
    } else {
      *o++ = '.';
      swallow = 0;
    }
  }
  swallow_ = swallow;
  out.resize(static_cast<std::size_t>(o - out.data()));
}

}  // namespace kiv
