// The block the styled writers gather their bytes in: 64 KiB handed to the stream each time it
// fills, so that output of many short runs costs one stream call per block. A short piece asks
// for room first (Reserve) and is written in place, never split between two blocks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/stream.hpp"
#include "platform/types.hpp"

namespace kiv {

class TOutputBlock {
 public:
  static constexpr std::size_t kSize = std::size_t{1} << 16;

  explicit TOutputBlock(TStream& stream)
      : stream_(stream), block_(std::make_unique<char[]>(kSize)), pos_(block_.get()), end_(pos_ + kSize) {}
  TOutputBlock(const TOutputBlock&) = delete;
  TOutputBlock& operator=(const TOutputBlock&) = delete;

  // Room for at least `n` bytes (n <= kSize) at the returned place; Commit takes the new end.
  char* Reserve(std::size_t n) {
    if (static_cast<std::size_t>(end_ - pos_) < n) Flush();
    return pos_;
  }
  void Commit(char* end) { pos_ = end; }

  void Put(char c) {
    if (pos_ == end_) Flush();
    *pos_++ = c;
  }
  void Put(const void* data, std::size_t count) {
    const auto* p = static_cast<const char*>(data);
    while (count > 0) {
      if (pos_ == end_) Flush();
      const std::size_t n = std::min(count, static_cast<std::size_t>(end_ - pos_));
      std::memcpy(pos_, p, n);
      pos_ += n;
      p += n;
      count -= n;
    }
  }
  void Put(std::string_view text) { Put(text.data(), text.size()); }

  // Hands the rest to the stream; returns the bytes written in all.
  std::int64_t Finish() {
    Flush();
    return written_;
  }

 private:
  void Flush() {
    const auto n = static_cast<std::size_t>(pos_ - block_.get());
    if (n == 0) return;
    stream_.WriteBuffer(block_.get(), static_cast<std::int32_t>(n));
    written_ += static_cast<std::int64_t>(n);
    pos_ = block_.get();
  }

  TStream& stream_;
  std::unique_ptr<char[]> block_;
  char* pos_;
  char* end_;
  std::int64_t written_ = 0;
};

// What a byte becomes in a styled output: up to 7 characters, padded to 8 bytes so that it is
// copied with one fixed-size move whatever its length; kLookAtByte marks a byte its writer must
// look at on its own (a UTF-8 character, a control character it shows in its own way).
struct TByteEscape {
  char Text[7];
  Byte Length;
};
static_assert(sizeof(TByteEscape) == 8);
inline constexpr Byte kLookAtByte = 0xFF;

struct TByteEscapes {
  TByteEscape Entry[256];
};

// Copies text[0..count) through the table into the block, up to the first byte marked
// kLookAtByte; returns how many bytes it wrote (count when none was marked).
inline std::size_t PutThroughTable(TOutputBlock& out, const TByteEscapes& table, const Byte* text,
                                   std::size_t count) {
  std::size_t i = 0;
  while (i < count) {
    const std::size_t end = i + std::min(count - i, TOutputBlock::kSize / sizeof(TByteEscape));
    char* at = out.Reserve((end - i) * sizeof(TByteEscape));
    for (; i < end; ++i) {
      const TByteEscape& e = table.Entry[text[i]];
      if (e.Length == kLookAtByte) {
        out.Commit(at);
        return i;
      }
      std::memcpy(at, &e, sizeof(TByteEscape));
      at += e.Length;
    }
    out.Commit(at);
  }
  return count;
}

}  // namespace kiv
