// TCompressor: the container format, both coders through streams and files, Advise, every
// failure text, and the handling of damaged or hostile compressed input.
#include "compress/compressor.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "compress/lzrw1kh_coder.hpp"
#include "compress_test_util.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"

namespace kiv {
namespace {

using testutil::Bytes;
using testutil::TFaultyStream;

// A fixed seed lets a failing round be repeated. The tests with many random rounds print it along
// with the round or size that failed.
constexpr std::uint32_t kSeed = 1234567;

// Container streams start with four signature bytes and the original size in four bytes, lowest
// first. The signature passed in must have at least four characters.
Bytes Header(const char* signature, std::int32_t size) {
  Bytes h(signature, signature + 4);
  // The size is made unsigned before it is shifted, so negative sizes for the damaged streams come
  // out as plain byte patterns: 5000 gives 88 13 00 00 in hexadecimal, and -1 gives four FF bytes.
  for (int i = 0; i < 4; ++i) h.push_back(static_cast<Byte>(static_cast<std::uint32_t>(size) >> (8 * i)));
  return h;
}

// One stored LZRW1/KH block: length prefix and bytes.
Bytes Block(const Bytes& block) {
  // The length takes two bytes, lowest first, so a block of one byte is stored as 1, 0 and the
  // byte. Lengths above 65535 don't fit.
  Bytes b = {static_cast<Byte>(block.size()), static_cast<Byte>(block.size() >> 8)};
  return testutil::Concat(b, block);
}

// Splits an LZRW1/KH body (after the header) into its blocks.
std::vector<Bytes> Blocks(const Bytes& packed) {
  std::vector<Bytes> blocks;
  std::size_t pos = TCompressor::kHeaderSize;
  // Each pass needs a complete length field. The length itself is not checked against the end of
  // `packed`, so this helper is meant for streams the compressor has just produced, not for the
  // damaged ones below.
  while (pos + 2 <= packed.size()) {
    const std::size_t len = packed[pos] | (packed[pos + 1] << 8);
    pos += 2;
    blocks.emplace_back(packed.begin() + static_cast<std::ptrdiff_t>(pos),
                        packed.begin() + static_cast<std::ptrdiff_t>(pos + len));
    pos += len;
  }
  // Ending exactly at the last byte shows that the blocks are laid end to end with nothing after
  // them.
  EXPECT_EQ(pos, packed.size());
  return blocks;
}

// Runs `op` and returns the message of the ECompressorException it raises ("" when none).
template <class Op>
std::string FailureOf(Op&& op) {
  // Only compressor exceptions are turned into text. Any other exception passes through and fails
  // the calling test, so a wrong exception type isn't mistaken for a refusal.
  try {
    op();
  } catch (const ECompressorException& e) {
    return e.what();
  }
  return "";
}

std::string DecompressFailure(const Bytes& packed, TMemoryStream* out = nullptr) {
  TMemoryStream in, sink;
  in.Write(packed.data(), static_cast<std::int32_t>(packed.size()));
  // Writing leaves the stream at its end, and decompression starts at the current position, so it
  // has to be rewound first.
  in.SetPosition(0);
  TCompressor c;
  c.UseStreams = true;
  c.InputStream = &in;
  // A caller that passes `out` can look at what had been written when the failure came; otherwise
  // the output goes to a local stream and is dropped.
  c.OutputStream = out != nullptr ? out : &sink;
  return FailureOf([&] { c.Decompress(); });
}

// The messages are compared in full, so their spacing and punctuation are part of what is tested.
const char* const kKHSize =
    "Compressor (decompression Compressor/KH) : Original and compressed sizes do not match !";
const char* const kLZHSize = "Compressor (LZH decompression) : Original and compressed sizes do not match !";
const char* const kReadStream = "Compressor : Error reading from input stream !";

// ---- container and LZRW1/KH layout ----

TEST(Compressor, ConstructorSetsTheDefaults) {
  TCompressor c;
  // Several tests below leave `Method` alone and expect the `WRZL` signature, so they depend on
  // this default.
  EXPECT_EQ(c.Method, 1);
  EXPECT_FALSE(c.UseStreams);
  EXPECT_EQ(c.InputStream, nullptr);
  EXPECT_EQ(c.OutputStream, nullptr);
  EXPECT_TRUE(c.InputFile.empty());
  EXPECT_TRUE(c.OutputFile.empty());
  EXPECT_EQ(TCompressor::AdviseRatio, 40);
}

TEST(Compressor, EmptyInputGivesElevenBytesAndDecompressesToNothing) {
  TMemoryStream in, out;
  TCompressor c;
  c.UseStreams = true;
  c.InputStream = &in;
  c.OutputStream = &out;
  EXPECT_EQ(c.Compress(), 11);
  // The eleven bytes are the eight of the header with size 0, a block length of 1 in two bytes,
  // and the single byte 0x80.
  const Bytes expected = {'W', 'R', 'Z', 'L', 0, 0, 0, 0, 0x01, 0x00, 0x80};
  EXPECT_EQ(Bytes(out.Memory(), out.Memory() + out.Size()), expected);

  TMemoryStream restored;
  // The compressed stream becomes the input of the same object, so it has to go back to its start
  // first.
  out.SetPosition(0);
  c.InputStream = &out;
  c.OutputStream = &restored;
  EXPECT_EQ(c.Decompress(), 0);
  EXPECT_EQ(restored.Size(), 0);
  EXPECT_EQ(out.Position(), 11);
}

TEST(Compressor, WholePortionsEndWithAOneByteBlock) {
  for (std::size_t n : {std::size_t{32768}, std::size_t{65536}}) {
    const Bytes input = testutil::TextBytes(n, kSeed);
    const Bytes packed = testutil::Compress(input, 1);
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 8), Header("WRZL", static_cast<std::int32_t>(n)));
    const auto blocks = Blocks(packed);
    // Full portions hold 32768 bytes, so 65536 bytes give two blocks and then a third that carries
    // no data. That last block is there even though the input ends exactly on a portion boundary.
    ASSERT_EQ(blocks.size(), n / 32768 + 1);
    EXPECT_EQ(blocks.back(), Bytes{0x80});
    EXPECT_EQ(testutil::Decompress(packed), input);
  }
}

