// The editor's undo and redo: capturing each replacement as an edit group on the store's log,
// transactions that make one user action one step, and the replay of groups through the editor's
// own replace-selection operation.
#include <algorithm>
#include <climits>
#include <cstring>

#include "editor/custom_kiv.hpp"
#include "editor/scope_guard.hpp"
#include "platform/exceptions.hpp"
#include "text/undo_stack.hpp"

namespace kiv {
namespace {

constexpr const char* kBadTransactionLog = "Bad transaction log entry";
constexpr const char* kBadStackState = "Bad do/undo stack state";

// Undo walks the log downwards with this and redo walks it back up with TakeUp. The records stay
// with the log: the replay keeps using a record after taking the next ones, and neither direction
// frees any.
TUndoRecord* TakeDown(TUndoStack& s) { return static_cast<TUndoRecord*>(s.PopLeave()); }
TUndoRecord* TakeUp(TUndoStack& s) { return static_cast<TUndoRecord*>(s.LiftLeave()); }

// Turns both a log that ran out (null) and a record of the wrong kind into an exception, so a
// replay step can chain its reads without testing each. ReplayUndoLog catches it and clears the
// log.
TUndoRecord* Expect(TUndoRecord* r, std::int32_t kind) {
  if (r == nullptr || r->Kind != kind) throw EKiv(kBadStackState);
  return r;
}

// Gives the selection as it was captured, not normalised, so Start may lie after End; a caller
// that needs a range has to normalise it.
TChRange SelOf(const TUndoRecord* r) { return TChRange{r->Arg, r->Arg2}; }

// Null means the edit had no text on this side; TextLength then answers -1, while a logged empty
// text gives 0.
const Byte* TextOf(const TUndoRecord* r) { return r->Text; }
// The logged text's length: it may hold NUL bytes.
std::int32_t TextLength(const TUndoRecord* r) { return r->Text != nullptr ? r->Arg2 : -1; }

}  // namespace

std::shared_ptr<TUndoStack> TCustomKiv::MakeUnDoStack() const { return std::make_shared<TUndoStack>(); }

std::int32_t TCustomKiv::GetUndoMemUsed() const {
  return store_->UndoStack != nullptr ? store_->UndoStack->MemUsed : 0;
}

bool TCustomKiv::GetModified() { return store_->Modified; }

void TCustomKiv::SetModified(bool value) {
  // Clearing the flag (after a save) keeps the history: undo stays possible, and undoing or
  // redoing back to this state reports the text unmodified again.
  store_->Modified = value;
  if (!value && store_->UndoStack != nullptr)
    store_->UndoStack->CleanSerial = store_->UndoStack->CursorSerial();
}

// Compares the log's position with the one noted when the flag was last cleared: saving, typing
// once and undoing once arrives at the noted serial, so the text counts as unmodified. Without a
// log there is nothing to compare and the text counts as modified.
void TCustomKiv::UpdateModifiedAfterReplay() {
  TUndoStack* s = store_->UndoStack.get();
  store_->Modified = s == nullptr || s->CleanSerial != s->CursorSerial();
}

// Appends one record; without a log it does nothing. The meaning of arg and value depends on kind:
// the two ends of a selection, or a marker's number and its tag. For urText both are ignored and
// the text is copied, so the caller's buffer may go afterwards.
void TCustomKiv::PushDoUndoOp(std::int32_t kind, std::int32_t arg, std::int32_t value, const Byte* text,
                              std::int32_t textLength) {
  TUndoStack* s = store_->UndoStack.get();
  if (s == nullptr) return;
  auto* r = new TUndoRecord;
  r->Kind = kind;
  std::int32_t size = TUndoRecord::kSize;
  switch (kind) {
    case urSelection:
      r->Arg = arg;
      r->Arg2 = value;
      break;
    case urText:
      if (text != nullptr) {
        // The extra byte holds a closing NUL and also makes the request at least 1, so an empty
        // text still gets a block and stays distinct from no text.
        r->Text = static_cast<Byte*>(std::malloc(static_cast<std::size_t>(textLength) + 1));
        if (r->Text == nullptr) {
          delete r;
          throw EOutOfMemory("Out of memory");
        }
        std::memcpy(r->Text, text, static_cast<std::size_t>(textLength));
        r->Text[textLength] = 0;
        r->Arg = 1;
        r->Arg2 = textLength;
        size += textLength;
      }
      break;
    default:
      r->Arg = arg;
      r->Tag = value;
      break;
  }
  s->PushRecord(r, size);
}

// Logs one edit as six records: marker, selection before, removed text, inserted text, selection
// after, marker. The same marker stands at both ends because undo enters from the top and redo
// from the bottom. Replacing "ab" at 5..7 by "xyz" gives 5..7, "ab", "xyz", 8..8 between the
// markers if the caret ends behind the new text. A missing text is still logged, as a record
// without text, to keep the count fixed. The store must have a log.
void TCustomKiv::PushEditGroup(std::int32_t groupKind, TChRange before, const std::string* removed,
                               const std::string* inserted, TChRange after) {
  auto pushText = [this](const std::string* t) {
    if (t == nullptr)
      PushDoUndoOp(urText, 0, 0);
    else
      PushDoUndoOp(urText, 0, 0, reinterpret_cast<const Byte*>(t->data()),
                   static_cast<std::int32_t>(t->size()));
  };
  PushDoUndoOp(urMarker, groupKind, utGroup);
  PushDoUndoOp(urSelection, before.Start, before.End);
  pushText(removed);
  pushText(inserted);
  PushDoUndoOp(urSelection, after.Start, after.End);
  PushDoUndoOp(urMarker, groupKind, utGroup);
  // Trimming waits for the closing marker, so it does not run on a half-written group.
  store_->UndoStack->ConstrainMemoryUse();
}

// The counterpart of PushEditGroup for an import: the same six places, with marker number 4 and a
// stream record where the inserted text would be. DoUndo and DoReDo choose the kind they expect
// there by that number.
void TCustomKiv::PushStreamGroup(TChRange before, const std::string* removed,
                                 std::unique_ptr<TMemoryStream> inserted, TChRange after) {
  TUndoStack* s = store_->UndoStack.get();
  if (s == nullptr) return;
  PushDoUndoOp(urMarker, 4, utGroup);
  PushDoUndoOp(urSelection, before.Start, before.End);
  if (removed == nullptr)
    PushDoUndoOp(urText, 0, 0);
  else
    PushDoUndoOp(urText, 0, 0, reinterpret_cast<const Byte*>(removed->data()),
                 static_cast<std::int32_t>(removed->size()));
  auto* r = new TUndoRecord;
  r->Kind = urStream;
  const std::int64_t bytes = inserted->GetSize();
  // Summed in 64 bits and capped at INT32_MAX when pushed, as the log takes a 32-bit size and a
  // large import must not wrap to a negative one.
  const std::int64_t size = TUndoRecord::kSize + static_cast<std::int64_t>(sizeof(TMemoryStream)) + bytes;
  // From here the record owns the stream, so its size has to be read before this.
  r->Stream = inserted.release();
  s->PushRecord(r, static_cast<std::int32_t>(std::min<std::int64_t>(size, INT32_MAX)));
  PushDoUndoOp(urSelection, after.Start, after.End);
  PushDoUndoOp(urMarker, 4, utGroup);
  s->ConstrainMemoryUse();
}

// First half of logging an import: keeps the selection and the text it covers before the import
// replaces them. The second half, type 4 with kind 2 in DoUndoNotify, adds the selection
// afterwards and writes the group. Only one capture can be open at a time.
void TCustomKiv::StartStreamCapture(std::unique_ptr<TMemoryStream> bytes) {
  if (store_->UndoStack == nullptr || !undoEnabled_) return;
  if (capturePending_) BadTransactionLog();
  capturePending_ = true;
  captureKind_ = 4;
  captureSel_ = selection_;
  const TChRange r = Normalise(selection_);
  hasCaptureOldText_ = r.End > r.Start;
  captureOldText_ = hasCaptureOldText_ ? GetTextRange(r.Start, r.End) : std::string();
  captureNewStream_ = std::move(bytes);
}

// Only the start of an import (type 4, kind 1) uses the stream; other notices go on to the byte
// version without it.
void TCustomKiv::DoUndoNotify(std::int32_t type, std::int32_t kind, TStream& data) {
  if (type != 4 || kind != 1) {
    DoUndoNotify(type, kind);
    return;
  }
  if (store_->UndoStack == nullptr || !undoEnabled_) return;
  if (capturePending_) BadTransactionLog();
  auto copy = std::make_unique<TMemoryStream>();
  const std::int64_t pos = data.Position();
  // Copies only what the import has yet to read, then puts the position back so the import still
  // finds it. With 100 bytes and the position at 20, 80 are copied and the stream returns to 20.
  const std::int64_t left = data.Size() - pos;
  if (left > 0) copy->CopyFrom(data, left);
  data.SetPosition(pos);
  StartStreamCapture(std::move(copy));
}

// Does not return, so callers go on without a return of their own. The log is cleared and the open
// capture dropped before the throw; otherwise the next edit would find the capture still pending
// and fail as well.
void TCustomKiv::BadTransactionLog() {
  DoUndoNotify(8, 0);
  capturePending_ = false;
  captureNewStream_.reset();
  Host().Beep();
  throw EKiv(kBadTransactionLog);
}

// Central entry for undo notices, chosen by type. 1 is a replacement and 4 an import, each sent
// with kind 1 before and kind 2 after the change; 2 and 3 begin and end a transaction whose id is
// kind; 7 and 6 turn recording off and on; 8 empties the log; 9 and 10 log a removal and an
// insertion, with kind as the character index and dataLength as the count.
void TCustomKiv::DoUndoNotify(std::int32_t type, std::int32_t kind, const Byte* data,
                              std::int32_t dataLength) {
  TUndoStack* s = store_->UndoStack.get();
  if (s == nullptr) return;
  // Has to come before the undoEnabled_ test, or recording could not be turned on again once it
  // was off.
  if (type == 6) {
    undoEnabled_ = true;
    return;
  }
  if (!undoEnabled_) return;
  switch (type) {
    case 1:
      if (kind == 1) {
        if (capturePending_) BadTransactionLog();
        capturePending_ = true;
        captureKind_ = 1;
        captureSel_ = selection_;
        const TChRange r = Normalise(selection_);
        hasCaptureOldText_ = r.End > r.Start;
        captureOldText_ = hasCaptureOldText_ ? GetTextRange(r.Start, r.End) : std::string();
        hasCaptureNewData_ = data != nullptr;
        if (data != nullptr) {
          // A negative length means the data ends at a NUL; text that may contain NUL bytes needs
          // its length passed.
          const std::size_t n = dataLength >= 0 ? static_cast<std::size_t>(dataLength)
                                                : std::strlen(reinterpret_cast<const char*>(data));
          captureNewData_.assign(reinterpret_cast<const char*>(data), n);
        } else {
          captureNewData_.clear();
        }
      } else if (kind == 2) {
        if (!capturePending_ || captureKind_ != 1) BadTransactionLog();
        capturePending_ = false;
        // By now selection_ is the one the edit left behind, while captureSel_ still holds the one
        // from before it.
        PushEditGroup(1, captureSel_, hasCaptureOldText_ ? &captureOldText_ : nullptr,
                      hasCaptureNewData_ ? &captureNewData_ : nullptr, selection_);
        captureOldText_.clear();
        captureNewData_.clear();
      }
      break;
    case 4:
      if (kind == 1) {
        auto copy = std::make_unique<TMemoryStream>();
        if (data != nullptr) {
          const std::size_t n = dataLength >= 0 ? static_cast<std::size_t>(dataLength)
                                                : std::strlen(reinterpret_cast<const char*>(data));
          copy->WriteBuffer(data, static_cast<std::int32_t>(n));
        }
        StartStreamCapture(std::move(copy));
      } else if (kind == 2) {
        if (!capturePending_ || captureKind_ != 4 || captureNewStream_ == nullptr) BadTransactionLog();
        capturePending_ = false;
        PushStreamGroup(captureSel_, hasCaptureOldText_ ? &captureOldText_ : nullptr,
                        std::move(captureNewStream_), selection_);
        captureOldText_.clear();
      }
      break;
    case 2:
    case 3:
      // A transaction boundary is three records, with the same marker on both sides of the
      // selection so that it reads alike in either direction.
      PushDoUndoOp(urMarker, kind, type == 2 ? utTransBegin : utTransEnd);
      PushDoUndoOp(urSelection, selection_.Start, selection_.End);
      PushDoUndoOp(urMarker, kind, type == 2 ? utTransBegin : utTransEnd);
      s->ConstrainMemoryUse();
      break;
    case 7: undoEnabled_ = false; break;
    // An open transaction is forgotten along with the log, so its later UndoTransEnd returns early
    // instead of logging an end that has no begin.
    case 8:
      s->Clear();
      s->InTrans = false;
      s->TransId = 0;
      // The log is gone: only a state without records can be the saved one again.
      s->CleanSerial = store_->Modified ? ~std::uint64_t{0} : 0;
      break;
    // Removing 3 characters at 10 logs 10..13 before and 10..10 after, so undo puts the text back
    // at 10. When data is given, dataLength must be its real length, as -1 is not understood here.
    case 9: {
      // The removed characters are logged as they were (TABs stay TABs): given, or read before
      // the removal.
      const std::string removed = data != nullptr ? std::string(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::size_t>(dataLength))
                                                  : GetTextRange(kind, kind + dataLength);
      PushEditGroup(1, TChRange{kind, kind + dataLength}, &removed, nullptr, TChRange{kind, kind});
      break;
    }
    // Takes the text from the start of indentBuffer_, not from data. Inserting 4 characters at 10
    // logs 10..10 before and 14..14 after, so undo replaces 10..14 with nothing.
    case 10: {
      const std::string inserted = indentBuffer_.substr(0, static_cast<std::size_t>(dataLength));
      PushEditGroup(1, TChRange{kind, kind}, nullptr, &inserted,
                    TChRange{kind + dataLength, kind + dataLength});
      break;
    }
    default: break;
  }
}

// Transactions do not nest: while one is open another begin is ignored, and UndoTransEnd passes
// over an end with a different id. With id 5 outside and 6 inside, one transaction 5 is logged.
void TCustomKiv::UndoTransBegin(std::int32_t id) {
  TUndoStack* s = store_->UndoStack.get();
  if (s == nullptr || s->InTrans) return;
  s->InTrans = true;
  s->TransId = id;
  DoUndoNotify(2, id);
}

void TCustomKiv::UndoTransEnd(std::int32_t id) {
  TUndoStack* s = store_->UndoStack.get();
  if (s == nullptr || !s->InTrans || s->TransId != id) return;
  // The transaction is closed even when logging its end fails.
  TScopeExit close([s] {
    s->InTrans = false;
    s->TransId = 0;
  });
  DoUndoNotify(3, id);
}

// Recording must come on first: the replay has turned it off, and the clearing notice is ignored
// while it is off.
void TCustomKiv::UndoStepFailed() {
  DoUndoNotify(6, 0);
  DoUndoNotify(8, 0);
  Host().Beep();
}

// Runs undo or redo steps with change notices held back; whatever happens, recording comes back
// on, the lock is restored and Modified follows the log. A damaged log is cleared.
void TCustomKiv::ReplayUndoLog(const std::function<void()>& steps) {
  const bool lock = redrawEnabled_;
  const bool wasLocked = updateLocked_;
  if (lock) updateLocked_ = true;
  // Runs after the catch below as well, so Modified is worked out from the log as it stands then,
  // even if it was just cleared.
  TScopeExit finish([&] {
    undoReplaying_ = false;
    DoUndoNotify(6, 0);
    inTransReplay_ = false;
    if (lock) updateLocked_ = wasLocked;
    UpdateModifiedAfterReplay();
  });
  try {
    steps();
  } catch (const Exception&) {
    UndoStepFailed();
  }
}

// Undoes one step, reading each group from its last record to its first. A lone group ends the
// loop after one pass; an end marker sets inTransReplay_, which keeps it going until the begin
// marker. A transaction of two edits is thus read as end, second edit, first edit, begin.
void TCustomKiv::DoUndo() {
  TUndoStack* s = store_->UndoStack.get();
  if (s == nullptr || s->Count == 0) return;
  // A step is replayed whole: what handlers raise meanwhile is reported once it is done.
  TOperationScope scope(*this, true);
  ReplayUndoLog([&] {
    std::int32_t replayId = 0;
    do {
      TUndoRecord* m = Expect(TakeDown(*s), urMarker);
      const std::int32_t arg = m->Arg;
      if (m->Tag == utGroup) {
        if (arg != 1 && arg != 4) throw EKiv(kBadStackState);
        const TChRange after = SelOf(Expect(TakeDown(*s), urSelection));
        // Read only to check its kind and move past it; undo removes the inserted text by its
        // range and does not need its content.
        Expect(TakeDown(*s), arg == 4 ? urStream : urText);
        const TUndoRecord* removed = Expect(TakeDown(*s), urText);
        const TChRange before = SelOf(Expect(TakeDown(*s), urSelection));
        TUndoRecord* close = Expect(TakeDown(*s), urMarker);
        if (close->Tag != utGroup || close->Arg != arg) throw EKiv(kBadStackState);
        // The replacement below goes through the editor's normal operation and would otherwise log
        // itself as a new edit. ReplayUndoLog turns recording on again.
        DoUndoNotify(7, 0);
        undoReplaying_ = true;
        if (inTransReplay_ && (replayId == kTransIndent || replayId == kTransUnindent) && !pendingIsRepair_)
          pendingLine_ = nullptr;
        // The inserted text runs from the start of the replaced selection to the end of the
        // selection after the edit (for an import, where the import left the caret).
        const CharIndex end = arg == 4 ? after.End : Normalise(after).End;
        // If 5..7 was replaced by three characters and the caret ended at 8, this selects 5..8,
        // and the removed text takes its place. The old selection is then set as captured,
        // including its direction.
        ApplySelection(TChRange{Normalise(before).Start, end}, true);
        ReplaceSelection(TextOf(removed), TextLength(removed));
        ApplySelection(before, true);
      } else if (m->Tag == utTransEnd || m->Tag == utTransBegin) {
        // Going down, the end marker is met first, so it opens the transaction here; in DoReDo the
        // begin marker does.
        inTransReplay_ = m->Tag == utTransEnd;
        replayId = arg;
        const TChRange sel = SelOf(Expect(TakeDown(*s), urSelection));
        TUndoRecord* close = Expect(TakeDown(*s), urMarker);
        if (close->Tag != m->Tag || close->Arg != arg) throw EKiv(kBadStackState);
        // The selection from before the whole transaction is set last, over those its groups
        // restored.
        if (m->Tag == utTransBegin) ApplySelection(sel, true);
      } else {
        throw EKiv(kBadStackState);
      }
      if (inTransReplay_) ParseFromPendingLine();
    } while (inTransReplay_);
  });
  ParseFromPendingLine();
  CaretIntoView();
  AddChangeReason(kivrcTEXT);
  AddChangeReason(kivrcSELECTION);
  DoChange();
  scope.Finish();
}

// Repeats one step by reading the records in the order they were pushed. It sets the old
// selection, replaces it with the logged text or runs the import again, then sets the selection
// the edit had left.
void TCustomKiv::DoReDo() {
  TUndoStack* s = store_->UndoStack.get();
  if (s == nullptr || s->InsAtTop()) return;
  TOperationScope scope(*this, true);
  ReplayUndoLog([&] {
    do {
      TUndoRecord* m = Expect(TakeUp(*s), urMarker);
      const std::int32_t arg = m->Arg;
      if (m->Tag == utGroup) {
        if (arg != 1 && arg != 4) throw EKiv(kBadStackState);
        const TChRange before = SelOf(Expect(TakeUp(*s), urSelection));
        // The removed text is only stepped over: selecting the old range again is enough to
        // replace it.
        Expect(TakeUp(*s), urText);
        const TUndoRecord* inserted = Expect(TakeUp(*s), arg == 4 ? urStream : urText);
        const TChRange after = SelOf(Expect(TakeUp(*s), urSelection));
        TUndoRecord* close = Expect(TakeUp(*s), urMarker);
        if (close->Tag != utGroup || close->Arg != arg) throw EKiv(kBadStackState);
        DoUndoNotify(7, 0);
        undoReplaying_ = true;
        ApplySelection(before, true);
        if (arg == 4) {
          if (inserted->Stream == nullptr) throw EKiv(kBadStackState);
          // The logged stream is read again on every redo and must start from its first byte each
          // time.
          inserted->Stream->SetPosition(0);
          Int_Perform(KM_IMPORT, kmQuiet, reinterpret_cast<std::intptr_t>(inserted->Stream));
        } else {
          ReplaceSelection(TextOf(inserted), TextLength(inserted));
        }
        ApplySelection(after, true);
      } else if (m->Tag == utTransEnd || m->Tag == utTransBegin) {
        inTransReplay_ = m->Tag == utTransBegin;
        const TChRange sel = SelOf(Expect(TakeUp(*s), urSelection));
        TUndoRecord* close = Expect(TakeUp(*s), urMarker);
        if (close->Tag != m->Tag || close->Arg != arg) throw EKiv(kBadStackState);
        // Only the end marker's selection is applied, since it is the state the whole transaction
        // finished in.
        if (m->Tag == utTransEnd) ApplySelection(sel, true);
      } else {
        throw EKiv(kBadStackState);
      }
      if (inTransReplay_) ParseFromPendingLine();
    } while (inTransReplay_);
  });
  CaretIntoView();
  AddChangeReason(kivrcTEXT);
  AddChangeReason(kivrcSELECTION);
  DoChange();
  scope.Finish();
}

}  // namespace kiv
