// The highlighter's keyword table: its word list, its byte-exact stored form, and loading that
// refuses damaged forms instead of misreading them.
#include "language/syntax_keywords.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyword_test_support.hpp"
#include "platform/exceptions.hpp"
#include "platform/memory_stream.hpp"

namespace kiv {
namespace {

using testing::GroupOf;
using testing::Le32;
using testing::TBytesStream;
using testing::TStoreText;

// Compares keyword tables by their stored bytes. The helpers assemble the expected form by hand
// from words, groups, state sets and 32-bit numbers; the tests hold it against what SaveToStream
// writes, or feed it whole, cut short or altered to LoadFromStream. Equal output from Saved is the
// usual proof that two tables hold the same words. Where matching is tested, ActiveStates is set
// before MatchStream, since it decides which words can be found.
std::string Saved(const TSyntaxKeywords& kw) {
  TMemoryStream ms;
  kw.SaveToStream(ms);
  return ms.AsString();
}

std::string GroupBytes(const TKiv_CharGroup& g) {
  TMemoryStream ms;
  g.SaveToStream(ms);
  return ms.AsString();
}

std::string StateBytes(const TByteSet& s) {
  // 32 bytes give one bit to each of the 256 possible states.
  Byte b[32];
  s.ToBytes(b);
  return std::string(reinterpret_cast<const char*>(b), 32);
}

// One stored word, assembled from the layout.
std::string WordBytes(const std::string& word, const TKiv_CharGroup& g, const TByteSet& states,
                      std::int32_t value) {
  // The single length byte can express at most 255, and a word of 256 characters is refused by
  // Add. A zero in this place is not a word but ends the list, which is why the stored forms below
  // finish with one zero byte.
  return std::string(1, static_cast<char>(word.size())) + word + GroupBytes(g) + StateBytes(states) +
         Le32(value);
}

// A table exercising high bytes, negated and empty groups, high states and negative values.
void FillSample(TSyntaxKeywords& kw) {
  kw.Add("begin", false, GroupOf("[^a-zA-Z0-9_]"), TByteSet{0}, 1);
  kw.Add("beginning", false, GroupOf("[^a-zA-Z0-9_]"), TByteSet{0, 3}, 2);
  kw.Add("End", false, TKiv_CharGroup(), TByteSet{0}, -5);
  kw.Add("if", false, GroupOf(" "), TByteSet{1}, 3);
  // The same word may be added twice as long as the two entries share no state, here {1} against
  // {2, 255}. An overlap is a duplicate, as the "if" and "IF" row of the damaged forms shows.
  kw.Add("if", false, GroupOf("[\\s\\t]"), TByteSet{2, 255}, 4);
  kw.Add("\xe9t\xe9", false, GroupOf("\\x80-\\xff"), TByteSet{0}, 0x7FFFFFFF);
  kw.Add("<<=", false, TKiv_CharGroup(), TByteSet{0, 1, 2}, 6);
}

// E is the exception type the load must raise; one of an unrelated type passes the handler by and
// fails the test. The checks after the handler require an empty table, whatever kw held before the
// call.
template <class E>
void ExpectLoadError(TSyntaxKeywords& kw, const std::string& bytes, const std::string& message) {
  TBytesStream s(bytes);
  try {
    kw.LoadFromStream(s);
    ADD_FAILURE() << "no error; expected " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), message);
  }
  EXPECT_TRUE(kw.WordList().empty()) << message;
  EXPECT_EQ(kw.GetRoot(), nullptr) << message;
}

