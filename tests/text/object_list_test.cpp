// The range-mark list: ordering, moves on insertion and deletion, notifications, checked ids.
#include "text/object_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv {
namespace {

// Checks a list of marks kept sorted by StartPos while text is inserted and deleted around them.
// Ranges reads the list as pairs of start and end, checking the Prev links as it goes. The fixture
// starts with marks at 2 to 5 and 10 to 12 and records the start of each mark passed to the change
// and free handlers. Handlers may remove marks during a walk, so code that holds on to a mark
// keeps its identifier and asks Find for it.
std::vector<std::pair<int, int>> Ranges(const TObjectList& l) {
  std::vector<std::pair<int, int>> out;
  for (const TRangeMark* m = l.First; m != nullptr; m = m->Next) {
    out.emplace_back(m->StartPos, m->EndPos);
    if (m->Next != nullptr) {
      EXPECT_EQ(m->Next->Prev, m);
    }
  }
  return out;
}

using R = std::vector<std::pair<int, int>>;

class ObjectListTest : public ::testing::Test {
 protected:
  ObjectListTest()
      : list([this](TRangeMark* m) { changes.push_back(m->StartPos); },
             [this](TRangeMark* m) { frees.push_back(m->StartPos); }) {
    a = list.AddRange({2, 5}, 0, 1);
    b = list.AddRange({12, 10}, 0, 2);  // given backwards: normalised
  }
  // Both vectors must stay declared before the list: its destructor calls the free handler for the
  // marks still in it, and that writes to frees.
  std::vector<int> changes, frees;
  TObjectList list;
  TRangeMark* a;
  TRangeMark* b;
};

TEST_F(ObjectListTest, InsertionMovesAndGrowsMarks) {
  // Inserting right at a mark's end extends it: 2 to 5 becomes 2 to 8, while the later mark shifts
  // by 3.
  list.RangeInserted(5, 3);
  EXPECT_EQ(Ranges(list), (R{{2, 8}, {13, 15}}));
  list.RangeInserted(1, 3);
  EXPECT_EQ(Ranges(list), (R{{5, 11}, {16, 18}}));
  EXPECT_EQ(changes.size(), 4u);
}

TEST_F(ObjectListTest, InsertionAfterAMarkLeavesItAlone) {
  list.RangeInserted(6, 2);
  EXPECT_EQ(Ranges(list), (R{{2, 5}, {12, 14}}));
  // The handler sees the mark after its move, so it records 12 and not 10.
  EXPECT_EQ(changes, (std::vector<int>{12}));
}

TEST_F(ObjectListTest, DeletionShiftsShrinksAndFrees) {
  list.RangeDeleted({6, 9}, true);
  EXPECT_EQ(Ranges(list), (R{{2, 5}, {7, 9}}));
  list.RangeDeleted({3, 4}, true);
  EXPECT_EQ(Ranges(list), (R{{2, 4}, {6, 8}}));
  list.RangeDeleted({0, 20}, true);
  EXPECT_EQ(Ranges(list), R{});
  EXPECT_EQ(frees.size(), 2u);
  EXPECT_EQ(list.Count(), 0u);
}

TEST_F(ObjectListTest, DeletionOverAMarkEndOrStartNeverLeavesItBackwards) {
  // Deleting [4,11) covers the end of [2,5) and the start of [10,12).
  list.RangeDeleted({4, 11}, true);
  // The first mark's end is cut from 5 to 4. The second mark's start falls back to 4 and its end
  // becomes 12 - 7 = 5.
  EXPECT_EQ(Ranges(list), (R{{2, 4}, {4, 5}}));
  for (const TRangeMark* m = list.First; m != nullptr; m = m->Next) EXPECT_LE(m->StartPos, m->EndPos);
}

TEST_F(ObjectListTest, AddRangeInsertsAtItsSortedPlace) {
  list.AddRange({8, 9}, 0, 3);
  EXPECT_EQ(Ranges(list), (R{{2, 5}, {8, 9}, {10, 12}}));
  // An earlier mark that overlaps everything must not pull the new mark out of order.
  TObjectList l;
  l.AddRange({0, 100}, 0, 0);
  l.AddRange({10, 12}, 0, 0);
  l.AddRange({20, 25}, 0, 0);
  l.AddRange({5, 6}, 0, 0);
  EXPECT_EQ(Ranges(l), (R{{0, 100}, {5, 6}, {10, 12}, {20, 25}}));
}

TEST_F(ObjectListTest, FindNextVisitsTheMarksOfARange) {
  const TChRange r{3, 11};
  const TRangeMark* m = list.FindNext(r, nullptr);
  ASSERT_EQ(m, a);
  m = list.FindNext(r, m);
  ASSERT_EQ(m, b);
  EXPECT_EQ(list.FindNext(r, m), nullptr);
  EXPECT_EQ(list.FindNext({6, 9}, nullptr), nullptr);
  EXPECT_EQ(list.FindFirst({20, 30}), b);  // nothing qualifies: the last mark
  TObjectList empty;
  EXPECT_EQ(empty.FindFirst({0, 1}), nullptr);
}

TEST_F(ObjectListTest, MoveToReinsertsInOrder) {
  list.MoveTo(a, 20, 22);
  EXPECT_EQ(Ranges(list), (R{{10, 12}, {20, 22}}));
  EXPECT_TRUE(changes.empty());
}

TEST_F(ObjectListTest, HandlersMayRemoveMarksDuringAWalk) {
  TObjectList l;
  const TRangeMarkId firstId = l.AddRange({0, 2}, 0, 0)->Id;
  l.AddRange({5, 6}, 0, 0);
  l.AddRange({8, 9}, 0, 0);
  int calls = 0;
  // The first call removes marks one and two, yet the walk must still reach the third, which gives
  // the second call.
  l.OnChange = [&](TRangeMark* m) {
    ++calls;
    // Removing the next mark (and this one) while the list is being walked.
    if (m->Next != nullptr) l.Remove(m->Next);
    l.Remove(m);
  };
  l.RangeInserted(0, 1);
  EXPECT_EQ(calls, 2);  // the second mark was removed before its turn
  EXPECT_EQ(l.Count(), 0u);
  EXPECT_FALSE(l.IsMarkIDValid(firstId));
  int freeCalls = 0;
  TObjectList l2;
  l2.AddRange({1, 2}, 0, 0);
  l2.AddRange({3, 4}, 0, 0);
  TRangeMark* keep = l2.AddRange({30, 40}, 0, 0);
  const TRangeMarkId keepId = keep->Id;
  l2.OnFree = [&](TRangeMark*) {
    ++freeCalls;
    // The first call removes the distant mark and the second finds nothing under its identifier.
    // Remove without its second argument does not call OnFree, so the count stays at 2.
    if (TRangeMark* k = l2.Find(keepId)) l2.Remove(k);
  };
  l2.RangeDeleted({0, 10}, true);
  EXPECT_EQ(freeCalls, 2);
  EXPECT_EQ(l2.Count(), 0u);
}

TEST_F(ObjectListTest, StaleIdsAreRecognised) {
  const TRangeMarkId id = a->Id;
  EXPECT_EQ(list.Find(id), a);
  list.Remove(a, true);
  // The start could still be read in the handler, so OnFree runs before the mark is released.
  EXPECT_EQ(frees, (std::vector<int>{2}));
  EXPECT_FALSE(list.IsMarkIDValid(id));
  EXPECT_EQ(list.Find(id), nullptr);
  EXPECT_FALSE(list.IsMarkIDValid(0));
}

TEST(ObjectList, DestructorFreesFromLastToFirst) {
  std::vector<int> order;
  {
    TObjectList l(nullptr, [&](TRangeMark* m) { order.push_back(m->StartPos); });
    l.AddRange({1, 2}, 0, 0);
    l.AddRange({5, 6}, 0, 0);
    l.AddRange({3, 4}, 0, 0);
  }
  // Freeing follows the sorted positions backwards, not the order of adding, which was 1, 5, 3.
  EXPECT_EQ(order, (std::vector<int>{5, 3, 1}));
}

}  // namespace
}  // namespace kiv
