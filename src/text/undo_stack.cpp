// The undo log: record clean-up, trimming to a memory bound, the step iterator and jumps.
#include "text/undo_stack.hpp"

#include <cstdlib>

#include "text/line_pool.hpp"

namespace kiv {
namespace {

// The kind is tested before the tag because a record's Tag defaults to 0, which is also the value
// of utGroup; a Tag means something here only on a marker record.
bool IsMarker(const TStack::TStackNode* n, std::int32_t tag) {
  const TUndoRecord* r = TUndoStack::Rec(n);
  return r->Kind == urMarker && r->Tag == tag;
}

// The first node from `n` downwards (n included) that is a marker with `tag`.
TStack::TStackNode* FindDown(TStack::TStackNode* n, std::int32_t tag) {
  while (n != nullptr && !IsMarker(n, tag)) n = n->Prev;
  return n;
}

// Mirror of FindDown towards the top of the stack, n included. Both accept null and return null
// when no marker matches, so callers can chain them without a check in between.
TStack::TStackNode* FindUp(TStack::TStackNode* n, std::int32_t tag) {
  while (n != nullptr && !IsMarker(n, tag)) n = n->Next;
  return n;
}

// Two records match only if both are selections with equal start and end. A null node gives false,
// so a merge in Iterator ends at the edges of the log.
bool SameSelection(const TStack::TStackNode* a, const TStack::TStackNode* b) {
  if (a == nullptr || b == nullptr) return false;
  const TUndoRecord* x = TUndoStack::Rec(a);
  const TUndoRecord* y = TUndoStack::Rec(b);
  return x->Kind == urSelection && y->Kind == urSelection && x->Arg == y->Arg && x->Arg2 == y->Arg2;
}

}  // namespace

// The size class that AllocBytes reports is dropped, because operator delete works it out again
// from the size. The pool is shared, so the lock is held across the call.
void* TUndoRecord::operator new(std::size_t size) {
  TLinePoolLock lock;
  std::uint8_t cls = 0;
  return TLinePool::Instance().AllocBytes(size, cls);
}

// A delete expression on null may still reach this function, hence the test. The size must be the
// one that was allocated, so a record has to be deleted through a TUndoRecord pointer.
void TUndoRecord::operator delete(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  TLinePoolLock lock;
  TLinePool::Instance().FreeBytes(static_cast<Byte*>(p), TLinePool::ClassFor(size));
}

TUndoStack::TUndoStack() { OnClearUp = &TUndoStack::ClearUpProc; }

// Frees a record with what it owns. Text goes through free, so it must come from malloc or a
// relative of it, while Stream is deleted. The cast comes first because deleting a void pointer
// would bypass the record's own operator delete.
void TUndoStack::ClearUpProc(void* record) {
  auto* r = static_cast<TUndoRecord*>(record);
  if (r == nullptr) return;
  std::free(r->Text);
  delete r->Stream;
  delete r;
}

// Takes ownership at once: if Push throws, the record is freed here and the caller must not touch
// it again. The serial is used up even then, so serials may have gaps but are not handed out
// twice.
void TUndoStack::PushRecord(TUndoRecord* record, std::int32_t size) {
  record->Serial = nextSerial_++;
  try {
    Push(record, size);
  } catch (...) {
    ClearUpProc(record);
    throw;
  }
}

// Serials start at 1, so 0 cannot be mistaken for a real record.
std::uint64_t TUndoStack::CursorSerial() const { return Cursor != nullptr ? Rec(Cursor)->Serial : 0; }

void TUndoStack::Clear() {
  Synch();
  while (Top != nullptr) ClearUpProc(Pop());
  Count = 0;
  // A null IterPos with IterDone set means past the top, so both newer commands find nothing until
  // kIterStart is given again.
  IterPos = nullptr;
  IterDone = true;
}

// Expects `first` to be the opening node of a unit. A closed transaction reads begin, selection,
// begin, edits, end, selection, end, which is why the second end marker closes it and the first
// does not.
TStack::TStackNode* TUndoStack::UnitEnd(TStackNode* first) const {
  const TUndoRecord* r = Rec(first);
  if (r->Kind != urMarker) return first;  // a stray record goes on its own
  if (r->Tag == utTransBegin) {
    // A begin group, then everything up to the second end marker of the same id.
    const std::int32_t id = r->Arg;
    int endMarkers = 0;
    for (TStackNode* n = first->Next; n != nullptr; n = n->Next) {
      const TUndoRecord* x = Rec(n);
      if (x->Kind == urMarker && x->Tag == utTransEnd && x->Arg == id && ++endMarkers == 2) return n;
    }
    return nullptr;  // the transaction is still open
  }
  // A group: up to its closing marker (the next marker of the same tag and argument).
  for (TStackNode* n = first->Next; n != nullptr; n = n->Next) {
    const TUndoRecord* x = Rec(n);
    // Any other marker before the closing one means the group is not complete, so null is returned
    // and trimming stops there.
    if (x->Kind == urMarker) return x->Tag == r->Tag && x->Arg == r->Arg ? n : nullptr;
  }
  return nullptr;
}

void TUndoStack::ConstrainMemoryUse() {
  // A negative limit, the default, means the log is unbounded.
  if (MemLimit < 0) return;
  while (Bottom != nullptr && MemUsed > MemLimit) {
    TStackNode* last = UnitEnd(Bottom);
    if (last == nullptr) return;
    // Only done records may go: the cursor must stand at or above the unit's end.
    bool done = false;
    // Walking up from the unit's last node must meet the cursor. If it does not, the cursor is
    // null or lies inside or below the unit, so some of the unit is undone and still needed for
    // redo.
    for (TStackNode* n = last; n != nullptr; n = n->Next)
      if (n == Cursor) {
        done = true;
        break;
      }
    if (!done) return;
    for (;;) {
      TStackNode* n = Bottom;
      // Compared before RemoveBottom, because n no longer belongs to the stack after that call.
      const bool wasLast = n == last;
      // The iterator must not keep pointing at a removed node; null makes it stand below the
      // bottom.
      if (IterPos == n) IterPos = nullptr;
      auto* rec = static_cast<TUndoRecord*>(RemoveBottom());
      // The saved state is no longer reachable once records below it are gone.
      if (CleanSerial != ~std::uint64_t{0} && rec->Serial >= CleanSerial) CleanSerial = ~std::uint64_t{0};
      ClearUpProc(rec);
      if (wasLast) break;
    }
  }
}

// IterPos is the place between steps where the next move starts. When it is null, IterDone tells
// the two ends apart: false is below the bottom, true is past the top. The peek commands leave
// both fields alone, and `out` is written only when a step is found.
std::int32_t TUndoStack::Iterator(std::int32_t command, TStackNode*& out) {
  const bool merge = (command & kIterMerge) != 0;
  switch (command & ~kIterMerge) {
    case kIterStart:
      IterPos = Cursor;
      IterDone = Top == nullptr;
      return kIterStarted;
    case kIterPeekOlder: {
      TStackNode* n = FindDown(IterPos, utTransEnd);
      if (n == nullptr) return 0;
      out = n;
      return 1;
    }
    case kIterPeekNewer: {
      if (IterDone || Top == nullptr || IterPos == Top) return 0;
      TStackNode* n = FindUp(IterPos != nullptr ? IterPos : Bottom, utTransBegin);
      if (n == nullptr) return 0;
      out = n;
      return 1;
    }
    case kIterOlder: {
      TStackNode* end = FindDown(IterPos, utTransEnd);
      if (end == nullptr) return kIterEnd;
      const std::int32_t id = Rec(end)->Arg;
      // The first begin marker met is the upper one of the begin group and the second is the lower
      // one. IterPos ends just below that, on the closing marker of the previous transaction if
      // the two are adjacent.
      auto stepBelowBegin = [this](TStackNode* from) {
        TStackNode* b = FindDown(from, utTransBegin);
        b = b != nullptr ? FindDown(b->Prev, utTransBegin) : nullptr;
        IterPos = b != nullptr ? b->Prev : nullptr;
      };
      out = end;
      stepBelowBegin(end);
      // Joins older steps with the same id while the selection left by the older one equals the
      // selection the newer one began with. IterPos->Prev is inside the older end group, and two
      // nodes above IterPos is inside the newer begin group.
      while (merge && IterPos != nullptr) {
        TStackNode* older = FindDown(IterPos, utTransEnd);
        if (older == nullptr || Rec(older)->Arg != id) break;
        const TStackNode* newerBegin = IterPos->Next != nullptr ? IterPos->Next->Next : nullptr;
        if (!SameSelection(IterPos->Prev, newerBegin)) break;
        out = older;
        stepBelowBegin(older);
      }
      return id;
    }
    case kIterNewer: {
      if (Top == nullptr || IterPos == Top || IterDone) return kIterEnd;
      TStackNode* begin = FindUp(IterPos != nullptr ? IterPos : Bottom, utTransBegin);
      if (begin == nullptr) return kIterEnd;
      const std::int32_t id = Rec(begin)->Arg;
      // Passes both markers of the end group, reports the upper one through `out` and leaves
      // IterPos on the node after it. With nothing above, IterDone is set so that the null is not
      // read as the bottom.
      auto stepPastEnd = [this, &out](TStackNode* from) {
        TStackNode* e = FindUp(from, utTransEnd);
        e = e != nullptr ? FindUp(e->Next, utTransEnd) : nullptr;
        out = e;
        IterPos = e != nullptr ? e->Next : nullptr;
        IterDone = IterPos == nullptr;
      };
      stepPastEnd(begin);
      while (merge && IterPos != nullptr) {
        TStackNode* newer = FindUp(IterPos, utTransBegin);
        // Merging needs the next transaction to start exactly at IterPos; a stray record or group
        // in between ends the run.
        if (newer == nullptr || newer != IterPos || Rec(newer)->Arg != id) break;
        const TStackNode* olderEnd = IterPos->Prev != nullptr ? IterPos->Prev->Prev : nullptr;
        if (!SameSelection(olderEnd, IterPos->Next)) break;
        stepPastEnd(newer);
      }
      return id;
    }
    default: return kIterBadCommand;
  }
}

// Undoes or redoes step by step through the editor until `node` is reached. A node that is not in
// the log is ignored.
void TUndoStack::ExecuteTo(TStackNode* node, TUndoClient& editor) {
  bool found = false;
  bool cursorMet = false;
  for (TStackNode* n = Bottom; n != nullptr; n = n->Next) {
    if (n == node) {
      found = true;
      break;
    }
    // The loop leaves at `node` before this test, so cursorMet stays false when `node` is the
    // cursor itself, and that case counts as undo.
    if (n == Cursor) cursorMet = true;
  }
  if (!found) return;
  // A null cursor over a log that is not empty means everything is undone, so the only way to
  // `node` is redo.
  const bool undoDirection = !cursorMet && !(Cursor == nullptr && Top != nullptr);
  if (undoDirection) {
    while (Count > 0 && Cursor != node) editor.DoUndo();
    // Reaching `node` leaves its own step still done, so one more undo takes that step back too.
    // Redo needs no extra call, since its step is done once the cursor stands on `node`.
    if (Count > 0) editor.DoUndo();
  } else {
    while (!InsAtTop() && Cursor != node) editor.DoReDo();
  }
}

}  // namespace kiv
