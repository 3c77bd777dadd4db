// The range-mark list.
#include "text/object_list.hpp"

#include <algorithm>

namespace kiv {

// Keeps marks in a doubly linked list ordered by start position, with a map from identifier to
// mark beside it; the list owns the marks. RangeInserted and RangeDeleted carry the positions
// through an edit and run the handlers only once all positions are settled, reaching changed marks
// by identifier and marks about to be freed by pointer. FindFirst and FindNext rely on the
// ordering to stop early, so a start position may only change in a way that preserves it, as
// MoveTo does by inserting the mark afresh.
TObjectList::TObjectList(TMarkNotify onChange, TMarkNotify onFree)
    : OnFree(std::move(onFree)), OnChange(std::move(onChange)) {}

TObjectList::~TObjectList() {
  TRangeMark* m = Last();
  while (m != nullptr) {
    TRangeMark* prev = m->Prev;
    if (OnFree) OnFree(m);
    byId_.erase(m->Id);
    delete m;
    m = prev;
  }
  First = nullptr;
}

TRangeMark* TObjectList::Last() const {
  TRangeMark* m = First;
  while (m != nullptr && m->Next != nullptr) m = m->Next;
  return m;
}

TRangeMark* TObjectList::Find(TRangeMarkId id) const {
  auto it = byId_.find(id);
  return it != byId_.end() ? it->second : nullptr;
}

TRangeMark* TObjectList::FindFirst(TChRange range) const {
  for (TRangeMark* m = First; m != nullptr; m = m->Next) {
    const bool overlaps = m->StartPos <= range.End && range.Start < m->EndPos;
    // Falls back to the first mark starting at or after the range's start, or to the last mark, so
    // the result need not meet the range: with marks 0..2 and 3..4, a query of 10..12 yields 3..4.
    // FindNext tests the result again.
    if (overlaps || m->StartPos >= range.Start || m->Next == nullptr) return m;
  }
  return nullptr;
}

void TObjectList::InsertSorted(TRangeMark* mark) {
  // Before the first mark that starts later, so that the list stays ordered by start even when
  // earlier marks overlap the new one.
  TRangeMark* before = First;
  TRangeMark* after = nullptr;
  while (before != nullptr && before->StartPos <= mark->StartPos) {
    after = before;
    before = before->Next;
  }
  mark->Prev = after;
  mark->Next = before;
  if (after != nullptr)
    after->Next = mark;
  else
    First = mark;
  if (before != nullptr) before->Prev = mark;
}

void TObjectList::Unlink(TRangeMark* mark) {
  if (mark->Prev != nullptr)
    mark->Prev->Next = mark->Next;
  else
    First = mark->Next;
  if (mark->Next != nullptr) mark->Next->Prev = mark->Prev;
  mark->Prev = mark->Next = nullptr;
}

void TObjectList::Free(TRangeMark* mark) {
  byId_.erase(mark->Id);
  delete mark;
}

TRangeMark* TObjectList::AddRange(TChRange range, Byte kind, std::int32_t userData) {
  range = Normalise(range);
  auto* m = new TRangeMark;
  m->StartPos = range.Start;
  m->EndPos = range.End;
  m->Kind = kind;
  m->UserData = userData;
  m->Id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  byId_.emplace(m->Id, m);
  InsertSorted(m);
  return m;
}

void TObjectList::NotifyChanged(const std::vector<TRangeMarkId>& ids) {
  if (!OnChange) return;
  // A handler may have removed a mark that is still to come, so each is looked up again and those
  // gone are skipped.
  for (TRangeMarkId id : ids)
    if (TRangeMark* m = Find(id)) OnChange(m);
}

void TObjectList::RangeInserted(CharIndex index, std::int32_t count) {
  std::vector<TRangeMarkId> changed;
  for (TRangeMark* m = First; m != nullptr; m = m->Next) {
    if (m->StartPos >= index) {
      m->StartPos += count;
      m->EndPos += count;
      changed.push_back(m->Id);
    } else if (index <= m->EndPos) {
      // Text inserted exactly at the end joins the mark: 3..7 with 2 characters inserted at 7
      // becomes 3..9.
      m->EndPos += count;
      changed.push_back(m->Id);
    }
  }
  NotifyChanged(changed);
}

void TObjectList::RangeDeleted(TChRange range, bool shift) {
  if (First == nullptr) return;
  range = Normalise(range);
  const CharIndex ds = range.Start;
  const CharIndex de = range.End;
  const std::int32_t d = de - ds;
  std::vector<TRangeMarkId> changed;
  std::vector<TRangeMark*> freed;
  // Positions are settled first and handlers run afterwards, so that a handler that removes marks
  // cannot break the walk.
  for (TRangeMark* m = First; m != nullptr;) {
    TRangeMark* next = m->Next;
    if (m->StartPos < ds) {
      if (m->EndPos > ds) {
        // An end inside the deleted text moves to the deletion's start.
        m->EndPos = m->EndPos >= de ? m->EndPos - d : ds;
        changed.push_back(m->Id);
      }
    } else if (m->EndPos > de) {
      // Mark 5..12 with 3..8 deleted gets start 3, and with `shift` its end becomes 12 - 5 = 7.
      if (m->StartPos < de) {
        // Straddles the end of the deletion: the start moves to where the deletion was.
        m->StartPos = ds;
        if (shift) m->EndPos -= d;
        changed.push_back(m->Id);
      } else if (shift) {
        m->StartPos -= d;
        m->EndPos -= d;
        changed.push_back(m->Id);
      }
    } else {
      // Lies wholly within the deletion, an empty mark at either edge included; it leaves the list
      // now and is freed after the change handlers have run.
      Unlink(m);
      freed.push_back(m);
    }
    m = next;
  }
  NotifyChanged(changed);
  for (TRangeMark* m : freed) {
    if (OnFree) OnFree(m);
    Free(m);
  }
}

TRangeMark* TObjectList::FindNext(TChRange range, const TRangeMark* mark) const {
  TRangeMark* m = mark == nullptr ? FindFirst(range) : mark->Next;
  for (; m != nullptr; m = m->Next) {
    const bool startsInside = m->StartPos >= range.Start && m->StartPos < range.End;
    const bool containsStart = m->StartPos <= range.Start && range.Start < m->EndPos;
    if (startsInside || containsStart) return m;
    if (m->StartPos >= range.End) return nullptr;  // ordered by start: none further can meet it
  }
  return nullptr;
}

void TObjectList::MoveTo(TRangeMark* mark, CharIndex newStart, CharIndex newEnd) {
  // Taken out and put back because the new start can belong elsewhere in the order; the identifier
  // stays valid and no handler runs.
  Unlink(mark);
  mark->StartPos = newStart;
  mark->EndPos = newEnd;
  InsertSorted(mark);
}

void TObjectList::Remove(TRangeMark* mark, bool notify) {
  // Identifiers are counted per list, so a mark of another list can carry the same number;
  // comparing the pointer tells them apart.
  if (mark == nullptr || Find(mark->Id) != mark) return;
  Unlink(mark);
  if (notify && OnFree) OnFree(mark);
  Free(mark);
}

}  // namespace kiv
