// The keyword trie: adding words, longest-match forward and backward over character streams, the
// whole-word lookup, and agreement with a plain reference matcher on random tables and texts.
#include "language/keywords.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "keyword_test_support.hpp"
#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"

namespace kiv {
namespace {

using testing::GroupOf;
using testing::TStoreText;
using testing::TStringEdStream;

// A word can match when its state set shares a member with the table's ActiveStates. Tests that
// are not about states give this one-member set to both sides, so that states never decide their
// outcome.
const TByteSet kState0{0};

// The results of one MatchStream call, copied out of the stream. end points at an entry inside the
// keyword table, so it may be read while the table still holds that word, even after the stream is
// gone. On a miss it is null and count is 1.
struct Match {
  const TKeywordEnd* end;
  std::int32_t count;
  std::int32_t startPos;
  std::int32_t startOffset;
  CharIndex after;  // stream position afterwards
};

template <class S>
Match MatchWith(TKeywords& kw, S& s, bool caseSensitive = false, bool forward = true) {
  // S keeps the caller's static type, so the call below takes the form of MatchStream that fits
  // that type; a reference to the base class takes the base form. The position is read after the
  // call because the match itself moves the stream.
  Match m{};
  m.end = kw.MatchStream(s, caseSensitive, forward, m.count, m.startPos, m.startOffset);
  m.after = s.GetYYpos();
  return m;
}

Match MatchAt(TKeywords& kw, const std::string& text, CharIndex at, bool caseSensitive = false,
              bool forward = true) {
  // The text store lives for this call alone. That is enough, since Match carries plain numbers
  // and a pointer into the table, not into the text.
  TStoreText t(text);
  return MatchWith(kw, t.At(at), caseSensitive, forward);
}

void ExpectDuplicate(TKeywords& kw, const std::string& word, const TByteSet& states) {
  // ADD_FAILURE records a failure without throwing, so the handler below does not swallow it. The
  // message must quote the word as the caller spelt it: adding "IF" to a case-folded table reports
  // 'IF', although the clash is with "if".
  try {
    kw.Add(word, false, TKiv_CharGroup(), states, 99);
    ADD_FAILURE() << word << ": no error";
  } catch (const EKeywords& e) {
    EXPECT_EQ(e.Message(), "Duplicate keyword - '" + word + "'");
  }
}

TEST(Keywords, LongestValidWordWins) {
  TKeywords kw;
  kw.Add("begin", false, TKiv_CharGroup(), kState0, 1);
  kw.Add("beginning", false, TKiv_CharGroup(), kState0, 2);
  kw.ActiveStates = kState0;

  // The walk passes the end of "begin" at 5 characters, remembers it, and goes on to the end of
  // "beginning" at 9. The later end replaces the earlier one.
  Match m = MatchAt(kw, "beginning;", 0);
  ASSERT_NE(m.end, nullptr);
  EXPECT_EQ(m.end->Value, 2);
  EXPECT_EQ(m.count, 9);
  EXPECT_EQ(m.after, 9);  // on the semicolon
  EXPECT_EQ(m.startPos, 0);

  // After "begin" the trie offers another "n" but the text has "s", so the walk falls back to the
  // last valid end and puts the stream at 5.
  m = MatchAt(kw, "begins", 0);
  ASSERT_NE(m.end, nullptr);
  EXPECT_EQ(m.end->Value, 1);
  EXPECT_EQ(m.count, 5);
  EXPECT_EQ(m.after, 5);

  // The walk went on to "beginn" before it gave up; the stream still ends after "begin".
  m = MatchAt(kw, "beginnin", 0);
  ASSERT_NE(m.end, nullptr);
  EXPECT_EQ(m.end->Value, 1);
  EXPECT_EQ(m.count, 5);
  EXPECT_EQ(m.after, 5);
}

TEST(Keywords, FollowingCharacterMustBeInTheWordsGroup) {
  TKeywords kw;
  kw.Add("begin", false, GroupOf(" "), kState0, 1);
  kw.ActiveStates = kState0;
  // The word is spelt out in full, but "x" is outside its group, and no shorter word is there to
  // fall back on. In "begin x" the blank passes the test without being consumed, hence 5 for both
  // count and position.
  EXPECT_EQ(MatchAt(kw, "beginx", 0).end, nullptr);
  const Match m = MatchAt(kw, "begin x", 0);
  ASSERT_NE(m.end, nullptr);
  EXPECT_EQ(m.count, 5);
  EXPECT_EQ(m.after, 5);
}

TEST(Keywords, AtTheEndOfTheTextTheFollowingCharacterIsNul) {
  TKeywords kw;
  kw.Add("end", false, GroupOf("[^a-z]"), kState0, 1);
  kw.Add("stop", false, GroupOf(" "), kState0, 2);
  kw.ActiveStates = kState0;
  // The word fills positions 4 to 6 and the stream stops at 7, the length of the text. The NUL
  // tested there belongs to the negated group "[^a-z]", so the word is accepted.
  const Match m = MatchAt(kw, "the end", 4);
  ASSERT_NE(m.end, nullptr);
  EXPECT_EQ(m.count, 3);
  EXPECT_EQ(m.after, 7);
  EXPECT_EQ(MatchAt(kw, "stop", 0).end, nullptr);  // NUL is not in the group
  // A stream at the very end matches nothing.
  const Match atEnd = MatchAt(kw, "end", 3);
  EXPECT_EQ(atEnd.end, nullptr);
  // A miss reports a count of 1 even here, where there is no character to step over and the
  // position has to stay at 3. Callers cannot work out the movement from count alone.
  EXPECT_EQ(atEnd.count, 1);
  EXPECT_EQ(atEnd.after, 3);
}

TEST(Keywords, DuplicateWordForOverlappingStatesIsRefused) {
  TKeywords kw;
  kw.Add("if", false, TKiv_CharGroup(), kState0, 1);
  ExpectDuplicate(kw, "if", kState0);
  ExpectDuplicate(kw, "IF", TByteSet{0, 5});  // case-folded, and one shared state is enough
  // State 1 is disjoint from state 0, so the same spelling is accepted and its node gets a second
  // end. The case-sensitive "if" below is stored with the same letters and becomes a third end on
  // that node.
  kw.Add("if", false, TKiv_CharGroup(), TByteSet{1}, 2);
  kw.Add("if", true, TKiv_CharGroup(), TByteSet{2}, 3);

  kw.ActiveStates = TByteSet{0, 1};
  Match m = MatchAt(kw, "if", 0);
  ASSERT_NE(m.end, nullptr);
  EXPECT_EQ(m.end->Value, 1);  // both are valid: the first added wins
  // The end for state 0 no longer qualifies, so the next one in order of adding, value 2, is
  // taken. With state 2 alone value 3 remains, and state 7 meets no end at all.
  kw.ActiveStates = TByteSet{1, 2};
  m = MatchAt(kw, "if", 0);
  ASSERT_NE(m.end, nullptr);
  EXPECT_EQ(m.end->Value, 2);
  kw.ActiveStates = TByteSet{2};
  m = MatchAt(kw, "if", 0);
  ASSERT_NE(m.end, nullptr);
  EXPECT_EQ(m.end->Value, 3);
  kw.ActiveStates = TByteSet{7};
  EXPECT_EQ(MatchAt(kw, "if", 0).end, nullptr);
}

TEST(Keywords, RefusedWordLeavesTheTableAsItWas) {
  TKeywords kw;
  kw.Add("if", true, TKiv_CharGroup(), kState0, 1);
  // The two sets share state 0, which is enough for a refusal, while state 1 and the insensitive
  // case flag are new. Both would show up in the table if Add wrote anything before its duplicate
  // check.
  ExpectDuplicate(kw, "if", TByteSet{0, 1});
  EXPECT_TRUE(kw.CaseSensitive);  // the refused Add did not take its case flag either
  // The refused word's state 1 did not reach the trie's nodes.
  ASSERT_NE(kw.GetFirstIndex('i'), nullptr);
  EXPECT_EQ(kw.GetFirstIndex('i')->States, kState0);
  EXPECT_EQ(kw.GetFirstIndex('i')->Child->States, kState0);
  // A single end on the node shows that the refused entry was not linked in either.
  EXPECT_EQ(kw.GetFirstIndex('i')->Child->Ends->Next, nullptr);
}

TEST(Keywords, OverlongWordIsRefused) {
  TKeywords kw;
  // 255 characters is the last accepted length and 256 the first refused one. The two words use
  // different letters so that a leftover of the refused word can be seen at the top level of the
  // trie.
  const std::string longest(255, 'w');
  kw.Add(longest, false, TKiv_CharGroup(), kState0, 1);
  const std::string tooLong = std::string(256, 'v');
  try {
    kw.Add(tooLong, false, TKiv_CharGroup(), kState0, 2);
    ADD_FAILURE() << "no error";
  } catch (const EKeywords& e) {
    // The message quotes the first 32 characters and then gives the real length, so an overlong
    // word does not flood the error text.
    EXPECT_EQ(e.Message(),
              "Keyword too long - '" + std::string(32, 'v') + "...' (256 characters, at most 255)");
  }
  // The length is checked before the first node is made; otherwise a node for "v" would remain.
  EXPECT_EQ(kw.GetFirstIndex('v'), nullptr);
  kw.ActiveStates = kState0;
  const Match m = MatchAt(kw, longest + " ", 0);
  ASSERT_NE(m.end, nullptr);
  EXPECT_EQ(m.count, 255);
}

TEST(Keywords, CaseInsensitiveWordsAreStoredInLowerCase) {
  TKeywords kw;
  kw.Add("Begin", false, TKiv_CharGroup(), kState0, 1);
  EXPECT_FALSE(kw.CaseSensitive);
  std::int32_t len = -1;
  // With case respected, the lookup compares the stored bytes as they are. Finding "begin" and not
  // "Begin" therefore proves which spelling the trie holds.
  EXPECT_NE(kw.MatchKeyword("begin", len, true), nullptr);
  EXPECT_EQ(len, 5);
  EXPECT_EQ(kw.MatchKeyword("Begin", len, true), nullptr);
  EXPECT_EQ(kw.GetFirstIndex('B'), nullptr);

  kw.ActiveStates = kState0;
  Match m = MatchAt(kw, "BEGIN", 0, false);
  ASSERT_NE(m.end, nullptr);
  EXPECT_EQ(m.count, 5);
  // Folding happens to the text only when the match ignores case. Here "B" is looked up as it
  // stands and the trie has "b", whereas lower-case text matches in either mode.
  EXPECT_EQ(MatchAt(kw, "BEGIN", 0, true).end, nullptr);
  EXPECT_NE(MatchAt(kw, "begin", 0, true).end, nullptr);
  // Only A..Z fold: a byte above 127 stays as it is.
  kw.Add("\xc9t\xc9", false, TKiv_CharGroup(), kState0, 2);
  // The "T" folds while the two outer bytes have to be equal. 0xE9 is the lower-case partner of
  // 0xC9 in Latin-1, so a fold that followed such a code page would wrongly accept the second
  // text.
  EXPECT_NE(MatchAt(kw, "\xc9T\xc9", 0, false).end, nullptr);
  EXPECT_EQ(MatchAt(kw, "\xe9t\xe9", 0, false).end, nullptr);
}

// Every letter folds, at the start, inside and at the end of a word, whichever case the word and
// the text are written in, forward and backward. (A fold that missed one letter passed before.)
TEST(Keywords, EveryLetterMatchesInEitherCaseWhenMatchingIgnoresCase) {
  for (char l = 'a'; l <= 'z'; ++l) {
    const char u = static_cast<char>(l - 'a' + 'A');
    // For "b" the words are "b", "qbq" and "qqB", and the texts "B", "QBq" and "qQb". The letter
    // under test thus stands alone, inside and last, in the opposite case on the two sides.
    const std::string words[] = {std::string(1, l), std::string("q") + l + "q", std::string("qq") + u};
    const std::string texts[] = {std::string(1, u), std::string("Q") + u + "q", std::string("qQ") + l};
    for (int i = 0; i < 3; ++i) {
      // A new table for each word is needed: for the letter "q" the second and third words, "qqq"
      // and "qqQ", fold to the same spelling and the second Add would be refused as a duplicate.
      TKeywords kw;
      kw.ActiveStates = kState0;
      kw.Add(words[i], false, TKiv_CharGroup(), kState0, 7);
      const Match forward = MatchAt(kw, texts[i] + " ", 0, false);
      ASSERT_NE(forward.end, nullptr) << words[i] << " / " << texts[i];
      EXPECT_EQ(forward.count, static_cast<std::int32_t>(texts[i].size())) << texts[i];
      // Stored reversed and read backward from the end, as templates are matched.
      TKeywords reversed;
      reversed.ActiveStates = kState0;
      reversed.Add(std::string(words[i].rbegin(), words[i].rend()), false, TKiv_CharGroup(), kState0, 8);
      // The leading blank shifts the text by one, so its last character has the index
      // texts[i].size(). For " QBq" the walk starts at 3 and reads "q", "B", "Q".
      const Match back = MatchAt(reversed, " " + texts[i], static_cast<CharIndex>(texts[i].size()), false, false);
      ASSERT_NE(back.end, nullptr) << words[i] << " / " << texts[i] << " backward";
      EXPECT_EQ(back.count, static_cast<std::int32_t>(texts[i].size())) << texts[i];
      std::int32_t len = -1;
      EXPECT_NE(kw.MatchKeyword(LowerCase(texts[i]), len, true), nullptr) << texts[i];
    }
  }
}

TEST(Keywords, NoMatchLeavesTheStreamOneCharacterOn) {
  TKeywords kw;
  kw.Add("begin", false, TKiv_CharGroup(), kState0, 1);
  kw.ActiveStates = kState0;
  // The characters at these places are "x", "e" and "x", none of which starts a word in the table.
  // The step of one character is what lets a caller that scans in a loop make progress.
  for (const CharIndex at : {0, 2, 4}) {
    const Match m = MatchAt(kw, "xbegxbegi", at);
    EXPECT_EQ(m.end, nullptr) << at;
    EXPECT_EQ(m.count, 1) << at;
    EXPECT_EQ(m.startPos, at);
    EXPECT_EQ(m.after, at + 1) << at;
  }
  // With no state in force nothing matches.
  kw.ActiveStates = TByteSet();
  // The text spells the word exactly, but an empty active set intersects no word's states. The
  // result is an ordinary miss: null, and one character on.
  const Match m = MatchAt(kw, "begin", 0);
  EXPECT_EQ(m.end, nullptr);
  EXPECT_EQ(m.after, 1);
}

TEST(Keywords, StartOffsetIsTheOffsetInTheLine) {
  TKeywords kw;
  kw.Add("if", false, TKiv_CharGroup(), kState0, 1);
  kw.ActiveStates = kState0;
  // The carriage return at index 1 ends the first line, so the second starts at index 2. The "i"
  // at position 5 is therefore at offset 5 - 2 = 3 in its line.
  const std::string text = "x\rab if\r";
  const Match m = MatchAt(kw, text, 5);
  ASSERT_NE(m.end, nullptr);
  EXPECT_EQ(m.startPos, 5);
  EXPECT_EQ(m.startOffset, 3);
  // Words run on across line ends like any character.
  kw.Add("a\rb", false, TKiv_CharGroup(), kState0, 2);
  // The match starts at 1 and takes "a", the carriage return and "b", three characters, which puts
  // the stream at 4 on the second line. The line end counts as one character like the others.
  const Match across = MatchAt(kw, "xa\rb", 1);
  ASSERT_NE(across.end, nullptr);
  EXPECT_EQ(across.end->Value, 2);
  EXPECT_EQ(across.after, 4);
}

// Tables that match backwards hold their words reversed.
void AddReversed(TKeywords& kw, std::string word, std::int32_t value,
                 const TKiv_CharGroup& group = TKiv_CharGroup()) {
  // word is a copy, so reversing it leaves the caller's string alone. The group is not changed: it
  // is tested against the next character in reading direction, which for a backward match is the
  // one before the word in the text.
  std::reverse(word.begin(), word.end());
  kw.Add(word, false, group, kState0, value);
}

TEST(Keywords, BackwardMatchPutsTheStreamOnTheWordsFirstCharacter) {
  TKeywords kw;
  AddReversed(kw, "ab", 1);
  AddReversed(kw, "qxab", 2);
  kw.ActiveStates = kState0;
  // Reading back from the "b" of "zxab" the walk takes "b", "a" (the word "ab") and then "x"
  // (towards "qxab") before it fails on "z": the word reported is "ab", which starts at 2.
  const Match m = MatchAt(kw, "zxab", 3, false, false);
  ASSERT_NE(m.end, nullptr);
  EXPECT_EQ(m.end->Value, 1);
  // The stream ends on the first character of the word, not before it: start 3, length 2, so 3 - 2
  // + 1 = 2. The "x" that was read on the way to the longer word has been given back.
  EXPECT_EQ(m.count, 2);
  EXPECT_EQ(m.startPos, 3);
  EXPECT_EQ(m.after, 2);

  // Now the "q" is there as well, so the walk gets to the end of the longer word. Four characters
  // back from 4 give 4 - 4 + 1 = 1, the position of "q".
  const Match longer = MatchAt(kw, "yqxab", 4, false, false);
  ASSERT_NE(longer.end, nullptr);
  EXPECT_EQ(longer.end->Value, 2);
  EXPECT_EQ(longer.count, 4);
  EXPECT_EQ(longer.after, 1);
}

TEST(Keywords, BackwardMatchTakesTheTextStartAsABoundary) {
  TKeywords kw;
  AddReversed(kw, "ab", 1, GroupOf(" "));
  AddReversed(kw, "c", 2, GroupOf(" "));
  kw.ActiveStates = kState0;
  // The word reaches the first character: the walk examines its ends there without stepping
  // before the text, and the missing character before it counts as a boundary.
  Match m = MatchAt(kw, "ab", 1, false, false);
  // The group holds a blank only, so a NUL in place of the missing character would have failed the
  // test. This differs from a forward match, where the end of the text is tested as NUL.
  ASSERT_NE(m.end, nullptr);
  EXPECT_EQ(m.end->Value, 1);
  EXPECT_EQ(m.count, 2);
  EXPECT_EQ(m.after, 0);
  m = MatchAt(kw, "c", 0, false, false);
  ASSERT_NE(m.end, nullptr);
  EXPECT_EQ(m.count, 1);
  EXPECT_EQ(m.after, 0);
  // Inside the text the character before the word is tested.
  EXPECT_NE(MatchAt(kw, " ab", 2, false, false).end, nullptr);
  EXPECT_EQ(MatchAt(kw, "xab", 2, false, false).end, nullptr);
  // A longer trie path than the text is not walked past its start.
  AddReversed(kw, "zzab", 3);
  // "ab" is spelt out but has "z" before it, which its group refuses, and "zzab" needs a second
  // "z" that the text does not have. A missed backward match still moves the stream forward by
  // one, from 2 to 3.
  m = MatchAt(kw, "zab", 2, false, false);
  EXPECT_EQ(m.end, nullptr);
  EXPECT_EQ(m.count, 1);
  EXPECT_EQ(m.after, 3);
}

TEST(Keywords, BothStreamFormsMatchAlike) {
  TKeywords kw;
  kw.Add("begin", false, GroupOf("[^a-z]"), kState0, 1);
  kw.Add("beginning", false, GroupOf("[^a-z]"), kState0, 2);
  // Reversing "nig" stores "gin", a word without a group. Reading forward finds it both inside
  // "begin" and as the last word of the text, so the forms are also compared on words that begin
  // in mid-word.
  AddReversed(kw, "nig", 3);
  kw.ActiveStates = kState0;
  const std::string text = "beginning begin beginx gin";
  TStoreText store(text);
  // The loop includes the position after the last character, so the end-of-text case is compared
  // too.
  for (CharIndex at = 0; at <= static_cast<CharIndex>(text.size()); ++at) {
    for (const bool forward : {true, false}) {
      TStringEdStream plain(text);
      plain.SetYYpos(at);
      // generic refers to the store's own stream, which the match through it moves. That is why At
      // is called again for the third match, and why the plain stream is made anew for each
      // direction.
      TCustomEdStream& generic = store.At(at);  // a TEdStream seen through the base
      const Match a = MatchWith(kw, plain, false, forward);
      const Match b = MatchWith(kw, generic, false, forward);
      const Match c = MatchWith(kw, store.At(at), false, forward);
      EXPECT_EQ(a.end, c.end) << at;
      EXPECT_EQ(b.end, c.end) << at;
      EXPECT_EQ(a.count, c.count) << at;
      EXPECT_EQ(b.count, c.count) << at;
      EXPECT_EQ(a.after, c.after) << at;
      EXPECT_EQ(b.after, c.after) << at;
      EXPECT_EQ(a.startOffset, at) << at;  // a stream without lines: the position
    }
  }
}

TEST(Keywords, MatchKeywordFindsTheLongestLeadingPart) {
  TKeywords kw;
  kw.Add("begin", false, TKiv_CharGroup(), kState0, 1);
  kw.Add("be", false, TKiv_CharGroup(), TByteSet{3}, 2);
  // A lookup can succeed part of the way, so the cases record how far it got and whether a word
  // ends there. "bx" stops on the node for "b" after 1 character, and no word ends on it.
  struct Case {
    std::string word;
    bool found;
    Byte ch;  // of the node returned
    std::int32_t length;
    bool hasEnds;
  };
  const std::vector<Case> cases = {
      {"beg", true, 'g', 3, false},   {"begin", true, 'n', 5, true}, {"BEGIN", true, 'n', 5, true},
      {"begins", true, 'n', 5, true}, {"be", true, 'e', 2, true},    {"bx", true, 'b', 1, false},
      {"b", true, 'b', 1, false},     {"xyz", false, 0, 0, false},   {"", false, 0, 0, false},
  };
  for (const auto& c : cases) {
    // Starting from -1 shows that a lookup that finds nothing still writes the length, as 0.
    std::int32_t length = -1;
    const TKeywordNode* n = kw.MatchKeyword(c.word, length, false);
    EXPECT_EQ(n != nullptr, c.found) << c.word;
    EXPECT_EQ(length, c.length) << c.word;
    if (n == nullptr) continue;
    EXPECT_EQ(n->Ch, c.ch) << c.word;
    EXPECT_EQ(n->Ends != nullptr, c.hasEnds) << c.word;
  }
  // Whole-word lookups are known by length and ends together.
  std::int32_t length = 0;
  // A word is in the table when the length equals its own size and the node has ends. "begins"
  // fails the first condition with 5 of 6 characters, "beg" the second. States play no part: "be"
  // is found although no state is active.
  const TKeywordNode* n = kw.MatchKeyword("begin", length, false);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Ends->Value, 1);
}

TEST(Keywords, NodesOfALevelAreInAscendingOrder) {
  TKeywords kw;
  // The letters arrive out of order, so the order read back below comes from where Add places each
  // node. "ma", "mz" and "mb" do the same for the level under "m", whose node already exists.
  for (const std::string w : {"m", "c", "x", "a", "ma", "mz", "mb"})
    kw.Add(w, true, TKiv_CharGroup(), kState0, 0);
  std::string first;
  for (const TKeywordNode* n = kw.GetRoot(); n != nullptr; n = n->NextSibling)
    first += static_cast<char>(n->Ch);
  EXPECT_EQ(first, "acmx");
  std::string second;
  for (const TKeywordNode* n = kw.GetFirstIndex('m')->Child; n != nullptr; n = n->NextSibling)
    second += static_cast<char>(n->Ch);
  EXPECT_EQ(second, "abz");
  // The index by first character and the sibling list describe the same top level and have to
  // agree for all 256 byte values. The counter is an int because an 8-bit one could not reach 256
  // to end the loop.
  for (int c = 0; c < 256; ++c) {
    const bool present = c == 'a' || c == 'c' || c == 'm' || c == 'x';
    EXPECT_EQ(kw.GetFirstIndex(static_cast<Byte>(c)) != nullptr, present) << c;
  }
}

TEST(Keywords, EmptyWordAddsNothing) {
  TKeywords kw;
  kw.Add("", true, TKiv_CharGroup(), kState0, 1);
  EXPECT_EQ(kw.GetRoot(), nullptr);
  // The case flag is taken over even though no node was made. A refused word, by contrast, leaves
  // the flag as it was.
  EXPECT_TRUE(kw.CaseSensitive);
}

TEST(Keywords, GroupsAreNumberedOnceWithTheEmptyGroupFirst) {
  TKeywords kw;
  EXPECT_EQ(kw.GetMaxCS(), 1);
  EXPECT_TRUE(kw.Groups.GetCharSet(0).IsEmpty());
  kw.Add("a", false, GroupOf(" "), kState0, 1);
  // "[ ]" is another spelling of the set that holds just a blank. Groups are compared by content,
  // so this word shares number 1 with the one before it and the count stays at 2.
  kw.Add("b", false, GroupOf("[ ]"), kState0, 1);
  kw.Add("c", false, TKiv_CharGroup(), kState0, 1);
  EXPECT_EQ(kw.GetMaxCS(), 2);
  EXPECT_EQ(kw.GetFirstIndex('a')->Ends->GroupId, 1);
  EXPECT_EQ(kw.GetFirstIndex('b')->Ends->GroupId, 1);
  EXPECT_EQ(kw.GetFirstIndex('c')->Ends->GroupId, 0);
  // Numbers 0 and 1 are in use, so a set not met before gets 2.
  EXPECT_EQ(kw.GetCharSetID(GroupOf("[^ ]")), 2);
}

TEST(Keywords, ClearFreesEveryWordAndReportsTheirValues) {
  std::vector<std::int32_t> freed;  // outlives the table, whose destructor reports too
  TKeywords kw;
  kw.OnValueFree = [&](std::int32_t v) { freed.push_back(v); };
  kw.Add("ab", true, TKiv_CharGroup(), TByteSet{0}, 1);
  kw.Add("ab", true, TKiv_CharGroup(), TByteSet{1}, 2);
  kw.Add("a", true, TKiv_CharGroup(), kState0, 3);
  kw.Add("b", true, TKiv_CharGroup(), kState0, 4);
  // The trie has "a" (value 3) with the child "b" (1, then 2), and beside it a top-level "b" (4).
  // The child level reports 2 and 1, then the top level reports 4 before 3.
  kw.Clear();
  // Deeper levels first; on a level the later siblings first; a node's ends last to first.
  EXPECT_EQ(freed, (std::vector<std::int32_t>{2, 1, 4, 3}));
  EXPECT_EQ(kw.GetRoot(), nullptr);
  EXPECT_EQ(kw.GetFirstIndex('a'), nullptr);
  // Clearing drops the empty group as well, so the count is 0 here and not the 1 of a newly made
  // table.
  EXPECT_EQ(kw.GetMaxCS(), 0);
  EXPECT_FALSE(kw.CaseSensitive);
  kw.ActiveStates = kState0;
  EXPECT_EQ(MatchAt(kw, "ab", 0).end, nullptr);
  kw.Add("ab", true, TKiv_CharGroup(), kState0, 5);  // usable again
  EXPECT_NE(MatchAt(kw, "ab", 0, true).end, nullptr);
  freed.clear();
  {
    // This table is destroyed at the end of the block, before the check below, so its destructor
    // must have reported the 7. The outer table still holds value 5 and reports that after the
    // check.
    TKeywords scoped;
    scoped.OnValueFree = [&](std::int32_t v) { freed.push_back(v); };
    scoped.Add("q", true, TKiv_CharGroup(), kState0, 7);
  }
  EXPECT_EQ(freed, (std::vector<std::int32_t>{7}));
}

// A reference matcher: every word checked directly against the text.
struct RefWord {
  std::string key;  // as stored (case-folded unless case-sensitive)
  TByteSet states;
  TKiv_CharGroup group;
  std::int32_t value;
};

// The defaults describe a miss, whose count is 1. The position after a miss depends on the text
// and is filled in at the end of Reference.
struct RefMatch {
  bool found = false;
  std::int32_t value = 0;
  std::int32_t count = 1;
  CharIndex after = 0;
};

RefMatch Reference(const std::vector<RefWord>& words, const std::string& text, CharIndex at, bool cs,
                   bool forward, const TByteSet& active) {
  const auto n = static_cast<CharIndex>(text.size());
  // Folding is applied to the text and not to the stored key. A key kept with capitals, such as
  // "aB" from a case-sensitive table, therefore cannot match when case is ignored, just as in the
  // trie.
  auto folded = [&](CharIndex i) {
    return cs ? Ch(text, static_cast<std::size_t>(i)) : lower(Ch(text, static_cast<std::size_t>(i)));
  };
  RefMatch best;
  std::size_t bestLen = 0;
  for (const auto& w : words) {
    // A word of the same length as the best so far is passed over, so the first added wins a tie.
    // While nothing has been found the best length is 0 and no word is ruled out by its size.
    if (!w.states.Intersects(active) || w.key.size() < bestLen || (w.key.size() == bestLen && best.found))
      continue;
    const auto len = static_cast<CharIndex>(w.key.size());
    bool ok = true;
    for (CharIndex i = 0; ok && i < len; ++i) {
      const CharIndex p = forward ? at + i : at - i;
      ok = p >= 0 && p < n && folded(p) == Ch(w.key, static_cast<std::size_t>(i));
    }
    if (!ok) continue;
    bool groupOk;
    if (forward) {
      const Byte next = at + len < n ? Ch(text, static_cast<std::size_t>(at + len)) : 0;
      groupOk = w.group.IsEmpty() || w.group.ContainsChar(next);
    } else {
      const CharIndex before = at - len;
      groupOk =
          before < 0 || w.group.IsEmpty() || w.group.ContainsChar(Ch(text, static_cast<std::size_t>(before)));
    }
    if (!groupOk) continue;
    best.found = true;
    best.value = w.value;
    best.count = len;
    // For position 3 and length 2, a forward match ends at 5, just past the word, and a backward
    // one at 2, on the word's first character.
    best.after = forward ? at + len : at - len + 1;
    bestLen = w.key.size();
  }
  // A miss moves one character on in either direction, but not beyond the end of the text.
  if (!best.found) best.after = std::min(at + 1, n);
  return best;
}

TEST(Keywords, AgreesWithAReferenceMatcherOnRandomTables) {
  const unsigned seed = 20261222;
  std::mt19937 rng(seed);
  // The values of mt19937 for a given seed are fixed by the C++ standard, while those of the
  // library's distributions are not. Taking the remainder keeps the run the same on every
  // platform, so the seed in a failure message is enough to repeat it.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string alphabet = "abAB \r";
  // The empty group is listed twice, which gives it two chances in five.
  const std::vector<std::string> groupSpecs = {"[]", "[]", "[^a-z]", " ", "[abAB]"};
  int found[2] = {0, 0};  // backward, forward: the cases must exercise matches, not only misses
  for (int round = 0; round < 60; ++round) {
    TKeywords kw;
    std::vector<RefWord> words;
    const bool tableCs = round % 3 == 0;
    for (int i = 0; i < 40; ++i) {
      std::string w;
      const int len = 1 + pick(5);
      for (int k = 0; k < len; ++k) w += "abAB"[pick(4)];
      TByteSet states;
      for (int s = 0; s < 3; ++s)
        if (pick(2) != 0) states.Include(static_cast<Byte>(s));
      // A word without states could not match under any active set, so it would add nothing to the
      // comparison.
      if (states.Empty()) states.Include(0);
      const TKiv_CharGroup g = GroupOf(groupSpecs[static_cast<std::size_t>(pick(5))]);
      try {
        kw.Add(w, tableCs, g, states, i);
        // The word enters the reference list only after Add has returned. With four letters and
        // short words duplicates are common; a refused one throws first and is left out on both
        // sides.
        words.push_back(RefWord{tableCs ? w : LowerCase(w), states, g, i});
      } catch (const EKeywords&) {
      }
    }
    std::string text;
    const int textLen = 1 + pick(40);
    for (int k = 0; k < textLen; ++k)
      text += alphabet[static_cast<std::size_t>(pick(static_cast<int>(alphabet.size())))];
    TStoreText store(text);
    for (int trial = 0; trial < 4; ++trial) {
      TByteSet active;
      for (int s = 0; s < 3; ++s)
        if (pick(2) != 0) active.Include(static_cast<Byte>(s));
      kw.ActiveStates = active;
      // Case handling of the match is drawn separately from that of the table, so folded tables
      // are also searched with case respected and case-sensitive ones with it ignored.
      const bool cs = pick(2) != 0;
      for (const bool forward : {true, false}) {
        for (CharIndex at = 0; at < static_cast<CharIndex>(text.size()); ++at) {
          const RefMatch want = Reference(words, text, at, cs, forward, active);
          const Match got = MatchWith(kw, store.At(at), cs, forward);
          TStringEdStream plain(text);
          plain.SetYYpos(at);
          const Match viaBase = MatchWith(kw, plain, cs, forward);
          // This has to be an ASSERT, because the value check below dereferences the returned
          // entry.
          ASSERT_EQ(got.end != nullptr, want.found) << "seed " << seed << " round " << round << " text '"
                                                    << text << "' at " << at << " forward " << forward;
          found[forward ? 1 : 0] += want.found ? 1 : 0;
          if (want.found) {
            EXPECT_EQ(got.end->Value, want.value) << "seed " << seed << " round " << round << " at " << at;
          }
          EXPECT_EQ(got.count, want.count) << "seed " << seed << " round " << round << " at " << at;
          EXPECT_EQ(got.after, want.after) << "seed " << seed << " round " << round << " at " << at;
          EXPECT_EQ(viaBase.end, got.end) << "seed " << seed << " round " << round << " at " << at;
          EXPECT_EQ(viaBase.after, got.after) << "seed " << seed << " round " << round << " at " << at;
        }
      }
    }
  }
  // If the random texts seldom held a word, the comparison would pass on misses alone. These two
  // counts make sure that both directions met real matches.
  EXPECT_GT(found[0], 200) << "seed " << seed;
  EXPECT_GT(found[1], 200) << "seed " << seed;
}

// The scanner's forward match against MatchStream: the same word, count and stream place from
// every start, for tables whose words share one state set and tables whose words do not, with
// words that run up to and over line ends.
TEST(Keywords, MatchForwardAgreesWithMatchStream) {
  const unsigned seed = 4711;
  std::mt19937 rng(seed);
  const std::vector<std::string> words = {"a", "ab", "abc", "b\r", "ba", "c", "cab", "\rb", "bb\ra"};
  const std::vector<TByteSet> stateSets = {TByteSet{0}, TByteSet{1}, TByteSet{0, 1}};
  for (const bool oneStateSet : {true, false}) {
    TKeywords kw;
    for (std::size_t i = 0; i < words.size(); ++i) {
      // With a mixed table the words take the sets {0}, {1} and {0, 1} in turn, so a longer word
      // may be invalid while a shorter one on the same path is valid.
      const TByteSet states = oneStateSet ? TByteSet{0} : stateSets[i % stateSets.size()];
      kw.Add(words[i], true, i % 2 == 0 ? GroupOf("[^a-c]") : TKiv_CharGroup(), states,
             static_cast<int>(i + 1));
    }
    for (int round = 0; round < 40; ++round) {
      std::string text;
      const int length = 1 + static_cast<int>(rng() % 30);
      for (int i = 0; i < length; ++i) text += "abc \r"[rng() % 5];
      TStoreText t(text);
      for (const TByteSet& active : stateSets) {
        kw.ActiveStates = active;
        for (CharIndex at = 0; at < static_cast<CharIndex>(text.size()); ++at) {
          TEdStream& s = t.At(at);
          std::int32_t count = 0;
          const TKeywordEnd* got = kw.MatchForward(s, true, active, count);
          // The place is copied now because t.At below moves this same stream for the second
          // match. Position, line and offset describe one place in three ways, so all three are
          // compared.
          const CharIndex after = s.Position;
          TLine* line = s.Line;
          const std::int32_t offset = s.LineOffset;
          const Match want = MatchWith(kw, t.At(at), true, true);
          ASSERT_EQ(got, want.end) << "seed " << seed << " round " << round << " text '" << text << "' at "
                                   << at;
          ASSERT_EQ(count, want.count) << "seed " << seed << " round " << round << " at " << at;
          ASSERT_EQ(after, want.after) << "seed " << seed << " round " << round << " at " << at;
          ASSERT_EQ(line, t.stream.Line) << "seed " << seed << " round " << round << " at " << at;
          ASSERT_EQ(offset, t.stream.LineOffset) << "seed " << seed << " round " << round << " at " << at;
        }
      }
    }
  }
}

TEST(Keywords, MayStartWithNamesTheFirstCharactersOfValidWords) {
  TKeywords kw;
  kw.Add("If", false, TKiv_CharGroup(), TByteSet{1}, 5);
  EXPECT_TRUE(kw.MayStartWith('i', false, TByteSet{1}));
  // The character is folded before the lookup, and one state in common is enough.
  EXPECT_TRUE(kw.MayStartWith('I', false, TByteSet{1, 2}));
  EXPECT_FALSE(kw.MayStartWith('I', true, TByteSet{1}));  // the word was stored folded
  EXPECT_FALSE(kw.MayStartWith('i', false, TByteSet{2}));
  // "f" does occur in the word, but not as its first character.
  EXPECT_FALSE(kw.MayStartWith('f', false, TByteSet{1}));
}

TEST(Keywords, StampChangesWithEveryWordAndClear) {
  TKeywords a;
  TKeywords b;
  // Two empty tables have different stamps, so a stamp identifies the table as well as its
  // contents.
  EXPECT_NE(a.Stamp(), b.Stamp());
  const std::uint64_t empty = a.Stamp();
  a.Add("if", true, TKiv_CharGroup(), kState0, 1);
  const std::uint64_t one = a.Stamp();
  EXPECT_NE(one, empty);
  EXPECT_THROW(a.Add("if", true, TKiv_CharGroup(), kState0, 2), EKeywords);
  EXPECT_EQ(a.Stamp(), one);  // a refused word changes nothing
  a.Clear();
  EXPECT_NE(a.Stamp(), one);
  // The table is empty again, yet it does not go back to its earlier stamp. Something remembered
  // under the old stamp cannot be mistaken for current.
  EXPECT_NE(a.Stamp(), empty);
}

}  // namespace
}  // namespace kiv
