// The stand-alone range list: order, moves on insertion and deletion, lookups and removal.
#include "text/line_marks.hpp"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace kiv {
namespace {

using Ranges = std::vector<std::tuple<int, int, int>>;

Ranges All(const TLineMarks& m) {
  Ranges out;
  for (const TLineMarkRange* r = m.First; r != nullptr; r = r->Next) {
    out.emplace_back(r->Start, r->Length, r->Value);
    if (r->Next != nullptr) {
      EXPECT_EQ(r->Next->Prev, r);
    }
  }
  return out;
}

TEST(LineMarks, RangesAreKeptInOrderOfTheirStart) {
  TLineMarks m;
  m.AddMark(10, 2, 1);
  m.AddMark(2, 3, 2);
  m.AddMark(10, 1, 3);  // before the range that starts where it does
  m.AddMark(5, -1, 4);
  EXPECT_EQ(All(m), (Ranges{{2, 3, 2}, {5, 0, 4}, {10, 1, 3}, {10, 2, 1}}));
}

TEST(LineMarks, ExpandMovesLaterRangesAndGrowsTheOneThatHoldsThePosition) {
  TLineMarks m;
  m.AddMark(2, 3, 1);   // [2, 5)
  m.AddMark(10, 2, 2);  // [10, 12)
  m.Expand(3, 4);
  EXPECT_EQ(All(m), (Ranges{{2, 7, 1}, {14, 2, 2}}));
  m.Expand(9, 1);  // at the first range's end: it does not grow
  EXPECT_EQ(All(m), (Ranges{{2, 7, 1}, {15, 2, 2}}));
}

TEST(LineMarks, ContractMovesRangesBackAndCutsOrDropsTheOnesItMeets) {
  TLineMarks m;
  m.AddMark(2, 3, 1);   // [2, 5)
  m.AddMark(6, 2, 2);   // [6, 8)  inside the deletion
  m.AddMark(9, 4, 3);   // [9, 13) straddles its end
  m.AddMark(20, 1, 4);  // after it
  m.Contract(4, 6);     // deletes [4, 10)
  EXPECT_EQ(All(m), (Ranges{{2, 2, 1}, {4, 3, 3}, {14, 1, 4}}));
}

TEST(LineMarks, IsMarkPresentFindsOverlapsAndRemoveMarkTheHoldingRange) {
  TLineMarks m;
  m.AddMark(2, 3, 1);
  m.AddMark(8, 0, 2);
  TLineMarkRange* r = nullptr;
  EXPECT_TRUE(m.IsMarkPresent(4, 3, r));
  EXPECT_EQ(r->Value, 1);
  EXPECT_FALSE(m.IsMarkPresent(5, 2, r));
  EXPECT_EQ(r, nullptr);
  EXPECT_TRUE(m.IsMarkPresent(8, 0, r));
  EXPECT_EQ(r->Value, 2);
  EXPECT_FALSE(m.RemoveMark(6));
  EXPECT_TRUE(m.RemoveMark(4));
  EXPECT_EQ(All(m), (Ranges{{8, 0, 2}}));
  EXPECT_TRUE(m.RemoveMark(8));
  EXPECT_EQ(m.First, nullptr);
}

}  // namespace
}  // namespace kiv
