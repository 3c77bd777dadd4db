// The editing operations: every change of the text goes through ReplaceStoreRange, which keeps
// the line list, its counts, the range marks, the reference line and the pending re-scan line in
// step; insertion, deletion, replacement of the selection and block indent build on it and log
// their undo records.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "editor/custom_kiv.hpp"
#include "editor/scope_guard.hpp"
#include "text/line_breaks.hpp"
#include "text/line_track.hpp"
#include "text/undo_stack.hpp"

namespace kiv {
namespace {

using TNewLines = TTextStore::TBuilder::TLines;

// Cuts `m` into stored lines: at most kLineSplitLength characters each, a CR ending a line. A
// line whose predecessor has no CR is a continuation line. Nothing is linked into the store yet.
TNewLines BuildLines(const Byte* m, std::size_t count, bool prevEndsWithCR, bool roomForStyles, bool utf8) {
  TTextStore::TBuilder builder(roomForStyles, !prevEndsWithCR, utf8);
  builder.Append(m, count, false);
  return builder.Release();
}

void MarkChanged(TLine* line) {
  FreeLineStyles(line);
  line->Flags |= lfRepaint | lfReparse;
  if (std::memchr(line->Text(), kTAB, line->Length) != nullptr)
    line->Flags |= lfHasTab;
  else
    line->Flags &= ~lfHasTab;
}

}  // namespace

void TCustomKiv::BeginLengthChange() {
  if (lengthCountGeneration_ == store_->Generation && !lengthCount_.empty()) return;
  lengthCount_.assign(static_cast<std::size_t>(std::max(store_->MaxLength, 1)) + 1, 0);
  std::int32_t longest = 0;
  for (const TLine* l = store_->Buffer; l != nullptr; l = l->Next) {
    if (l->Length >= static_cast<std::int32_t>(lengthCount_.size())) lengthCount_.resize(l->Length + 1u, 0);
    ++lengthCount_[l->Length];
    longest = std::max<std::int32_t>(longest, l->Length);
  }
  store_->MaxLength = longest;
  lengthCountGeneration_ = store_->Generation;
}

void TCustomKiv::DropLength(std::int32_t length) {
  if (length < static_cast<std::int32_t>(lengthCount_.size()) && lengthCount_[length] > 0)
    --lengthCount_[length];
}

void TCustomKiv::AddLength(std::int32_t length) {
  if (length >= static_cast<std::int32_t>(lengthCount_.size())) lengthCount_.resize(length + 1u, 0);
  ++lengthCount_[length];
  store_->MaxLength = std::max(store_->MaxLength, length);
}

void TCustomKiv::EndLengthChange() {
  std::int32_t m =
      std::min<std::int32_t>(store_->MaxLength, static_cast<std::int32_t>(lengthCount_.size()) - 1);
  while (m > 0 && lengthCount_[m] == 0) --m;
  store_->MaxLength = m;
}

void TCustomKiv::TextEdited(CharIndex start, std::int32_t extent, TLine* line, LineNumber lineNo,
                            CharIndex lineStart) {
  const bool countsValid = lengthCountGeneration_ == store_->Generation;
  store_->TextChanged();
  if (countsValid) lengthCountGeneration_ = store_->Generation;
  // The edited line is where the next lookup is most likely to go (the next keystroke); without
  // it every lookup after a change would walk from the reference line.
  if (line != nullptr) store_->LastLookup = TLookupCache{line, lineNo, lineStart, store_->Generation};
  store_->Modified = true;
  AddChangeReason(kivrcTEXT);
  if (!OnTextChange) return;
  if (!keepTextChange_) {
    OnTextChange(*this, start, extent);
    return;
  }
  try {
    OnTextChange(*this, start, extent);
  } catch (...) {
    KeepHandlerError();
  }
}

TCustomKiv::TOperationScope::TOperationScope(TCustomKiv& editor, bool keepTextChange)
    : editor_(editor), outerKeepTextChange_(editor.keepTextChange_) {
  ++editor_.operationDepth_;
  editor_.keepTextChange_ = editor_.keepTextChange_ || keepTextChange;
}

TCustomKiv::TOperationScope::~TOperationScope() {
  editor_.keepTextChange_ = outerKeepTextChange_;
  if (--editor_.operationDepth_ == 0) editor_.keptError_ = nullptr;
}

void TCustomKiv::TOperationScope::Finish() {
  if (editor_.operationDepth_ != 1 || editor_.keptError_ == nullptr) return;
  std::exception_ptr error = nullptr;
  std::swap(error, editor_.keptError_);
  std::rethrow_exception(error);
}

void TCustomKiv::KeepHandlerError() {
  if (keptError_ == nullptr) keptError_ = std::current_exception();
}

void TCustomKiv::RestoreReplaced(CharIndex start, CharIndex suffix, const std::string& old) {
  // Handlers hear of the restoring edit, but what they raise now is not reported: the failure
  // that made the replacement fail is.
  const std::exception_ptr kept = keptError_;
  const bool keepTextChange = keepTextChange_;
  keepTextChange_ = true;
  ++operationDepth_;
  TScopeExit back([&] {
    --operationDepth_;
    keepTextChange_ = keepTextChange;
    keptError_ = kept;
    continuingInsert_ = false;
  });
  try {
    continuingInsert_ = false;
    const CharIndex end = std::max(start, store_->NumChars - suffix);
    if (end > start || !old.empty())
      ReplaceStoreRange(start, end, reinterpret_cast<const Byte*>(old.data()),
                        static_cast<std::int32_t>(old.size()), kLineSplitLength);
  } catch (...) {
    // The text cannot be put back (memory ran out): the log no longer describes it.
    capturePending_ = false;
    DoUndoNotify(8, 0);
  }
}

void TCustomKiv::StoreLinesFreeing(const TLine* first, const TLine* last, TLine* replacement) {
  posLine_ = nullptr;
  if (pendingLine_ == nullptr) return;
  if (first == nullptr) {
    pendingLine_ = replacement;
    return;
  }
  // The pending line is usually null; when it is not, the walk is over the lines that go.
  for (const TLine* l = first;; l = l->Next) {
    if (l == pendingLine_) {
      pendingLine_ = replacement;
      return;
    }
    if (l == last || l->Next == nullptr) return;
  }
}

std::string TCustomKiv::GetTextRange(CharIndex start, CharIndex end) {
  std::string out;
  if (store_->Buffer == nullptr || end <= start) return out;
  const TLineInfo info = InfoFromIndex(start);
  CharIndex ls = info.LineStart;
  out.reserve(static_cast<std::size_t>(end - start));
  for (const TLine* l = info.Line; l != nullptr && ls < end; ls += l->Length, l = l->Next) {
    const CharIndex from = std::max(start, ls) - ls;
    const CharIndex to = std::min<CharIndex>(end - ls, l->Length);
    if (to > from)
      out.append(reinterpret_cast<const char*>(l->Text()) + from, static_cast<std::size_t>(to - from));
  }
  return out;
}

// A line above the top line changed in place by `delta` characters: without word wrap no line
// comes or goes, so the top line and its number stay and only its first index moves. Forgetting
// the top line instead would make the next lookup walk to it from the text's start, once for
// every line of a block indent below the view's top.
void TCustomKiv::KeepTopLineAbove(std::int32_t delta) {
  if (store_->TopLine != nullptr && !GetWordWrap())
    refPoint_.TopCharIndex += delta;
  else
    store_->TopLine = nullptr;
}

void TCustomKiv::ReplaceStoreRange(CharIndex start, CharIndex end, const Byte* run, std::int32_t count,
                                   int maxInPlace) {
  TTextStore& st = *store_;
  start = std::clamp(start, 0, st.NumChars);
  end = std::clamp(end, start, st.NumChars);
  const std::int32_t removed = end - start;
  if (removed == 0 && count == 0) return;
  // A reference line set by another editor sharing the store does not describe our view.
  if (st.TopLineOwner != this) st.TopLine = nullptr;
  // The marks and bookmarks tell the application once the lines are changed; inside an editing
  // operation what its handlers raise is reported when the operation is complete, so that the
  // edit is never left half done.
  const auto tell = [this](auto&& notify) {
    if (operationDepth_ == 0) {
      notify();
      return;
    }
    try {
      notify();
    } catch (...) {
      KeepHandlerError();
    }
  };

  TLine* L = nullptr;
  CharIndex lStart = 0;
  TLine* P = nullptr;
  LineNumber lineNo = 0;
  std::int32_t s = 0;
  if (st.Buffer != nullptr) {
    const TLineInfo info = InfoFromIndex(start);
    L = info.Line;
    lStart = info.LineStart;
    lineNo = info.LineNo;
    s = start - lStart;
    if (s >= L->Length && L->EndsWithCR()) {
      // On the empty line after a final CR: new lines go after the last one.
      P = L;
      L = nullptr;
      s = 0;
    } else {
      P = L->Prev;
    }
  }
  // A re-scan still pending from an earlier edit on another line (inside an update, or after an
  // InsertSel) starts from that line and stops at the first line after it that comes out
  // unchanged, so it need not reach this edit: it runs now, and this edit's line becomes the
  // pending one. Typing never gets here with a pending line (each keystroke is highlighted).
  if (pendingLine_ != nullptr && !continuingInsert_ && pendingLine_ != (L != nullptr ? L : P)) ParseText();
  pendingIsRepair_ = false;
  const bool runHasCR = count > 0 && std::memchr(run, kCR, static_cast<std::size_t>(count)) != nullptr;

  // Inside one line, without a line end coming or going: the line changes in place.
  if (L != nullptr && removed == 0 && !runHasCR && s < L->Length && L->Length + count <= maxInPlace) {
    Byte* text = ReserveLineText(L, L->Length + count);
    std::memmove(text + s + count, text + s, static_cast<std::size_t>(L->Length - s) + 1);
    std::memcpy(text + s, run, static_cast<std::size_t>(count));
    BeginLengthChange();
    DropLength(L->Length);
    L->Length = static_cast<std::uint16_t>(L->Length + count);
    AddLength(L->Length);
    EndLengthChange();
    MarkChanged(L);
    st.NumChars += count;
    if (pendingLine_ == nullptr) pendingLine_ = L;
    if (start < refPoint_.TopCharIndex && L != st.TopLine) KeepTopLineAbove(count);
    LinesChanged();
    tell([&] { st.RangeMarks->RangeInserted(start, count); });
    tell([&] { BookmarksAdding(count, start); });
    RewrapAfterEdit(L, L, lineNo, lStart, false);
    TextEdited(start, count, L, lineNo, lStart);
    return;
  }
  if (L != nullptr && count == 0 && end - lStart < L->Length) {
    std::memmove(L->Text() + s, L->Text() + s + removed,
                 static_cast<std::size_t>(L->Length - s - removed) + 1);
    BeginLengthChange();
    DropLength(L->Length);
    L->Length = static_cast<std::uint16_t>(L->Length - removed);
    AddLength(L->Length);
    EndLengthChange();
    MarkChanged(L);
    st.NumChars -= removed;
    if (pendingLine_ == nullptr) pendingLine_ = L;
    if (start < refPoint_.TopCharIndex && L != st.TopLine) KeepTopLineAbove(-removed);
    LinesChanged();
    tell([&] { st.RangeMarks->RangeDeleted(TChRange{start, end}, true); });
    tell([&] { BookmarksRemoving(removed, start); });
    RewrapAfterEdit(L, L, lineNo, lStart, false);
    TextEdited(start, -removed, L, lineNo, lStart);
    return;
  }

  // The general path: the lines from L to R (holding the end) are replaced by new lines made of
  // L's head, the run and R's tail, cut again at the split length.
  TLine* R = L;
  CharIndex rStart = lStart;
  if (R != nullptr)
    while (end - rStart >= R->Length && R->Next != nullptr) {
      rStart += R->Length;
      R = R->Next;
    }
  const std::int32_t e = R != nullptr ? std::min<std::int32_t>(end - rStart, R->Length) : 0;
  std::vector<Byte> m;
  m.reserve(static_cast<std::size_t>(s + count + (R != nullptr ? R->Length - e : 0)));
  if (L != nullptr) m.insert(m.end(), L->Text(), L->Text() + s);
  if (count > 0) m.insert(m.end(), run, run + count);
  if (R != nullptr) m.insert(m.end(), R->Text() + e, R->Text() + R->Length);
  TNewLines fresh =
      BuildLines(m.data(), m.size(), P == nullptr || P->EndsWithCR(), GetCurrentParser() != nullptr, Utf8());
  TLine* N = R != nullptr ? R->Next : nullptr;
  // The line end that remains of R keeps R's own style (line_end_scanner.hpp); new ones take the
  // text's.
  if (R != nullptr && fresh.Last != nullptr && e < R->Length && R->EndsWithCR() && fresh.Last->EndsWithCR())
    fresh.Last->Flags = static_cast<std::uint16_t>(fresh.Last->Flags | (R->Flags & lfLineEndMask));

  if (L != nullptr && fresh.First != nullptr) {
    // The first new line carries the attributes of the first line it replaces.
    fresh.First->Marks =
        static_cast<std::uint16_t>((L->Marks & ~lmContinuation) | (fresh.First->Marks & lmContinuation));
    fresh.First->SetGlyphs(L->GetGlyphs());
    fresh.First->SetLineColor(L->GetLineColor());
    fresh.First->SetLineTextColor(L->GetLineTextColor());
    // A track follows its line: L's when L keeps its head (or nothing was deleted), else that of
    // the line whose tail remains.
    TLine* keeper = s > 0 || removed == 0 ? L : (R != nullptr && e < R->Length ? R : nullptr);
    if (keeper != nullptr) MoveTrackTo(keeper->TakeTrack(), fresh.First);
  }
  // Unlink and free L..R.
  std::int32_t freedLines = 0;
  BeginLengthChange();
  if (L != nullptr) {
    st.LinesFreeing(this, L, R, fresh.First != nullptr ? fresh.First : (N != nullptr ? N : P));
    for (TLine* l = L;;) {
      TLine* next = l->Next;
      const bool last = l == R;
      DropLength(l->Length);
      if (st.TopLine == l) st.TopLine = nullptr;
      if (pendingLine_ == l) pendingLine_ = nullptr;
      FreeLine(l);
      ++freedLines;
      if (last) break;
      l = next;
    }
  }
  TLine* firstNew = fresh.First != nullptr ? fresh.First : N;
  TLine* lastNew = fresh.Last != nullptr ? fresh.Last : P;
  if (fresh.First != nullptr) fresh.First->Prev = P;
  if (P != nullptr)
    P->Next = firstNew;
  else
    st.Buffer = firstNew;
  if (N != nullptr) N->Prev = lastNew;
  if (lastNew != nullptr && fresh.Last != nullptr) fresh.Last->Next = N;

  st.NumLines += fresh.Count - freedLines;
  st.NumChars += count - removed;
  if (start < refPoint_.TopCharIndex) st.TopLine = nullptr;
  if (pendingLine_ == nullptr) pendingLine_ = fresh.First != nullptr ? fresh.First : (N != nullptr ? N : P);
  if (pendingLine_ != nullptr) pendingLine_->Flags |= lfReparse;
  if (freedLines > 1 || fresh.Count > 1) FullRepaint();

  if (st.Buffer == nullptr) {
    st.TopLine = nullptr;
    st.NumChars = st.NumLines = st.MaxLength = 0;
    refPoint_ = TRefPoint{};
    selection_ = TChRange{};
    pendingLine_ = nullptr;
    LinesChanged();
    tell([&] { st.RangeMarks->RangeDeleted(TChRange{start, end}, true); });
    tell([&] { BookmarksTextEmptied(); });
    TextEdited(0, 0);
    return;
  }
  for (const TLine* l = fresh.First; l != nullptr && l != N; l = l->Next) AddLength(l->Length);
  EndLengthChange();
  // The marks and bookmarks tell the application, whose handlers may raise: the lines are
  // complete and lookups over them are placed again before that.
  LinesChanged();
  if (removed > 0) tell([&] { st.RangeMarks->RangeDeleted(TChRange{start, end}, true); });
  if (count > 0) tell([&] { st.RangeMarks->RangeInserted(start, count); });
  if (removed > 0) tell([&] { BookmarksRemoving(removed, start); });
  if (count > 0) tell([&] { BookmarksAdding(count, start); });
  // The text lines the edit touched: the new lines, or the lines on both sides of a deletion.
  TLine* touched = fresh.First != nullptr ? fresh.First : (N != nullptr ? N : P);
  TLine* touchedLast = fresh.Last != nullptr ? fresh.Last : touched;
  // Where new lines start is known: after the kept head of the first line, or at `start` itself
  // when they were appended after a final CR or into an empty text (on the line number the lookup
  // gave the virtual line there). Remembering the latter keeps a text built up chunk by chunk at
  // its end (undoing a deletion of everything, an import at the end) from walking the whole list
  // again for every chunk.
  const bool placeKnown = fresh.First != nullptr;
  CharIndex touchedStart = placeKnown ? (L != nullptr ? lStart : start) : -1;
  if (!placeKnown) {
    // A deletion that left no new line: the line after it now starts at `start`, the line
    // before it ends there. Re-wrapping its text line need not count its way there from the top.
    touchedStart = touched == N ? start : start - touched->Length;
    if (touched != N) --lineNo;
  }
  RewrapAfterEdit(touched, touchedLast, lineNo, touchedStart, true);
  if (placeKnown && touched != nullptr)
    TextEdited(start, count - removed, touched, lineNo, touchedStart);
  else
    TextEdited(start, count - removed);
}

std::int32_t TCustomKiv::InsertSel(const Byte* text, std::int32_t count) {
  if (text == nullptr || count == 0) return 0;
  if (count < 0) count = static_cast<std::int32_t>(std::strlen(reinterpret_cast<const char*>(text)));
  if (count == 0) return 0;
  TOperationScope scope(*this, false);
  const CharIndex pos = std::clamp(Normalise(selection_).Start, 0, store_->NumChars);
  const CharIndex before = store_->NumChars;
  try {
    if (count == 1) {
      // The caller's buffer is left as it is: the LF becomes CR in a copy.
      const Byte c = text[0] == kLF ? kCR : text[0];
      ReplaceStoreRange(pos, pos, &c, 1, kMaxLineLength);
      selection_ = TChRange{pos + 1, pos + 1};
    } else {
      // Through the normaliser loading uses: the stored text does not depend on where the
      // chunks are cut.
      ImportBytes(text, count);
    }
  } catch (...) {
    // All or nothing: what went in before the failure comes out again.
    RestoreReplaced(pos, before - pos, std::string());
    selection_ = TChRange{pos, pos};
    throw;
  }
  scope.Finish();
  return store_->NumChars - before;
}

void TCustomKiv::DeleteSelectionRange(TChRange range) {
  range = Normalise(range);
  if (range.End <= range.Start || store_->Buffer == nullptr) return;
  ReplaceStoreRange(range.Start, range.End, nullptr, 0, 0);
}

void TCustomKiv::DoReplaceSel(const Byte* text) { ReplaceSelection(text, -1); }

void TCustomKiv::ReplaceSelection(const Byte* text, std::int32_t count) {
  TOperationScope scope(*this, false);
  TUndoStack* log = store_->UndoStack.get();
  // The replacement's own transaction is logged once the replacement has succeeded, so that a
  // failed one leaves the log as it was, redo steps included.
  const bool ownTransaction = log != nullptr && !log->InTrans;
  const TChRange entry = selection_;
  const bool entryPastEOL = caretPastEOL_;
  if (text != nullptr && count < 0) count = static_cast<std::int32_t>(std::strlen(reinterpret_cast<const char*>(text)));
  selection_ = Normalise(selection_);
  std::string padded;
  const Byte* insert = text;
  std::int32_t insertCount = text != nullptr ? count : 0;
  if (caretPastEOL_ && selection_.Start == selection_.End) {
    caretPastEOL_ = false;
    const TLineInfo info = InfoFromIndex(selection_.Start);
    if (info.Line != nullptr) {
      const std::int32_t lastOffset = info.Line->EndsWithCR() ? info.Line->Length - 1 : info.Line->Length;
      // On the empty line after a final CR the fill starts at column 0, not after the CR before.
      const bool afterFinalCR = info.Line->EndsWithCR() && selection_.Start >= info.LineStart + info.Line->Length;
      padded = FormPadding(afterFinalCR ? 0 : CharOffsetToColumn(lastOffset, info.Line), caretColumn_, true);
      if (text != nullptr) padded.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(count));
      insert = reinterpret_cast<const Byte*>(padded.data());
      insertCount = static_cast<std::int32_t>(padded.size());
    }
  }
  const bool capture = !capturePending_ && !undoReplaying_;
  if (capture) DoUndoNotify(1, 1, insert, insertCount);
  const bool captured = capture && capturePending_;
  const TChRange sel = selection_;
  const CharIndex start = std::min(sel.Start, store_->NumChars);
  const CharIndex suffix = store_->NumChars - std::clamp(sel.End, start, store_->NumChars);
  std::string oldCopy;
  if (!captured && sel.End > start) oldCopy = GetTextRange(start, sel.End);
  const std::string& old = captured ? captureOldText_ : oldCopy;
  try {
    DeleteSelectionRange(sel);
    selection_ = TChRange{start, start};
    InsertSel(insert, insertCount);
  } catch (...) {
    // All or nothing: the text goes back to what it was, and the log, which never heard of the
    // replacement, still describes it.
    RestoreReplaced(start, suffix, old);
    selection_ = entry;
    caretPastEOL_ = entryPastEOL;
    if (captured && capturePending_) {
      capturePending_ = false;
      captureOldText_.clear();
      captureNewData_.clear();
    }
    throw;
  }
  const TLineInfo info = InfoFromIndex(selection_.End);
  const bool virtualLine = info.Line == nullptr ||
                           (info.Line->EndsWithCR() && selection_.End >= info.LineStart + info.Line->Length);
  caretColumn_ = virtualLine ? 0 : CharOffsetToColumn(selection_.End - info.LineStart, info.Line);
  if (ownTransaction) {
    const TChRange after = selection_;
    selection_ = entry;
    UndoTransBegin(kTransReplaceSel);
    selection_ = after;
  }
  TScopeExit closeTransaction([this, ownTransaction] {
    if (ownTransaction) UndoTransEnd(kTransReplaceSel);
  });
  if (capturePending_ && captureKind_ == 1) DoUndoNotify(1, 2);
  if (pendingLine_ != nullptr) ParseRequired(pendingLine_);
  caretPastEOL_ = false;
  scope.Finish();
}

