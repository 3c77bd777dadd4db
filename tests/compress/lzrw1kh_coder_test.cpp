// The LZRW1/KH block coder: exact blocks for hand-worked inputs, the stored/coded choice, and a
// decoder that refuses damaged blocks without leaving its buffers.
#include "compress/lzrw1kh_coder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "compress_test_util.hpp"

namespace kiv {
namespace {

using testutil::Bytes;

// The input must fit in kBufferSize, since it is copied to the front of a zero-filled buffer of
// that size. Only its own length goes to the coder, and the returned count cuts the block out of
// the destination.
Bytes CodeBlock(const Bytes& input) {
  TLzrw1KhCoder coder;
  Bytes src(TLzrw1KhCoder::kBufferSize, 0);
  std::copy(input.begin(), input.end(), src.begin());
  Bytes dst(TLzrw1KhCoder::kBufferSize, 0);
  const std::int32_t n = coder.CompressBlock(src.data(), static_cast<std::int32_t>(input.size()), dst.data());
  return Bytes(dst.begin(), dst.begin() + n);
}

// Returns the decoder's count unchanged. On a refusal (-1) `out` keeps its full zero-filled
// length, so its contents mean something only after the count has been checked.
std::int32_t DecodeBlock(const Bytes& block, Bytes& out, std::int32_t capacity = TLzrw1KhCoder::kBlockSize) {
  out.assign(TLzrw1KhCoder::kBufferSize, 0);
  // Copy the block into a buffer of exactly its size so that the sanitizer sees any overread.
  std::vector<Byte> exact(block.begin(), block.end());
  const std::int32_t n = TLzrw1KhCoder::DecompressBlock(exact.data(), static_cast<std::int32_t>(exact.size()),
                                                        out.data(), capacity);
  if (n >= 0) out.resize(static_cast<std::size_t>(n));
  return n;
}

Bytes Repeat(Byte b, std::size_t n) { return Bytes(n, b); }

TEST(Lzrw1KhCoder, CodesHandWorkedInputsExactly) {
  struct Case {
    const char* name;
    Bytes input;
    Bytes block;
  };
  // After the flag byte come 16-bit control words, high byte first, whose bits are taken from the
  // top: 0 is a literal, 1 a two-byte match or a four-byte run. A match holds a 12-bit offset and
  // a length less 3 in the low nibble: 0x00 0x33 is offset 3, length 6. Offset 0 marks a run,
  // whose 12-bit length less 16 is followed by the byte: 0x0FEF is 4079 + 16 = 4095, and 0x0379 is
  // 889 + 16 = 905, together 5000.
  const Case cases[] = {
      {"run of 17", Repeat(0x61, 17), {0x40, 0x80, 0x00, 0x00, 0x00, 0x01, 0x61}},
      {"run of 15 is a literal and a match", Repeat(0x61, 15), {0x40, 0x40, 0x00, 0x61, 0x00, 0x1B}},
      {"run of 5000 splits at 4095",
       Repeat(0x61, 5000),
       {0x40, 0xC0, 0x00, 0x00, 0x0F, 0xEF, 0x61, 0x00, 0x03, 0x79, 0x61}},
      {"repeat at distance 3",
       testutil::FromString("abcabcabc"),
       {0x40, 0x10, 0x00, 'a', 'b', 'c', 0x00, 0x33}},
      {"run of exactly 16", Repeat(0x07, 16), {0x40, 0x80, 0x00, 0x00, 0x00, 0x00, 0x07}},
      {"empty portion", {}, {0x80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each direction is held against the hand-made block, because a round trip alone would pass if
    // coder and decoder shared the same mistake.
    EXPECT_EQ(CodeBlock(c.input), c.block);
    Bytes out;
    EXPECT_EQ(DecodeBlock(c.block, out), static_cast<std::int32_t>(c.input.size()));
    EXPECT_EQ(out, c.input);
  }
}

// 80 distinct literals and a run of 17: flag, six control words, 80 literals and a 4-byte run
// item come to exactly the portion's 97 bytes.
TEST(Lzrw1KhCoder, BlockAsLongAsItsPortionStaysCoded) {
  Bytes input;
  for (int i = 0; i < 80; ++i) input.push_back(static_cast<Byte>(i));
  input.insert(input.end(), 17, 0xEE);
  const Bytes block = CodeBlock(input);
  ASSERT_EQ(block.size(), input.size());
  EXPECT_EQ(block[0], TLzrw1KhCoder::kFlagCoded);
  Bytes out;
  ASSERT_EQ(DecodeBlock(block, out), 97);
  EXPECT_EQ(out, input);
}

TEST(Lzrw1KhCoder, BlockThatDoesNotShrinkIsStored) {
  Bytes grows;  // 96 literals + run: seven control words make the coded form 115 > 113 bytes
  for (int i = 0; i < 96; ++i) grows.push_back(static_cast<Byte>(i));
  grows.insert(grows.end(), 17, 0xEE);
  for (const Bytes& input :
       {grows, testutil::RandomBytes(1000, 7), testutil::RandomBytes(32768, 8), testutil::FromString("ab")}) {
    const Bytes block = CodeBlock(input);
    // Must stop the test on a mismatch: the comparison below reads input.size() bytes from the
    // block's second byte on.
    ASSERT_EQ(block.size(), input.size() + 1);
    EXPECT_EQ(block[0], TLzrw1KhCoder::kFlagStored);
    EXPECT_TRUE(std::equal(input.begin(), input.end(), block.begin() + 1));
  }
}

TEST(Lzrw1KhCoder, BytesPastThePortionDoNotChangeTheBlock) {
  const Bytes input = testutil::TextBytes(1000, 3);
  TLzrw1KhCoder coder;
  Bytes results[2];
  for (int k = 0; k < 2; ++k) {
    // The second tail repeats a byte of the portion instead of zeros, so a match or run search
    // that looked past the end could find a different length. Both passes share one coder, so
    // state left by the first would show up too.
    Bytes src(TLzrw1KhCoder::kBufferSize, static_cast<Byte>(k == 0 ? 0x00 : input[input.size() - 2]));
    std::copy(input.begin(), input.end(), src.begin());
    Bytes dst(TLzrw1KhCoder::kBufferSize);
    const std::int32_t n =
        coder.CompressBlock(src.data(), static_cast<std::int32_t>(input.size()), dst.data());
    results[k].assign(dst.begin(), dst.begin() + n);
  }
  EXPECT_EQ(results[0], results[1]);
}

TEST(Lzrw1KhCoder, RoundTripsEveryKindOfPortion) {
  const std::uint32_t seed = 20240601;
  std::mt19937 rng(seed);
  for (int round = 0; round < 60; ++round) {
    // The first three rounds give each kind of input a full or nearly full portion: 32768, 32767
    // and 32766 bytes. Later sizes range from 0 to 32768 inclusive.
    const std::size_t n = round < 3 ? static_cast<std::size_t>(32768 - round) : rng() % 32769;
    Bytes input;
    switch (round % 3) {
      case 0: input = testutil::RandomBytes(n, rng()); break;
      case 1: input = testutil::TextBytes(n, rng()); break;
      default: input = Repeat(static_cast<Byte>(rng()), n); break;
    }
    SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round << " n " << n);
    const Bytes block = CodeBlock(input);
    // Storing costs just the flag byte, which bounds the growth of any portion.
    EXPECT_LE(block.size(), input.size() + 1);
    Bytes out;
    ASSERT_EQ(DecodeBlock(block, out), static_cast<std::int32_t>(n));
    EXPECT_EQ(out, input);
  }
}

TEST(Lzrw1KhCoder, DecoderRefusesDamagedBlocks) {
  struct Case {
    const char* name;
    Bytes block;
    std::int32_t capacity;
    std::int32_t expected;  // -1: refused
  };
  // Sixteen literals use up the first control word exactly, so any further byte has to begin a
  // second one. The two variants below add half of that word, then a whole word with no item
  // behind it.
  Bytes sixteenLiterals = {0x40, 0x00, 0x00};
  sixteenLiterals.insert(sixteenLiterals.end(), 16, 'x');
  Bytes controlWordCut = sixteenLiterals;
  controlWordCut.push_back(0x00);
  Bytes controlWordOnly = controlWordCut;
  controlWordOnly.push_back(0x00);
  // 0xFF80 sets nine item bits. Seven runs give 28777 bytes, and the eighth would reach 32888,
  // past the 32768 limit.
  Bytes hugeRuns = {0x40, 0xFF, 0x80};
  for (int i = 0; i < 9; ++i) hugeRuns.insert(hugeRuns.end(), {0x00, 0x0F, 0xFF, 0x61});  // 9 x 4111
  const Case cases[] = {
      {"one byte gives nothing", {0x40}, 32768, 0},
      {"control word cut", {0x40, 0x00}, 32768, -1},
      {"coded block without items", {0x40, 0x00, 0x00}, 32768, 0},
      {"run item cut", {0x40, 0x80, 0x00, 0x00}, 32768, -1},
      {"match item cut", {0x40, 0x40, 0x00, 0x61, 0x00}, 32768, -1},
      {"offset before the output", {0x40, 0x40, 0x00, 0x61, 0x00, 0x2B}, 32768, -1},
      {"offset into empty output", {0x40, 0x80, 0x00, 0x00, 0x10}, 32768, -1},
      {"sixteen literals", sixteenLiterals, 32768, 16},
      {"next control word cut", controlWordCut, 32768, -1},
      {"control word with no item", controlWordOnly, 32768, -1},
      {"run beyond capacity", {0x40, 0x80, 0x00, 0x00, 0x00, 0x01, 0x61}, 16, -1},
      {"run up to capacity", {0x40, 0x80, 0x00, 0x00, 0x00, 0x01, 0x61}, 17, 17},
      {"match beyond capacity", {0x40, 0x40, 0x00, 0x61, 0x00, 0x1B}, 14, -1},
      {"stored beyond capacity", {0x80, 1, 2, 3, 4, 5}, 4, -1},
      {"stored up to capacity", {0x80, 1, 2, 3, 4, 5}, 5, 5},
      {"runs beyond a portion", hugeRuns, 32768, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    EXPECT_EQ(DecodeBlock(c.block, out, c.capacity), c.expected);
  }
}

TEST(Lzrw1KhCoder, DecoderStaysInsideItsBuffersOnGarbage) {
  const std::uint32_t seed = 99;
  std::mt19937 rng(seed);
  for (int round = 0; round < 3000; ++round) {
    Bytes block = testutil::RandomBytes(1 + rng() % 200, rng());
    // Half the rounds force the coded flag so that the random bytes get as far as the item
    // decoding; the others keep a random flag byte.
    if (round % 2 == 0) block[0] = 0x40;
    // Capacities from 0 to 4999 lie around the longest single run of 4111 bytes, so one item may
    // or may not fit.
    const std::int32_t capacity = static_cast<std::int32_t>(rng() % 5000);
    Bytes out;
    const std::int32_t n = DecodeBlock(block, out, capacity);
    ASSERT_LE(n, capacity) << "seed " << seed << " round " << round;
    ASSERT_GE(n, -1) << "seed " << seed << " round " << round;
  }
}

}  // namespace
}  // namespace kiv