TEST(SyntaxKeywords, ListsEveryAddedWordWithWhatItWasAddedWith) {
  TSyntaxKeywords kw;
  const TKiv_CharGroup g = GroupOf("[^a-z]");
  kw.Add("Begin", false, g, TByteSet{0, 2}, 7);
  kw.Add("end", true, TKiv_CharGroup(), TByteSet{1}, 8);
  ASSERT_EQ(kw.WordList().size(), 2u);
  EXPECT_EQ(kw.WordList()[0].Word, "Begin");  // as passed, not case-folded
  EXPECT_TRUE(kw.WordList()[0].Style->Group.EqualTo(g));
  EXPECT_EQ(kw.WordList()[0].Style->States, (TByteSet{0, 2}));
  EXPECT_EQ(kw.WordList()[0].Style->Value, 7);
  EXPECT_EQ(kw.WordList()[1].Word, "end");
  // The flag belongs to the table and not to a word: the true passed with "end" now holds for
  // "Begin" as well, which was added with false.
  EXPECT_TRUE(kw.CaseSensitive);
}

TEST(SyntaxKeywords, RefusedWordsAreNeverListed) {
  TSyntaxKeywords kw;
  kw.Add("if", false, TKiv_CharGroup(), TByteSet{0}, 1);
  // Taken before the refused calls, so that the comparison below also shows up traces they leave
  // outside the word list.
  const std::string before = Saved(kw);
  // "IF" collides with "if" because case is ignored here and both entries claim state 0.
  EXPECT_THROW(kw.Add("IF", false, TKiv_CharGroup(), TByteSet{0}, 2), EKeywords);
  EXPECT_THROW(kw.Add(std::string(256, 'x'), false, TKiv_CharGroup(), TByteSet{0}, 3), EKeywords);
  kw.Add("", false, TKiv_CharGroup(), TByteSet{0}, 4);  // adds nothing, so nothing is listed
  ASSERT_EQ(kw.WordList().size(), 1u);
  EXPECT_EQ(Saved(kw), before);
  // And the stored form still loads.
  TSyntaxKeywords loaded;
  TBytesStream s(before);
  loaded.LoadFromStream(s);
  EXPECT_EQ(loaded.WordList().size(), 1u);
}

TEST(SyntaxKeywords, StoredFormLayout) {
  TSyntaxKeywords kw;
  const TKiv_CharGroup g = GroupOf("[^a-z]");
  kw.Add("if", true, g, TByteSet{0, 9}, 3);
  kw.Add("Then", true, TKiv_CharGroup(), TByteSet{255}, -1);
  // The case flag comes first, then the word count, then the words in the order they were added,
  // then the zero byte.
  const std::string expected = Le32(1) + Le32(2) + WordBytes("if", g, TByteSet{0, 9}, 3) +
                               WordBytes("Then", TKiv_CharGroup(), TByteSet{255}, -1) + std::string(1, '\0');
  EXPECT_EQ(Saved(kw), expected);
}

TEST(SyntaxKeywords, EmptyTableStoresFlagCountAndTerminator) {
  TSyntaxKeywords kw;
  EXPECT_EQ(Saved(kw), Le32(0) + Le32(0) + std::string(1, '\0'));
  TSyntaxKeywords loaded;
  // Filled first, so that loading an empty form has to remove existing words.
  FillSample(loaded);
  TBytesStream s(Saved(kw));
  loaded.LoadFromStream(s);
  EXPECT_TRUE(loaded.WordList().empty());
  EXPECT_EQ(loaded.GetRoot(), nullptr);
  // Four bytes of flag, four of count and one terminator.
  EXPECT_EQ(s.Position(), 9);
}