std::string TCustomKiv::FormPadding(std::int32_t fromColumn, std::int32_t toColumn, bool onlyBuild) {
  std::string pad;
  std::int32_t column = fromColumn;
  if (CurrentSettings().HasOption(kivoUseTAB) && CurrentSettings().HasOption(kivoSmartFill)) {
    for (;;) {
      const std::int32_t next = NextTabStop(column);
      if (next <= column || next > toColumn) break;
      pad += static_cast<char>(kTAB);
      column = next;
    }
  }
  if (toColumn > column) pad.append(static_cast<std::size_t>(toColumn - column), ' ');
  if (onlyBuild) return pad;
  if (!pad.empty()) {
    AddChangeReason(kivrcUSEREDIT);
    DoReplaceSel(pad);
  }
  return {};
}

// Where the lines a block operation works on start: from the line of the selection's start
// (moved back to the start of its text line) to the line of its end, that line only when the end
// is not at its start. Continuation pieces are left out: a text line is shifted once, at its
// start. Only indexes are kept: the operation edits from the last line up, so that the starts
// before an edit stay valid, and it holds no line across an edit.
static std::vector<CharIndex> BlockLineStarts(TLineInfo first, CharIndex end) {
  std::vector<CharIndex> out;
  const TLine* line = first.Line;
  CharIndex ls = first.LineStart;
  while (line != nullptr && line->IsContinuation() && line->Prev != nullptr) {
    line = line->Prev;
    ls -= line->Length;
  }
  for (; line != nullptr && (ls < end || out.empty()); ls += line->Length, line = line->Next)
    if (!line->IsContinuation() || out.empty()) out.push_back(ls);
  return out;
}

