// The stand-alone range list.
#include "text/line_marks.hpp"

#include <algorithm>

namespace kiv {
namespace {

// Keeps ranges in a doubly linked list ordered by start and adjusts them as text is inserted or
// deleted. The list owns its nodes: AddMark creates one and hands out its address, which stays
// usable until Contract, RemoveMark or Clear deletes it. Expand and Contract change positions in
// place without sorting again, because neither can put a later range ahead of an earlier one.
CharIndex EndOf(const TLineMarkRange* r) { return r->Start + r->Length; }

bool Holds(const TLineMarkRange* r, CharIndex position) {
  return r->Length == 0 ? position == r->Start : position >= r->Start && position < EndOf(r);
}

}  // namespace

TLineMarks::~TLineMarks() { Clear(); }

void TLineMarks::Clear() {
  while (First != nullptr) {
    TLineMarkRange* next = First->Next;
    delete First;
    First = next;
  }
}

void TLineMarks::Unlink(TLineMarkRange* r) {
  if (r->Prev != nullptr)
    r->Prev->Next = r->Next;
  else
    First = r->Next;
  if (r->Next != nullptr) r->Next->Prev = r->Prev;
}

TLineMarkRange* TLineMarks::AddMark(CharIndex start, std::int32_t length, std::int32_t value) {
  auto* r = new TLineMarkRange{start, std::max(length, 0), value, nullptr, nullptr};
  TLineMarkRange* after = nullptr;
  TLineMarkRange* before = First;
  while (before != nullptr && before->Start < start) {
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
  return r;
}

void TLineMarks::Expand(CharIndex position, std::int32_t count) {
  if (count <= 0) return;
  for (TLineMarkRange* r = First; r != nullptr; r = r->Next) {
    // An insertion exactly at a range's end does not grow it: 3..7 is left alone by an insertion
    // at 7, while one at 6 lengthens it.
    if (r->Start >= position)
      r->Start += count;
    else if (position < EndOf(r))
      r->Length += count;
  }
}

void TLineMarks::Contract(CharIndex position, std::int32_t count) {
  if (count <= 0) return;
  const CharIndex end = position + count;
  for (TLineMarkRange* r = First; r != nullptr;) {
    // Read ahead, since r may be deleted below.
    TLineMarkRange* next = r->Next;
    const CharIndex rEnd = EndOf(r);
    if (r->Start >= end) {
      r->Start -= count;
    } else if (rEnd > position || (r->Length == 0 && r->Start >= position)) {
      // The part of the range outside the deletion stays.
      const CharIndex keepBefore = std::max<CharIndex>(0, position - r->Start);
      // With range 10..20 and 5 characters deleted at 8, end is 13: nothing stays before, 7 stay
      // after, and the range becomes start 8, length 7.
      const CharIndex keepAfter = std::max<CharIndex>(0, rEnd - end);
      // An empty range caught in the deletion also ends here, as both parts are 0 for it.
      if (keepBefore + keepAfter == 0) {
        Unlink(r);
        delete r;
      } else {
        r->Start = std::min(r->Start, position);
        r->Length = keepBefore + keepAfter;
      }
    }
    r = next;
  }
}

bool TLineMarks::IsMarkPresent(CharIndex start, std::int32_t length, TLineMarkRange*& range) const {
  const CharIndex end = start + std::max(length, 0);
  for (TLineMarkRange* r = First; r != nullptr; r = r->Next) {
    const CharIndex rEnd = std::max(EndOf(r), r->Start + 1);
    const CharIndex qEnd = std::max(end, start + 1);
    if (r->Start < qEnd && start < rEnd) {
      range = r;
      return true;
    }
  }
  range = nullptr;
  return false;
}

bool TLineMarks::RemoveMark(CharIndex position) {
  for (TLineMarkRange* r = First; r != nullptr; r = r->Next)
    if (Holds(r, position)) {
      Unlink(r);
      delete r;
      return true;
    }
  return false;
}

}  // namespace kiv