TEST(SyntaxKeywords, SaveThenLoadMatchesAlikeAndStoresTheSameBytes) {
  TSyntaxKeywords kw;
  FillSample(kw);
  const std::string first = Saved(kw);
  TSyntaxKeywords loaded;
  loaded.Add("stale", false, TKiv_CharGroup(), TByteSet{0}, 9);  // replaced by the load
  {
    TBytesStream s(first + "trailing");
    loaded.LoadFromStream(s);
    EXPECT_EQ(s.Position(), static_cast<std::int64_t>(first.size()));  // reads exactly its own bytes
  }
  EXPECT_EQ(Saved(loaded), first);
  EXPECT_EQ(loaded.CaseSensitive, kw.CaseSensitive);

  const std::string text = "beginning begin End if\tif  \xe9T\xe9\x80 <<= BEGINx stale";
  TStoreText store(text);
  // The sets pick out different entries: 1 and 2 each reach a different "if", while {3, 255}
  // reaches "beginning" through 3 and the second "if" through 255.
  for (const TByteSet active : {TByteSet{0}, TByteSet{1}, TByteSet{2}, TByteSet{3, 255}, TByteSet::All()}) {
    kw.ActiveStates = active;
    loaded.ActiveStates = active;
    // Runs up to and including the text's size, so matching is also tried at the very end, where
    // no character is left.
    for (CharIndex at = 0; at <= static_cast<CharIndex>(text.size()); ++at) {
      for (const bool cs : {false, true}) {
        std::int32_t c1, p1, o1, c2, p2, o2;
        const TKeywordEnd* a = kw.MatchStream(store.At(at), cs, true, c1, p1, o1);
        const CharIndex after1 = store.stream.GetYYpos();
        const TKeywordEnd* b = loaded.MatchStream(store.At(at), cs, true, c2, p2, o2);
        const CharIndex after2 = store.stream.GetYYpos();
        ASSERT_EQ(a == nullptr, b == nullptr) << at;
        if (a != nullptr) {
          EXPECT_EQ(a->Value, b->Value) << at;
          // A group number refers to its own table's Groups, so the sets behind the numbers are
          // compared and not the numbers themselves.
          EXPECT_TRUE(kw.Groups.GetCharSet(a->GroupId).EqualTo(loaded.Groups.GetCharSet(b->GroupId))) << at;
        }
        // Compared without a match too: both tables must report the same and leave the stream at
        // the same place.
        EXPECT_EQ(c1, c2) << at;
        EXPECT_EQ(after1, after2) << at;
      }
    }
  }
  // The stale word went with the old contents.
  loaded.ActiveStates = TByteSet{0};
  std::int32_t c, p, o;
  // "stale" is the last five characters of the text, and state 0, with which it was added, is
  // active, so it would be found if it were still there.
  EXPECT_EQ(loaded.MatchStream(store.At(static_cast<CharIndex>(text.size()) - 5), false, true, c, p, o),
            nullptr);
}

TEST(SyntaxKeywords, CloneAndAssignCopyTheStoredForm) {
  TSyntaxKeywords kw;
  FillSample(kw);
  auto clone = kw.Clone();
  // Clone hands back a pointer to a more general type; the cast shows that the copy kept the type
  // of its source.
  auto* copy = dynamic_cast<TSyntaxKeywords*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Saved(*copy), Saved(kw));
  TSyntaxKeywords target;
  target.Assign(kw);
  EXPECT_EQ(Saved(target), Saved(kw));
  // Assign takes a plain TKeywords as far as the compiler is concerned and refuses it only at run
  // time, with a message naming both types.
  TKeywords plain;
  try {
    target.Assign(plain);
    ADD_FAILURE() << "no error";
  } catch (const EKiv& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TKeywords to TSyntaxKeywords");
  }
}

TEST(SyntaxKeywords, LoadedWordsUseTheStoredCaseFlag) {
  // A flag of 0 makes the text "BEGIN" match the stored "Begin", yet the word keeps its spelling
  // in the list and when it is saved again.
  const std::string bytes =
      Le32(0) + Le32(1) + WordBytes("Begin", TKiv_CharGroup(), TByteSet{0}, 1) + std::string(1, '\0');
  TSyntaxKeywords kw;
  TBytesStream s(bytes);
  kw.LoadFromStream(s);
  EXPECT_FALSE(kw.CaseSensitive);
  ASSERT_EQ(kw.WordList().size(), 1u);
  EXPECT_EQ(kw.WordList()[0].Word, "Begin");
  kw.ActiveStates = TByteSet{0};
  TStoreText store("BEGIN");
  std::int32_t c, p, o;
  EXPECT_NE(kw.MatchStream(store.At(0), false, true, c, p, o), nullptr);
  EXPECT_EQ(Saved(kw), bytes);
}

