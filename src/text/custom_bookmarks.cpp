// Named bookmarks.
#include "text/custom_bookmarks.hpp"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "platform/stream_io.hpp"

namespace kiv {

// Names that differ only in letter case are equivalent under this order, so names_ treats "Top"
// and "top" as one key.
bool TCustomBookmarks::CaseLess::operator()(const std::string& a, const std::string& b) const {
  return CompareText(a, b) < 0;
}

TCustomBookmarks::~TCustomBookmarks() {
  try {
    // FreeBM frees the records before it calls any handler, so a handler that throws here leaks
    // none of them.
    FreeBM(First, true);
  } catch (...) {
    // A destructor cannot pass a handler's failure on.
  }
  // What a handler added meanwhile goes without notification.
  FreeBM(First, false);
}

// Detaches the record from the position list only; the caller also erases it from names_ and
// deletes it. Its own links are cleared, so a walk must read Next beforehand.
void TCustomBookmarks::Unlink(TCustBookmark* record) {
  if (record->Prev != nullptr)
    record->Prev->Next = record->Next;
  else
    First = record->Next;
  if (record->Next != nullptr) record->Next->Prev = record->Prev;
  record->Next = record->Prev = nullptr;
}

void TCustomBookmarks::AddBookmark(const std::string& name, CharIndex position) {
  // Removing the old record first lets a repeated name take its new place in position order and
  // its new spelling, and keeps names_ from dropping its only pointer to that record.
  DeleteBookmark(name);
  auto record = std::make_unique<TCustBookmark>();
  record->Name = name;
  record->Position = position;
  // The unique_ptr still owns the record here, so it is freed if the map insertion throws; from
  // the release on, the list and the map refer to it.
  names_[name] = record.get();
  TCustBookmark* r = record.release();
  // Before the first record at or after the position, else at the end.
  TCustBookmark* after = nullptr;
  TCustBookmark* before = First;
  // The strict comparison puts a new bookmark ahead of those at the same position: adding 10 to 5,
  // 10, 10 places it right after the 5.
  while (before != nullptr && before->Position < position) {
    after = before;
    before = before->Next;
  }
  r->Prev = after;
  r->Next = before;
  if (after != nullptr)
    after->Next = r;
  else
    First = r;
  if (before != nullptr) before->Prev = r;
}

bool TCustomBookmarks::DeleteBookmark(const std::string& name) {
  auto it = names_.find(name);
  if (it == names_.end()) return false;
  TCustBookmark* r = it->second;
  names_.erase(it);
  Unlink(r);
  delete r;
  return true;
}

void TCustomBookmarks::DeleteBookmarkRange(CharIndex first, CharIndex last) {
  if (first > last) std::swap(first, last);
  for (TCustBookmark* r = First; r != nullptr;) {
    // Saved now because Unlink clears the link and the record may be deleted.
    TCustBookmark* next = r->Next;
    if (r->Position >= first && r->Position <= last) {
      // The key is read from the record, so this has to come before the delete.
      names_.erase(r->Name);
      Unlink(r);
      delete r;
    }
    r = next;
  }
}

CharIndex TCustomBookmarks::SeekBookmarkByName(const std::string& name) const {
  auto it = names_.find(name);
  return it != names_.end() ? it->second->Position : -1;
}

TCustBookmark* TCustomBookmarks::SeekBMOffset(CharIndex position) const {
  TCustBookmark* r = First;
  while (r != nullptr && r->Position < position && r->Next != nullptr) r = r->Next;
  return r;
}

void TCustomBookmarks::Adding(std::int32_t count, CharIndex position) {
  if (count <= 0) return;
  // SeekBMOffset returns the last record when all lie before the position, hence the test on each
  // one. Equal shifts keep the order: inserting 5 characters at 8 moves 8 to 13 and leaves 3
  // alone.
  for (TCustBookmark* r = SeekBMOffset(position); r != nullptr; r = r->Next)
    if (r->Position >= position) r->Position += count;
}

void TCustomBookmarks::Removing(std::int32_t count, CharIndex position) {
  if (count <= 0) return;
  // The range excludes its end. Removing 4 characters at 10 covers 10 to 13: a bookmark at 12 is
  // freed, and one at 14 moves to 10.
  const CharIndex end = position + count;
  // The records inside the range are unlinked before anyone is told, so that a handler that
  // adds or deletes bookmarks meets a consistent list.
  std::vector<std::string> gone;
  for (TCustBookmark* r = SeekBMOffset(position); r != nullptr;) {
    TCustBookmark* next = r->Next;
    if (r->Position >= end) {
      r->Position -= count;
    } else if (r->Position >= position) {
      // The name is copied because OnBookmarkFree receives it after the record is gone.
      gone.push_back(r->Name);
      names_.erase(r->Name);
      Unlink(r);
      delete r;
    }
    r = next;
  }
  if (OnBookmarkFree)
    for (const std::string& name : gone) OnBookmarkFree(name);
}

void TCustomBookmarks::RetrieveBookmarks(TStrings& list) const {
  list.Clear();
  // The object pointer carries the position as a plain number, so users of the list must cast it
  // back and never dereference or free it.
  for (const auto& [name, record] : names_)
    list.AddObject(name, reinterpret_cast<void*>(static_cast<std::intptr_t>(record->Position)));
}

void TCustomBookmarks::FreeBM(TCustBookmark* record, bool notify) {
  if (record == nullptr) return;
  // Unlink the tail first, then free and tell: a handler never sees a freed record.
  if (record->Prev != nullptr)
    record->Prev->Next = nullptr;
  else
    First = nullptr;
  std::vector<std::string> gone;
  while (record != nullptr) {
    TCustBookmark* next = record->Next;
    // The map entry has to go before the name is moved out on the next line, as the lookup needs
    // the name intact.
    names_.erase(record->Name);
    gone.push_back(std::move(record->Name));
    delete record;
    record = next;
  }
  if (notify && OnBookmarkFree)
    for (const std::string& name : gone) OnBookmarkFree(name);
}

void TCustomBookmarks::ClearAll() { FreeBM(First, true); }

void TCustomBookmarks::SaveToStream(TStream& stream) const {
  SWriteLongint(stream, static_cast<std::int32_t>(names_.size()));
  for (const auto& [name, record] : names_) {
    // The stored form holds names of at most 255 characters.
    SWriteShortString(stream, name.substr(0, 255));
    SWriteLongint(stream, record->Position);
  }
}

void TCustomBookmarks::LoadFromStream(TStream& stream) {
  const std::int32_t count = SReadLongint(stream);
  if (count < 0) throw EReadError("Stream read error");
  // All pairs are read into this buffer first, so a read that throws midway ends the load before
  // AddBookmark has touched the list.
  std::vector<std::pair<std::string, CharIndex>> read;
  for (std::int32_t i = 0; i < count; ++i) {
    std::string name = SReadShortString(stream);
    const CharIndex position = SReadLongint(stream);
    read.emplace_back(std::move(name), position);
  }
  for (auto& [name, position] : read) AddBookmark(name, position);
}

}  // namespace kiv
