// LZRW1/KH block coding and decoding. The decoder treats its block as untrusted: every item is
// checked against the block's end and the output's bounds before it is copied.
#include "compress/lzrw1kh_coder.hpp"

#include <cstring>

namespace kiv {

std::int32_t TLzrw1KhCoder::CompressBlock(const Byte* src, std::int32_t n, Byte* dst) {
  hash_.fill(kEmpty);
  dst[0] = kFlagCoded;
  std::int32_t control = 1;  // where the current group's control word goes
  std::int32_t q = 3;
  std::int32_t p = 0;
  std::int32_t items = 0;
  std::uint32_t bits = 0;
  // Bytes past the portion only feed the hash at its last two positions, where no match of three
  // bytes can start; reading them as 0 keeps the coder inside the portion.
  auto at = [&](std::int32_t i) -> std::uint32_t { return i < n ? src[i] : 0u; };

  while (p < n && q <= n) {
    if (items == 16) {
      dst[control] = static_cast<Byte>(bits >> 8);
      dst[control + 1] = static_cast<Byte>(bits);
      control = q;
      q += 2;
      items = 0;
      bits = 0;
    }
    const Byte b = src[p];
    std::int32_t j = 1;
    while (p + j < n && src[p + j] == b && j < kMaxRun) ++j;
    if (j >= kMinRun) {
      const std::int32_t c = j - kMinRun;
      dst[q] = 0;
      dst[q + 1] = static_cast<Byte>(c >> 8);
      dst[q + 2] = static_cast<Byte>(c);
      dst[q + 3] = b;
      q += 4;
      p += j;
      bits = (bits << 1) | 1u;
    } else {
      const std::uint32_t h = (((((at(p) << 4) ^ at(p + 1)) << 4) ^ at(p + 2)) * 40543u >> 4) & 0xFFFu;
      const std::uint16_t candidate = hash_[h];
      hash_[h] = static_cast<std::uint16_t>(p);
      std::int32_t l = 0;
      if (candidate != kEmpty && p - candidate <= kMaxOffset) {
        while (l < kMaxMatch && p + l < n && src[p + l] == src[candidate + l]) ++l;
      }
      if (l >= kMinMatch) {
        const std::int32_t v = (p - candidate) * 16 + (l - kMinMatch);
        dst[q] = static_cast<Byte>(v >> 8);
        dst[q + 1] = static_cast<Byte>(v);
        q += 2;
        p += l;
        bits = (bits << 1) | 1u;
      } else {
        dst[q++] = b;
        ++p;
        bits <<= 1;
      }
    }
    ++items;
  }
  bits <<= (16 - items);
  dst[control] = static_cast<Byte>(bits >> 8);
  dst[control + 1] = static_cast<Byte>(bits);

  if (q > n) {
    dst[0] = kFlagStored;
    if (n > 0) std::memcpy(dst + 1, src, static_cast<std::size_t>(n));
    return n + 1;
  }
  return q;
}

std::int32_t TLzrw1KhCoder::DecompressBlock(const Byte* src, std::int32_t m, Byte* dst,
                                            std::int32_t capacity) {
  if (m < 2) return 0;
  if (src[0] == kFlagStored) {
    if (m - 1 > capacity) return -1;
    std::memcpy(dst, src + 1, static_cast<std::size_t>(m - 1));
    return m - 1;
  }
  if (m < 3) return -1;  // the first control word would reach past the block
  std::uint32_t control = (static_cast<std::uint32_t>(src[1]) << 8) | src[2];
  std::int32_t pos = 3;
  std::int32_t bitsLeft = 16;
  std::int32_t out = 0;
  while (pos < m) {
    if (bitsLeft == 0) {
      if (m - pos < 3) return -1;  // a control word must be followed by an item
      control = (static_cast<std::uint32_t>(src[pos]) << 8) | src[pos + 1];
      pos += 2;
      bitsLeft = 16;
    }
    if ((control & 0x8000u) == 0) {
      if (out >= capacity) return -1;
      dst[out++] = src[pos++];
    } else {
      if (m - pos < 2) return -1;
      const std::int32_t offset = (src[pos] << 4) | (src[pos + 1] >> 4);
      if (offset != 0) {
        const std::int32_t length = (src[pos + 1] & 0x0F) + kMinMatch;
        if (offset > out || length > capacity - out) return -1;
        // One byte at a time: a match may overlap the bytes it produces.
        const Byte* from = dst + out - offset;
        for (std::int32_t k = 0; k < length; ++k) dst[out + k] = from[k];
        out += length;
        pos += 2;
      } else {
        if (m - pos < 4) return -1;
        const std::int32_t count = ((src[pos + 1] << 8) | src[pos + 2]) + kMinRun;
        if (count > capacity - out) return -1;
        std::memset(dst + out, src[pos + 3], static_cast<std::size_t>(count));
        out += count;
        pos += 4;
      }
    }
    control = (control << 1) & 0xFFFFu;
    --bitsLeft;
  }
  return out;
}

}  // namespace kiv