void TCustomKiv::LeavePendingToBlock() {
  // The next line's edit would otherwise highlight this one on its own first: a pass per line.
  if (pendingLine_ != nullptr && !pendingIsRepair_ && pendingLine_->Styles() == nullptr &&
      (pendingLine_->Flags & lfReparse) != 0)
    pendingLine_ = nullptr;
}

void TCustomKiv::RehighlightBlock(CharIndex start, CharIndex end) {
  // A block operation changes lines that need not be next to each other, and a pass stops at the
  // first unchanged line after its start: every changed line gets a pass of its own unless an
  // earlier pass already reached it. A pass still pending (from the last line edited, or left
  // by a failed pass) runs first.
  if (pendingLine_ != nullptr) ParseText();
  if (!pendingIsRepair_) pendingLine_ = nullptr;
  if (store_->Buffer == nullptr) return;
  const TLineInfo info = InfoFromIndex(start);
  CharIndex ls = info.LineStart;
  for (TLine* line = info.Line; line != nullptr && ls <= end; ls += line->Length, line = line->Next)
    if (line->Styles() == nullptr && (line->Flags & lfReparse) != 0) {
      ParseRequired(line);
      if (GetCurrentParser() == nullptr) break;
    }
}

void TCustomKiv::RewrapBlock(CharIndex first, CharIndex lastLineStart, bool resplit) {
  if (store_->Buffer == nullptr) return;
  TLineInfo a = InfoFromIndex(first);
  const TLineInfo b = InfoFromIndex(std::max(first, lastLineStart));
  RewrapAfterEdit(a.Line, b.Line, a.LineNo, a.LineStart, resplit);
}

