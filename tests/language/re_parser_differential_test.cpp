// The engine against std::regex (ECMAScript) on generated patterns that both understand: literals,
// classes, the class escapes, quoted text, groups, alternation, repeats, and the anchors written
// out as the dialect defines them (^ consumes a CR, $ stands before one, . is anything but CR);
// and against a plain recursive run of the same program, piece log and stream position included.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <regex>
#include <string>

#include "language/re_parser.hpp"
#include "language/re_reference_matcher.hpp"
#include "platform/exceptions.hpp"
#include "text/text_store.hpp"

namespace kiv {
namespace {

// Builds random patterns in two spellings at once, one for TREParser and one for std::regex, and
// checks that both engines find the same match in the same random texts. Top descends through
// alternation, sequence, piece and atom, and an atom may open a group that starts again one level
// shallower. The width flag travels back up, so that a repeat is put only on something the dialect
// lets repeat. EcmaSearch imitates the dialect's search order on top of std::regex, and fixed
// seeds make a failure repeatable from its message.
struct Generated {
  std::string ours;
  std::string ecma;
  bool width = false;  // always consumes a character
};

class PatternGenerator {
 public:
  explicit PatternGenerator(std::uint32_t seed) : rng_(seed) {}

  // Now and then A||B, which must match as A optionally followed by B, or B optionally by A.
  Generated Top() {
    // One pattern in six is an either-order one. Its operands start at depth 1, so their groups
    // hold no further groups; the rewrite of || spends seven of the nine groups itself.
    if (Pick(6) != 0) return Alternation(2);
    const Generated a = Sequence(1);
    const Generated b = Sequence(1);
    // Either operand may stand alone, as in A(B)? with B left out, so the whole has width only
    // when both operands have it.
    return {a.ours + "||" + b.ours,
            "(?:(?:" + a.ecma + ")(?:" + b.ecma + ")?|(?:" + b.ecma + ")(?:" + a.ecma + ")?)",
            a.width && b.width};
  }

  Generated Alternation(int depth) {
    Generated g = Sequence(depth);
    const int extra = Pick(4) == 0 ? 1 + Pick(2) : 0;
    for (int i = 0; i < extra; ++i) {
      const Generated b = Sequence(depth);
      g.ours += "|" + b.ours;
      g.ecma += "|" + b.ecma;
      // One branch without width is enough to spoil the whole: a|$ can match without consuming
      // anything.
      g.width = g.width && b.width;
    }
    return g;
  }

 private:
  // Gives 0 to n - 1. Plain modulo on mt19937 yields the same sequence with every standard
  // library, which the standard distributions do not promise.
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }

  Generated Sequence(int depth) {
    Generated g;
    const int pieces = 1 + Pick(3);
    for (int i = 0; i < pieces; ++i) {
      const Generated p = Piece(depth);
      g.ours += p.ours;
      g.ecma += p.ecma;
      g.width = g.width || p.width;
    }
    return g;
  }

  Generated Atom(int depth) {
    static const char* const kLiterals[] = {"a", "b", "c", "1"};
    // At depth 0 the draw stops at 11, so the group case cannot come up and the recursion ends.
    // Above that, two draws in fourteen open a group.
    switch (Pick(depth > 0 ? 14 : 12)) {
      case 0:
      case 1:
      case 2: {
        const std::string l = kLiterals[Pick(4)];
        return {l, l, true};
      }
      case 3: return {".", "[^\\r]", true};
      case 4: return {"[ab]", "[ab]", true};
      case 5: return {"[^a]", "[^a]", true};
      case 6: return {"[a-c]", "[a-c]", true};
      case 7: {
        static const char* const kEscapes[] = {"\\d", "\\w", "\\s", "\\D", "\\W", "\\S", "\\x61", "\\n"};
        // Where the dialect differs, the meaning is spelled out: \n is a CR, and \s needs to cover
        // just the CR and the space that RandomText can produce.
        static const char* const kEcma[] = {"\\d", "\\w", "[\\r ]", "\\D", "\\W", "[^\\r ]", "a", "\\r"};
        const int i = Pick(8);
        return {kEscapes[i], kEcma[i], true};
      }
      case 8: return {"\"ab\"", "(?:ab)", true};
      case 9: return {"\"b\"", "b", true};
      // Marked as without width although it consumes a CR, because the compiler refuses ^* and
      // ^{2} as invalid repeats.
      case 10: return {"^", "\\r", false};
      // The extra group gives a following ? something to apply to; ECMAScript takes no quantifier
      // directly on a lookahead.
      case 11: return {"$", "(?:(?=\\r))", false};
      default: {
        const Generated inner = Alternation(depth - 1);
        return {"(" + inner.ours + ")", "(" + inner.ecma + ")", inner.width};
      }
    }
  }