TEST(Compressor, LastPortionHoldsTheRemainder) {
  const Bytes input = testutil::TextBytes(32768 * 2 + 100, kSeed);
  const auto blocks = Blocks(testutil::Compress(input, 1));
  ASSERT_EQ(blocks.size(), 3u);
  Bytes out;
  std::vector<Byte> buf(32784);
  // The third block is handed straight to the block coder, because `Decompress` would reveal only
  // the total. It decodes without the blocks before it and yields the 100 bytes left over after
  // two full portions.
  EXPECT_EQ(TLzrw1KhCoder::DecompressBlock(blocks[2].data(), static_cast<std::int32_t>(blocks[2].size()),
                                           buf.data(), 32768),
            100);
}

TEST(Compressor, IncompressibleInputGivesStoredBlocks) {
  const Bytes input = testutil::RandomBytes(32768 + 500, kSeed);
  const auto blocks = Blocks(testutil::Compress(input, 1));
  ASSERT_EQ(blocks.size(), 2u);
  // Data that doesn't shrink is kept as it is behind one flag byte, 0x80. Growth is therefore one
  // byte a block: 32768 becomes 32769 and 500 becomes 501.
  EXPECT_EQ(blocks[0].size(), 32769u);
  EXPECT_EQ(blocks[0][0], 0x80);
  EXPECT_EQ(blocks[1].size(), 501u);
  EXPECT_EQ(blocks[1][0], 0x80);
  EXPECT_TRUE(std::equal(input.begin(), input.begin() + 32768, blocks[0].begin() + 1));
}

TEST(Compressor, LongRunBecomesRunItemsOfAtMost4095) {
  const Bytes packed = testutil::Compress(Bytes(5000, 0x61), 1);
  // After the flag byte 0x40 come two control bytes, whose top bits mark two items. The first item
  // holds 0x0FEF, which is 4079, and stands for 4079 + 16 = 4095 bytes of 0x61. The second holds
  // 0x0379, which is 889, and stands for 905. Together they make 5000.
  const Bytes expected = testutil::Concat(
      Header("WRZL", 5000), Block({0x40, 0xC0, 0x00, 0x00, 0x0F, 0xEF, 0x61, 0x00, 0x03, 0x79, 0x61}));
  EXPECT_EQ(packed, expected);
  // Fifteen equal bytes are coded as a literal and a copy. The control bits start 0, 1: first the
  // byte 0x61 itself, then the item 00 1B with offset 1 and length 11 + 3 = 14. The copy reads
  // bytes it has just produced, and 1 + 14 gives 15.
  EXPECT_EQ(testutil::Compress(Bytes(15, 0x61), 1),
            testutil::Concat(Header("WRZL", 15), Block({0x40, 0x40, 0x00, 0x61, 0x00, 0x1B})));
}

TEST(Compressor, EachPortionIsCodedOnItsOwn) {
  const Bytes second = testutil::TextBytes(20000, 5);
  // The first portion ends with the very text of the second, so a coder looking back across the
  // boundary would find long matches.
  Bytes first = testutil::RandomBytes(32768 - 20000, 6);
  // The random part has 12768 bytes, so with the 20000 of the text the first portion is exactly
  // full and the second starts with the repeated text.
  first = testutil::Concat(first, second);
  const auto both = Blocks(testutil::Compress(testutil::Concat(first, second), 1));
  const auto alone = Blocks(testutil::Compress(second, 1));
  ASSERT_EQ(both.size(), 2u);
  ASSERT_EQ(alone.size(), 1u);
  // Equal bytes mean that the coder carried nothing over from the first portion.
  EXPECT_EQ(both[1], alone[0]);
}

