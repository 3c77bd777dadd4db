// Bookmarks, marks and line tracks: numbered bookmarks on lines, named bookmarks at positions,
// the range marks of the text, line tracks and per-line decorations. Every handle given to an
// application (mark id, track id) is checked before use, so a stale one finds nothing or raises.
#include <algorithm>

#include "editor/custom_kiv.hpp"
#include "platform/exceptions.hpp"
#include "platform/format.hpp"
#include "platform/messages.hpp"

namespace kiv {
namespace {

// Numbered bookmarks run from 0 to 9. The public methods call this first, because the index later
// becomes a shift count and a slot in the store's column table; anything else raises EKiv before
// state is touched.
void CheckBookmarkIndex(std::int32_t index) {
  if (index < 0 || index > 9) throw EKiv("Bookmark index range error");
}

// Each bookmark owns one bit of a line's Marks word: index 3 gives 8 and index 9 gives 512, so all
// ten fit in 16 bits.
std::uint16_t BookmarkBit(std::int32_t index) { return static_cast<std::uint16_t>(1u << index); }

// The line carrying numbered bookmark `index`, its number from 1 and its start; null when none.
TLine* FindBookmarkLine(TTextStore& store, std::int32_t index, std::int32_t& lineNo, CharIndex& start) {
  // The walk is linear from the top of the text. It sums the lengths of the lines passed, so start
  // ends as the character index of the found line. When null is returned, lineNo and start have
  // run past the last line and mean nothing.
  lineNo = 1;
  start = 0;
  for (TLine* l = store.Buffer; l != nullptr; l = l->Next, ++lineNo) {
    if ((l->Marks & BookmarkBit(index)) != 0) return l;
    start += l->Length;
  }
  return nullptr;
}

}  // namespace

// ---- Lines ----------------------------------------------------------------------------------------

TLine* TCustomKiv::StoredLine(std::int32_t n, CharIndex* start) {
  const std::int32_t index = std::max(n, 1) - 1;
  if (store_->Buffer == nullptr || index >= store_->NumLines) return nullptr;
  FixRefPoint();
  CharIndex s = 0;
  std::int32_t count = 0;
  TLine* line = LineFromLineIndex(index, s, count);
  // The lookup reports which line it really reached; a result that stopped on some other line is
  // refused rather than returned as if it were line n. The start output is written only on
  // success.
  if (line == nullptr || count != index) return nullptr;
  if (start != nullptr) *start = s;
  return line;
}

// With word wrap on, one line of text can occupy several stored lines, and only the last of them
// ends with CR. This steps back to the first, so bookmarks and tracks attach to the same stored
// line whichever wrapped row was named.
TLine* TCustomKiv::TextLineStart(TLine* line) const {
  if (line == nullptr || !GetWordWrap()) return line;
  while (line->Prev != nullptr && !line->Prev->EndsWithCR()) line = line->Prev;
  return line;
}

// ---- Numbered bookmarks ---------------------------------------------------------------------------

void TCustomKiv::SetBookmark(std::int32_t index, std::int32_t line, std::int32_t column) {
  // A bookmark lives in two places: a bit in the line's Marks and a column in the store, where
  // column 0 means not set. The old bit is taken off first, then the new place is marked, so at
  // most one line carries the bit. Passing -1 as the line means the end of the current selection.
  CheckBookmarkIndex(index);
  TTextStore& st = *store_;
  std::int32_t foundNo = 0;
  TLine* found = nullptr;
  // The column is a cheap test that spares the walk over all lines when this bookmark was never
  // set.
  if (st.GetBookmarkCol(static_cast<Byte>(index)) != 0) {
    CharIndex start = 0;
    found = FindBookmarkLine(st, index, foundNo, start);
    if (found != nullptr) {
      found->Marks &= lmKeepOnBookmarkClear;
      found->Flags |= lfRepaint;
    }
  }
  std::int32_t targetNo = std::max(line, 1);
  std::int32_t targetColumn = std::max(column, 1);
  if (line == -1) {
    const TLineInfo info = InfoFromIndex(selection_.End);
    // InfoFromIndex counts lines from 0 while bookmarks count from 1, for lines and columns alike.
    // With the selection end at 105 on a line starting at 100, the column is 6.
    targetNo = info.LineNo + 1;
    targetColumn = selection_.End - info.LineStart + 1;
  }
  if (found == nullptr || foundNo != targetNo) {
    TLine* target = TextLineStart(StoredLine(targetNo));
    // Under word wrap a different row number can still lead back to the line just cleared. That
    // counts as the same place, so the bookmark goes off here too and its column returns to 0.
    if (target == nullptr || target == found) {
      st.SetBookmarkCol(static_cast<Byte>(index), 0);
    } else {
      target->Marks =
          static_cast<std::uint16_t>((target->Marks & lmKeepOnBookmarkClear) | BookmarkBit(index));
      target->Flags |= lfRepaint;
      // Columns are stored in 16 signed bits, so larger ones are held at 32767. Readers limit the
      // column to the line's length again.
      st.SetBookmarkCol(static_cast<Byte>(index), static_cast<std::int16_t>(std::min(targetColumn, 0x7FFF)));
    }
    if (OnBookmarkSet) OnBookmarkSet(*this, index);
  }
  // Found where it is set again: the bookmark stays removed (setting it toggles it off).
  Host().Invalidate();
}

void TCustomKiv::JumpToBookmark(std::int32_t index) {
  CheckBookmarkIndex(index);
  std::int32_t lineNo = 0;
  CharIndex start = 0;
  TLine* line = FindBookmarkLine(*store_, index, lineNo, start);
  if (line == nullptr) return;
  const std::int32_t column = std::max<std::int32_t>(store_->GetBookmarkCol(static_cast<Byte>(index)), 1);
  // The text may have become shorter since the bookmark was set, so the column is cut to the
  // line's length. On a line starting at 100 with 8 characters, stored column 12 puts the caret at
  // 100 + 8 - 1 = 107.
  const CharIndex caret = start + std::min<std::int32_t>(column, line->Length) - 1;
  ApplySelection(TChRange{caret, caret}, true);
  Int_Perform(KM_TOPLINE, kmSet, (lineNo - 1) - visibleRows_ / 2);
}

bool TCustomKiv::IsBookmarkSet(std::int32_t index, std::int32_t& line, std::int32_t& column) {
  CheckBookmarkIndex(index);
  const std::int32_t col = store_->GetBookmarkCol(static_cast<Byte>(index));
  if (col == 0) return false;
  std::int32_t lineNo = 0;
  CharIndex start = 0;
  TLine* l = FindBookmarkLine(*store_, index, lineNo, start);
  // A stored column alone does not prove the bookmark exists. Toggling it off in SetBookmark
  // leaves the column behind, and the line that held the bit may be gone, so a line with the bit
  // must be found as well. The outputs are untouched on false.
  if (l == nullptr) return false;
  line = lineNo;
  column = std::min<std::int32_t>(col, l->Length);
  return true;
}

void TCustomKiv::ClearBookmark(std::int32_t index) {
  CheckBookmarkIndex(index);
  TTextStore& st = *store_;
  std::int32_t lineNo = 0;
  CharIndex start = 0;
  TLine* l =
      st.GetBookmarkCol(static_cast<Byte>(index)) != 0 ? FindBookmarkLine(st, index, lineNo, start) : nullptr;
  // The column is reset even when no line carries the bit, which also clears a column left over
  // from toggling. OnBookmarkClear fires only when a line really lost its bookmark.
  st.SetBookmarkCol(static_cast<Byte>(index), 0);
  if (l != nullptr) {
    l->Marks &= lmKeepOnBookmarkClear;
    l->Flags |= lfRepaint;
    if (OnBookmarkClear) OnBookmarkClear(*this, index);
  }
  Host().Invalidate();
}

// ---- Named bookmarks ------------------------------------------------------------------------------

void TCustomKiv::BindBookmarkFree(bool force) {
  // The bookmark list belongs to the store, which several editors can share, but it has a single
  // callback slot. With force the slot is taken over from a living editor; without it, only an
  // expired owner is replaced.
  TCustomBookmarks& bm = *store_->Bookmarks;
  // The editor that last took the store is told; another editor of the store takes over only
  // once that one is gone.
  if (!force && !bm.OnBookmarkFreeOwner.expired()) return;
  if (bm.OnBookmarkFreeOwner.lock() == self_) return;
  // The callback holds a weak reference, since the store can outlive this editor. Once the editor
  // is gone the lock fails and the notification is dropped instead of reaching a destroyed object.
  std::weak_ptr<TCustomKiv*> weak = self_;
  bm.OnBookmarkFree = [weak](const std::string& name) {
    if (auto self = weak.lock()) (*self)->DoBookmarkFree(name);
  };
  bm.OnBookmarkFreeOwner = self_;
}

void TCustomKiv::DoBookmarkFree(const std::string& name) {
  if (OnCustomBookmarkFree) OnCustomBookmarkFree(*this, name);
}

void TCustomKiv::AddCustomBookmark(const std::string& name, CharIndex position) {
  // Binding comes before the list is changed, so a notification raised during the change already
  // has a receiver. The other methods that bind keep the same order.
  BindBookmarkFree();
  store_->Bookmarks->AddBookmark(name, position);
}

bool TCustomKiv::GotoCustomBookmark(const std::string& name) {
  const CharIndex position = store_->Bookmarks->SeekBookmarkByName(name);
  // A negative position means the name is unknown, and the selection then stays as it was.
  if (position < 0) return false;
  SetSelection(position, position);
  return true;
}

void TCustomKiv::RemoveCustomBookmark(const std::string& name) { store_->Bookmarks->DeleteBookmark(name); }

// Returns a position, not a truth value: 0 is a bookmark at the start of the text, and a negative
// result means there is none.
CharIndex TCustomKiv::HasCustomBookmark(const std::string& name) const {
  return store_->Bookmarks->SeekBookmarkByName(name);
}

TStrings& TCustomKiv::GetCustBMList() {
  // The list is refilled on each call and belongs to the store. The caller gets a reference to
  // that one object, so a later call, from any editor of the store, changes what it sees.
  store_->Bookmarks->RetrieveBookmarks(store_->BookmarkList);
  return store_->BookmarkList;
}

void TCustomKiv::CustomBookmarksToStream(TStream& stream) const { store_->Bookmarks->SaveToStream(stream); }

void TCustomKiv::CustomBookmarksFromStream(TStream& stream) {
  BindBookmarkFree();
  store_->Bookmarks->LoadFromStream(stream);
}

void TCustomKiv::BookmarksAdding(std::int32_t count, CharIndex position) {
  if (store_->Bookmarks->Empty()) return;
  store_->Bookmarks->Adding(count, position);
}

void TCustomKiv::BookmarksRemoving(std::int32_t count, CharIndex position) {
  if (store_->Bookmarks->Empty()) return;
  BindBookmarkFree();
  store_->Bookmarks->Removing(count, position);
}

void TCustomKiv::BookmarksTextEmptied() {
  // The numbered columns are zeroed before the early return, because they must go even when no
  // named bookmarks exist.
  for (Byte i = 0; i < 10; ++i) store_->SetBookmarkCol(i, 0);
  if (store_->Bookmarks->Empty()) return;
  BindBookmarkFree();
  store_->Bookmarks->ClearAll();
}

// ---- Range marks ----------------------------------------------------------------------------------

TRangeMark* TCustomKiv::MarkOf(TRangeMarkId id) const {
  // Goes from an id to the mark through a lookup in the list, so an id of a removed mark yields
  // null. The mark methods below rely on this and turn null into a no-op, false or a neutral
  // value.
  return store_->RangeMarks != nullptr ? store_->RangeMarks->Find(id) : nullptr;
}

void TCustomKiv::BindMarkNotifications() {
  TObjectList& list = *store_->RangeMarks;
  // The first editor that adds a mark receives the notifications while it lives.
  if (!list.NotifyOwner.expired()) return;
  // As with named bookmarks, only a weak reference is kept in the shared list. The handlers are
  // looked up at the moment of the call, so OnMarkChange and OnMarkFree may be assigned after the
  // first mark was added.
  std::weak_ptr<TCustomKiv*> weak = self_;
  list.OnChange = [weak](TRangeMark* m) {
    if (auto self = weak.lock(); self && (*self)->OnMarkChange) (*self)->OnMarkChange(**self, m->Id);
  };
  list.OnFree = [weak](TRangeMark* m) {
    if (auto self = weak.lock(); self && (*self)->OnMarkFree) (*self)->OnMarkFree(**self, m->Id);
  };
  list.NotifyOwner = self_;
}

TRangeMarkId TCustomKiv::AddMark(CharIndex start, std::int32_t length, std::int32_t userData) {
  BindMarkNotifications();
  // A mark lies on characters of the text.
  const CharIndex a = std::clamp(start, 0, store_->NumChars);
  // The end is summed in 64 bits from the unclamped start, so a huge length cannot overflow and a
  // start before the text shortens the mark. Start -5 with length 8 gives the range 0 to 3, not 0
  // to 8.
  const CharIndex b = std::clamp(static_cast<CharIndex>(std::clamp<std::int64_t>(
                                     static_cast<std::int64_t>(start) + length, INT32_MIN, INT32_MAX)),
                                 0, store_->NumChars);
  TRangeMark* m = store_->RangeMarks->AddRange(TChRange{a, b}, 0, userData);
  FullRepaint();
  return m->Id;
}

void TCustomKiv::RemoveMark(TRangeMarkId mark) {
  TRangeMark* m = MarkOf(mark);
  if (m == nullptr) return;
  store_->RangeMarks->Remove(m, false);
  FullRepaint();
}

bool TCustomKiv::IsMarkIDValid(TRangeMarkId mark) const { return MarkOf(mark) != nullptr; }

bool TCustomKiv::IsMarkPresent(CharIndex start, std::int32_t length, TRangeMarkId& mark) const {
  // The id is set to 0 up front, the same value GetFirstMark and GetLastMark use for no mark.
  mark = 0;
  if (store_->RangeMarks == nullptr) return false;
  const TChRange r = Normalise(TChRange{start, start + length});
  const TRangeMark* m = store_->RangeMarks->FindFirst(r);
  if (m == nullptr) return false;
  // Both ends count as inside, so touching is enough: a mark from 5 to 10 is reported for a query
  // from 10 to 13.
  const bool overlaps =
      (m->StartPos >= r.Start && m->StartPos <= r.End) || (r.Start >= m->StartPos && r.Start <= m->EndPos);
  if (!overlaps) return false;
  mark = m->Id;
  return true;
}

// The id is both input and output and moves only on success. A caller can start from GetFirstMark
// and repeat until false, at which point the id still names the last mark.
bool TCustomKiv::NextMark(TRangeMarkId& mark) const {
  const TRangeMark* m = MarkOf(mark);
  if (m == nullptr || m->Next == nullptr) return false;
  mark = m->Next->Id;
  return true;
}

bool TCustomKiv::PrevMark(TRangeMarkId& mark) const {
  const TRangeMark* m = MarkOf(mark);
  if (m == nullptr || m->Prev == nullptr) return false;
  mark = m->Prev->Id;
  return true;
}

TRangeMarkId TCustomKiv::GetFirstMark() const {
  const TRangeMark* m = store_->RangeMarks != nullptr ? store_->RangeMarks->First : nullptr;
  return m != nullptr ? m->Id : 0;
}

TRangeMarkId TCustomKiv::GetLastMark() const {
  const TRangeMark* m = store_->RangeMarks != nullptr ? store_->RangeMarks->Last() : nullptr;
  return m != nullptr ? m->Id : 0;
}

CharIndex TCustomKiv::GetMarkStartPos(TRangeMarkId mark) const {
  const TRangeMark* m = MarkOf(mark);
  return m != nullptr ? m->StartPos : -1;
}

CharIndex TCustomKiv::GetMarkEndPos(TRangeMarkId mark) const {
  const TRangeMark* m = MarkOf(mark);
  return m != nullptr ? m->EndPos : -1;
}

void TCustomKiv::SetMarkStartPos(TRangeMarkId mark, CharIndex index) {
  TRangeMark* m = MarkOf(mark);
  if (m == nullptr) return;
  index = std::clamp(index, 0, store_->NumChars);
  // A start moved past the end swaps roles instead of giving a reversed range. For a mark from 10
  // to 20, setting the start to 25 yields 20 to 25.
  store_->RangeMarks->MoveTo(m, std::min(index, m->EndPos), std::max(index, m->EndPos));
  FullRepaint();
}

void TCustomKiv::SetMarkEndPos(TRangeMarkId mark, CharIndex index) {
  TRangeMark* m = MarkOf(mark);
  if (m == nullptr) return;
  index = std::clamp(index, 0, store_->NumChars);
  // The same rule from the other side: for a mark from 10 to 20, setting the end to 4 yields 4 to
  // 10.
  store_->RangeMarks->MoveTo(m, std::min(m->StartPos, index), std::max(m->StartPos, index));
  FullRepaint();
}

bool TCustomKiv::GetMarkExtents(TRangeMarkId mark, std::int32_t& startLine, std::int32_t& startColumn,
                                std::int32_t& endLine, std::int32_t& endColumn) {
  const TRangeMark* m = MarkOf(mark);
  if (m == nullptr || store_->Buffer == nullptr) return false;
  // Turns a character index into a line and column, both from 1. The column goes through
  // CharOffsetToColumn, so it is not assumed to equal the character offset.
  const auto place = [this](CharIndex index, std::int32_t& line, std::int32_t& column) {
    const TLineInfo info = InfoFromIndex(index);
    line = info.LineNo + 1;
    const std::int32_t offset = index - info.LineStart;
    // Just after a final CR is the start of the virtual line after it.
    const bool virtualLine = info.Line->EndsWithCR() && offset >= info.Line->Length;
    column = virtualLine ? 1 : CharOffsetToColumn(offset, info.Line) + 1;
  };
  const CharIndex start = m->StartPos;
  const CharIndex end = m->EndPos;
  place(start, startLine, startColumn);
  place(end, endLine, endColumn);
  return true;
}

void TCustomKiv::SetMarkExtents(TRangeMarkId mark, std::int32_t startLine, std::int32_t startColumn,
                                std::int32_t endLine, std::int32_t endColumn) {
  TRangeMark* m = MarkOf(mark);
  if (m == nullptr) return;
  const auto index = [this](std::int32_t line, std::int32_t column) -> CharIndex {
    CharIndex start = 0;
    TLine* l = StoredLine(line, &start);
    if (l == nullptr) return line <= 1 ? 0 : store_->NumChars;
    // The column is made zero-based for the conversion, and an offset beyond the line stops at its
    // length, so the mark does not spill into later lines.
    return start + std::min<std::int32_t>(ColumnToCharOffset(std::max(column, 1) - 1, l), l->Length);
  };
  CharIndex a = index(startLine, startColumn);
  CharIndex b = index(endLine, endColumn);
  if (b < a) std::swap(a, b);
  store_->RangeMarks->MoveTo(m, a, b);
  FullRepaint();
}

std::int32_t TCustomKiv::GetMarkUserData(TRangeMarkId mark) const {
  const TRangeMark* m = MarkOf(mark);
  return m != nullptr ? m->UserData : 0;
}

void TCustomKiv::SetMarkUserData(TRangeMarkId mark, std::int32_t data) {
  if (TRangeMark* m = MarkOf(mark)) m->UserData = data;
}

void TCustomKiv::ClearCustomMarks() {
  // The list object stays (its ids are never handed out again); every mark goes as freeing the
  // list would free it, from the last to the first with its free notification.
  TObjectList& list = *store_->RangeMarks;
  while (TRangeMark* m = list.Last()) list.Remove(m, true);
  // The callbacks are dropped only after the loop, because each removal still has to report
  // through them. Resetting the owner lets the next editor that calls AddMark bind itself.
  list.OnChange = nullptr;
  list.OnFree = nullptr;
  list.NotifyOwner.reset();
  Int_Perform(WM_SETREDRAW, 1, 0);
  FullRepaint();
}

// ---- Line tracks ----------------------------------------------------------------------------------

TTrackItem* TCustomKiv::TrackOf(TTrackId id) const {
  TTrackItem* item = trackManager_.Find(id);
  // An unknown id raises here rather than returning null, so callers use the result without a
  // test. IsLineTrackIDValid is the way to ask without an exception.
  if (item == nullptr) throw EKiv(Format("Invalid track ID (%d)", id));
  return item;
}

void TCustomKiv::DoTrackAdd(TTrackId id) {
  // The id is registered before the handler runs, so the handler can already pass it to
  // IsLineTrackIDValid.
  trackManager_.AddTrackID(id);
  if (OnTrackAdd) OnTrackAdd(*this, id);
}

void TCustomKiv::DoTrackRemove(TTrackId id) {
  // The manager forgets the identifier even when the handler raises.
  struct Forget {
    TLineTrackManager& m;
    TTrackId id;
    // Runs when the function is left by either route, after OnTrackFree. During the handler the id
    // is therefore still registered.
    ~Forget() { m.RemoveTrackID(id); }
  } forget{trackManager_, id};
  if (OnTrackFree) OnTrackFree(*this, id);
}

TTrackId TCustomKiv::AddLineTrack(std::int32_t line, std::int32_t data) {
  if (line <= 0) return -1;
  TLine* l = TextLineStart(StoredLine(line));
  if (l == nullptr) return -1;
  // A line has one track object that holds all its items. It is created with the first item, and
  // its callback stays tied to the editor that created it; later items on the line, even from
  // another editor of the store, reuse it.
  if (l->GetTrack() == nullptr) {
    std::weak_ptr<TCustomKiv*> weak = self_;
    l->SetTrack(new TLineTrack(l, [weak](TTrackId id) {
      if (auto self = weak.lock()) (*self)->DoTrackRemove(id);
    }));
  }
  TTrackItem* item = l->GetTrack()->AddTrack(data);
  DoTrackAdd(item->Id);
  return item->Id;
}

void TCustomKiv::RemoveLineTrack(TTrackId id) {
  TTrackItem* item = TrackOf(id);
  // The item is not touched after this call; the remaining step works from the id alone.
  item->Owner->RemoveTrack(item);
  // A track object bound to another editor sharing the store told that editor, not us.
  trackManager_.RemoveTrackID(id);
}

bool TCustomKiv::IsLineTrackIDValid(TTrackId id) const { return trackManager_.HasTrackID(id); }

std::int32_t TCustomKiv::GetLineTrackData(TTrackId id) const { return TrackOf(id)->Data; }

void TCustomKiv::SetLineTrackData(TTrackId id, std::int32_t data) { TrackOf(id)->Data = data; }

// Together with NextLineTrackID this walks the tracks in text order, with -1 as the end. Start
// here and pass each id on.
TTrackId TCustomKiv::GetFirstLineTrackID() const {
  for (const TLine* l = store_->Buffer; l != nullptr; l = l->Next)
    if (const TLineTrack* t = l->GetTrack(); t != nullptr) return t->Items != nullptr ? t->Items->Id : -1;
  return -1;
}

TTrackId TCustomKiv::NextLineTrackID(TTrackId id) const {
  const TTrackItem* item = TrackOf(id);
  if (item->Next != nullptr) return item->Next->Id;
  // Once the items of this line are used up, the search goes on from the following line to the
  // next one that has a track object.
  const TLine* line = item->Owner->Line;
  for (const TLine* l = line != nullptr ? line->Next : nullptr; l != nullptr; l = l->Next)
    if (const TLineTrack* t = l->GetTrack(); t != nullptr) return t->Items != nullptr ? t->Items->Id : -1;
  return -1;
}

void TCustomKiv::ClearLineTracks() {
  for (TLine* l = store_->Buffer; l != nullptr; l = l->Next) {
    // The track is taken from its line before it is deleted, so ownership passes to this loop and
    // the line is not left as its holder.
    TLineTrack* track = l->TakeTrack();
    delete track;
  }
}

std::int32_t TCustomKiv::LineTrackIDToLineNo(TTrackId id) const {
  const TTrackItem* item = TrackOf(id);
  // Lines do not store their numbers, so the number is found by counting stored lines until the
  // owner's is met. Each call costs a walk from the top; under word wrap the count includes
  // wrapped rows.
  std::int32_t n = 1;
  for (const TLine* l = store_->Buffer; l != nullptr; l = l->Next, ++n)
    if (l == item->Owner->Line) return n;
  // The item lives in another text (this editor changed its store since).
  throw EKiv(Format("Invalid track ID (%d)", id));
}

TTrackId TCustomKiv::GetFirstTrackIDOnLine(std::int32_t line) {
  if (line <= 0) return -1;
  // Uses the same step back as AddLineTrack, so asking for any wrapped row finds the track kept on
  // the first row.
  const TLine* l = TextLineStart(StoredLine(line));
  const TLineTrack* t = l != nullptr ? l->GetTrack() : nullptr;
  if (t == nullptr || t->Items == nullptr) return -1;
  return t->Items->Id;
}

// ---- Decorations ----------------------------------------------------------------------------------

std::uint16_t TCustomKiv::GetLineGlyph(std::int32_t line) {
  const TLine* l = StoredLine(line);
  return l != nullptr ? l->GetGlyphs() : 0;
}

void TCustomKiv::SetLineGlyph(std::int32_t line, std::uint16_t glyphs) {
  TLine* l = StoredLine(line);
  if (l == nullptr) return;
  // Replaces the whole set of glyphs. AddLineGlyph and RemoveLineGlyph read the current set,
  // change one bit and pass the result through here, which also gives them the repaint.
  l->SetGlyphs(glyphs);
  l->Flags |= lfRepaint;
  Host().Invalidate();
}

void TCustomKiv::AddLineGlyph(std::int32_t glyph, std::int32_t line) {
  if (glyph < 1 || glyph > 16) return;
  TLine* l = StoredLine(line);
  if (l == nullptr) return;
  // Glyph numbers start at 1 and map to bits from 0, so glyph 5 sets the value 16 and glyph 16 the
  // top bit of the word. The range test above keeps the shift inside 16 bits.
  SetLineGlyph(line, static_cast<std::uint16_t>(l->GetGlyphs() | (1u << (glyph - 1))));
}

void TCustomKiv::RemoveLineGlyph(std::int32_t glyph, std::int32_t line) {
  if (glyph < 1 || glyph > 16) return;
  TLine* l = StoredLine(line);
  if (l == nullptr) return;
  // Clears just the one bit: with glyphs 3 and 5 set the word is 20, and removing glyph 3 leaves
  // 16.
  SetLineGlyph(line, static_cast<std::uint16_t>(l->GetGlyphs() & ~(1u << (glyph - 1))));
}

bool TCustomKiv::LineHasGlyph(std::int32_t glyph, std::int32_t line) {
  if (glyph < 1 || glyph > 16) return false;
  const TLine* l = StoredLine(line);
  return l != nullptr && (l->GetGlyphs() & (1u << (glyph - 1))) != 0;
}

TColor TCustomKiv::GetLineColor(std::int32_t line) {
  const TLine* l = StoredLine(line);
  // A line that does not exist gives -1, in the text colour getter as well.
  return l != nullptr ? l->GetLineColor() : -1;
}

void TCustomKiv::SetLineColor(std::int32_t line, TColor color) {
  TLine* l = StoredLine(line);
  if (l == nullptr) return;
  l->SetLineColor(color);
  // The flag marks this line for repainting and Invalidate asks the host for the redraw; the
  // setters of this section do both after a change.
  l->Flags |= lfRepaint;
  Host().Invalidate();
}

TColor TCustomKiv::GetLineTextColor(std::int32_t line) {
  const TLine* l = StoredLine(line);
  return l != nullptr ? l->GetLineTextColor() : -1;
}

void TCustomKiv::SetLineTextColor(std::int32_t line, TColor color) {
  TLine* l = StoredLine(line);
  if (l == nullptr) return;
  l->SetLineTextColor(color);
  l->Flags |= lfRepaint;
  Host().Invalidate();
}

}  // namespace kiv
