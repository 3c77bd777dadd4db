// The strong coder of the compressor: LZHUF, i.e. LZSS over a 4096-byte ring buffer with a
// binary-tree dictionary, its output coded with an adaptive Huffman tree, as one bit stream over
// the whole input. The coder moves bytes through its caller's 32768-byte buffers.
#pragma once

#include <array>
#include <cstdint>

#include "platform/types.hpp"

namespace kiv {

// The fixed prefix code of the upper six bits of a match position (3 to 8 bits, codes left-aligned
// in a byte), and the table that decodes it from the next eight bits of the stream.
namespace lzhuf {

struct TPositionCodes {
  std::array<Byte, 64> Len{};
  std::array<Byte, 64> Code{};
  std::array<Byte, 256> DecodeCode{};
  std::array<Byte, 256> DecodeLen{};
};

// Canonical assignment: 1 code of 3 bits, 3 of 4, 8 of 5, 12 of 6, 24 of 7 and 16 of 8.
constexpr TPositionCodes MakePositionCodes() {
  TPositionCodes t;
  constexpr int counts[9] = {0, 0, 0, 1, 3, 8, 12, 24, 16};
  int code = 0;  // next code, as a left-aligned 8-bit value
  int index = 0;
  for (int len = 3; len <= 8; ++len) {
    for (int k = 0; k < counts[len]; ++k, ++index) {
      t.Len[index] = static_cast<Byte>(len);
      t.Code[index] = static_cast<Byte>(code);
      for (int b = code; b < code + (1 << (8 - len)); ++b) {
        t.DecodeCode[b] = static_cast<Byte>(index);
        t.DecodeLen[b] = static_cast<Byte>(len);
      }
      code += 1 << (8 - len);
    }
  }
  return t;
}

inline constexpr TPositionCodes kPositionCodes = MakePositionCodes();

}  // namespace lzhuf

class TLzhufCoder {
 public:
  static constexpr std::int32_t kBufferSize = 32768;  // I/O buffer the coder fills and drains

  // What the coder needs from its caller: more input, and room for its output. Called once per
  // buffer, never per byte.
  class TIo {
   public:
    virtual ~TIo() = default;
    // Fills up to `count` bytes; returns the count read. A count below `count` ends the input.
    // A failed read raises an exception in the caller's terms.
    virtual std::int32_t ReadInput(Byte* buffer, std::int32_t count) = 0;
    virtual void WriteOutput(const Byte* buffer, std::int32_t count) = 0;
  };

  enum TDecodeResult { ldOk, ldInputEnded, ldOverrun };

  // Both buffers must hold at least kBufferSize bytes.
  TLzhufCoder(Byte* inBuffer, Byte* outBuffer, TIo& io) : in_(inBuffer), out_(outBuffer), io_(io) {}
  TLzhufCoder(const TLzhufCoder&) = delete;
  TLzhufCoder& operator=(const TLzhufCoder&) = delete;

  // Codes the whole input; returns the count of bytes read. An empty input gives an empty body.
  std::int64_t Encode();
  // Decodes until `size` bytes are produced. ldInputEnded: the input ran out first (the body is
  // shorter than the size says); ldOverrun: a match would reach beyond `size`. Nothing past the
  // first bad symbol is written.
  TDecodeResult Decode(std::int64_t size);

  // Input bytes taken by the coder (the bit stream is consumed byte by byte as bits are needed,
  // so after decoding this is exactly the body's length) and output bytes written.
  std::int64_t BytesConsumed() const { return consumed_; }
  std::int64_t BytesFetched() const { return fetched_; }
  std::int64_t BytesWritten() const { return written_; }

 private:
  static constexpr int N = 4096;                       // ring buffer
  static constexpr int F = 60;                         // look-ahead
  static constexpr int kThreshold = 2;                 // matches of this length or less go out as literals
  static constexpr int kNil = N;                       // no node
  static constexpr int kChars = 256 - kThreshold + F;  // 314 symbols
  static constexpr int T = kChars * 2 - 1;             // nodes of the Huffman tree
  static constexpr int R = T - 1;                      // its root
  static constexpr unsigned kMaxFreq = 0x8000;

  // Dictionary.
  void InitTree();
  void InsertNode(int r);
  void DeleteNode(int p);
  // Adaptive Huffman tree.
  void StartHuff();
  void Reconstruct();
  void Update(int c);
  void EncodeChar(int c);
  void EncodePosition(unsigned c);
  int DecodeChar();
  int DecodePosition();

  // Bit and byte I/O over the caller's buffers.
  bool NextInputByte(Byte& b) {
    if (inPos_ == inCount_) {
      if (inEnded_ || !Refill()) return false;
    }
    b = in_[inPos_++];
    ++consumed_;
    return true;
  }
  bool Refill();
  void PutBits(int count, std::uint64_t code);  // the low `count` bits of `code`, high first
  void FlushBits();
  void PutByte(Byte b) {
    if (outCount_ == kBufferSize) FlushOutput();
    out_[outCount_++] = b;
  }
  void FlushOutput();
  int GetBit() {
    if (bitsLeft_ == 0) {
      Byte b = 0;
      if (!NextInputByte(b)) {
        inputShort_ = true;
        return 0;
      }
      bitByte_ = b;
      bitsLeft_ = 8;
    }
    --bitsLeft_;
    return (bitByte_ >> bitsLeft_) & 1;
  }

  Byte* in_;
  Byte* out_;
  TIo& io_;
  std::int32_t inPos_ = 0;
  std::int32_t inCount_ = 0;
  bool inEnded_ = false;
  bool inputShort_ = false;
  std::int32_t outCount_ = 0;
  std::int64_t consumed_ = 0;
  std::int64_t fetched_ = 0;
  std::int64_t written_ = 0;
  std::uint64_t putBuf_ = 0;  // the low putLen_ bits are pending output
  int putLen_ = 0;
  unsigned bitByte_ = 0;
  int bitsLeft_ = 0;

  int matchPosition_ = 0;
  int matchLength_ = 0;
  std::array<Byte, N + F - 1> text_{};
  std::array<std::int16_t, N + 1> lson_{};
  std::array<std::int16_t, N + 257> rson_{};  // N + 1 .. N + 256: one tree root per first byte
  std::array<std::int16_t, N + 1> dad_{};
  std::array<std::uint16_t, T + 1> freq_{};      // freq_[T] is a sentinel above every count
  std::array<std::int16_t, T + kChars> prnt_{};  // [T ..] maps a symbol to its leaf
  std::array<std::int16_t, T> son_{};
};

}  // namespace kiv
