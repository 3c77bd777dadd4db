// Keyword tables of the settings object: defining, replacing and refusing tables, and the trie
// built from them.
#include "settings/keyword_definitions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/keyword_test_support.hpp"
#include "platform/exceptions.hpp"
#include "settings/kiv_settings.hpp"

namespace kiv {
namespace {

// One keyword and its token value. The value reaches the settings as the object attached to the
// list entry, so word and number stay paired by index in the string list.
struct TWord {
  std::string text;
  std::int32_t value;
};

TStringList Words(const std::vector<TWord>& words) {
  TStringList list;
  for (const auto& w : words) list.AddObject(w.text, TokenValueObject(w.value));
  return list;
}

// The value of the word matched at the start of `text` in `state`, or -1.
std::int32_t MatchAt(TKeywords& trie, const std::string& text, Byte state, bool caseSensitive) {
  testing::TStoreText t(text);
  // The trie matches only words of tables whose states meet ActiveStates, and the field keeps its
  // value after the call. Setting it here on each call keeps one check from depending on the state
  // used by the one before.
  trie.ActiveStates = TByteSet{state};
  std::int32_t count = 0, startPos = 0, startOffset = 0;
  const TKeywordEnd* end = trie.MatchStream(t.At(0), caseSensitive, true, count, startPos, startOffset);
  // Because -1 stands for no match, the tables in these tests give their words values of zero or
  // more.
  return end ? end->Value : -1;
}

// Only EKeywords is caught, so any other exception leaves the helper and fails the test. Comparing
// the result with a message therefore checks the exception type and its text together, and the
// fixed fallback text makes a missing exception fail as well.
std::string ThrownMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const EKeywords& e) {
    return e.Message();
  }
  return "(nothing thrown)";
}

TEST(KeywordTables, NoTableMeansNoTrie) {
  TKiv_Settings s;
  EXPECT_EQ(s.KeywordTables(), nullptr);
  EXPECT_EQ(s.KeywordTrie(), nullptr);
  EXPECT_EQ(s.KeywordTableCount(), 0);
}

TEST(KeywordTables, FirstTableCreatesTheSlotsAndTheTrie) {
  TKiv_Settings s;
  s.DefineKeywordTable(TByteSet{1}, "", Words({{"begin", 5}, {"end", 6}}), true);
  ASSERT_NE(s.KeywordTables(), nullptr);
  EXPECT_EQ(s.KeywordTableCount(), 1);
  // KeywordTables() returns a pointer to the slots, and each slot points to its table, hence the
  // two dereferences.
  const TKeywordDefinitions& t = *(*s.KeywordTables())[0];
  EXPECT_EQ(t.States, TByteSet{1});
  EXPECT_TRUE(t.CaseSensitive);
  ASSERT_EQ(t.Words->Count(), 2);
  EXPECT_EQ(TokenValueOf(*t.Words, 1), 6);
  ASSERT_NE(s.KeywordTrie(), nullptr);
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "begin x", 1, true), 5);
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "end", 1, true), 6);
  // The word is in the trie, but its table covers state 1 only, so a search in state 0 must miss.
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "end", 0, true), -1);
}

TEST(KeywordTables, EmptyStateSetMeansStateZero) {
  TKiv_Settings s;
  s.DefineKeywordTable(TByteSet{}, "", Words({{"if", 3}}), false);
  EXPECT_EQ((*s.KeywordTables())[0]->States, TByteSet{0});
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "if", 0, false), 3);
}

TEST(KeywordTables, OverlappingStatesAreRefusedAndChangeNothing) {
  TKiv_Settings s;
  s.DefineKeywordTable(TByteSet{1, 2}, "", Words({{"a", 1}}), false);
  // {1, 2} and {2, 3} share state 2 without being equal, so the call is neither a replacement nor
  // a separate table.
  EXPECT_EQ(ThrownMessage([&] {
              s.DefineKeywordTable(TByteSet{2, 3}, "", Words({{"b", 2}}), false);
            }),
            "Ambigious key table state definition");
  EXPECT_EQ(s.KeywordTableCount(), 1);
  EXPECT_EQ((*s.KeywordTables())[0]->Words->Get(0), "a");
  // State 2 still belongs to the first table. A match for "b" here would mean that the refused
  // words had reached the trie.
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "b", 2, false), -1);
}