void TCustomKiv::BlockEdit(CharIndex start, std::int32_t removed, const std::string& logged,
                           std::vector<TShiftLine>& shifted, std::string& removedBytes) {
  // The step is logged once it is done (a step that failed before changing anything is not); the
  // whole block goes into the log as one compact group afterwards.
  const CharIndex before = store_->NumChars;
  const auto log = [&] {
    if (removed > 0) {
      shifted.push_back(TShiftLine{start, removed, static_cast<std::uint32_t>(removedBytes.size())});
      removedBytes.append(logged, 0, static_cast<std::size_t>(removed));
    } else {
      shifted.push_back(TShiftLine{start, static_cast<std::int32_t>(logged.size()), 0});
    }
  };
  try {
    if (removed > 0)
      ReplaceStoreRange(start, start + removed, nullptr, 0, 0);
    else
      ReplaceStoreRange(start, start, reinterpret_cast<const Byte*>(logged.data()),
                        static_cast<std::int32_t>(logged.size()), kMaxLineLength);
  } catch (...) {
    if (store_->NumChars != before) log();
    throw;
  }
  log();
  LeavePendingToBlock();
}

void TCustomKiv::DoIndent(std::int32_t count, std::int32_t flags) {
  const std::int32_t n = count != 0 ? count : GetIndentStep();
  const TChRange sel = Normalise(selection_);
  if (n <= 0 || sel.Start == sel.End || store_->Buffer == nullptr) return;
  TOperationScope scope(*this, true);
  const bool backwards = selection_.Start > selection_.End;
  const bool tabs = (flags & 1) != 0 && CurrentSettings().HasOption(kivoUseTAB);
  indentBuffer_.assign(static_cast<std::size_t>(n), tabs ? static_cast<char>(kTAB) : ' ');
  const std::vector<CharIndex> starts = BlockLineStarts(InfoFromIndex(sel.Start), sel.End);
  UndoTransBegin(kTransIndent);
  TScopeExit closeTransaction([this] {
    UndoTransEnd(kTransIndent);
    indentBuffer_.clear();
  });
  AddChangeReason(kivrcTEXT);
  AddChangeReason(kivrcSELECTION);
  TChRange result = selection_;
  // The undo log takes the whole shift as one compact group.
  std::vector<TShiftLine> shifted;
  std::string unused;
  shifted.reserve(starts.size());
  LogShiftOnFailure(true, shifted, indentBuffer_, [&] {
    // The lines are re-wrapped once, after the whole block.
    holdRewrap_ = true;
    heldResplit_ = false;
    TScopeExit release([this] { holdRewrap_ = false; });
    // From the last line up, so that the starts collected above stay valid.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
      BlockEdit(*it, 0, indentBuffer_, shifted, unused);
      if (backwards)
        result.Start += n;
      else
        result.End += n;
      if (*it < sel.Start) {
        // The first line's indent lies before the selection start: the start moves with it.
        if (backwards)
          result.End += n;
        else
          result.Start += n;
      }
    }
  });
  PushShiftGroup(true, shifted, indentBuffer_);
  // The last line's start moved by the indents of the lines before it.
  RewrapBlock(starts.front(), starts.back() + n * static_cast<CharIndex>(starts.size() - 1), heldResplit_);
  ApplySelection(result, true);
  RehighlightBlock(starts.front(), Normalise(result).End);
  CaretIntoView();
  scope.Finish();
}

