// Line tracks and the identifier check.
#include "text/line_track.hpp"

#include <memory>
#include <unordered_map>

#include "text/line.hpp"

namespace kiv {
namespace {

// Keeps the items attached to a line in a linked list and registers each by identifier in one
// process-wide map. AddTrack enters an item there and DeleteItem takes it out just before freeing
// it, so a lookup by identifier finds an item only while it exists. The free event runs before
// that, when the identifier can still be looked up. Joining two tracks relinks the items and
// leaves the map untouched.
std::unordered_map<TTrackId, TTrackItem*>& LiveItems() {
  static std::unordered_map<TTrackId, TTrackItem*> items;
  return items;
}

void DeleteItem(TTrackItem* item) {
  LiveItems().erase(item->Id);
  delete item;
}

TTrackId NewTrackId() {
  // Never reused, so that an identifier kept after its item went cannot name another item.
  static TTrackId next = 0;
  do {
    next = next == INT32_MAX ? 1 : next + 1;
  } while (LiveItems().count(next) != 0);
  return next;
}

}  // namespace

TLineTrack::~TLineTrack() {
  while (TTrackItem* item = LastItem()) {
    // A handler that raises must not leave the item linked: unlink first.
    if (item->Prev != nullptr)
      item->Prev->Next = nullptr;
    else
      Items = nullptr;
    try {
      DoFreeTrackItem(item);
    } catch (...) {
      // A destructor cannot pass it on; the item goes all the same.
    }
    DeleteItem(item);
  }
}

TTrackItem* TLineTrack::LastItem() const {
  TTrackItem* item = Items;
  while (item != nullptr && item->Next != nullptr) item = item->Next;
  return item;
}

TTrackItem* TLineTrack::AddTrack(std::int32_t data) {
  // Held by the unique_ptr until the map entry exists, since adding the entry can throw and the
  // item would leak.
  auto owned = std::make_unique<TTrackItem>();
  owned->Owner = this;
  owned->Data = data;
  owned->Id = NewTrackId();
  LiveItems()[owned->Id] = owned.get();
  TTrackItem* item = owned.release();
  TTrackItem* last = LastItem();
  item->Prev = last;
  if (last != nullptr)
    last->Next = item;
  else
    Items = item;
  return item;
}

bool TLineTrack::HasTrack(const TTrackItem* item) const {
  for (const TTrackItem* i = Items; i != nullptr; i = i->Next)
    if (i == item) return true;
  return false;
}

bool TLineTrack::RemoveTrack(TTrackItem* item) {
  // The check compares addresses only, so a null or foreign pointer is turned away before it is
  // dereferenced.
  if (!HasTrack(item)) return false;
  DoFreeTrackItem(item);
  if (item->Prev != nullptr)
    item->Prev->Next = item->Next;
  else
    Items = item->Next;
  if (item->Next != nullptr) item->Next->Prev = item->Prev;
  DeleteItem(item);
  return true;
}

void TLineTrack::DoFreeTrackItem(TTrackItem* item) {
  if (OnFreeItem) OnFreeItem(item->Id);
}

void TLineTrack::TakeItemsOf(TLineTrack& other) {
  if (&other == this || other.Items == nullptr) return;
  for (TTrackItem* i = other.Items; i != nullptr; i = i->Next) i->Owner = this;
  TTrackItem* last = LastItem();
  other.Items->Prev = last;
  if (last != nullptr)
    last->Next = other.Items;
  else
    Items = other.Items;
  // Without this the destructor of `other` would free items that now belong to this track.
  other.Items = nullptr;
}

void MoveTrackTo(TLineTrack* track, TLine* line) {
  if (line != nullptr) line->SetTrack(track);
  if (track != nullptr) track->Line = line;
}

TTrackItem* FindLiveTrackItem(TTrackId id) {
  auto it = LiveItems().find(id);
  return it != LiveItems().end() ? it->second : nullptr;
}

TTrackItem* TLineTrackManager::Find(TTrackId id) const {
  // Membership in ids_ is not enough, as deleting an item does not take its identifier out of this
  // set.
  return ids_.count(id) != 0 ? FindLiveTrackItem(id) : nullptr;
}

}  // namespace kiv
