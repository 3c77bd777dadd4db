// Named bookmarks: character positions under case-insensitive names, kept in position order so
// that an insertion or deletion moves (or removes) the ones after it in one walk. Owned by the
// text store and shared by the editors of the store.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/stream.hpp"
#include "platform/string_list.hpp"
#include "platform/types.hpp"

namespace kiv {

struct TCustBookmark {
  std::string Name;
  CharIndex Position = 0;
  TCustBookmark* Next = nullptr;
  TCustBookmark* Prev = nullptr;
};

class TCustomBookmarks {
 public:
  using TBookmarkFreeEvent = std::function<void(const std::string& name)>;

  TCustomBookmarks() = default;
  // Frees every record, calling OnBookmarkFree for each in position order.
  ~TCustomBookmarks();
  TCustomBookmarks(const TCustomBookmarks&) = delete;
  TCustomBookmarks& operator=(const TCustomBookmarks&) = delete;

  // Replaces a bookmark of the same name (in any letter case); no free notification.
  void AddBookmark(const std::string& name, CharIndex position);
  // Deletes the bookmark of that name, without notification; false when there is none.
  bool DeleteBookmark(const std::string& name);
  // Frees the records whose positions lie between the two values (either order, inclusive),
  // with their names; no notification.
  void DeleteBookmarkRange(CharIndex first, CharIndex last);
  // The position of the named bookmark, or -1.
  CharIndex SeekBookmarkByName(const std::string& name) const;
  // The first record at or after the position; the last when all lie before it; null when empty.
  TCustBookmark* SeekBMOffset(CharIndex position) const;
  // `count` characters were inserted at `position`: bookmarks at or after it move forward.
  void Adding(std::int32_t count, CharIndex position);
  // `count` characters were deleted at `position`: bookmarks inside the range go (with
  // OnBookmarkFree), those after it move back.
  void Removing(std::int32_t count, CharIndex position);
  // Fills the list with the names in name order, each with its position as the object.
  void RetrieveBookmarks(TStrings& list) const;
  // Frees every record (OnBookmarkFree for each, in position order).
  void ClearAll();
  bool Empty() const { return First == nullptr; }
  std::size_t Count() const { return names_.size(); }

  // Stream form: int32 count, then per bookmark in name order a short string and an int32
  // position. Loading adds to what is there (a repeated name replaces); a stream that fails
  // leaves the bookmarks unchanged.
  void SaveToStream(TStream& stream) const;
  void LoadFromStream(TStream& stream);

  TCustBookmark* First = nullptr;
  TBookmarkFreeEvent OnBookmarkFree;
  // The editor that OnBookmarkFree reports to (editors sharing the store re-bind it); expired
  // once that editor is gone.
  std::weak_ptr<const void> OnBookmarkFreeOwner;

 private:
  struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  // Frees `record` and every record after it; with `notify`, OnBookmarkFree for each.
  void FreeBM(TCustBookmark* record, bool notify);
  void Unlink(TCustBookmark* record);
  std::map<std::string, TCustBookmark*, CaseLess> names_;
};

}  // namespace kiv

#pragma GCC visibility pop