  Generated Piece(int depth) {
    Generated a = Atom(depth);
    const int r = Pick(12);
    if (r >= 8) return a;
    // Without width the compiler accepts ? but answers the other repeats with "Invalid repeat", so
    // ? is the one repeat tried here.
    if (!a.width) {
      if (r == 0) {
        a.ours += "?";
        a.ecma += "?";
      }
      return a;
    }
    static const char* const kOurs[] = {"*", "+", "?", "{2}", "{2,3}", "{,2}", "{2,}", "{1,3}"};
    static const char* const kEcma[] = {"*", "+", "?", "{2}", "{2,3}", "{0,2}", "{2,}", "{1,3}"};
    // True where the repeat demands at least one occurrence. a{,2} may match nothing, so a group
    // holding just that must not be repeated in turn.
    static const bool kWidth[] = {false, true, false, true, true, false, true, true};
    a.ours += kOurs[r];
    a.ecma += kEcma[r];
    a.width = kWidth[r];
    return a;
  }

  std::mt19937 rng_;
};

std::string RandomText(std::mt19937& rng) {
  static const char kAlphabet[] = {'a', 'b', 'c', '1', '\r', ' ', 'a', 'b'};
  std::string t(rng() % 25, 'a');
  for (char& c : t) c = kAlphabet[rng() % sizeof(kAlphabet)];
  return t;
}

// The match the dialect's search finds: the first start position, in search order, at which
// the pattern matches; its end.
bool EcmaSearch(const std::regex& re, const std::string& text, int from, bool forward, int& start, int& end) {
  const int n = static_cast<int>(text.size());
  auto at = [&](int p) {
    std::smatch m;
    // match_continuous ties the match to p. Without it std::regex would move on to a later start
    // by itself and the backward order would be lost.
    if (!std::regex_search(text.cbegin() + p, text.cend(), m, re, std::regex_constants::match_continuous)) {
      return false;
    }
    start = p;
    end = p + static_cast<int>(m.length(0));
    return true;
  };
  if (forward) {
    for (int p = from; p <= n; ++p) {
      if (at(p)) return true;
    }
    return false;
  }
  int p = from;
  // Backwards, a start at the end steps back to the last character, and an empty text has no start
  // to try.
  if (p >= n) {
    if (n == 0) return false;
    p = n - 1;
  }
  for (; p >= 0; --p) {
    if (at(p)) return true;
  }
  return false;
}

std::string Printable(const std::string& s) {
  std::string out;
  for (const char c : s) out += c == '\r' ? std::string("\\r") : std::string(1, c);
  return out;
}

TEST(REParserDifferential, AgreesWithStdRegexOnGeneratedPatterns) {
  constexpr std::uint32_t kSeed = 20261222;
  PatternGenerator gen(kSeed);
  // Texts draw from their own generator, so the sequence of patterns does not depend on how many
  // texts were used.
  std::mt19937 rng(kSeed + 1);
  int compared = 0;
  int matched = 0;
  for (int i = 0; i < 3000; ++i) {
    const Generated g = gen.Top();
    TREParser ours;
    if (!ours.Compile(g.ours)) continue;  // more than nine groups
    const std::regex ecma(g.ecma, std::regex::ECMAScript);
    for (int t = 0; t < 4; ++t) {
      const std::string text = RandomText(rng);
      const bool forward = (rng() % 3) != 0;
      const int from = static_cast<int>(rng() % (text.size() + 1));
      int eStart = -1;
      int eEnd = -1;
      const bool eFound = EcmaSearch(ecma, text, from, forward, eStart, eEnd);

      TTextStore store;
      store.SetNormalisedText(reinterpret_cast<const Byte*>(text.data()),
                              static_cast<std::int64_t>(text.size()));
      TEdStream s(&store);
      s.PlaceAt(from);
      bool found = false;
      try {
        found = ours.Execute(&s, forward);
      } catch (const Exception& e) {
        // Only the piece log may run out on these short texts.
        ASSERT_STREQ(e.what(), "Index range error") << "seed " << kSeed << " pattern " << g.ours;
        continue;
      }
      ++compared;
      const std::string where = "seed " + std::to_string(kSeed) + " case " + std::to_string(i) + " pattern " +
                                Printable(g.ours) + " (ecma " + Printable(g.ecma) + ") text \"" +
                                Printable(text) + "\" from " + std::to_string(from) +
                                (forward ? " forward" : " backward");
      ASSERT_EQ(found, eFound) << where;
      if (!found) continue;
      ++matched;
      EXPECT_EQ(s.GetYYpos(), eEnd) << where;
      EXPECT_EQ(ours.PiecePos(ours.PieceCount), eEnd) << where;
      // ^ consumes its CR without recording a piece, so the first piece may lie after the start.
      if (g.ours.find('^') == std::string::npos) {
        EXPECT_EQ(ours.PiecePos(0), eStart) << where;
      }
    }
  }
  std::printf("compared %d matched %d\n", compared, matched);
  // At most 3000 * 4 = 12000 comparisons are possible. The floors catch a run that passes because
  // nearly everything was skipped or nothing matched.
  EXPECT_GT(compared, 8000);
  EXPECT_GT(matched, 2000);
}

// Remembering explored states must change no result: the match, every piece and where the
// stream stands agree with a run that explores everything, on texts long enough for repeats
// and counted repeats to backtrack into each other.
TEST(REParserDifferential, AgreesWithAPlainRecursiveRunOfTheProgram) {
  constexpr std::uint32_t kSeed = 20260417;
  PatternGenerator gen(kSeed);
  std::mt19937 rng(kSeed + 1);
  int compared = 0;
  int matched = 0;
  for (int i = 0; i < 4000; ++i) {
    const Generated g = gen.Top();
    TREParser ours;
    if (!ours.Compile(g.ours)) continue;
    for (int t = 0; t < 4; ++t) {
      std::string text = RandomText(rng);
      if (t == 3) text += RandomText(rng) + RandomText(rng);
      const bool forward = (rng() % 3) != 0;
      const int from = static_cast<int>(rng() % (text.size() + 1));
      TTextStore store;
      store.SetNormalisedText(reinterpret_cast<const Byte*>(text.data()),
                              static_cast<std::int64_t>(text.size()));
      TEdStream ref(&store);
      ref.PlaceAt(from);
      const testing::TReferenceResult want = testing::TReferenceMatcher(ours, 300000).Execute(ref, forward);
      if (want.gaveUp) continue;
      TEdStream s(&store);
      s.PlaceAt(from);
      const std::string where = "seed " + std::to_string(kSeed) + " case " + std::to_string(i) + " pattern " +
                                Printable(g.ours) + " text \"" + Printable(text) + "\" from " +
                                std::to_string(from) + (forward ? " forward" : " backward");
      std::string error;
      bool found = false;
      try {
        found = ours.Execute(&s, forward);
      } catch (const Exception& e) {
        error = e.what();
      }
      ++compared;
      ASSERT_EQ(error, want.error) << where;
      if (!error.empty()) continue;
      ASSERT_EQ(found, want.found) << where;
      EXPECT_EQ(s.GetYYpos(), want.streamPos) << where;
      if (!found) continue;
      ++matched;
      std::vector<int> pieces;
      for (int k = 0; k <= ours.PieceCount; ++k) pieces.push_back(ours.PiecePos(k));
      ASSERT_EQ(pieces, want.pieces) << where;
    }
  }
  std::printf("compared %d matched %d\n", compared, matched);
  EXPECT_GT(compared, 12000);
  EXPECT_GT(matched, 3000);
}

}  // namespace
}  // namespace kiv
