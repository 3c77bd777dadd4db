// Line tracks: items in order, removal through the free handler, freeing from the last to the
// first, joining tracks, and identifiers that are checked and never name a freed item.
#include "text/line_track.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "text/line.hpp"

namespace kiv {
namespace {

// Checks that a track owns a linked list of items and reports each freed item's identifier to its
// handler. Data walks the list from Items, collecting the values in order and checking on the way
// that Owner and the Prev links agree with it. FindLiveTrackItem turns an identifier back into an
// item and gives null once the item is freed. The last test adds a manager that answers only for
// identifiers registered with it.
std::vector<std::int32_t> Data(const TLineTrack& t) {
  std::vector<std::int32_t> out;
  for (const TTrackItem* i = t.Items; i != nullptr; i = i->Next) {
    out.push_back(i->Data);
    EXPECT_EQ(i->Owner, &t);
    if (i->Next != nullptr) {
      EXPECT_EQ(i->Next->Prev, i);
    }
  }
  return out;
}

TEST(LineTrack, ItemsAreAppendedWithIdentifiersOfTheirOwn) {
  std::vector<TTrackId> freed;
  TLineTrack track(nullptr, [&freed](TTrackId id) { freed.push_back(id); });
  TTrackItem* a = track.AddTrack(1);
  TTrackItem* b = track.AddTrack(2);
  TTrackItem* c = track.AddTrack(3);
  EXPECT_EQ(Data(track), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_NE(a->Id, b->Id);
  EXPECT_NE(b->Id, c->Id);
  EXPECT_GT(a->Id, 0);
  EXPECT_EQ(FindLiveTrackItem(b->Id), b);
  // The identifier is copied first because RemoveTrack frees the item, after which b must not be
  // read.
  const TTrackId bId = b->Id;
  EXPECT_TRUE(track.RemoveTrack(b));
  EXPECT_EQ(freed, (std::vector<TTrackId>{bId}));
  EXPECT_EQ(Data(track), (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(FindLiveTrackItem(bId), nullptr);
  EXPECT_TRUE(track.HasTrack(a));
}

TEST(LineTrack, FreeingATrackFreesItsItemsFromTheLastToTheFirst) {
  std::vector<TTrackId> freed;
  std::vector<TTrackId> ids;
  {
    // The handler runs from the track's destructor at the end of this block, so the vector it
    // fills is declared outside.
    TLineTrack track(nullptr, [&freed](TTrackId id) { freed.push_back(id); });
    for (int i = 0; i < 3; ++i) ids.push_back(track.AddTrack(i)->Id);
  }
  EXPECT_EQ(freed, (std::vector<TTrackId>{ids[2], ids[1], ids[0]}));
  for (TTrackId id : ids) EXPECT_EQ(FindLiveTrackItem(id), nullptr);
}

TEST(LineTrack, ALineFreesItsTrack) {
  std::vector<TTrackId> freed;
  TLine* line = NewLine(reinterpret_cast<const Byte*>("ab"), 2);
  // The track is made without a line; MoveTrackTo sets its Line and gives it to the line, which
  // from then on frees it.
  MoveTrackTo(new TLineTrack(nullptr, [&freed](TTrackId id) { freed.push_back(id); }), line);
  EXPECT_EQ(line->GetTrack()->Line, line);
  const TTrackId id = line->GetTrack()->AddTrack(5)->Id;
  FreeLine(line);
  EXPECT_EQ(freed, (std::vector<TTrackId>{id}));
  EXPECT_EQ(FindLiveTrackItem(id), nullptr);
}

TEST(LineTrack, TakingTheItemsOfAnotherTrackMovesThemWithoutFreeingAny) {
  int freed = 0;
  TLineTrack a(nullptr, [&freed](TTrackId) { ++freed; });
  auto b = std::make_unique<TLineTrack>(nullptr, [&freed](TTrackId) { ++freed; });
  a.AddTrack(1);
  TTrackItem* moved = b->AddTrack(2);
  b->AddTrack(3);
  a.TakeItemsOf(*b);
  // The emptied track is destroyed before the count is checked: an item left behind in it would
  // raise freed above 0.
  b.reset();
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(Data(a), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(moved->Owner, &a);
  TLineTrack empty(nullptr, nullptr);
  TLineTrack other(nullptr, nullptr);
  other.AddTrack(9);
  empty.TakeItemsOf(other);
  EXPECT_EQ(Data(empty), (std::vector<std::int32_t>{9}));
  EXPECT_EQ(other.Items, nullptr);
}

TEST(LineTrack, RemovingAnItemOfAnotherTrackDoesNothing) {
  TLineTrack a(nullptr, nullptr);
  TLineTrack b(nullptr, nullptr);
  TTrackItem* item = b.AddTrack(1);
  EXPECT_FALSE(a.RemoveTrack(item));
  EXPECT_EQ(Data(b), (std::vector<std::int32_t>{1}));
}

TEST(LineTrackManager, KnowsOnlyLiveIdentifiersItHandedOut) {
  TLineTrackManager manager;
  // The manager is declared before the track and so outlives it. The track's destructor still
  // calls this handler for b, whose identifier was never registered.
  TLineTrack track(nullptr, [&manager](TTrackId id) { manager.RemoveTrackID(id); });
  TTrackItem* a = track.AddTrack(1);
  TTrackItem* b = track.AddTrack(2);
  manager.AddTrackID(a->Id);
  EXPECT_TRUE(manager.HasTrackID(a->Id));
  EXPECT_EQ(manager.Find(a->Id), a);
  EXPECT_FALSE(manager.HasTrackID(b->Id));  // live, but not this manager's
  const TTrackId aId = a->Id;
  track.RemoveTrack(a);
  EXPECT_FALSE(manager.HasTrackID(aId));
  EXPECT_EQ(manager.Find(aId), nullptr);
  EXPECT_FALSE(manager.HasTrackID(-1));
}

}  // namespace
}  // namespace kiv
