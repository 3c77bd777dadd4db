// The range-mark list of a text store: marks over character ranges, kept in order of their start
// and moved as text is inserted and deleted so that each stays on the characters it was put on.
// Applications hold marks by id (`TRangeMark::Id`), which the list checks, never by address.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "text/text_store.hpp"

namespace kiv {

using TRangeMarkId = std::uint32_t;  // 0 is never a valid id

struct TRangeMark {
  CharIndex StartPos = 0;
  CharIndex EndPos = 0;  // just after the mark
  Byte Kind = 0;
  std::int32_t UserData = 0;
  TRangeMark* Prev = nullptr;
  TRangeMark* Next = nullptr;
  TRangeMarkId Id = 0;
};

class TObjectList {
 public:
  using TMarkNotify = std::function<void(TRangeMark*)>;

  TObjectList(TMarkNotify onChange = nullptr, TMarkNotify onFree = nullptr);
  // Frees every mark from the last to the first, calling OnFree for each.
  ~TObjectList();
  TObjectList(const TObjectList&) = delete;
  TObjectList& operator=(const TObjectList&) = delete;

  // The first mark that overlaps the ordered range or starts at or after its start; the last mark
  // when none before it qualifies; null for an empty list.
  TRangeMark* FindFirst(TChRange range) const;
  // A new mark over the range (normalised), inserted at its sorted place. No notification.
  TRangeMark* AddRange(TChRange range, Byte kind, std::int32_t userData);
  // Text of `count` characters was inserted at `index`.
  void RangeInserted(CharIndex index, std::int32_t count);
  // The characters of the range were deleted; with `shift` marks after it move back.
  void RangeDeleted(TChRange range, bool shift);
  // The next mark after `mark` (or from FindFirst for null) that meets the range.
  TRangeMark* FindNext(TChRange range, const TRangeMark* mark) const;
  // Gives the mark new ends and re-inserts it at its sorted place. No notification.
  void MoveTo(TRangeMark* mark, CharIndex newStart, CharIndex newEnd);
  // Unlinks and frees the mark; OnFree is called first when `notify`.
  void Remove(TRangeMark* mark, bool notify = false);

  // The mark with this id, or null when the id is not (or no longer) one of this list's marks.
  TRangeMark* Find(TRangeMarkId id) const;
  bool IsMarkIDValid(TRangeMarkId id) const { return Find(id) != nullptr; }
  TRangeMark* Last() const;
  std::size_t Count() const { return byId_.size(); }

  TRangeMark* First = nullptr;
  TMarkNotify OnFree;
  TMarkNotify OnChange;
  // The editor the notifications report to; expired once that editor is gone.
  std::weak_ptr<const void> NotifyOwner;

 private:
  void InsertSorted(TRangeMark* mark);
  void Unlink(TRangeMark* mark);
  void Free(TRangeMark* mark);
  // Calls OnChange for the marks that still exist; handlers may remove marks meanwhile.
  void NotifyChanged(const std::vector<TRangeMarkId>& ids);

  std::unordered_map<TRangeMarkId, TRangeMark*> byId_;
  TRangeMarkId nextId_ = 1;
};

}  // namespace kiv

#pragma GCC visibility pop