TEST(Compressor, DecodingAndCodingAgainReproducesTheStream) {
  std::mt19937 rng(kSeed);
  for (int round = 0; round < 6; ++round) {
    // Sizes run from 1000 to 100999 bytes, which is one to four portions. Odd rounds use text and
    // even ones random data, so both coded and stored blocks are covered.
    const std::size_t n = 1000 + rng() % 100000;
    const Bytes input = round % 2 ? testutil::TextBytes(n, rng()) : testutil::RandomBytes(n, rng());
    const Bytes packed = testutil::Compress(input, 1);
    // Coding the decoded data must give the same bytes again, which needs an exact decoder and a
    // coder whose output depends on its input alone.
    EXPECT_EQ(testutil::Compress(testutil::Decompress(packed), 1), packed)
        << "seed " << kSeed << " round " << round;
  }
}

TEST(Compressor, RoundTripsAtPortionBoundariesInBothMethods) {
  // Apart from the very small sizes, the values lie one below, on and one above the first three
  // multiples of 32768, where a portion is almost full, exactly full or has just spilled over.
  const std::size_t sizes[] = {0, 1, 2, 3, 17, 32767, 32768, 32769, 65535, 65536, 65537, 98303, 98304, 98305};
  std::mt19937 rng(kSeed);
  for (Byte method : {Byte{1}, Byte{0}}) {
    for (std::size_t n : sizes) {
      for (int kind = 0; kind < 3; ++kind) {
        // Random data tends to end up stored, text gives matches of many lengths, and a single
        // repeated byte gives long runs.
        const Bytes input = kind == 0   ? testutil::RandomBytes(n, rng())
                            : kind == 1 ? testutil::TextBytes(n, rng())
                                        : Bytes(n, 0x20);
        SCOPED_TRACE(testing::Message()
                     << "seed " << kSeed << " method " << int(method) << " n " << n << " kind " << kind);
        const Bytes packed = testutil::Compress(input, method);
        // The next check reads the first eight bytes, so a shorter result has to stop the test
        // here.
        ASSERT_GE(packed.size(), 8u);
        EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 8),
                  Header(method == 1 ? "WRZL" : "!HZL", static_cast<std::int32_t>(n)));
        // The plain comparison keeps a failure from printing up to 98305 bytes twice; the trace
        // above already names the case.
        EXPECT_TRUE(testutil::Decompress(packed) == input);
      }
    }
  }
}

TEST(Compressor, LzhCompressesTextBetterThanLzrw1Kh) {
  const Bytes input = testutil::TextBytes(200000, kSeed);
  EXPECT_LT(testutil::Compress(input, 0).size(), testutil::Compress(input, 1).size());
}

TEST(Compressor, CompressAndDecompressReturnTheBytesWritten) {
  const Bytes input = testutil::TextBytes(70000, kSeed);
  // Method 3 is a value no other test here uses. Only the returned counts are checked for it, so
  // which coder handles it is left open.
  for (Byte method : {Byte{1}, Byte{3}}) {
    TMemoryStream in, out, back;
    in.Write(input.data(), static_cast<std::int32_t>(input.size()));
    in.SetPosition(0);
    TCompressor c;
    c.UseStreams = true;
    c.Method = method;
    c.InputStream = &in;
    c.OutputStream = &out;
    const std::int32_t written = c.Compress();
    EXPECT_EQ(written, out.Size());
    out.SetPosition(0);
    // The output stream turns into the input without a new object, and the signature it holds
    // decides the coder.
    c.InputStream = &out;
    c.OutputStream = &back;
    EXPECT_EQ(c.Decompress(), 70000);
  }
}

// ---- stream positions ----

TEST(Compressor, WritesAtTheOutputPositionAndReadsFromTheInputPosition) {
  const Bytes input = testutil::TextBytes(40000, kSeed);
  TMemoryStream in, out;
  const Bytes prefix = testutil::FromString("PREFIX");
  in.Write(prefix.data(), 6);
  in.Write(input.data(), static_cast<std::int32_t>(input.size()));
  // The input starts after the six bytes of `PREFIX`, which must neither be compressed nor counted
  // in the header.
  in.SetPosition(6);
  out.Write("OUT", 3);
  TCompressor c;
  c.UseStreams = true;
  c.InputStream = &in;
  c.OutputStream = &out;
  const std::int32_t written = c.Compress();
  // The return value counts only the compressed bytes. The three already in the stream stay in
  // front and are not included.
  EXPECT_EQ(out.Size(), 3 + written);
  const Bytes packed(out.Memory() + 3, out.Memory() + out.Size());
  // The header records what was read, not the whole stream.
  EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 8), Header("WRZL", 40000));
  EXPECT_EQ(testutil::Decompress(packed), input);
}

TEST(Compressor, HeaderRecordsTheBytesActuallyRead) {
  // A stream that claims more bytes than it delivers.
  const Bytes input = testutil::TextBytes(50000, kSeed);
  for (Byte method : {Byte{1}, Byte{0}}) {
    TFaultyStream in(input);
    // The stream reports 50777 bytes but delivers 50000. A header filled from the reported size
    // would disagree with the body and make decompression fail.
    in.ExtraSize = 777;
    TMemoryStream out;
    TCompressor c;
    c.UseStreams = true;
    c.Method = method;
    c.InputStream = &in;
    c.OutputStream = &out;
    const std::int32_t written = c.Compress();
    EXPECT_EQ(written, out.Size());
    const Bytes packed(out.Memory(), out.Memory() + out.Size());
    // The signature here is a filler: only bytes 4 to 7, the size, are compared, so the same check
    // serves both methods.
    const Bytes header = Header("XXXX", 50000);
    EXPECT_EQ(Bytes(packed.begin() + 4, packed.begin() + 8), Bytes(header.begin() + 4, header.end()));
    EXPECT_EQ(testutil::Decompress(packed), input);
  }
}

