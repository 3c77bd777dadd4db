// The option set and its fixed translation to and from the settings option word.
#include "settings/kiv_options.hpp"

#include <gtest/gtest.h>

#include <set>

namespace kiv {
namespace {

TEST(KivOptions, EachMemberHasItsOwnWordBit) {
  struct Case {
    TKivOption option;
    std::uint32_t bit;
  };
  const Case cases[] = {
      {kivoLineNumbers, 0x00000001},
      {kivoSyntaxHighlight, 0x00000010},
      {kivoPrintWrap, 0x00000020},
      {kivoPrintLineNos, 0x00000040},
      {kivoPrintFilename, 0x00000080},
      {kivoPrintDate, 0x00000100},
      {kivoPrintPageNos, 0x00000200},
      {kivoWordWrap, 0x00000400},
      {kivoAutoIndent, 0x00000800},
      {kivoTabToColumn, 0x00001000},
      {kivoWrapOverride, 0x00002000},
      {kivoWordSelect, 0x00004000},
      {kivoShowRMargin, 0x00008000},
      {kivoShowGutter, 0x00010000},
      {kivoShowWrapColumn, 0x00020000},
      {kivoTitleAsFilename, 0x00040000},
      {kivoProcessDroppedFiles, 0x00080000},
      {kivoBlockOverwriteCursor, 0x00100000},
      {kivoShowWrapGlyph, 0x00200000},
      {kivoColumnTrack, 0x00400000},
      {kivoUseTAB, 0x00800000},
      {kivoSmartFill, 0x01000000},
      {kivoOLEDragSource, 0x02000000},
      {kivoShowAllChars, 0x04000000},
      {kivoCaretAfterEOL, 0x08000000},
  };
  // Ties the table to the number of options, so an option added without a row here fails the test.
  ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kKivOptionCount));
  std::set<std::uint32_t> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.option));
    // Each row is checked in three ways: the single lookup, the set to the word, and the word back
    // to the set. An error in one direction cannot hide behind the other.
    EXPECT_EQ(OptionFlag(c.option), c.bit);
    EXPECT_EQ(OptionsToFlags(TKivOptions{c.option}), c.bit);
    EXPECT_EQ(FlagsToOptions(c.bit), TKivOptions{c.option});
    seen.insert(c.bit);
  }
  // The set drops duplicates, so its size equals the number of rows only if no two options share a
  // bit.
  EXPECT_EQ(seen.size(), std::size(cases));
}

// These numbers are positions inside the set, not bits of the option word. kivoPrintWrap is number
// 1, so Bits() gives 2, while its bit in the word is 0x20.
TEST(KivOptions, MembersAreNumberedInDeclarationOrder) {
  EXPECT_EQ(kivoSyntaxHighlight, 0);
  EXPECT_EQ(kivoWordWrap, 6);
  EXPECT_EQ(kivoCaretAfterEOL, 22);
  EXPECT_EQ(kivoLineNumbers, 23);
  EXPECT_EQ(kivoShowAllChars, 24);
  EXPECT_EQ(TKivOptions{kivoPrintWrap}.Bits(), 2u);
}

// All options together give 0x0FFFFFF1. The five left out carry 0x0C002401, which leaves
// 0x03FFDBF0, the word that a fresh settings object writes to its stream.
TEST(KivOptions, DefaultWordIsEveryOptionButFive) {
  const TKivOptions expected =
      TKivOptions::All() -
      TKivOptions{kivoWordWrap, kivoWrapOverride, kivoCaretAfterEOL, kivoLineNumbers, kivoShowAllChars};
  EXPECT_EQ(FlagsToOptions(kDefaultOptionFlags), expected);
  EXPECT_EQ(OptionsToFlags(expected), kDefaultOptionFlags);
}

TEST(KivOptions, BitsThatCarryNothingAreIgnored) {
  // Bits 1 to 3 and 28 to 31 belong to no option. The other 25 bits form the mask 0x0FFFFFF1 used
  // below.
  EXPECT_TRUE(FlagsToOptions(0xF000000Eu).Empty());
  EXPECT_EQ(OptionsToFlags(FlagsToOptions(0xFFFFFFFFu)), 0x0FFFFFF1u);
}

TEST(KivOptions, EveryWordSurvivesTheRoundTripOfItsMeaningfulBits) {
  std::uint32_t x = 12345;  // fixed seed of a plain linear congruential walk
  for (int i = 0; i < 1000; ++i) {
    // Unsigned arithmetic wraps at 32 bits, so the walk is well defined and gives the same words
    // on each run.
    x = x * 1103515245u + 12345u;
    SCOPED_TRACE(x);
    EXPECT_EQ(OptionsToFlags(FlagsToOptions(x)), x & 0x0FFFFFF1u);
  }
}

TEST(KivOptions, SetOperations) {
  TKivOptions s{kivoWordWrap};
  // Include and Exclude change the set itself and return it, which allows the chain.
  s.Include(kivoUseTAB).Exclude(kivoWordWrap);
  EXPECT_TRUE(s.Has(kivoUseTAB));
  EXPECT_FALSE(s.Has(kivoWordWrap));
  EXPECT_EQ((s | TKivOptions{kivoSmartFill}) & TKivOptions{kivoSmartFill}, TKivOptions{kivoSmartFill});
  // FromBits drops bits beyond the last option; otherwise two sets with the same members could
  // compare unequal.
  EXPECT_EQ(TKivOptions::FromBits(0xFFFFFFFFu), TKivOptions::All());
}

}  // namespace
}  // namespace kiv
