// Character groups: the specifier notation (into a group and into a plain set), membership and
// the 37-byte stored form.
#include "language/char_group.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyword_test_support.hpp"
#include "language/char_group_manager.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"

namespace kiv {
namespace {

using testing::Le32;
using testing::TBytesStream;

// The cast to Byte matters for characters from 0x80 up, which are negative where char is signed.
TByteSet SetOf(const std::string& chars) {
  TByteSet s;
  for (char c : chars) s.Include(static_cast<Byte>(c));
  return s;
}

// One specifier and what reading it must yield. The set holds the characters as written, with
// negation kept apart in the flag, so "[^a]" gives {a} and true. The end position is one past the
// last character consumed: "[a]" has three characters and ends at 4, the closing bracket included.
struct SpecCase {
  std::string spec;
  TByteSet chars;
  bool negated;
  std::int32_t posAfter;  // where the reader stops (1-based)
};

TEST(CharGroupSpecifier, ReadsOneSpecifier) {
  // A doubled backslash in these literals is one character to the reader, so "[^\\s\\t]" is seven
  // characters long and ends at 8. Outside brackets a single character or range is taken and the
  // rest is left: "ab" stops at 2.
  const std::vector<SpecCase> cases = {
      {"a", SetOf("a"), false, 2},
      {"\\t", SetOf("\t"), false, 3},
      {"a-z", TByteSet::Range('a', 'z'), false, 4},
      {"[a-z0-9_]", TByteSet::Range('a', 'z') | TByteSet::Range('0', '9') | SetOf("_"), false, 10},
      {"[^\\s\\t]", TByteSet{32, 9}, true, 8},
      {"[\\[\\]]", SetOf("[]"), false, 7},
      {"ab", SetOf("a"), false, 2},  // 'a' then trailing text
      {"\\101", SetOf("A"), false, 5},
      {"\\x41-\\x43", TByteSet::Range('A', 'C'), false, 10},
      {"]", SetOf("]"), false, 2},
      {"\\]", SetOf("]"), false, 3},
      {"[\\]]", SetOf("]"), false, 5},
      {"[a]", SetOf("a"), false, 4},
      {"[[^a]", SetOf("a"), true, 6},  // a second "[" only repeats the opening
      {"[^]", TByteSet(), true, 4},
      {"-", SetOf("-"), false, 2},
      {"[-a]", SetOf("-a"), false, 5},
      {"[a\\-z]", SetOf("a-z"), false, 7},  // an escaped "-" is a member, not a range
      {"[a^]", SetOf("a^"), false, 5},
      {"\\[", TByteSet(), false, 3},  // an escaped "[" outside brackets stops without a member
      {"[\\[]", SetOf("["), false, 5},
      {"\\x80-\\xff", TByteSet::Range(128, 255), false, 10},
      {"[\xe9\xff]", TByteSet{0xE9, 0xFF}, false, 5},
      {"\x80-\xff", TByteSet::Range(128, 255), false, 4},
      {"[a-cx]yz", TByteSet::Range('a', 'c') | SetOf("x"), false, 7},
      // Cut short by the end of the text: what was read is kept.
      {"[ab", SetOf("ab"), false, 4},
      {"[", TByteSet(), false, 2},
      {"[^", TByteSet(), true, 3},
      {"", TByteSet(), false, 1},
  };
  for (const auto& c : cases) {
    TKiv_CharGroup g;
    // Both the member and the flag set here must be gone afterwards, or the comparisons below
    // would see a stray 'Q' or a wrong negation.
    g.AddChar('Q');  // reading starts from an empty group
    g.Negated = 1;
    std::int32_t pos = 1;
    TKiv_CharGroup_SetFromString(c.spec, pos, g);
    EXPECT_EQ(g.Chars, c.chars) << c.spec;
    EXPECT_EQ(g.Negated != 0, c.negated) << c.spec;
    EXPECT_EQ(pos, c.posAfter) << c.spec;
  }
}

TEST(CharGroupSpecifier, Escapes) {
  struct Case {
    std::string spec;
    int ch;
  };
  // Escape letters work in either case. Unlike in C, \n gives 13 and \r gives 10. A backslash
  // before a character with no special meaning yields that character, and \x without a digit after
  // it yields 0.
  const std::vector<Case> cases = {
      {"\\b", 8},     {"\\B", 8},     {"\\e", 27},    {"\\E", 27},    {"\\n", 13},    {"\\N", 13},
      {"\\r", 10},    {"\\R", 10},    {"\\s", 32},    {"\\S", 32},    {"\\t", 9},     {"\\T", 9},
      {"\\q", 'q'},   {"\\\\", '\\'}, {"\\-", '-'},   {"\\0", 0},     {"\\7", 7},     {"\\17", 017},
      {"\\x41", 'A'}, {"\\X41", 'A'}, {"\\u41", 'A'}, {"\\U41", 'A'}, {"\\x6a", 'j'}, {"\\x6A", 'j'},
      {"\\x", 0},     {"\\xG", 0},
  };
  for (const auto& c : cases) {
    TKiv_CharGroup g;
    std::int32_t pos = 1;
    TKiv_CharGroup_SetFromString(c.spec, pos, g);
    EXPECT_EQ(g.Chars, TByteSet{c.ch}) << c.spec;
    EXPECT_EQ(g.Negated, 0) << c.spec;
  }
  // A numeric escape takes only its digits: "\x4g" is 4 followed by the text "g".
  TKiv_CharGroup g;
  std::int32_t pos = 1;
  // The backslash, the x and the 4 are consumed, so the position stops at 4, on the "g".
  TKiv_CharGroup_SetFromString("\\x4g", pos, g);
  EXPECT_EQ(g.Chars, TByteSet{4});
  EXPECT_EQ(pos, 4);
  pos = 1;
  // Only \12 is taken, which is octal for 10, and the position stops on the "8".
  TKiv_CharGroup_SetFromString("\\128", pos, g);  // 8 is not an octal digit
  EXPECT_EQ(g.Chars, TByteSet{012});
  EXPECT_EQ(pos, 4);
}

// The reader consumes the whole run of digits however long it is, and the value wraps to a byte.
// For example \400 is 256 and gives character 0, and \x123 gives 0x23.
TEST(CharGroupSpecifier, LongNumericEscapesKeepTheLowEightBits) {
  struct Case {
    std::string spec;
    // For runs wider than 64 bits this is a shorter number with the same low eight bits, since the
    // full value would not fit.
    unsigned long long value;  // the run of digits read as a number
  };
  const std::vector<Case> cases = {
      {"\\777", 0777},
      {"\\400", 0400},
      {"\\1234567", 01234567},
      {"\\" + std::string(40, '7'), 0777},  // 120 bits of sevens: the low eight are all set
      {"\\x123", 0x123},
      {"\\x123456789abcdef41", 0x41},  // far beyond 64 bits: only the last two digits count
      {"\\xFFFFFFFFFFFFFFFFFFFF", 0xFF},
      {"\\u1ff", 0x1FF},
  };
  for (const auto& c : cases) {
    TKiv_CharGroup g;
    std::int32_t pos = 1;
    TKiv_CharGroup_SetFromString(c.spec, pos, g);
    // The cast to int is needed because braces don't allow a narrowing conversion from unsigned
    // long long.
    EXPECT_EQ(g.Chars, TByteSet{static_cast<int>(c.value & 0xFF)}) << c.spec;
    EXPECT_EQ(pos, static_cast<std::int32_t>(c.spec.size()) + 1) << c.spec;
  }
}

// A trailing "-" or backslash asks the reader to look at a character that isn't there. Both
// readers must stop at length + 1 at the latest and agree on the members and the position.
TEST(CharGroupSpecifier, EndingInDashOrBackslashStaysInsideTheText) {
  struct Case {
    std::string spec;
    TByteSet chars;
    std::int32_t posAfter;
  };
  // In "a-" the position stays at 2, on the dash, whereas "[a-" consumes it and ends at 4.
  const std::vector<Case> cases = {
      {"a-", SetOf("a"), 2},    // the final "-" is not a range; it is left as trailing text
      {"\\", SetOf("\\"), 2},   // a final lone backslash stands for itself
      {"[a-", SetOf("a-"), 4},  // inside brackets the final "-" is a member
      {"[\\", SetOf("\\"), 3}, {"[ab\\", SetOf("ab\\"), 5}, {"\\x41-", SetOf("A"), 5},
  };
  for (const auto& c : cases) {
    // A reader that ran past the end would also leave pos beyond length + 1.
    const std::string& s = c.spec;
    TKiv_CharGroup g;
    std::int32_t pos = 1;
    TKiv_CharGroup_SetFromString(s, pos, g);
    EXPECT_EQ(g.Chars, c.chars) << c.spec;
    EXPECT_EQ(pos, c.posAfter) << c.spec;
    std::int32_t rePos = 1;
    EXPECT_EQ(REStringToCharSet(s, rePos), c.chars) << c.spec;
    EXPECT_EQ(rePos, c.posAfter) << c.spec;
  }
}

TEST(CharGroupSpecifier, ReversedRangeIsAPlainError) {
  // "[a-]" fails because the bracket is taken as the upper end of the range: 'a' is 97 and ']' is
  // 93. In "a-\\" the upper end is the lone backslash, 92, which is below 'a' as well.
  for (const std::string spec : {"[a-]", "z-a", "\\x43-\\x41", "[b-a]", "a-\\"}) {
    TKiv_CharGroup g;
    std::int32_t pos = 1;
    try {
      TKiv_CharGroup_SetFromString(spec, pos, g);
      ADD_FAILURE() << spec << ": no error";
    } catch (const EKiv&) {
      ADD_FAILURE() << spec << ": an editor-family error instead of a plain one";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Characters not in correct order for range specifier") << spec;
    }
  }
}

TEST(CharGroupSpecifier, StartsAtTheGivenPosition) {
  TKiv_CharGroup g;
  std::int32_t pos = 3;
  // The specifier occupies positions 3 to 6, so reading ends at 7, and neither the "xx" before it
  // nor the "yy" after it enters the group.
  TKiv_CharGroup_SetFromString("xx[ab]yy", pos, g);
  EXPECT_EQ(g.Chars, SetOf("ab"));
  EXPECT_EQ(pos, 7);
  pos = 0;  // before the text: read from the first character
  TKiv_CharGroup_SetFromString("q", pos, g);
  EXPECT_EQ(g.Chars, SetOf("q"));
  EXPECT_EQ(pos, 2);
}

TEST(CharGroup, MembershipHonoursNegation) {
  // The set holds only space and tab. ContainsChar inverts the lookup, so every other character
  // belongs, including the end values 0 and 255.
  const TKiv_CharGroup g = testing::GroupOf("[^\\s\\t]");
  EXPECT_TRUE(g.ContainsChar('x'));
  EXPECT_FALSE(g.ContainsChar(' '));
  EXPECT_FALSE(g.ContainsChar('\t'));
  EXPECT_TRUE(g.ContainsChar(0));
  EXPECT_TRUE(g.ContainsChar(255));
  EXPECT_FALSE(g.IsEmpty());

  TKiv_CharGroup neg;
  // An empty set with the flag set matches every character, yet IsEmpty looks at the set alone.
  // Code that needs to know whether anything can match must use ContainsChar or check the flag
  // too.
  neg.Negated = 1;
  EXPECT_TRUE(neg.IsEmpty());  // the flag is not considered
  EXPECT_TRUE(neg.ContainsChar('a'));
  EXPECT_FALSE(TKiv_CharGroup().ContainsChar('a'));
  EXPECT_FALSE(neg.EqualTo(TKiv_CharGroup()));
  // Clear resets the flag along with the set; otherwise the group would still differ from a new
  // one.
  neg.Clear();
  EXPECT_TRUE(neg.EqualTo(TKiv_CharGroup()));
}

TEST(CharGroup, AddOperations) {
  TKiv_CharGroup g;
  g.AddChar('a');
  g.AddRange(250, 255);
  g.AddCharSet(TByteSet{0, 7});
  EXPECT_EQ(g.Chars, (TByteSet{'a', 0, 7} | TByteSet::Range(250, 255)));
  // The count stays at 9: 'a', 0 and 7, plus the six characters from 250 to 255.
  g.AddRange(5, 4);  // an empty range adds nothing
  EXPECT_EQ(g.Chars.Count(), 9);
}

TEST(CharGroup, StoredFormIs37Bytes) {
  TKiv_CharGroup g = testing::GroupOf("[^\\t\\xff]");
  TMemoryStream ms;
  g.SaveToStream(ms);
  // Character c sits in byte c / 8 at bit c % 8. The bits are those of the set as written, not of
  // its complement; negation appears only in the last byte. The total is 32 + 4 + 1 = 37.
  std::string expected(32, '\0');
  expected[1] = 0x02;                      // character 9: byte 1, bit 1
  expected[31] = static_cast<char>(0x80);  // character 255: byte 31, bit 7
  expected += Le32(0);                     // no further range entries
  expected += '\x01';
  EXPECT_EQ(ms.AsString(), expected);
}

TEST(CharGroup, SaveThenLoadGivesAnEqualGroupAndTheSameBytes) {
  // "[]" and "[^]" have the same empty set, so only the flag byte tells them apart after loading.
  for (const std::string spec : {"a", "[^\\s\\t]", "\\x00-\\xff", "[]", "[^]", "[\\x80-\\x8f_]"}) {
    const TKiv_CharGroup g = testing::GroupOf(spec);
    TMemoryStream first;
    g.SaveToStream(first);
    // Saving leaves the position at the end of the stream, so without the rewind the load would
    // find nothing to read.
    first.SetPosition(0);
    TKiv_CharGroup loaded;
    // A load that merged with the old contents would keep this 'z' and fail the comparison.
    loaded.AddChar('z');
    loaded.LoadFromStream(first);
    EXPECT_TRUE(loaded.EqualTo(g)) << spec;
    TMemoryStream second;
    loaded.SaveToStream(second);
    EXPECT_EQ(second.AsString(), first.AsString()) << spec;
  }
}

TEST(CharGroup, CloneAndAssignCopyThroughTheStoredForm) {
  const TKiv_CharGroup g = testing::GroupOf("[^a-f]");
  auto copy = g.Clone();
  // Clone hands back a pointer to a more general type. The cast yields null if the copy is of
  // another class, which the assertion below catches before the pointer is used.
  auto* cg = dynamic_cast<TKiv_CharGroup*>(copy.get());
  ASSERT_NE(cg, nullptr);
  EXPECT_TRUE(cg->EqualTo(g));
  TKiv_CharGroup target;
  target.Assign(g);
  EXPECT_TRUE(target.EqualTo(g));
  // A manager can be passed to Assign but is not a group. The refusal names the source class
  // first, then the target, and must leave the target's contents as they were.
  TKiv_CharGroupManager other;
  try {
    target.Assign(other);
    ADD_FAILURE() << "no error";
  } catch (const EKiv& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TKiv_CharGroupManager to TKiv_CharGroup");
  }
  EXPECT_TRUE(target.EqualTo(g));
}

TEST(CharGroup, LoadRefusesRangeEntries) {
  // The stored entry count must be 0. The value 0x01000000 has only its highest byte set, so it
  // would slip through a check that looked at fewer than all four bytes.
  for (const std::int32_t ranges : {1, -1, 0x01000000}) {
    const std::string bytes = std::string(32, '\x01') + Le32(ranges) + '\0';
    TBytesStream s(bytes);
    TKiv_CharGroup g;
    g.AddChar('x');
    try {
      g.LoadFromStream(s);
      ADD_FAILURE() << ranges << ": no error";
    } catch (const EKiv& e) {
      EXPECT_EQ(e.Message(),
                "Invalid character group data: " + std::to_string(ranges) + " further range entries");
    }
    // A refused load leaves the group empty: both the earlier 'x' and the set bits already present
    // in the stream are gone. The manager differs here, since it keeps its old contents when a
    // load fails.
    EXPECT_TRUE(g.IsEmpty());
    EXPECT_EQ(g.Negated, 0);
  }
}

TEST(CharGroup, LoadOfATruncatedFormFails) {
  TKiv_CharGroup g = testing::GroupOf("[^a]");
  TMemoryStream ms;
  g.SaveToStream(ms);
  const std::string full = ms.AsString();
  // Tries each cut from 0 to 36 bytes. At 36 the set and the entry count are complete and only the
  // flag is absent, yet the group must still come out empty, with no partly loaded members.
  for (std::size_t n = 0; n < full.size(); ++n) {
    TBytesStream s(full.substr(0, n));
    TKiv_CharGroup loaded;
    EXPECT_THROW(loaded.LoadFromStream(s), EReadError) << n;
    EXPECT_TRUE(loaded.EqualTo(TKiv_CharGroup())) << n;
  }
}

TEST(CharGroup, LoadTakesAnyNonZeroNegationByteAsSet) {
  // The flag byte 5 is stored as 1, so two negated groups don't differ merely because their
  // streams used different non-zero values.
  TBytesStream s(std::string(32, '\0') + Le32(0) + '\x05');
  TKiv_CharGroup g;
  g.LoadFromStream(s);
  EXPECT_EQ(g.Negated, 1);
}

// This reader returns a plain set, which has no flag to carry negation, so the complement is taken
// before returning. It shares the bracket, range and end-of-text behaviour of the group reader,
// but not all of its escapes.
TEST(REStringToCharSet, ReadsTheSameNotationWithNegationApplied) {
  struct Case {
    std::string spec;
    TByteSet set;
    std::int32_t posAfter;
  };
  const std::vector<Case> cases = {
      {"a", SetOf("a"), 2},
      {"a-c", TByteSet::Range('a', 'c'), 4},
      {"[^a]", ~SetOf("a"), 5},
      {"[^\\s\\t]", ~TByteSet{32, 9}, 8},
      {"[a[^b]", ~SetOf("b"), 7},  // members before the "^" are swallowed by the complement
      {"[^a-c]", ~TByteSet::Range('a', 'c'), 7},
      {"\\x41", SetOf("A"), 5},
      {"\\X41", SetOf("A"), 5},
      {"\\u41", SetOf("u"), 3},  // only \x introduces hexadecimal here
      {"\\U", SetOf("U"), 3},
      {"\\101", SetOf("A"), 5},
      {"\\777", TByteSet{0xFF}, 5},
      {"\\xfff41", TByteSet{0x41}, 8},
      {"\\n", TByteSet{13}, 3},
      {"]", SetOf("]"), 2},
      {"[\\]]", SetOf("]"), 5},
      {"ab", SetOf("a"), 2},
      {"", TByteSet(), 1},
  };
  for (const auto& c : cases) {
    std::int32_t pos = 1;
    EXPECT_EQ(REStringToCharSet(c.spec, pos), c.set) << c.spec;
    EXPECT_EQ(pos, c.posAfter) << c.spec;
  }
}

TEST(REStringToCharSet, ReversedRangeRaisesCharacterRangeError) {
  // The same reversed ranges are refused as in the group reader, but with a different message, so
  // code that compares message texts must know which reader it called.
  for (const std::string spec : {"z-a", "[a-]", "\\x43-\\x41"}) {
    std::int32_t pos = 1;
    try {
      REStringToCharSet(spec, pos);
      ADD_FAILURE() << spec << ": no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Character range error") << spec;
    }
  }
}

}  // namespace
}  // namespace kiv