TEST(KeywordTables, EqualStatesReplaceTheTableInItsSlot) {
  TKiv_Settings s;
  s.DefineKeywordTable(TByteSet{1, 2}, "", Words({{"old", 1}}), false);
  s.DefineKeywordTable(TByteSet{7}, "", Words({{"other", 2}}), false);
  // Equal sets mean replacement: slot 0 gets the new words, the count stays at 2 and the table for
  // state 7 keeps its slot.
  s.DefineKeywordTable(TByteSet{1, 2}, "", Words({{"new", 3}}), false);
  ASSERT_EQ(s.KeywordTableCount(), 2);
  EXPECT_EQ((*s.KeywordTables())[0]->Words->Get(0), "new");
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "new", 1, false), 3);
  // Words of the replaced table must leave the trie too; merely adding the new ones would still
  // find "old".
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "old", 1, false), -1);
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "other", 7, false), 2);
}

TEST(KeywordTables, TwentySecondTableIsRefused) {
  TKiv_Settings s;
  // Table i takes state i + 1, so the sets are disjoint and fill states 1 to 21, one state for
  // each slot.
  for (int i = 0; i < kMaxKeywordTables; ++i)
    s.DefineKeywordTable(TByteSet{i + 1}, "", Words({{"w", i}}), false);
  EXPECT_EQ(s.KeywordTableCount(), kMaxKeywordTables);
  EXPECT_EQ(ThrownMessage([&] {
              // State 100 is in no table, so the refusal can come only from the number of tables
              // and not from an overlap.
              s.DefineKeywordTable(TByteSet{100}, "", Words({{"x", 1}}), false);
            }),
            "Too many keyword tables declared");
  // A table for the states of an existing one still replaces it.
  s.DefineKeywordTable(TByteSet{21}, "", Words({{"last", 9}}), false);
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "last", 21, false), 9);
}

TEST(KeywordTables, CaseInsensitiveWordsAreStoredInLowerCase) {
  TKiv_Settings s;
  s.DefineKeywordTable(TByteSet{0}, "", Words({{"BEGIN", 4}}), false);
  std::int32_t len = 0;
  // The search is case-sensitive and asks for the lower-case form, so it succeeds only if "BEGIN"
  // was folded when it was stored.
  EXPECT_NE(s.KeywordTrie()->MatchKeyword("begin", len, true), nullptr);
  EXPECT_EQ(len, 5);
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "Begin", 0, false), 4);
}

TEST(KeywordTables, CharSetGivesTheCharactersThatMayFollowAWord) {
  TKiv_Settings s;
  // The set is written in brackets: a blank or a semicolon may follow the word, so "end;" matches
  // and "endx" does not.
  s.DefineKeywordTable(TByteSet{0}, "[ ;]", Words({{"end", 8}}), true);
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "end;", 0, true), 8);
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "end ", 0, true), 8);
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "endx", 0, true), -1);
}

TEST(KeywordTables, EmptyCharSetAcceptsAnyFollowingCharacter) {
  TKiv_Settings s;
  s.DefineKeywordTable(TByteSet{0}, "", Words({{"end", 8}}), true);
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "endx", 0, true), 8);
  // 0xE9 lies above 0x7F, where a plain char may be negative, so this covers the upper half of the
  // byte range.
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), std::string("end\xE9"), 0, true), 8);
}

TEST(KeywordTables, EmptyWordsAndWordlessTablesAddNothing) {
  TKiv_Settings s;
  s.DefineKeywordTable(TByteSet{0}, "", Words({}), false);
  // A table without words still creates the trie object, but its root stays null. Code that walks
  // the trie has to allow for that.
  ASSERT_NE(s.KeywordTrie(), nullptr);
  EXPECT_EQ(s.KeywordTrie()->GetRoot(), nullptr);
  // The empty word is skipped without an error, and the words after it are still entered.
  s.DefineKeywordTable(TByteSet{1}, "", Words({{"", 1}, {"x", 2}}), false);
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "x", 1, false), 2);
}

// The error comes while the words are being entered, after the table has taken its slot. The count
// is therefore 1, and the trie holds the first "if" with value 1, not the second with value 2.
TEST(KeywordTables, DuplicateWordRaisesAndTheTableStaysDefined) {
  TKiv_Settings s;
  EXPECT_EQ(ThrownMessage([&] {
              s.DefineKeywordTable(TByteSet{0}, "", Words({{"if", 1}, {"if", 2}}), false);
            }),
            "Duplicate keyword - 'if'");
  EXPECT_EQ(s.KeywordTableCount(), 1);
  ASSERT_NE(s.KeywordTrie(), nullptr);
  EXPECT_EQ(MatchAt(*s.KeywordTrie(), "if", 0, false), 1);
}

TEST(KeywordTables, ResetFreesTablesAndTrie) {
  TKiv_Settings s;
  s.DefineKeywordTable(TByteSet{0}, "", Words({{"if", 1}}), false);
  s.Reset();
  EXPECT_EQ(s.KeywordTables(), nullptr);
  EXPECT_EQ(s.KeywordTrie(), nullptr);
}

}  // namespace
}  // namespace kiv
