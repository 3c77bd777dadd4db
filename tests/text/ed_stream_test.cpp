// The character stream over the store: forwards, backwards, placement, reads and the guards at
// both ends of the text.
#include "text/ed_stream.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/exceptions.hpp"
#include "text/fast_memory_stream.hpp"
#include "text/string_scanner.hpp"

namespace kiv {
namespace {

class EdStreamTest : public ::testing::Test {
 protected:
  void Load(const std::string& t) {
    store.SetNormalisedText(reinterpret_cast<const Byte*>(t.data()), static_cast<std::int64_t>(t.size()));
  }
  TTextStore store;
};

TEST_F(EdStreamTest, ReadsForwardsAndStopsAtTheEnd) {
  Load("ab\rc");
  TEdStream s(&store);
  s.UseBuffer(store.Buffer, 0, 0);
  std::string seen;
  std::vector<int> positions;
  // Six steps over four characters: the last two read the zero character at position 4, and
  // advancing there moves nothing.
  for (int i = 0; i < 6; ++i) {
    positions.push_back(s.GetYYpos());
    seen.push_back(static_cast<char>(s.GetYYchar()));
    s.yyadvance();
  }
  // The length of 6 is needed to keep the two trailing zeros in the expected string.
  EXPECT_EQ(seen, std::string("ab\rc\0\0", 6));
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 4, 4}));
  EXPECT_TRUE(s.yyeof());
}

TEST_F(EdStreamTest, RetardsAcrossLinesAndStopsAtTheStart) {
  Load("ab\rc");
  TEdStream s(&store);
  // Position 3 is the first character of the second line, so stepping back has to cross to the
  // line end of the first.
  s.PlaceAt(3);
  EXPECT_EQ(s.GetYYchar(), 'c');
  s.yyretard();
  EXPECT_EQ(s.GetYYchar(), kCR);
  EXPECT_EQ(s.GetYYpos(), 2);
  s.PlaceAt(0);
  s.yyretard();
  EXPECT_EQ(s.GetYYpos(), 0);
  EXPECT_EQ(s.GetYYchar(), 'a');
}

TEST_F(EdStreamTest, SeekFromEndCountsBackwards) {
  Load("ab\rc");
  TEdStream s(&store);
  s.PlaceAt(0);
  EXPECT_EQ(s.Seek(0, soEnd), 4);
  EXPECT_EQ(static_cast<TStream&>(s).Size(), 4);  // the platform's size query
  // From the end the offset is subtracted, so 1 gives 4 - 1 = 3. A negative offset is not needed
  // here, unlike with the usual seek convention.
  EXPECT_EQ(s.Seek(1, soEnd), 3);
  EXPECT_EQ(s.GetYYchar(), 'c');
  EXPECT_EQ(s.Seek(0, soCurrent), 3);
  EXPECT_EQ(s.Seek(-2, soCurrent), 1);
  EXPECT_EQ(s.GetYYchar(), 'b');
  EXPECT_EQ(s.Seek(5, 7), 1);  // unknown origin moves nothing
}

TEST_F(EdStreamTest, SetYYposOutsideTheTextKeepsPositionInStepWithTheCursor) {
  Load("ab\rc");
  TEdStream s(&store);
  s.PlaceAt(2);
  // Positions outside the text are clamped, -5 to 0 and 100 to 4. The step that follows each one
  // shows that the cursor into the line was moved as well, not just the number.
  s.SetYYpos(-5);
  EXPECT_EQ(s.GetYYpos(), 0);
  EXPECT_EQ(s.GetYYchar(), 'a');
  s.yyadvance();
  EXPECT_EQ(s.GetYYpos(), 1);
  EXPECT_EQ(s.GetYYchar(), 'b');
  s.SetYYpos(100);
  EXPECT_EQ(s.GetYYpos(), 4);
  EXPECT_TRUE(s.yyeof());
  s.yyretard();
  EXPECT_EQ(s.GetYYpos(), 3);
  EXPECT_EQ(s.GetYYchar(), 'c');
  // Every index inside the text lands on its character.
  const std::string text = "ab\rc";
  for (int i = 0; i < 4; ++i) {
    s.SetYYpos(i);
    EXPECT_EQ(s.GetYYpos(), i);
    EXPECT_EQ(s.GetYYchar(), static_cast<Byte>(text[static_cast<std::size_t>(i)]));
    // The line end belongs to the line it closes: index 2 is offset 2 of the first line, and index
    // 3 is offset 0 of the second.
    EXPECT_EQ(LineStartIndex(s.Line) + s.LineOffset, i);
  }
}

