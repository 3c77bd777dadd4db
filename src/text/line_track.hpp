// Line tracks: identifiers an application attaches to a stored line, which follow the line
// through edits and re-wrapping and are freed with it. Identifiers are checked numbers, never
// addresses, so that one kept after its track went finds nothing instead of freed memory.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>
#include <unordered_set>

namespace kiv {

struct TLine;
class TLineTrack;

using TTrackId = std::int32_t;  // -1 is never a valid id

struct TTrackItem {
  TLineTrack* Owner = nullptr;
  std::int32_t Data = 0;
  TTrackItem* Next = nullptr;
  TTrackItem* Prev = nullptr;
  TTrackId Id = -1;
};

// The tracks of one stored line, owned by the line.
class TLineTrack {
 public:
  using TFreeItemEvent = std::function<void(TTrackId)>;

  TLineTrack(TLine* line, TFreeItemEvent onFreeItem) : Line(line), OnFreeItem(std::move(onFreeItem)) {}
  // Frees the items from the last to the first, each through DoFreeTrackItem.
  ~TLineTrack();
  TLineTrack(const TLineTrack&) = delete;
  TLineTrack& operator=(const TLineTrack&) = delete;

  // Appends an item with the data and a new identifier (unique in the process).
  TTrackItem* AddTrack(std::int32_t data);
  // Tells the owner, unlinks and frees the item; false when it is not one of this track's.
  bool RemoveTrack(TTrackItem* item);
  bool HasTrack(const TTrackItem* item) const;
  void DoFreeTrackItem(TTrackItem* item);
  // Moves every item of `other` to the end of this track (the lines were joined).
  void TakeItemsOf(TLineTrack& other);
  TTrackItem* LastItem() const;

  TLine* Line = nullptr;  // the stored line that owns this track
  TTrackItem* Items = nullptr;
  TFreeItemEvent OnFreeItem;
};

// Gives `line` the track (null allowed); the track is told its new line.
void MoveTrackTo(TLineTrack* track, TLine* line);

// The item with this identifier while it exists, else null. Every item is registered here from
// its creation to its deletion, whichever line or editor it went through meanwhile.
TTrackItem* FindLiveTrackItem(TTrackId id);

// The track identifiers an editor handed out, so that identifiers can be checked.
class TLineTrackManager {
 public:
  void AddTrackID(TTrackId id) { ids_.insert(id); }
  void RemoveTrackID(TTrackId id) { ids_.erase(id); }
  bool HasTrackID(TTrackId id) const { return Find(id) != nullptr; }
  // The item of an identifier this manager knows and that is still live, or null.
  TTrackItem* Find(TTrackId id) const;
  std::size_t Count() const { return ids_.size(); }

 private:
  std::unordered_set<TTrackId> ids_;
};

}  // namespace kiv

#pragma GCC visibility pop