TEST(Compressor, DecompressLeavesTheInputJustAfterTheBody) {
  // The trailing bytes amount to more than a whole portion, so a decoder that reads ahead and
  // doesn't step back has plenty to swallow and ends at a wrong position.
  const Bytes trailer = testutil::RandomBytes(50000, 3);
  for (Byte method : {Byte{1}, Byte{0}}) {
    for (std::size_t n : {std::size_t{0}, std::size_t{10}, std::size_t{32768}, std::size_t{100000}}) {
      SCOPED_TRACE(testing::Message() << "method " << int(method) << " n " << n);
      const Bytes input = testutil::TextBytes(n, kSeed);
      const Bytes packed = testutil::Compress(input, method);
      TMemoryStream in, out;
      const Bytes all = testutil::Concat(packed, trailer);
      in.Write(all.data(), static_cast<std::int32_t>(all.size()));
      in.SetPosition(0);
      TCompressor c;
      c.UseStreams = true;
      c.InputStream = &in;
      c.OutputStream = &out;
      EXPECT_EQ(c.Decompress(), static_cast<std::int32_t>(n));
      // For LZH this matters most, as its body has no end mark: the position has to follow from
      // what the decoder used.
      EXPECT_EQ(in.Position(), static_cast<std::int64_t>(packed.size()));
      EXPECT_TRUE(Bytes(out.Memory(), out.Memory() + out.Size()) == input);
    }
  }
}

TEST(Compressor, TwoStreamsBackToBackDecompressInTurn) {
  const Bytes a = testutil::TextBytes(45000, 1), b = testutil::RandomBytes(3000, 2);
  // The two streams use different methods, so the second call has to choose its coder anew from
  // the signature it finds.
  const Bytes all = testutil::Concat(testutil::Compress(a, 0), testutil::Compress(b, 1));
  TMemoryStream in, outA, outB;
  in.Write(all.data(), static_cast<std::int32_t>(all.size()));
  in.SetPosition(0);
  TCompressor c;
  c.UseStreams = true;
  c.InputStream = &in;
  c.OutputStream = &outA;
  c.Decompress();
  // Only the output is exchanged. The input is not moved, so the second call depends on the first
  // having stopped exactly at the next header.
  c.OutputStream = &outB;
  c.Decompress();
  EXPECT_TRUE(Bytes(outA.Memory(), outA.Memory() + outA.Size()) == a);
  EXPECT_TRUE(Bytes(outB.Memory(), outB.Memory() + outB.Size()) == b);
  EXPECT_EQ(in.Position(), in.Size());
}

// ---- damaged and hostile input ----

TEST(Compressor, UnknownSignatureFailsInStreamMode) {
  // The size and the block are well formed, so the signature is the only thing that can be
  // refused.
  EXPECT_EQ(DecompressFailure(testutil::Concat(Header("WRZX", 0), Block({0x80}))),
            "Compressor decompression : input stream contains no valid header !");
}

TEST(Compressor, WrongSizeFieldFailsWithTheCoderSizeMessage) {
  const Bytes input = testutil::TextBytes(1000, kSeed);
  // (A size below the true one cannot be told from the body for LZH, whose body has no end mark:
  // decoding simply stops early.)
  for (Byte method : {Byte{1}, Byte{0}}) {
    Bytes packed = testutil::Compress(input, method);
    // The true size is 1000. The values cover a miss by one on either side as well as sizes far
    // too small and far too large.
    for (std::int32_t size : {1, 999, 1001, 5000}) {
      if (method != 1 && size < 1000) continue;
      SCOPED_TRACE(testing::Message() << "method " << int(method) << " size " << size);
      Bytes bad = packed;
      // Only the four size bytes of the copy are replaced. The signature and the body stay intact,
      // so the mismatch is the sole damage.
      std::copy_n(Header("XXXX", size).begin() + 4, 4, bad.begin() + 4);
      EXPECT_EQ(DecompressFailure(bad), method == 1 ? kKHSize : kLZHSize);
    }
  }
}