TEST_F(EdStreamTest, ReadCopiesLineEndsAndStaysUsablePastTheEnd) {
  Load("ab\rc");
  TEdStream s(&store);
  s.PlaceAt(1);
  char buf[16] = {};
  // Ten characters are asked for, but only three are left from position 1, and the count returned
  // says so. The buffer starts zeroed, which is what ends the string compared next.
  EXPECT_EQ(s.Read(buf, 10), 3);
  EXPECT_EQ(std::string(buf), "b\rc");
  EXPECT_EQ(s.GetYYpos(), 4);
  EXPECT_EQ(s.Read(buf, 10), 0);
  s.yyretard();
  EXPECT_EQ(s.GetYYchar(), 'c');
  s.PlaceAt(0);
  EXPECT_EQ(s.Read(buf, 3), 3);  // exactly the first line
  // Reading "ab" and its line end uses up the first line exactly, so the cursor must already stand
  // on the next line and not behind the last character of the old one.
  EXPECT_EQ(s.GetYYchar(), 'c');
  EXPECT_THROW(s.Write("x", 1), EStreamError);
}

TEST_F(EdStreamTest, EmptyTextAndNoStoreAreSafe) {
  TEdStream s(&store);
  s.PlaceAt(0);
  s.yyadvance();
  s.yyretard();
  // In an empty text the start and the end are both 0, so position 3 is clamped to 0.
  s.SetYYpos(3);
  EXPECT_EQ(s.GetYYpos(), 0);
  EXPECT_EQ(s.GetYYchar(), 0);
  EXPECT_TRUE(s.yyeof());
  char buf[4];
  EXPECT_EQ(s.Read(buf, 4), 0);
  // A stream made without a store acts as an empty text: it is at its end and its size is 0.
  TEdStream none;
  none.yyadvance();
  EXPECT_EQ(none.Seek(0, soEnd), 0);
  EXPECT_TRUE(none.yyeof());
}

TEST_F(EdStreamTest, KnowsWhenTheStoreChanged) {
  Load("abc");
  TEdStream s(&store);
  s.PlaceAt(1);
  EXPECT_TRUE(s.IsCurrent());
  // The new text has the same length as the old one, so a comparison of sizes alone would not
  // notice the change.
  Load("xyz");
  EXPECT_FALSE(s.IsCurrent());
}

TEST(StringScanner, WalksAStringWithOneBasedPositions) {
  TStringScanner s("ab");
  EXPECT_TRUE(s.yybof());
  EXPECT_EQ(s.yychar(), 'a');
  s.yyadvance();
  EXPECT_FALSE(s.yybof());
  EXPECT_EQ(s.yychar(), 'b');
  s.yyadvance();
  EXPECT_EQ(s.yychar(), 0);
  EXPECT_TRUE(s.yyeof());
  s.yyadvance();
  EXPECT_EQ(s.Position, 3);  // stops at TextLen + 1
  // Position 0 lies before the first character, which is at 1. It is the lower stop, so stepping
  // back from there stays put.
  s.Setyypos(0);
  s.yyretard();
  EXPECT_EQ(s.Position, 0);
  TStringScanner e("");
  // An empty string is at its beginning and its end at once, and starts at position 0 rather than
  // 1.
  EXPECT_TRUE(e.yyeof());
  EXPECT_TRUE(e.yybof());
  EXPECT_EQ(e.yychar(), 0);
  EXPECT_EQ(e.Position, 0);
  TStringScanner high("\xE9");
  // Characters come back unsigned. Where char is signed, a plain char would compare as a negative
  // number here.
  EXPECT_EQ(high.yychar(), 0xE9);
}

TEST_F(EdStreamTest, RunInLineStopsBeforeEachLinesLastCharacter) {
  Load("abc\rde");
  TEdStream s(&store);
  s.UseBuffer(store.Buffer, 0, 0);
  std::vector<int> runs;
  while (!s.yyeof()) {
    runs.push_back(s.RunInLine());
    s.yyadvance();
  }
  // "abc\r": a, b and c before the line end; "de", the last line: d before its last character.
  EXPECT_EQ(runs, (std::vector<int>{3, 2, 1, 0, 1, 0}));
  EXPECT_EQ(s.RunInLine(), 0);
  // Without a store there is no line to measure, and the run is 0.
  EXPECT_EQ(TEdStream().RunInLine(), 0);
}

