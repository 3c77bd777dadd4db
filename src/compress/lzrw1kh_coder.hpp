// The fast block coder of the compressor: LZRW1/KH, one greedy pass over a 32768-byte portion with
// a 4096-slot hash table of earlier positions, 12-bit offsets, lengths 3..18 and a run item for long
// runs of one byte. Each portion is coded on its own, so a block depends on its portion alone.
#pragma once

#include <array>
#include <cstdint>

#include "platform/types.hpp"

namespace kiv {

class TLzrw1KhCoder {
 public:
  // Largest portion one block codes, and the room the coder needs on either side of it: the output
  // of a block may run up to 16 bytes past the portion's length before the coder gives up.
  static constexpr std::int32_t kBlockSize = 32768;
  static constexpr std::int32_t kSpare = 16;
  static constexpr std::int32_t kBufferSize = kBlockSize + kSpare;
  // A stored block holds its flag byte and the whole portion.
  static constexpr std::int32_t kMaxBlockLength = kBlockSize + 1;

  static constexpr Byte kFlagStored = 0x80;
  static constexpr Byte kFlagCoded = 0x40;

  // Codes `n` bytes of `src` (0 <= n <= kBlockSize) into `dst`, which must have room for
  // n + kSpare bytes; returns the block's length (1 .. n + 1). A portion that does not shrink is
  // stored verbatim behind the flag 0x80.
  std::int32_t CompressBlock(const Byte* src, std::int32_t n, Byte* dst);

  // Decodes the block `src[0 .. m)` into `dst`, which has room for `capacity` bytes (at most
  // kBlockSize). Returns the count produced, or -1 for a damaged block: one whose items cross its
  // end, whose offsets reach before the start of its output, or whose output would not fit.
  static std::int32_t DecompressBlock(const Byte* src, std::int32_t m, Byte* dst, std::int32_t capacity);

 private:
  static constexpr std::uint16_t kEmpty = 0xFFFF;
  static constexpr std::int32_t kMaxOffset = 4095;
  static constexpr std::int32_t kMinMatch = 3;
  static constexpr std::int32_t kMaxMatch = 18;
  static constexpr std::int32_t kMinRun = 16;
  static constexpr std::int32_t kMaxRun = 4095;

  // The latest position of each 3-byte hash; reset for every block.
  std::array<std::uint16_t, 4096> hash_{};
};

}  // namespace kiv