TEST(Compressor, DamagedBlocksAreRefused) {
  struct Case {
    const char* name;
    Bytes stream;
  };
  Bytes oversize = Header("WRZL", 40000);
  // The length bytes are stored lowest first: 0x9C40 is 40000, more than a stored portion of 32769
  // bytes can need.
  oversize.insert(oversize.end(), {0x40, 0x9C});  // a block of 40000 bytes
  oversize.insert(oversize.end(), 40000, 0x80);
  // The bytes are chosen to break one rule each. Item 00 2B asks for an offset of 2 when a single
  // byte has been produced. Item 00 00 01 61 is a run of 1 + 16 = 17 bytes where the header allows
  // 5. In the second case the control bits announce an item, but only one of its bytes is left in
  // the block.
  const Case cases[] = {
      {"block beyond the buffer", oversize},
      {"item crosses the block end", testutil::Concat(Header("WRZL", 17), Block({0x40, 0x80, 0x00, 0x00}))},
      {"offset before the output",
       testutil::Concat(Header("WRZL", 15), Block({0x40, 0x40, 0x00, 0x61, 0x00, 0x2B}))},
      {"output longer than the header",
       testutil::Concat(Header("WRZL", 5), Block({0x40, 0x80, 0x00, 0x00, 0x00, 0x01, 0x61}))},
      {"stored output longer than the header", testutil::Concat(Header("WRZL", 2), Block({0x80, 1, 2, 3}))},
      {"negative size", testutil::Concat(Header("WRZL", -1), Block({0x80}))},
      {"negative size LZH", Header("!HZL", -5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream out;
    // The first signature byte tells the formats apart, and with it the size message to expect.
    EXPECT_EQ(DecompressFailure(c.stream, &out), c.stream[0] == 'W' ? kKHSize : kLZHSize);
    EXPECT_EQ(out.Size(), 0);  // nothing of the bad block was written
  }
}

TEST(Compressor, AbsurdSizeIsRefusedBeforeDecoding) {
  // The bodies could hold a few kilobytes at most; the headers claim a gigabyte.
  TMemoryStream out;
  // The claimed size is 1073741824 bytes. It has to be weighed against the few bytes present
  // before any output is made, and both calls share `out` so that the last check covers them
  // together.
  EXPECT_EQ(DecompressFailure(testutil::Concat(Header("WRZL", 1 << 30), Block({0x80})), &out), kKHSize);
  EXPECT_EQ(DecompressFailure(testutil::Concat(Header("!HZL", 1 << 30), {0xF6, 0x80}), &out), kLZHSize);
  EXPECT_EQ(out.Size(), 0);
}

TEST(Compressor, TruncatedStreamsFail) {
  const Bytes input = testutil::TextBytes(70000, kSeed);
  const Bytes kh = testutil::Compress(input, 1);
  const Bytes lzh = testutil::Compress(input, 0);
  // This is where the second block's length field starts: eight header bytes, two for the first
  // length, and the first block. Keeping one byte more cuts that field in half.
  const std::size_t secondBlock = 8 + 2 + Blocks(kh)[0].size();
  struct Case {
    const char* name;
    Bytes stream;
    const char* message;
  };
  // The message depends on where the cut falls. Nine bytes hold a complete header that claims
  // 70000 bytes, which is refused as a size mismatch before a block is read. With the whole first
  // block present the claim is plausible, so the cut shows up as a read error. A cut LZH body is
  // reported as a size mismatch.
  const Case cases[] = {
      {"signature cut", Bytes(kh.begin(), kh.begin() + 3), kReadStream},
      {"size cut", Bytes(kh.begin(), kh.begin() + 6), kReadStream},
      {"block length cut", Bytes(kh.begin(), kh.begin() + static_cast<std::ptrdiff_t>(secondBlock) + 1),
       kReadStream},
      {"far too short for the size", Bytes(kh.begin(), kh.begin() + 9), kKHSize},
      {"block cut", Bytes(kh.begin(), kh.end() - 1), kReadStream},
      {"LZH body cut", Bytes(lzh.begin(), lzh.end() - 1), kLZHSize},
      {"LZH body missing", Bytes(lzh.begin(), lzh.begin() + 8), kLZHSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecompressFailure(c.stream), c.message);
  }
}

TEST(Compressor, GarbageBodiesNeverDecodeOutOfBounds) {
  std::mt19937 rng(kSeed);
  for (int round = 0; round < 400; ++round) {
    const bool kh = round % 2 == 0;
    // The bodies have up to 2999 random bytes and the headers claim up to 99999, with the two
    // signatures taking turns.
    Bytes body = testutil::RandomBytes(rng() % 3000, rng());
    const Bytes stream =
        testutil::Concat(Header(kh ? "WRZL" : "!HZL", static_cast<std::int32_t>(rng() % 100000)), body);
    TMemoryStream in, out;
    in.Write(stream.data(), static_cast<std::int32_t>(stream.size()));
    in.SetPosition(0);
    TCompressor c;
    c.UseStreams = true;
    c.InputStream = &in;
    c.OutputStream = &out;
    try {
      // Random bytes may happen to decode, so success is allowed as long as the returned count
      // matches the output. The other accepted outcome is a compressor exception; any other type
      // ends the test as a failure.
      const std::int32_t n = c.Decompress();
      EXPECT_EQ(n, out.Size());
    } catch (const ECompressorException&) {
    }
    // Whatever the outcome, the decoder must not have moved the input beyond its end.
    ASSERT_LE(in.Position(), in.Size()) << "seed " << kSeed << " round " << round;
  }
}

// ---- failure texts of stream mode ----

TEST(Compressor, StreamFailuresCarryTheirTexts) {
  const Bytes data = testutil::TextBytes(1000, kSeed);
  const Bytes packed = testutil::Compress(data, 1);
  struct Case {
    const char* name;
    bool decompress;
    Byte method;
    bool inFailRead, inFailSeek, outFailSeek, outShortWrite;
    const char* message;
  };
  // Each case switches on a single fault, so its message can be traced to one cause. While
  // compressing, a failed read also names the coder that was at work; while decompressing it does
  // not.
  const Case cases[] = {
      {"KH read fails while coding", false, 1, true, false, false, false,
       "Compressor : Error reading from input stream ! (Compressor/KH)"},
      {"LZH read fails while coding", false, 0, true, false, false, false,
       "Compressor : Error reading from input stream ! (LZH)"},
      {"input position", false, 1, false, true, false, false,
       "Compressor (de)compression : Failed to initialize input stream !"},
      {"output position", false, 1, false, false, true, false,
       "Compressor (de)compression : Failed to initialize output stream !"},
      {"short write", false, 1, false, false, false, true, "Compressor : Error writing to output stream !"},
      {"short write LZH", false, 0, false, false, false, true,
       "Compressor : Error writing to output stream !"},
      {"decompress input position", true, 1, false, true, false, false,
       "Compressor (de)compression : Failed to initialize input stream !"},
      {"decompress output position", true, 1, false, false, true, false,
       "Compressor (de)compression : Failed to initialize output stream !"},
      {"decompress read fails", true, 1, true, false, false, false, kReadStream},
      {"decompress short write", true, 1, false, false, false, true,
       "Compressor : Error writing to output stream !"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The input holds valid data for the chosen direction, so the injected fault is the only
    // reason to fail.
    TFaultyStream in(k.decompress ? packed : data), out;
    in.FailRead = k.inFailRead;
    in.FailSeek = k.inFailSeek;
    out.FailSeek = k.outFailSeek;
    out.ShortWrite = k.outShortWrite;
    TCompressor c;
    c.UseStreams = true;
    c.Method = k.method;
    c.InputStream = &in;
    c.OutputStream = &out;
    EXPECT_EQ(FailureOf([&] { k.decompress ? c.Decompress() : c.Compress(); }), k.message);
  }
}

TEST(Compressor, MissingStreamsAreRefused) {
  TMemoryStream s;
  TCompressor c;
  c.UseStreams = true;
  c.OutputStream = &s;
  // A null stream is reported with the same text as a stream that can't be positioned, so callers
  // have one message to expect for both.
  EXPECT_EQ(FailureOf([&] { c.Compress(); }),
            "Compressor (de)compression : Failed to initialize input stream !");
  EXPECT_EQ(FailureOf([&] { c.Decompress(); }),
            "Compressor (de)compression : Failed to initialize input stream !");
  c.InputStream = &s;
  c.OutputStream = nullptr;
  EXPECT_EQ(FailureOf([&] { c.Compress(); }),
            "Compressor (de)compression : Failed to initialize output stream !");
}

// ---- Advise ----

TEST(Compressor, AdviseBelowThreePortionsAnswersLzh) {
  // Three portions are 98304 bytes, so this input is one byte short of the size at which sampling
  // begins.
  const Bytes input(98303, 0);  // would shrink to nothing, but is too small to sample
  TMemoryStream in;
  in.Write(input.data(), static_cast<std::int32_t>(input.size()));
  in.SetPosition(1234);
  TCompressor c;
  c.UseStreams = true;
  c.InputStream = &in;
  c.Method = 2;
  EXPECT_FALSE(c.Advise());
  // For a small input the answer is also stored in `Method`, replacing the 2 that asks for advice.
  // The position is back where the caller had it.
  EXPECT_EQ(c.Method, 0);
  EXPECT_EQ(in.Position(), 1234);
}

// With 98304 bytes the samples are the second and the third portion; the first never counts.
TEST(Compressor, AdviseSamplesAtOneAndTwoThirds) {
  struct Case {
    const char* name;
    Bytes input;
    bool expected;
  };
  const Bytes random = testutil::RandomBytes(32768, 1), zeros(32768, 0);
  // For 98304 bytes the thirds fall at 32768 and 65536. In the first case random data stands at
  // the start and the answer is still true, so that portion was not looked at; the second case is
  // its mirror image. The last shows that one compressible sample out of two is not enough.
  const Case cases[] = {
      {"compressible samples", testutil::Concat(testutil::Concat(random, zeros), zeros), true},
      {"incompressible samples",
       testutil::Concat(testutil::Concat(zeros, random), testutil::RandomBytes(32768, 2)), false},
      {"one sample of each", testutil::Concat(testutil::Concat(zeros, zeros), random), false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TMemoryStream in;
    in.Write(k.input.data(), static_cast<std::int32_t>(k.input.size()));
    in.SetPosition(77);
    TCompressor c;
    c.UseStreams = true;
    c.InputStream = &in;
    c.Method = 2;
    EXPECT_EQ(c.Advise(), k.expected);
    // After sampling, `Method` keeps its value 2 whichever way the answer went. Only the small
    // input above changes it.
    EXPECT_EQ(c.Method, 2);
    EXPECT_EQ(in.Position(), 77);
  }
}

TEST(Compressor, MethodTwoCompressesWithTheAdvisedCoder) {
  TMemoryStream out;
  TCompressor c;
  c.UseStreams = true;
  c.Method = 2;
  // At 5000 bytes the input is below the sampling threshold, so LZH is chosen by size alone.
  const Bytes small = testutil::TextBytes(5000, 1);
  TMemoryStream in;
  in.Write(small.data(), 5000);
  in.SetPosition(0);
  c.InputStream = &in;
  c.OutputStream = &out;
  c.Compress();
  EXPECT_EQ(Bytes(out.Memory(), out.Memory() + 4), testutil::FromString("!HZL"));
  EXPECT_EQ(c.Method, 0);  // later calls use LZH without asking

  // There are 102768 bytes here, with the thirds at 34256 and 68512. Both samples lie wholly
  // within the repeated `x`, which starts at 32768, so the random beginning has no influence.
  const Bytes big = testutil::Concat(testutil::RandomBytes(32768, 1), Bytes(70000, 'x'));
  TMemoryStream in2, out2;
  in2.Write(big.data(), static_cast<std::int32_t>(big.size()));
  in2.SetPosition(0);
  // The first call left 0 in `Method`, so it has to be set to 2 again before advice is asked for a
  // second time.
  c.Method = 2;
  c.InputStream = &in2;
  c.OutputStream = &out2;
  c.Compress();
  EXPECT_EQ(Bytes(out2.Memory(), out2.Memory() + 4), testutil::FromString("WRZL"));
  EXPECT_EQ(c.Method, 2);
  EXPECT_EQ(testutil::Decompress(Bytes(out2.Memory(), out2.Memory() + out2.Size())), big);
}

TEST(Compressor, AdviseFailuresCarryTheirTextsAndRestoreThePosition) {
  // With 100000 bytes the input is above the sampling threshold, so the read that is made to fail
  // is actually attempted.
  const Bytes data = testutil::TextBytes(100000, kSeed);
  {
    TFaultyStream in(data);
    // The stream is moved away from 0 first; otherwise a position that was merely reset couldn't
    // be told from one that was restored.
    in.Seek(500, soBeginning);
    in.FailRead = true;
    TCompressor c;
    c.UseStreams = true;
    c.InputStream = &in;
    EXPECT_EQ(FailureOf([&] { c.Advise(); }), "Compressor advise : input stream read error !");
    EXPECT_EQ(in.Pos(), 500);
  }
  {
    TFaultyStream in(data);
    in.FailSeek = true;
    TCompressor c;
    c.UseStreams = true;
    c.InputStream = &in;
    EXPECT_EQ(FailureOf([&] { c.Advise(); }), "Compressor edvise : can not initialize the input stream!");
  }
  {
    TFaultyStream in(data);
    // The reported size becomes 100000 - 200000, which is -100000. A negative size counts as a
    // failure to obtain it, both here and in `Compress`.
    in.ExtraSize = -200000;
    TCompressor c;
    c.UseStreams = true;
    c.InputStream = &in;
    EXPECT_EQ(FailureOf([&] { c.Advise(); }), "Compressor advise : can not get size of inputstream !");
    // `Compress` is given an output stream so that a missing one can't be the reason for its
    // failure.
    c.OutputStream = &in;
    EXPECT_EQ(FailureOf([&] { c.Compress(); }),
              "Compressor compression : Failed to obtain the size of the input stream !");
  }
}

// ---- file mode ----

class CompressorFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together give each test its own directory, so tests running
    // in parallel don't meet in the same files.
    dir_ = std::filesystem::temp_directory_path() /
           ("kiv_compressor_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files from an earlier run with the same process id would upset the counts of `FilesInDir`,
    // so the directory is emptied before it is created.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The path is only put together; nothing is created, which lets tests name missing files and
  // directories.
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static void WriteFile(const std::string& path, const Bytes& data) {
    // The stream is a local object, so it is gone when the function returns and a compressor can
    // then open the file by name.
    TFileStream f(path, fmCreate);
    f.WriteBuffer(data.data(), static_cast<std::int32_t>(data.size()));
  }
  static Bytes ReadFile(const std::string& path) {
    TFileStream f(path, fmOpenRead);
    Bytes b(static_cast<std::size_t>(f.Size()));
    f.ReadBuffer(b.data(), static_cast<std::int32_t>(b.size()));
    return b;
  }
  // Every directory entry counts, whatever its name, so a forgotten temporary file shows up
  // without the test having to know what it is called.
  std::size_t FilesInDir() const {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()));
  }

  std::filesystem::path dir_;
};

TEST_F(CompressorFiles, RoundTripsThroughFilesInBothMethods) {
  const Bytes input = testutil::TextBytes(100000, kSeed);
  WriteFile(Path("in.txt"), input);
  for (Byte method : {Byte{1}, Byte{0}}) {
    TCompressor c;
    c.Method = method;
    c.InputFile = Path("in.txt");
    c.OutputFile = Path("packed.bin");
    const std::int32_t written = c.Compress();
    const Bytes packed = ReadFile(Path("packed.bin"));
    EXPECT_EQ(written, static_cast<std::int32_t>(packed.size()));
    // File mode must produce the same bytes as stream mode, so the two can be mixed when reading
    // and writing.
    EXPECT_EQ(packed, testutil::Compress(input, method));
    // The object is used again with new names, and the second method then writes over the files of
    // the first.
    c.InputFile = Path("packed.bin");
    c.OutputFile = Path("out.txt");
    EXPECT_EQ(c.Decompress(), 100000);
    EXPECT_EQ(ReadFile(Path("out.txt")), input);
  }
  // The three are `in.txt`, `packed.bin` and `out.txt`.
  EXPECT_EQ(FilesInDir(), 3u);  // no temporary file left behind
}

TEST_F(CompressorFiles, UnknownSignatureNamesTheFileAndLeavesNoOutput) {
  WriteFile(Path("bad.bin"), testutil::Concat(Header("ZZZZ", 0), Block({0x80})));
  TCompressor c;
  c.InputFile = Path("bad.bin");
  c.OutputFile = Path("out.txt");
  EXPECT_EQ(FailureOf([&] { c.Decompress(); }),
            Path("bad.bin") + " : Compressor decompression : this file has no valid header !");
  EXPECT_FALSE(FileExists(Path("out.txt")));
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(CompressorFiles, FailedDecompressKeepsAnEarlierOutputFile) {
  const Bytes packed = testutil::Compress(testutil::TextBytes(1000, 1), 1);
  // Three bytes are missing from the end of the only block, so the header is accepted and the
  // failure comes after work on the output could have begun.
  WriteFile(Path("cut.bin"), Bytes(packed.begin(), packed.end() - 3));
  WriteFile(Path("out.txt"), testutil::FromString("keep me"));
  TCompressor c;
  c.InputFile = Path("cut.bin");
  c.OutputFile = Path("out.txt");
  EXPECT_EQ(FailureOf([&] { c.Decompress(); }),
            "Compressor : Error reading from input file : " + Path("cut.bin"));
  // The old content survives, so an existing file must not be emptied or overwritten before
  // decompression has succeeded.
  EXPECT_EQ(ReadFile(Path("out.txt")), testutil::FromString("keep me"));
  EXPECT_EQ(FilesInDir(), 2u);
}

TEST_F(CompressorFiles, OutputFileThatIsTheInputIsRefused) {
  const Bytes input = testutil::TextBytes(5000, 2);
  WriteFile(Path("same.txt"), input);
  // The link is a second name for the same file, so comparing the two path strings would not
  // reveal that input and output are one.
  std::filesystem::create_hard_link(Path("same.txt"), Path("link.txt"));
  for (const char* out : {"same.txt", "link.txt"}) {
    TCompressor c;
    c.InputFile = Path("same.txt");
    c.OutputFile = Path(out);
    EXPECT_EQ(FailureOf([&] { c.Compress(); }),
              "Compressor (de)compression : Failed to open output file : " + Path(out));
    // The file is plain text without a valid header, yet the complaint is about the output. The
    // check for the same file therefore comes before the header is read.
    EXPECT_EQ(FailureOf([&] { c.Decompress(); }),
              "Compressor (de)compression : Failed to open output file : " + Path(out));
    EXPECT_EQ(ReadFile(Path("same.txt")), input);
  }
}

TEST_F(CompressorFiles, FileFailuresNameTheFile) {
  WriteFile(Path("in.txt"), testutil::TextBytes(100000, 3));
  TCompressor c;
  c.InputFile = Path("missing.txt");
  c.OutputFile = Path("out.bin");
  // `Compress` and `Advise` ask for the size first and `Decompress` opens the file first, so the
  // same missing file is reported in three ways.
  EXPECT_EQ(FailureOf([&] { c.Compress(); }),
            "Compressor compression : Failed to obtain the size of : " + Path("missing.txt"));
  EXPECT_EQ(FailureOf([&] { c.Decompress(); }),
            "Compressor (de)compression : Failed to open input file : " + Path("missing.txt"));
  EXPECT_EQ(FailureOf([&] { c.Advise(); }),
            "Compressor advise : can not get the size of : " + Path("missing.txt"));
  c.InputFile = Path("in.txt");
  c.OutputFile = Path("no/such/dir/out.bin");
  EXPECT_EQ(FailureOf([&] { c.Compress(); }),
            "Compressor (de)compression : Failed to open output file : " + Path("no/such/dir/out.bin"));
  EXPECT_FALSE(FileExists(Path("out.bin")));
}

TEST_F(CompressorFiles, AdviseReadsTheFile) {
  // The layout is the one used for streams above: random data first, then enough equal bytes for
  // both samples to fall within them. `UseStreams` is left at false, so the data comes from
  // `InputFile`.
  WriteFile(Path("in.txt"), testutil::Concat(testutil::RandomBytes(32768, 1), Bytes(70000, 'q')));
  TCompressor c;
  c.InputFile = Path("in.txt");
  c.Method = 2;
  EXPECT_TRUE(c.Advise());
  WriteFile(Path("small.txt"), Bytes(100, 'q'));
  c.InputFile = Path("small.txt");
  EXPECT_FALSE(c.Advise());
  // A small file changes `Method` from 2 to 0, just as a small stream does.
  EXPECT_EQ(c.Method, 0);
}

}  // namespace
}  // namespace kiv
