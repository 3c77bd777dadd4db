// Helpers shared by the compressor tests: sample data of the three kinds (random, repetitive,
// uniform), byte-string conversions, and streams that fail in the ways the compressor must handle.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "compress/compressor.hpp"
#include "platform/memory_stream.hpp"
#include "platform/types.hpp"

namespace kiv::testutil {

using Bytes = std::vector<Byte>;

inline Bytes RandomBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<Byte>(rng() >> 24);
  return b;
}

// Text-like data: lines of words with varying numbers, so that both coders find matches of many
// lengths and distances.
inline Bytes TextBytes(std::size_t n, std::uint32_t seed) {
  static const char* const words[] = {
      "begin",  "end", "procedure", "if", "then", "else", "while", "TKivParser",
      "Result", ":=",  "(",         ")",  ";",    "//",   "Count"};
  std::mt19937 rng(seed);
  Bytes b;
  b.reserve(n + 32);
  while (b.size() < n) {
    const std::string w = words[rng() % 15];
    b.insert(b.end(), w.begin(), w.end());
    if (rng() % 5 == 0) {
      const std::string num = std::to_string(rng() % 1000);
      b.insert(b.end(), num.begin(), num.end());
    }
    b.push_back(rng() % 7 == 0 ? '\r' : ' ');
  }
  b.resize(n);
  return b;
}

inline Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes FromString(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Compresses `data` in stream mode with `method`.
inline Bytes Compress(const Bytes& data, Byte method) {
  TMemoryStream in, out;
  in.Write(data.data(), static_cast<std::int32_t>(data.size()));
  in.SetPosition(0);
  TCompressor c;
  c.UseStreams = true;
  c.Method = method;
  c.InputStream = &in;
  c.OutputStream = &out;
  c.Compress();
  return Bytes(out.Memory(), out.Memory() + out.Size());
}

inline Bytes Decompress(const Bytes& packed) {
  TMemoryStream in, out;
  in.Write(packed.data(), static_cast<std::int32_t>(packed.size()));
  in.SetPosition(0);
  TCompressor c;
  c.UseStreams = true;
  c.InputStream = &in;
  c.OutputStream = &out;
  c.Decompress();
  return Bytes(out.Memory(), out.Memory() + out.Size());
}

// A readable stream over a copy of some bytes whose operations can be made to fail.
class TFaultyStream : public TStream {
 public:
  explicit TFaultyStream(Bytes data = {}) : data_(std::move(data)) {}

  bool FailRead = false;       // Read returns -1
  bool FailSeek = false;       // Seek returns -1
  bool ShortWrite = false;     // Write moves one byte less than asked
  std::int64_t ExtraSize = 0;  // GetSize reports this many bytes more than there are

  std::int32_t Read(void* buffer, std::int32_t count) override {
    if (FailRead) return -1;
    const std::int64_t n = std::min<std::int64_t>(count, static_cast<std::int64_t>(data_.size()) - pos_);
    if (n <= 0) return 0;
    std::copy(data_.begin() + pos_, data_.begin() + pos_ + n, static_cast<Byte*>(buffer));
    pos_ += n;
    return static_cast<std::int32_t>(n);
  }
  std::int32_t Write(const void* buffer, std::int32_t count) override {
    const std::int32_t n = ShortWrite ? count - 1 : count;
    const auto* p = static_cast<const Byte*>(buffer);
    for (std::int32_t i = 0; i < n; ++i) {
      if (pos_ < static_cast<std::int64_t>(data_.size()))
        data_[static_cast<std::size_t>(pos_)] = p[i];
      else
        data_.push_back(p[i]);
      ++pos_;
    }
    return n;
  }
  std::int64_t Seek(std::int64_t offset, int origin) override {
    if (FailSeek) return -1;
    const std::int64_t base = origin == soBeginning ? 0
                              : origin == soCurrent ? pos_
                                                    : static_cast<std::int64_t>(data_.size());
    pos_ = std::max<std::int64_t>(0, base + offset);
    return pos_;
  }
  std::int64_t GetSize() override { return static_cast<std::int64_t>(data_.size()) + ExtraSize; }

  const Bytes& Data() const { return data_; }
  std::int64_t Pos() const { return pos_; }

 private:
  Bytes data_;
  std::int64_t pos_ = 0;
};

}  // namespace kiv::testutil
