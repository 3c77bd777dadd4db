// Line-end normalisation of inserted and loaded text.
#include "text/line_breaks.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kiv {
namespace {

std::string Adjust(const std::string& in) {
  std::vector<Byte> out(in.size() + 1, 0xEE);
  const auto n = RTAdjustLineBreaks_FixedLen(out.data(), reinterpret_cast<const Byte*>(in.data()),
                                             static_cast<std::int32_t>(in.size()));
  EXPECT_EQ(out[static_cast<std::size_t>(n)], 0) << "NUL after the output";
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n));
}

std::string Chunked(const std::string& in, const std::vector<std::size_t>& cuts) {
  TLineBreakNormaliser n;
  std::vector<Byte> out;
  std::size_t start = 0;
  for (std::size_t cut : cuts) {
    n.Feed(reinterpret_cast<const Byte*>(in.data()) + start, cut - start, out);
    start = cut;
  }
  n.Feed(reinterpret_cast<const Byte*>(in.data()) + start, in.size() - start, out);
  return std::string(out.begin(), out.end());
}

TEST(AdjustLineBreaks, FixedLengthRules) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"a\r\nb", "a\rb"},
      {"a\n\rb", "a\rb"},
      {"a\r\rb", "a\r\rb"},
      {"a\nb", "a\rb"},
      {std::string("a\x07"
                   "b"),
       "a.b"},
      {std::string("ab\x07"), std::string("ab\x07")},  // the last character is kept
      {"a\r\n", "a\r"},                                // CR LF at the very end: output ends after the CR
      {"a\n\r", "a\r\r"},                              // LF CR at the very end gives two CRs
      {"a\n", "a\r"},
      {"\t\x7F\xC4", "\t\x7F\xC4"},
      {std::string("x\0y", 3), "x.y"},
      {"z", "z"},
  };
  for (const auto& c : cases) EXPECT_EQ(Adjust(c.in), c.out) << c.in;
}

TEST(LineBreakNormaliser, GivesTheSameResultWhereverChunksAreCut) {
  const char raw[] = "one\r\ntwo\n\rthree\n\nfour\r\rfive\x01\0six\r\n";
  const std::string text(raw, sizeof raw - 1);
  const std::string whole = Chunked(text, {});
  EXPECT_EQ(whole, std::string("one\rtwo\rthree\r\rfour\r\rfive\x01\0six\r", 31));
  for (std::size_t cut = 1; cut < text.size(); ++cut) EXPECT_EQ(Chunked(text, {cut}), whole) << cut;
  std::mt19937 rng(12345);
  for (int round = 0; round < 200; ++round) {
    std::string t;
    for (int i = 0; i < 40; ++i) t.push_back("ab\r\n\t\0\x1F\xE9"[rng() % 8]);
    std::vector<std::size_t> cuts;
    for (std::size_t p = 1; p < t.size(); ++p)
      if (rng() % 5 == 0) cuts.push_back(p);
    EXPECT_EQ(Chunked(t, cuts), Chunked(t, {})) << "seed 12345 round " << round;
  }
}

TEST(LineBreakNormaliser, KeepsEveryByteButLineEnds) {
  // Every byte but CR and LF comes out as it went in: control characters and NUL too.
  std::string all;
  for (int c = 0; c < 256; ++c)
    if (c != 13 && c != 10) all.push_back(static_cast<char>(c));
  const std::string out = Chunked(all, {0, 1, 100});
  ASSERT_EQ(out.size(), all.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<Byte>(all[i]);
    const auto o = static_cast<Byte>(out[i]);
    EXPECT_EQ(o, c) << i;
  }
}

// The rules one byte at a time, as the reference for the word-at-a-time copy.
std::string Reference(const std::string& in) {
  std::string out;
  char swallow = 0;
  for (const char ch : in) {
    const auto c = static_cast<Byte>(ch);
    if (c == kCR || c == kLF) {
      if (swallow == ch) {
        swallow = 0;
      } else {
        out.push_back('\r');
        swallow = c == kCR ? '\n' : '\r';
      }
      continue;
    }
    out.push_back(ch);
    swallow = 0;
  }
  return out;
}

TEST(LineBreakNormaliser, LongPlainRunsWithRareControlsFollowTheByteRules) {
  // Long stretches of plain text (including TABs and bytes >= 128) with a control character or a
  // line end at every offset inside an eight-byte word, fed in random chunks.
  const unsigned seed = 20261222;
  std::mt19937 rng(seed);
  for (int round = 0; round < 300; ++round) {
    std::string t;
    const int len = 1 + static_cast<int>(rng() % 300);
    for (int i = 0; i < len; ++i) {
      const unsigned r = rng() % 100;
      if (r < 3)
        t.push_back("\r\n\0\x1F\x08\x0B"[rng() % 6]);
      else if (r < 8)
        t.push_back('\t');
      else
        t.push_back(static_cast<char>(32 + rng() % 224));
    }
    std::vector<std::size_t> cuts;
    for (std::size_t p = 1; p < t.size(); ++p)
      if (rng() % 37 == 0) cuts.push_back(p);
    ASSERT_EQ(Chunked(t, cuts), Reference(t)) << "seed " << seed << " round " << round;
  }
}

TEST(LineBreakNormaliser, ControlCharacterAtEveryWordOffset) {
  for (std::size_t at = 0; at < 24; ++at)
    for (const char c : std::string("\r\n\x01\x1F\t", 5)) {
      std::string t(24, 'x');
      t[at] = c;
      EXPECT_EQ(Chunked(t, {}), Reference(t)) << at << " " << static_cast<int>(c);
    }
}

}  // namespace
}  // namespace kiv