TEST_F(EdStreamTest, SkipInLineMovesAsSteppingDoes) {
  Load("abcd\ref");
  TEdStream s(&store);
  s.UseBuffer(store.Buffer, 0, 0);
  ASSERT_EQ(s.RunStart()[0], 'a');
  // The run from "a" is 4, up to the line end, so a skip of 3 stays inside the line. It leaves "d"
  // with a run of 1.
  s.SkipInLine(3);
  EXPECT_EQ(s.GetYYpos(), 3);
  EXPECT_EQ(s.LineOffset, 3);
  EXPECT_EQ(s.GetYYchar(), 'd');
  EXPECT_EQ(s.RunInLine(), 1);
}

// SkipWhile against stepping one character at a time, over lines with and without line ends
// (a line longer than the store's split length is cut without one) and from every start.
TEST_F(EdStreamTest, SkipWhileAgreesWithSteppingEverywhere) {
  // The seed is fixed and is printed with the round and start on failure, so a failing case can be
  // repeated.
  const unsigned seed = 20261222;
  std::mt19937 rng(seed);
  const std::string alphabet = "aab1_ \r";
  for (int round = 0; round < 20; ++round) {
    std::string text;
    // Round 0 is the long text: 4100 times "a", then 100 random characters. The other rounds have
    // 0 to 59 characters, so empty texts can occur too.
    const int length = round == 0 ? 4200 : static_cast<int>(rng() % 60);
    for (int i = 0; i < length; ++i) text += round == 0 && i < 4100 ? 'a' : alphabet[rng() % alphabet.size()];
    Load(text);
    auto accept = [](Byte c) { return c != ' ' && c != kCR; };
    // The end position is included, where nothing can be skipped and both counts must be 0.
    for (CharIndex at = 0; at <= static_cast<CharIndex>(text.size()); ++at) {
      TEdStream fast(&store);
      fast.UseBuffer(store.Buffer, 0, 0);
      fast.PlaceAt(at);
      TEdStream slow(&store);
      slow.UseBuffer(store.Buffer, 0, 0);
      slow.PlaceAt(at);
      int stepped = 0;
      while (!slow.yyeof() && accept(slow.GetYYchar())) {
        slow.yyadvance();
        ++stepped;
      }
      ASSERT_EQ(fast.SkipWhile(accept), stepped) << "seed " << seed << " round " << round << " at " << at;
      ASSERT_EQ(fast.Position, slow.Position) << "seed " << seed << " round " << round << " at " << at;
      // Line and offset are compared as well as the position, because the same position could be
      // reached with the cursor left on another line, and later steps would then go wrong.
      ASSERT_EQ(fast.Line, slow.Line) << "seed " << seed << " round " << round << " at " << at;
      ASSERT_EQ(fast.LineOffset, slow.LineOffset) << "seed " << seed << " round " << round << " at " << at;
    }
  }
}

TEST(FastMemoryStream, ReadsUpToTheNulAndRefusesWrites) {
  const char text[] = "hello\0world";
  TFastMemoryStream s(text);
  // The size stops at the zero byte inside the array, so "world" is not part of the stream.
  EXPECT_EQ(s.Size(), 5);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 5);
  EXPECT_STREQ(buf, "hello");
  try {
    s.Write("x", 1);
    // Reached only if the write did not throw.
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), "Cannot write to a read-only stream");
  }
}

TEST(TextFunctions, CompareMemAndLower) {
  EXPECT_TRUE(TKiv_CompareMem("abcdefg", "abcdefg", 7));
  // The difference is in the last of the seven bytes, so a comparison that works in larger blocks
  // must also look at the remainder.
  EXPECT_FALSE(TKiv_CompareMem("abcdefg", "abcdefx", 7));
  // Zero bytes compare equal whatever the two pointers hold.
  EXPECT_TRUE(TKiv_CompareMem("a", "b", 0));
  EXPECT_EQ(TKiv_lower('Q'), 'q');
  // "[" comes right after "Z" in the character table and checks the upper edge of the range. 196
  // lies outside ASCII and is left alone, too.
  EXPECT_EQ(TKiv_lower('['), '[');
  EXPECT_EQ(TKiv_lower('q'), 'q');
  EXPECT_EQ(TKiv_lower(196), 196);
}

}  // namespace
}  // namespace kiv
