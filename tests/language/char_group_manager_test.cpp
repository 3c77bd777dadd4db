// The character-group manager: one id per distinct group, checked lookup, and a stored form that
// loads back under the same ids.
#include "language/char_group_manager.hpp"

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

// A manager holding the groups of `specs` in order, and their ids.
std::vector<std::int32_t> Fill(TKiv_CharGroupManager& m, const std::vector<std::string>& specs) {
  // Ids come back in the order of the specs, and a repeated group contributes its existing id
  // again, so the result can hold duplicates.
  std::vector<std::int32_t> ids;
  for (const auto& s : specs) ids.push_back(m.IdOfSet(GroupOf(s)));
  return ids;
}

std::string Saved(const TKiv_CharGroupManager& m) {
  TMemoryStream ms;
  m.SaveToStream(ms);
  return ms.AsString();
}

// Bytes of one group alone, so a test can build an expected or damaged manager stream by joining
// them behind a count.
std::string GroupBytes(const std::string& spec) {
  TMemoryStream ms;
  GroupOf(spec).SaveToStream(ms);
  return ms.AsString();
}

// Only E is caught here. An error of another type escapes and fails the calling test, so the type
// is checked as well as the message.
template <class E>
void ExpectLoadError(TKiv_CharGroupManager& m, const std::string& bytes, const std::string& message) {
  TBytesStream s(bytes);
  try {
    m.LoadFromStream(s);
    ADD_FAILURE() << "no error; expected " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

TEST(CharGroupManager, EqualGroupsShareOneId) {
  TKiv_CharGroupManager m;
  // Equality goes by content, not spelling: "a" and "[a]" share id 0, while "[^a]" gets its own id
  // 2 because the negation flag counts. "[ba]", "[ab]" and "a-b" are all the set {a, b}, hence id
  // 3 three times.
  const auto ids = Fill(m, {"a", "b", "a", "[a]", "[^a]", "[ba]", "[ab]", "a-b"});
  EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 1, 0, 0, 2, 3, 3, 3}));
  EXPECT_EQ(m.Count(), 4);
  EXPECT_TRUE(m.GetCharSet(2).EqualTo(GroupOf("[^a]")));
}

TEST(CharGroupManager, TheStoredCopyIsIndependentOfTheCandidate) {
  TKiv_CharGroupManager m;
  TKiv_CharGroup g = GroupOf("x");
  const std::int32_t id = m.IdOfSet(g);
  // If the manager kept a reference to g, id 0 would now mean {x, y} and the lookup below would
  // fail. Instead the changed g is a new group and gets id 1.
  g.AddChar('y');
  EXPECT_TRUE(m.GetCharSet(id).EqualTo(GroupOf("x")));
  EXPECT_EQ(m.IdOfSet(g), 1);
}

TEST(CharGroupManager, CapacityGrowsSixteenSlotsAtATime) {
  TKiv_CharGroupManager m;
  EXPECT_EQ(m.Capacity(), 0);
  // The step shows at i = 16: groups 0 to 15 fill the first 16 slots and the seventeenth raises
  // the capacity to 32.
  for (int i = 0; i < 17; ++i) {
    TKiv_CharGroup g;
    g.AddChar(static_cast<Byte>(i));
    EXPECT_EQ(m.IdOfSet(g), i);
    EXPECT_EQ(m.Capacity(), i < 16 ? 16 : 32) << i;
  }
  // Clear gives up the slots too, and numbering starts again at 0.
  m.Clear();
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.Capacity(), 0);
  EXPECT_EQ(m.IdOfSet(GroupOf("q")), 0);
}

TEST(CharGroupManager, BadIdRaises) {
  TKiv_CharGroupManager m;
  Fill(m, {"a", "b"});
  // With two groups the valid ids are 0 and 1, so 2 is the first one past the end.
  for (const std::int32_t id : {2, -1, 1000}) {
    try {
      m.GetCharSet(id);
      ADD_FAILURE() << id;
    } catch (const EKiv& e) {
      EXPECT_EQ(e.Message(), "Invalid Set ID (" + std::to_string(id) + ")");
    }
  }
}

TEST(CharGroupManager, StoredFormIsCountThenGroups) {
  TKiv_CharGroupManager m;
  Fill(m, {"a", "[^\\t]"});
  EXPECT_EQ(Saved(m), Le32(2) + GroupBytes("a") + GroupBytes("[^\\t]"));
  EXPECT_EQ(Saved(TKiv_CharGroupManager()), Le32(0));
}

TEST(CharGroupManager, SaveThenLoadKeepsIdsAndBytes) {
  TKiv_CharGroupManager m;
  const std::vector<std::string> specs = {"[]", "a", "[^a-z]", "\\x80-\\xff", "[_0-9]", "b"};
  Fill(m, specs);
  const std::string first = Saved(m);
  TKiv_CharGroupManager loaded;
  // Loading must replace these two groups, not append to them; otherwise the loaded ids would be
  // shifted by two.
  Fill(loaded, {"zzz", "y"});
  TBytesStream s(first);
  loaded.LoadFromStream(s);
  ASSERT_EQ(loaded.Count(), m.Count());
  // Six groups still take a full block of 16 slots.
  EXPECT_EQ(loaded.Capacity(), 16);
  for (std::int32_t id = 0; id < m.Count(); ++id)
    EXPECT_TRUE(loaded.GetCharSet(id).EqualTo(m.GetCharSet(id))) << id;
  EXPECT_EQ(Saved(loaded), first);
  auto clone = m.Clone();
  EXPECT_EQ(Saved(dynamic_cast<TKiv_CharGroupManager&>(*clone)), first);
}

TEST(CharGroupManager, LoadRefusesBadCountsAndLeavesTheManagerUnchanged) {
  const std::string a = GroupBytes("a");
  const std::string b = GroupBytes("b");
  struct Case {
    std::string bytes;
    std::string message;
  };
  // A group takes 37 bytes, so a count of 2 needs 74 after it. The last case has exactly that (37
  // + 32 + 4 + 1), so it passes the count check and fails only in the second group, after the
  // first was read. The lowest 32-bit value is written as a subtraction because 2147483648 doesn't
  // fit an int.
  const std::vector<Case> cases = {
      {Le32(-1), "Invalid character group count (-1)"},
      {Le32(-2147483647 - 1) + a, "Invalid character group count (-2147483648)"},
      {Le32(2) + a, "Invalid character group count (2)"},                // one group short
      {Le32(1) + a.substr(0, 36), "Invalid character group count (1)"},  // cut inside a group
      {Le32(0x7FFFFFFF) + a + b, "Invalid character group count (2147483647)"},
      {Le32(2) + a + a, "Duplicate character group in stream (id 1)"},
      {Le32(2) + a + std::string(32, '\0') + Le32(3) + '\0',
       "Invalid character group data: 3 further range entries"},
  };
  for (const auto& c : cases) {
    TKiv_CharGroupManager m;
    Fill(m, {"x", "y"});
    // Comparing stored forms shows that a failed load changed neither the groups nor their ids.
    const std::string before = Saved(m);
    ExpectLoadError<EKiv>(m, c.bytes, c.message);
    EXPECT_EQ(Saved(m), before) << c.message;
  }
  TKiv_CharGroupManager m;
  // With only three of the four count bytes there is no count to report, so the stream's own read
  // error comes through.
  EXPECT_THROW(
      {
        TBytesStream s(Le32(1).substr(0, 3));
        m.LoadFromStream(s);
      },
      EReadError);
}

}  // namespace
}  // namespace kiv
