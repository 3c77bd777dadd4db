// The LZRW1/KH block coder against a second, plain implementation written here from the format's
// description, on portions large enough to fill the hash table many times over: text, binary,
// runs, every bundled highlighter's stored image, and whole streams through the compressor. The
// coder's own round trips cannot see a change that keeps blocks decodable but changes their bytes
// (a different hash constant changes every stored highlighter); this comparison does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "compress/lzrw1kh_coder.hpp"
#include "compress_test_util.hpp"
#include "library/bundled_parsers.hpp"

namespace kiv {
namespace {

using testutil::Bytes;

// One block, step by step as the description gives it. `buffer` holds the portion's n bytes and
// at least 16 more: at the last two positions the hash reads one or two of them.
Bytes ReferenceBlock(const Bytes& buffer, int n) {
  std::vector<std::uint16_t> table(4096, 0xFFFF);  // 1. every entry empty
  Bytes out(static_cast<std::size_t>(n) + 16 + 4, 0);
  out[0] = 0x40;  // 2. the flag; bytes 1 and 2 wait for the first control word
  int controlAt = 1;
  int write = 3;
  int p = 0;
  int items = 0;
  unsigned control = 0;
  const auto byteAt = [&](int i) { return static_cast<unsigned>(buffer[static_cast<std::size_t>(i)]); };
  while (p < n && write <= n) {  // 3.
    if (items == 16) {  // 3.1 the group is full: store its word, reserve the next
      out[static_cast<std::size_t>(controlAt)] = static_cast<Byte>((control >> 8) & 0xFF);
      out[static_cast<std::size_t>(controlAt) + 1] = static_cast<Byte>(control & 0xFF);
      controlAt = write;
      write += 2;
      items = 0;
      control = 0;
    }
    int j = 1;  // 3.2 the run
    while (p + j < n && byteAt(p + j) == byteAt(p) && j < 4095) ++j;
    if (j >= 16) {  // 3.3 a run item: 0, the count - 16 high byte first, the byte
      out[static_cast<std::size_t>(write)] = 0;
      out[static_cast<std::size_t>(write) + 1] = static_cast<Byte>((j - 16) / 256);
      out[static_cast<std::size_t>(write) + 2] = static_cast<Byte>((j - 16) % 256);
      out[static_cast<std::size_t>(write) + 3] = static_cast<Byte>(byteAt(p));
      write += 4;
      p += j;
      control = control * 2 + 1;
    } else {  // 3.4 the hash of the three bytes at p, in unsigned 32-bit arithmetic
      std::uint32_t h = byteAt(p) * 16u;
      h ^= byteAt(p + 1);
      h *= 16u;
      h ^= byteAt(p + 2);
      h = ((h * 40543u) >> 4) & 0xFFFu;
      const std::uint16_t candidate = table[h];
      table[h] = static_cast<std::uint16_t>(p);
      int l = 0;
      if (candidate != 0xFFFF && p - candidate <= 4095)
        while (l < 18 && p + l < n && byteAt(p + l) == byteAt(candidate + l)) ++l;
      if (l >= 3) {  // a match item: (p - c) * 16 + l - 3, high byte first
        const int v = (p - candidate) * 16 + l - 3;
        out[static_cast<std::size_t>(write)] = static_cast<Byte>(v / 256);
        out[static_cast<std::size_t>(write) + 1] = static_cast<Byte>(v % 256);
        write += 2;
        p += l;
        control = control * 2 + 1;
      } else {  // a literal
        out[static_cast<std::size_t>(write)] = static_cast<Byte>(byteAt(p));
        write += 1;
        p += 1;
        control = control * 2;
      }
    }
    ++items;  // 3.5
  }
  control <<= (16 - items);  // 4. the last group's word, its unused bits 0
  out[static_cast<std::size_t>(controlAt)] = static_cast<Byte>((control >> 8) & 0xFF);
  out[static_cast<std::size_t>(controlAt) + 1] = static_cast<Byte>(control & 0xFF);
  if (write > n) {  // 5. no smaller than the portion: stored
    Bytes stored{0x80};
    stored.insert(stored.end(), buffer.begin(), buffer.begin() + n);
    return stored;
  }
  out.resize(static_cast<std::size_t>(write));
  return out;
}

// The coder's block for the first n bytes of `buffer` (which has the 16 spare bytes).
Bytes CoderBlock(const Bytes& buffer, int n) {
  TLzrw1KhCoder coder;
  Bytes src(buffer);
  src.resize(std::max<std::size_t>(src.size(), TLzrw1KhCoder::kBufferSize));
  Bytes dst(TLzrw1KhCoder::kBufferSize, 0);
  const std::int32_t length = coder.CompressBlock(src.data(), n, dst.data());
  return Bytes(dst.begin(), dst.begin() + length);
}

// A portion in a buffer whose spare bytes hold arbitrary values, as the compressor's buffer does.
Bytes InBuffer(const Bytes& portion, std::uint32_t seed) {
  Bytes buffer = portion;
  const Bytes spare = testutil::RandomBytes(TLzrw1KhCoder::kSpare, seed);
  buffer.insert(buffer.end(), spare.begin(), spare.end());
  return buffer;
}

void ExpectSameBlock(const Bytes& portion, std::uint32_t seed, const std::string& what) {
  const Bytes buffer = InBuffer(portion, seed);
  const int n = static_cast<int>(portion.size());
  const Bytes expected = ReferenceBlock(buffer, n);
  const Bytes actual = CoderBlock(buffer, n);
  ASSERT_EQ(actual.size(), expected.size()) << what;
  ASSERT_TRUE(actual == expected) << what << ": the blocks differ from byte "
                                  << (std::mismatch(actual.begin(), actual.end(), expected.begin()).first -
                                      actual.begin());
}

// Text over a large vocabulary with numbers: many distinct three-byte prefixes, so that hash
// slots are filled, collide and are overwritten, with matches at every distance up to 4095.
Bytes VariedText(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b;
  while (b.size() < n) {
    std::string word;
    const unsigned len = 2 + rng() % 7;
    for (unsigned k = 0; k < len; ++k) word += static_cast<char>('a' + rng() % 26);
    if (rng() % 3 == 0) word += std::to_string(rng() % 100000);
    for (int r = 0; r < 1 + static_cast<int>(rng() % 3); ++r) {
      b.insert(b.end(), word.begin(), word.end());
      b.push_back(rng() % 9 == 0 ? '\r' : ' ');
    }
  }
  b.resize(n);
  return b;
}

TEST(Lzrw1KhReference, CoderAgreesWithThePlainImplementationOnFullPortions) {
  const std::uint32_t seed = 5150;
  std::mt19937 rng(seed);
  for (int round = 0; round < 24; ++round) {
    const std::size_t n = round < 8 ? 32768 : 4096 + rng() % (32768 - 4096 + 1);
    Bytes portion;
    switch (round % 4) {
      case 0: portion = VariedText(n, rng()); break;
      case 1: portion = testutil::TextBytes(n, rng()); break;
      case 2: {  // binary with repeats and runs mixed in
        portion = testutil::RandomBytes(n, rng());
        for (std::size_t i = 0; i + 64 < n; i += 1 + rng() % 512) {
          const std::size_t from = rng() % (i + 1);
          const std::size_t len = 3 + rng() % 40;
          for (std::size_t k = 0; k < len && i + k < n; ++k)
            portion[i + k] = rng() % 5 == 0 ? portion[i] : portion[from + k % (i - from + 1)];
        }
        break;
      }
      default: portion = testutil::Concat(VariedText(n / 2, rng()), testutil::RandomBytes(n - n / 2, rng())); break;
    }
    ExpectSameBlock(portion, rng(), "seed " + std::to_string(seed) + " round " + std::to_string(round));
  }
}

TEST(Lzrw1KhReference, CoderAgreesAtTheLimitsOfOffsetAndLength) {
  // "XYZ" at 0 and again 4095 bytes on, with runs between (positions inside runs are never
  // hashed, so nothing overwrites the slot): the second is a match at the greatest offset; one
  // byte further it is out of reach. Then a repeat of 19 bytes: a match of the longest length.
  for (const int gap : {4095, 4096}) {
    Bytes portion = testutil::FromString("XYZ");
    int filled = 3;
    for (Byte v = 1; filled < gap; ++v) {
      const int run = gap - filled >= 32 ? 16 : gap - filled;
      portion.insert(portion.end(), static_cast<std::size_t>(run), v);
      filled += run;
    }
    const Bytes tail = testutil::FromString("XYZabcdefghijklmnopqrs-abcdefghijklmnopqrs.");
    portion.insert(portion.end(), tail.begin(), tail.end());
    const Bytes buffer = InBuffer(portion, 1);
    const Bytes reference = ReferenceBlock(buffer, static_cast<int>(portion.size()));
    ExpectSameBlock(portion, 1, "gap " + std::to_string(gap));
    // The reference itself codes the far repeat as a match only within reach: 0xFFF0 is offset
    // 4095, length 3.
    const Byte item[] = {0xFF, 0xF0};
    const bool farMatch = std::search(reference.begin(), reference.end(), std::begin(item), std::end(item)) !=
                          reference.end();
    EXPECT_EQ(farMatch, gap == 4095) << gap;
  }
}

TEST(Lzrw1KhReference, CoderAgreesOnEveryBundledHighlightersImage) {
  ASSERT_FALSE(BundledParsers().empty());
  for (const TBundledParser& bundled : BundledParsers()) {
    // The stored form: a version word, the image's size, the compressed image.
    const Bytes stored(bundled.Data + 6, bundled.Data + bundled.Size);
    const Bytes image = testutil::Decompress(stored);
    ASSERT_GT(image.size(), 4096u) << bundled.Name;
    for (std::size_t at = 0; at < image.size(); at += TLzrw1KhCoder::kBlockSize) {
      const std::size_t n = std::min<std::size_t>(TLzrw1KhCoder::kBlockSize, image.size() - at);
      const Bytes portion(image.begin() + static_cast<std::ptrdiff_t>(at),
                          image.begin() + static_cast<std::ptrdiff_t>(at + n));
      ExpectSameBlock(portion, static_cast<std::uint32_t>(at), std::string(bundled.Name) + " at " + std::to_string(at));
    }
    // And the compressor writes exactly the stream the plain blocks make (what a stored
    // highlighter holds): the header, then each block behind its 16-bit length.
    Bytes expected = {'W', 'R', 'Z', 'L'};
    for (int k = 0; k < 4; ++k) expected.push_back(static_cast<Byte>(image.size() >> (8 * k)));
    for (std::size_t at = 0;; at += TLzrw1KhCoder::kBlockSize) {
      const std::size_t n = std::min<std::size_t>(TLzrw1KhCoder::kBlockSize, image.size() - at);
      Bytes buffer(image.begin() + static_cast<std::ptrdiff_t>(at),
                   image.begin() + static_cast<std::ptrdiff_t>(at + n));
      buffer.resize(n + TLzrw1KhCoder::kSpare, 0);
      const Bytes block = ReferenceBlock(buffer, static_cast<int>(n));
      expected.push_back(static_cast<Byte>(block.size() & 0xFF));
      expected.push_back(static_cast<Byte>(block.size() >> 8));
      expected.insert(expected.end(), block.begin(), block.end());
      if (n < static_cast<std::size_t>(TLzrw1KhCoder::kBlockSize)) break;
    }
    EXPECT_TRUE(testutil::Compress(image, 1) == expected) << bundled.Name;
    EXPECT_TRUE(stored == expected) << bundled.Name << ": the embedded form is not what the coder makes";
  }
}

}  // namespace
}  // namespace kiv
