// The LZHUF coder: the fixed position code, bit streams worked out by hand from the initial
// Huffman tree, exact body ends, and decoding that fails on a short or overlong body.
#include "compress/lzhuf_coder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "compress_test_util.hpp"

namespace kiv {
namespace {

using testutil::Bytes;

// Feeds a byte vector in and collects what comes out.
class TVectorIo final : public TLzhufCoder::TIo {
 public:
  explicit TVectorIo(Bytes input) : input_(std::move(input)) {}
  std::int32_t ReadInput(Byte* buffer, std::int32_t count) override {
    const auto n = static_cast<std::int32_t>(
        std::min<std::size_t>(static_cast<std::size_t>(count), input_.size() - pos_));
    std::copy(input_.begin() + static_cast<std::ptrdiff_t>(pos_),
              input_.begin() + static_cast<std::ptrdiff_t>(pos_ + n), buffer);
    pos_ += static_cast<std::size_t>(n);
    ++reads;
    return n;
  }
  void WriteOutput(const Byte* buffer, std::int32_t count) override {
    EXPECT_LE(count, TLzhufCoder::kBufferSize);
    output.insert(output.end(), buffer, buffer + count);
  }
  Bytes output;
  int reads = 0;

 private:
  Bytes input_;
  std::size_t pos_ = 0;
};

struct TRun {
  Bytes output;
  std::int64_t consumed = 0;
  std::int64_t fetched = 0;
  TLzhufCoder::TDecodeResult result = TLzhufCoder::ldOk;
};

TRun Encode(const Bytes& input) {
  Bytes in(TLzhufCoder::kBufferSize), out(TLzhufCoder::kBufferSize);
  TVectorIo io(input);
  auto coder = std::make_unique<TLzhufCoder>(in.data(), out.data(), io);
  TRun run;
  run.consumed = coder->Encode();
  run.output = io.output;
  return run;
}

TRun Decode(const Bytes& body, std::int64_t size) {
  Bytes in(TLzhufCoder::kBufferSize), out(TLzhufCoder::kBufferSize);
  TVectorIo io(body);
  auto coder = std::make_unique<TLzhufCoder>(in.data(), out.data(), io);
  TRun run;
  run.result = coder->Decode(size);
  run.output = io.output;
  run.consumed = coder->BytesConsumed();
  run.fetched = coder->BytesFetched();
  return run;
}

TEST(LzhufCoder, PositionCodeIsTheFixedPrefixCode) {
  const auto& pc = lzhuf::kPositionCodes;
  struct Case {
    int index, len, code;
  };
  const Case cases[] = {{0, 3, 0x00},  {1, 4, 0x20},  {3, 4, 0x40},  {4, 5, 0x50},
                        {11, 5, 0x88}, {12, 6, 0x90}, {23, 6, 0xBC}, {24, 7, 0xC0},
                        {47, 7, 0xEE}, {48, 8, 0xF0}, {63, 8, 0xFF}};
  for (const Case& c : cases) {
    EXPECT_EQ(pc.Len[c.index], c.len) << c.index;
    EXPECT_EQ(pc.Code[c.index], c.code) << c.index;
  }
  // Every byte decodes to the one code that is its prefix.
  for (int b = 0; b < 256; ++b) {
    const int k = pc.DecodeCode[b];
    EXPECT_EQ(pc.DecodeLen[b], pc.Len[k]);
    EXPECT_EQ(b >> (8 - pc.Len[k]), pc.Code[k] >> (8 - pc.Len[k])) << b;
  }
}

// In the initial tree, leaf 97 ('a') sits nine levels down on the path 1111 0110 1, and the match
// symbol 256 (length 3) eight levels down on 1000 1100; the first match of three spaces finds
// the pre-filled spaces at distance 1 (position code 000, low bits 000000).
TEST(LzhufCoder, CodesHandWorkedStreamsExactly) {
  struct Case {
    const char* name;
    Bytes input;
    Bytes body;
  };
  const Case cases[] = {
      {"one literal", testutil::FromString("a"), {0xF6, 0x80}},
      {"one match from the pre-filled ring", testutil::FromString("   "), {0x8C, 0x00, 0x00}},
      {"empty input gives an empty body", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRun enc = Encode(c.input);
    EXPECT_EQ(enc.output, c.body);
    EXPECT_EQ(enc.consumed, static_cast<std::int64_t>(c.input.size()));
    const TRun dec = Decode(c.body, static_cast<std::int64_t>(c.input.size()));
    EXPECT_EQ(dec.result, TLzhufCoder::ldOk);
    EXPECT_EQ(dec.output, c.input);
  }
}

TEST(LzhufCoder, DecoderTakesExactlyTheBodyAndRoundTrips) {
  const std::uint32_t seed = 4242;
  std::mt19937 rng(seed);
  const std::size_t sizes[] = {1, 2, 59, 60, 61, 4096, 32767, 32768, 32769, 70000, 200000};
  for (std::size_t n : sizes) {
    for (int kind = 0; kind < 3; ++kind) {
      const Bytes input = kind == 0   ? testutil::RandomBytes(n, rng())
                          : kind == 1 ? testutil::TextBytes(n, rng())
                                      : Bytes(n, static_cast<Byte>(rng()));
      SCOPED_TRACE(testing::Message() << "seed " << seed << " n " << n << " kind " << kind);
      const TRun enc = Encode(input);
      // Bytes after the body must not be taken as part of it.
      const Bytes withTail = testutil::Concat(enc.output, testutil::RandomBytes(40000, 1));
      const TRun dec = Decode(withTail, static_cast<std::int64_t>(n));
      ASSERT_EQ(dec.result, TLzhufCoder::ldOk);
      EXPECT_EQ(dec.consumed, static_cast<std::int64_t>(enc.output.size()));
      EXPECT_GE(dec.fetched, dec.consumed);
      EXPECT_TRUE(dec.output == input);
    }
  }
}

TEST(LzhufCoder, ShortBodyFailsInsteadOfPadding) {
  const Bytes input = testutil::TextBytes(5000, 11);
  const TRun enc = Encode(input);
  ASSERT_GT(enc.output.size(), 10u);
  for (std::size_t cut : {std::size_t{1}, std::size_t{2}, enc.output.size() / 2, enc.output.size()}) {
    const Bytes body(enc.output.begin(), enc.output.end() - static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(Decode(body, 5000).result, TLzhufCoder::ldInputEnded) << cut;
  }
  // A size beyond what the body codes runs out of input too.
  EXPECT_EQ(Decode(enc.output, 5001 + 1000).result, TLzhufCoder::ldInputEnded);
}

TEST(LzhufCoder, MatchReachingPastTheSizeIsAnOverrun) {
  // Three spaces are one match of length 3; a size of 2 cannot hold it.
  const TRun dec = Decode({0x8C, 0x00, 0x00}, 2);
  EXPECT_EQ(dec.result, TLzhufCoder::ldOverrun);
  EXPECT_TRUE(dec.output.empty());
}

}  // namespace
}  // namespace kiv