TEST(SyntaxKeywords, ClearEmptiesTheWordList) {
  TSyntaxKeywords kw;
  FillSample(kw);
  kw.Clear();
  EXPECT_TRUE(kw.WordList().empty());
  EXPECT_EQ(kw.GetRoot(), nullptr);
  EXPECT_EQ(Saved(kw), Saved(TSyntaxKeywords()));
}

TEST(SyntaxKeywords, TruncatedFormsFailAndLeaveTheTableEmpty) {
  TSyntaxKeywords kw;
  FillSample(kw);
  const std::string full = Saved(kw);
  // Tries each proper prefix, from no bytes at all to the form that lacks only its final zero
  // byte. The word added beforehand must be gone after the failure as well.
  for (std::size_t n = 0; n < full.size(); ++n) {
    TSyntaxKeywords loaded;
    loaded.Add("old", false, TKiv_CharGroup(), TByteSet{0}, 1);
    TBytesStream s(full.substr(0, n));
    EXPECT_THROW(loaded.LoadFromStream(s), Exception) << n;
    EXPECT_TRUE(loaded.WordList().empty()) << n;
    EXPECT_EQ(loaded.GetRoot(), nullptr) << n;
    EXPECT_FALSE(loaded.CaseSensitive) << n;
  }
}

TEST(SyntaxKeywords, DamagedFormsRaiseClearErrors) {
  const TKiv_CharGroup any;
  const std::string longWord(100, 'w');
  const std::string w1 = WordBytes(longWord + "1", any, TByteSet{0}, 1);
  const std::string w2 = WordBytes(longWord + "2", any, TByteSet{0}, 2);
  const std::string end(1, '\0');
  struct Case {
    std::string bytes;
    std::string message;
  };
  // An impossible count such as 1000000 is refused as such, whereas 3 for two stored words shows
  // only when the list ends early. The smallest number is written as a subtraction because
  // 2147483648 does not fit in an int. In the last row the two words overlap in state 1 only,
  // which is enough for a duplicate.
  const std::vector<Case> keywordCases = {
      {Le32(0) + Le32(-1) + end, "Invalid keyword count (-1)"},
      {Le32(0) + Le32(-2147483647 - 1) + end, "Invalid keyword count (-2147483648)"},
      {Le32(0) + Le32(1000000) + w1 + end, "Invalid keyword count (1000000)"},
      {Le32(0) + Le32(3) + w1 + w2 + end, "Keyword list ends after 2 of 3 words"},
      {Le32(0) + Le32(1) + w1 + w2 + end, "Keyword list holds more words than its count (1)"},
      {Le32(0) + Le32(0) + w1 + end, "Keyword list holds more words than its count (0)"},
      {Le32(0) + Le32(2) + WordBytes("if", any, TByteSet{0, 1}, 1) + WordBytes("IF", any, TByteSet{1}, 2) +
           end,
       "Duplicate keyword - 'IF'"},
  };
  for (const auto& c : keywordCases) {
    TSyntaxKeywords kw;
    // Starts from a full table, so the failed load must also clear what was there before.
    FillSample(kw);
    ExpectLoadError<EKeywords>(kw, c.bytes, c.message);
  }
  // A word's group with range entries: the group's own error.
  const std::string badGroup = std::string(1, '\x02') + "if" + std::string(32, '\0') + Le32(2) + '\0' +
                               StateBytes(TByteSet{0}) + Le32(1) + end;
  TSyntaxKeywords kw;
  // The count of 1 and the word "if" are in order; only the group is bad, claiming 2 further range
  // entries. Its error is expected as the group raises it, without the wording of the keyword
  // list.
  ExpectLoadError<EKiv>(kw, Le32(0) + Le32(1) + badGroup,
                        "Invalid character group data: 2 further range entries");
}

}  // namespace
}  // namespace kiv