void TCustomKiv::DoUndent(std::int32_t count) {
  const std::int32_t n = count != 0 ? count : GetIndentStep();
  const TChRange sel = Normalise(selection_);
  if (n <= 0 || sel.Start == sel.End || store_->Buffer == nullptr) return;
  TOperationScope scope(*this, true);
  const bool backwards = selection_.Start > selection_.End;
  const std::vector<CharIndex> starts = BlockLineStarts(InfoFromIndex(sel.Start), sel.End);
  bool opened = false;
  TScopeExit closeTransaction([this, &opened] {
    if (opened) UndoTransEnd(kTransUnindent);
  });
  CharIndex newStart = sel.Start;
  CharIndex newEnd = sel.End;
  CharIndex removedAtLast = 0;  // what the last line lost
  CharIndex removedAll = 0;
  std::vector<TShiftLine> shifted;
  std::string removed;
  LogShiftOnFailure(false, shifted, removed, [&] {
    holdRewrap_ = true;
    heldResplit_ = false;
    TScopeExit release([this] { holdRewrap_ = false; });
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
      const CharIndex start = *it;
      // The text line's first characters, read afresh after the edits below it.
      const std::string head = GetTextRange(start, start + n);
      std::int32_t i = 0;
      while (i < static_cast<std::int32_t>(head.size()) &&
             (head[i] == ' ' || head[i] == static_cast<char>(kTAB) || static_cast<Byte>(head[i]) == 160))
        ++i;
      if (i == 0) continue;
      if (!opened) {
        UndoTransBegin(kTransUnindent);
        opened = true;
        AddChangeReason(kivrcTEXT);
        AddChangeReason(kivrcSELECTION);
      }
      BlockEdit(start, i, head, shifted, removed);
      if (it == starts.rbegin()) removedAtLast = i;
      removedAll += i;
      // Both ends move back by what was removed before them.
      newEnd -= std::min(i, std::max(0, sel.End - start));
      newStart -= std::min(i, std::max(0, sel.Start - start));
    }
  });
  PushShiftGroup(false, shifted, removed);
  RewrapBlock(starts.front(), starts.back() - (removedAll - removedAtLast), heldResplit_);
  ApplySelection(backwards ? TChRange{newEnd, newStart} : TChRange{newStart, newEnd}, true);
  RehighlightBlock(starts.front(), newEnd);
  CaretIntoView();
  FullRepaint();
  scope.Finish();
}

