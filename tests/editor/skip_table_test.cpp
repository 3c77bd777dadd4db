// The Boyer-Moore search: its tables, and its answers in both directions, with and without case
// and whole words, against a plain scan of the same text over stored lines of every length.
#include "editor/skip_table.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "platform/char_case.hpp"
#include "text/text_store.hpp"

namespace kiv {
namespace {

// The member order matters: `store` is declared before `stream`, so it is constructed when the
// stream receives its address and is destroyed after it.
struct TStoreText {
  explicit TStoreText(const std::string& text) : stream(&store) {
    store.SetNormalisedText(reinterpret_cast<const Byte*>(text.data()), static_cast<std::int64_t>(text.size()));
    stream.PlaceAt(0);
  }
  TTextStore store;
  TEdStream stream;
};

// Either predicate is enough: a byte that may only start a word is a word byte too.
bool WordByte(Byte c) { return DefaultIsWordChar(c) || DefaultIsWordStart(c); }

// The answer by trying every position.
CharIndex PlainScan(const std::string& text, const std::string& pattern, bool wholeWord, bool matchCase,
                    bool backward, CharIndex start, CharIndex limit) {
  const auto n = static_cast<CharIndex>(pattern.size());
  const auto size = static_cast<CharIndex>(text.size());
  // Positions outside the text and empty patterns are refused first, so the indexing below stays
  // in range and an empty pattern matches nowhere.
  auto at = [&](CharIndex m) {
    if (m < 0 || m + n > size || n == 0) return false;
    for (CharIndex i = 0; i < n; ++i) {
      const auto a = static_cast<Byte>(text[static_cast<std::size_t>(m + i)]);
      const auto b = static_cast<Byte>(pattern[static_cast<std::size_t>(i)]);
      if (matchCase ? a != b : upper(a) != upper(b)) return false;
    }
    // Only the neighbours outside the match are examined, and the text's two ends count as word
    // boundaries. The pattern itself may contain blanks, so "a a" can be a whole word.
    if (wholeWord) {
      if (m > 0 && WordByte(static_cast<Byte>(text[static_cast<std::size_t>(m - 1)]))) return false;
      if (m + n < size && WordByte(static_cast<Byte>(text[static_cast<std::size_t>(m + n)]))) return false;
    }
    return true;
  };
  // The first candidate is `start - n`, the last place where a match still ends at or before
  // `start`. With start 18 and length 3 that is 15, so a match at 16 is passed over. The limit
  // does not bound this direction; it only supplies the not-found value.
  if (backward) {
    for (CharIndex m = start - n; m >= 0; --m)
      if (at(m)) return m;
    return limit + 1;
  }
  // The limit is the index of the last character a match may use: "one" at 16 ends at 18 and is
  // refused when the limit is 17.
  for (CharIndex m = std::max<CharIndex>(start, 0); m + n - 1 <= limit; ++m)
    if (at(m)) return m;
  return limit + 1;
}

TEST(SkipTable, ShiftsComeFromTheLastAndTheFirstOccurrence) {
  TSkipTable t;
  t.Build("abcab");
  EXPECT_EQ(t.Forward['a'], 1);  // last a at 3: 5 - 1 - 3
  // b ends the pattern, so its shift is 5 - 1 - 4 = 0; c at 2 gives 2, and a byte that does not
  // occur gives the full length 5.
  EXPECT_EQ(t.Forward['b'], 0);
  EXPECT_EQ(t.Forward['c'], 2);
  EXPECT_EQ(t.Forward['z'], 5);
  // Backward shifts are the index of the first occurrence: a at 0, b at 1, c at 2.
  EXPECT_EQ(t.Backward['a'], 0);
  EXPECT_EQ(t.Backward['b'], 1);
  EXPECT_EQ(t.Backward['c'], 2);
  EXPECT_EQ(t.Backward['z'], 5);
  EXPECT_EQ(t.ForwardUpper['A'], 1);
  EXPECT_EQ(t.BackwardUpper['B'], 1);
  EXPECT_EQ(t.ForwardUpper['a'], 5);  // indexed by the upper-case code only
  EXPECT_EQ(t.UpperPattern, "ABCAB");
  // Lengths above 255 are kept modulo 256.
  t.Build(std::string(300, 'x') + "y");
  // An absent byte would shift by 301, which is kept as 45. The last x is at 299, so its shift is
  // 301 - 1 - 299 = 1.
  EXPECT_EQ(t.Forward['z'], 301 % 256);
  EXPECT_EQ(t.Forward['x'], 1);
}

TEST(SkipTable, IsRebuiltOnlyForAnotherPattern) {
  TSkipTable t;
  t.Prepare("abc", false);
  EXPECT_EQ(t.Pattern, "abc");
  // The same pattern in another case: an ignoring-case search keeps the tables.
  t.Prepare("ABC", false);
  EXPECT_EQ(t.Pattern, "abc");
  // With case significant, "ABC" differs from the stored "abc", so this call must rebuild.
  t.Prepare("ABC", true);
  EXPECT_EQ(t.Pattern, "ABC");
  t.Prepare("abd", false);
  EXPECT_EQ(t.Pattern, "abd");
}

TEST(BMSearchStream, FindsForwardAndBackward) {
  // 19 characters, so the limit is 18; "one" stands at 0, 8 and 16. The same table serves each
  // search below, so a change of pattern has to be noticed between calls.
  TStoreText t("one two one\rtwo one");
  TSkipTable table;
  const CharIndex limit = t.store.NumChars - 1;
  EXPECT_EQ(BMSearchStream(t.stream, limit, "one", false, true, false, 0, table), 0);
  EXPECT_EQ(t.stream.GetYYpos(), 0);
  EXPECT_EQ(BMSearchStream(t.stream, limit, "one", false, true, false, 1, table), 8);
  EXPECT_EQ(BMSearchStream(t.stream, limit, "one", false, true, false, 9, table), 16);
  EXPECT_EQ(t.stream.GetYYpos(), 16);
  EXPECT_EQ(BMSearchStream(t.stream, limit, "one", false, true, false, 17, table), limit + 1);
  // This match contains the line end at 11 and so runs from one line into the next.
  EXPECT_EQ(BMSearchStream(t.stream, limit, "one\rtwo", false, true, false, 0, table), 8);
  // Backward: the last match that ends at or before the start.
  EXPECT_EQ(BMSearchStream(t.stream, limit, "one", false, true, true, 19, table), 16);
  EXPECT_EQ(BMSearchStream(t.stream, limit, "one", false, true, true, 18, table), 8);
  EXPECT_EQ(BMSearchStream(t.stream, limit, "one", false, true, true, 3, table), 0);
  // The first candidate would be 2 - 3 = -1, before the text.
  EXPECT_EQ(BMSearchStream(t.stream, limit, "one", false, true, true, 2, table), limit + 1);
  // A match must end at or before the limit.
  EXPECT_EQ(BMSearchStream(t.stream, 17, "one", false, true, false, 9, table), 18);
  EXPECT_EQ(BMSearchStream(t.stream, limit, "", false, true, false, 0, table), limit + 1);
}

TEST(BMSearchStream, CaseAndWholeWords) {
  // "cat" without case stands at 3, 7, 12 and 16. As a whole word, 3 fails because of the n before
  // it and 7 because of the s after it.
  TStoreText t("concat cats CAT cat.");
  TSkipTable table;
  const CharIndex limit = t.store.NumChars - 1;
  EXPECT_EQ(BMSearchStream(t.stream, limit, "cat", true, false, false, 0, table), 12);
  EXPECT_EQ(BMSearchStream(t.stream, limit, "cat", true, true, false, 0, table), 16);
  EXPECT_EQ(BMSearchStream(t.stream, limit, "cat", false, true, false, 0, table), 3);
  EXPECT_EQ(BMSearchStream(t.stream, limit, "CAT", false, true, false, 0, table), 12);
  EXPECT_EQ(BMSearchStream(t.stream, limit, "abc", false, false, false, 0, table), limit + 1);
  EXPECT_EQ(BMSearchStream(t.stream, limit, "cat", true, false, true, limit + 1, table), 16);
  EXPECT_EQ(BMSearchStream(t.stream, limit, "cat", true, false, true, 16, table), 12);
  EXPECT_EQ(BMSearchStream(t.stream, limit, "cat", true, false, true, 12, table), limit + 1);
}

TEST(BMSearchStream, WholeWordGoesOnOneCharacterAfterARejectedMatch) {
  // "a a" at 1 follows a word character; the whole word "a a" at 3 overlaps it.
  TStoreText t("xa a a");
  TSkipTable table;
  const CharIndex limit = t.store.NumChars - 1;
  // Moving on by the pattern length after the rejection at 1 would continue at 4 and miss the
  // match at 3.
  EXPECT_EQ(BMSearchStream(t.stream, limit, "a a", true, true, false, 0, table), 3);
  // Backwards the same from the other side.
  TStoreText u("a a ax");
  // Both texts have six characters, so `limit` holds for `u` too. The match at 2 is rejected for
  // the x behind it.
  EXPECT_EQ(BMSearchStream(u.stream, limit, "a a", true, true, true, 6, table), 0);
}

TEST(BMSearchStream, AgreesWithAPlainScan) {
  constexpr std::uint32_t kSeed = 5601;
  std::mt19937 rng(kSeed);
  static const char kAlphabet[] = {'a', 'b', 'A', 'B', ' ', '\r', '-', '.'};
  int found = 0;
  for (int round = 0; round < 400; ++round) {
    // Now and then a text whose lines are stored in several pieces.
    std::string text(rng() % 3 == 0 ? 2000 + rng() % 3000 : rng() % 60, 'a');
    // Even rounds use just the four letters, which makes matches frequent; odd rounds add the
    // blank, the line end and punctuation, and with them word boundaries.
    for (char& c : text) c = kAlphabet[rng() % (round % 2 == 0 ? 4 : 8)];
    if (text.size() > 1000)
      for (char& c : text)
        if (c == '\r') c = ' ';
    TStoreText t(text);
    TSkipTable table;
    for (int q = 0; q < 20; ++q) {
      // Every fifth query may draw up to 300 characters, past the length at which shifts wrap; the
      // others stay within 5.
      std::string pattern(1 + rng() % (q % 5 == 0 ? 300 : 5), 'a');
      for (char& c : pattern) c = kAlphabet[rng() % 4];
      if (!text.empty() && rng() % 2 == 0) {
        const std::size_t at = rng() % text.size();
        pattern = text.substr(at, std::min<std::size_t>(pattern.size(), text.size() - at));
      }
      const bool wholeWord = rng() % 3 == 0;
      const bool matchCase = rng() % 2 == 0;
      const bool backward = rng() % 2 == 0;
      const auto size = static_cast<CharIndex>(text.size());
      const CharIndex limit = size - 1 - static_cast<CharIndex>(rng() % 3 == 0 ? rng() % 5 : 0);
      // The start may equal the text size, which lets a backward search reach the last character;
      // the + 1 also avoids a modulo by zero for an empty text.
      const auto start = static_cast<CharIndex>(rng() % (text.size() + 1));
      const CharIndex want = PlainScan(text, pattern, wholeWord, matchCase, backward, start, limit);
      const CharIndex got = BMSearchStream(t.stream, limit, pattern, wholeWord, matchCase, backward, start, table);
      ASSERT_EQ(got, want) << "seed " << kSeed << " round " << round << " pattern \"" << pattern << "\" start "
                           << start << " limit " << limit << (backward ? " backward" : " forward")
                           << (wholeWord ? " whole word" : "") << (matchCase ? " match case" : "");
      // A backward match can lie beyond a shortened limit, where `limit + 1` could mean either a
      // hit or none, so just the results within the limit are counted.
      if (got <= limit) {
        ++found;
        EXPECT_EQ(t.stream.GetYYpos(), got);
      }
    }
  }
  std::printf("found %d\n", found);
  // Of 8000 queries a good share must hit; otherwise the two searches could agree merely by
  // finding nothing.
  EXPECT_GT(found, 1500);
}

}  // namespace
}  // namespace kiv