TPoint TCustomKiv::GetCPos() {
  if (store_->Buffer == nullptr) return TPoint{1, 1};
  const TLineInfo info = InfoFromIndex(selection_.End);
  const std::int32_t offset = selection_.End - info.LineStart;
  std::int32_t column = CharOffsetToColumn(offset, info.Line) + 1;
  if (offset >= info.Line->Length) {
    if (info.Line->EndsWithCR())
      column = 1;  // the virtual line after a final CR
    else if (info.Line->Next != nullptr)
      --column;
  }
  return TPoint{column, info.LineNo + 1};
}

void TCustomKiv::SetCPos(TPoint pos) {
  const std::int32_t y = std::max(pos.Y, 1);
  const std::int32_t x = std::max(pos.X, 1);
  CharIndex start = 0;
  TLine* line = store_->Buffer;
  std::int32_t no = 1;
  while (line != nullptr && no < y && line->Next != nullptr) {
    start += line->Length;
    line = line->Next;
    ++no;
  }
  CharIndex index = 0;
  if (line != nullptr) {
    if (no < y && line->EndsWithCR())
      index = store_->NumChars;
    else
      index = start + std::min(x - 1, line->Length - 1);
  }
  SetSelection(index, index);
}

void TCustomKiv::SelectAll() { SetSelection(-1, 0); }

void TCustomKiv::ClearSelection() { Int_Perform(KM_REPLACESEL, 0, 0); }

}  // namespace kiv
