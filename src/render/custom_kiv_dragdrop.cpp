// The editor's drag and drop: a drop inserted at the drop position (moving or copying, as one
// undo step), file names handed to OnFilesDropped, the drop position shown while a drag is over
// the editor, a drag of the editor's own selection, and the shell's file drops.
//
// A drop of the editor's own selection into itself leaves its undo transaction and lines update
// open for the drag that the editor started, which selects the moved or copied text before it
// closes them; it closes them at the end of the drag however the drag ends.
#include <algorithm>

#include "editor/custom_kiv.hpp"
#include "editor/kiv_strings.hpp"
#include "editor/scope_guard.hpp"
#include "platform/messages.hpp"
#include "render/kiv_drag_source.hpp"
#include "render/kiv_drop_target.hpp"
#include "text/undo_stack.hpp"

namespace kiv {

// ---- The drop target's registration -------------------------------------------------------------

void TCustomKiv::RegisterDropTarget() {
  // The target is made with the window, whether or not there is a drag service to register with.
  if (dropTarget_ == nullptr)
    dropTarget_ = std::unique_ptr<TKivDropTarget, void (*)(TKivDropTarget*)>(
        new TKivDropTarget(*this), [](TKivDropTarget* target) { delete target; });
  TDragDropService* dragDrop = services_.DragDrop;
  if (dragDrop == nullptr || designing_) return;
  if (dropTarget_->Registered()) dropTarget_->Revoke();
  dropTarget_->RegisterWith(*dragDrop);
  AcceptDroppedFiles(CurrentSettings().HasOption(kivoProcessDroppedFiles));
}

void TCustomKiv::RevokeDropTarget() {
  if (dropTarget_ == nullptr || !dropTarget_->Registered()) return;
  dropTarget_->Revoke();
  AcceptDroppedFiles(false);
}

void TCustomKiv::AcceptDroppedFiles(bool accept) {
  if (services_.DragDrop != nullptr) services_.DragDrop->AcceptFiles(accept);
}

// ---- Dropping ---------------------------------------------------------------------------------------

bool TCustomKiv::IsOwnData(const TDataObject* source) const {
  // While a drag of ours runs, the data dropped on us is ours, whatever object the host wraps it
  // in.
  return source != nullptr && (source == ownDataObject_.get() || ownDragRunning_);
}

void TCustomKiv::EndDropState() {
  dragging_ = false;
  if (dragCaret_) SetDragCaret(false, dropIndex_);
}

void TCustomKiv::OLE_SHOWPOS(std::int32_t x, std::int32_t y) {
  dropPoint_ = Host().ScreenToClient(TPoint{x, y});
  SetDragCaret(true, IndexFromPos(dropPoint_));
  // The mouse handling of a drag scrolls the view near the edges and repaints the drop caret.
  MouseMove(0, dropPoint_.X, dropPoint_.Y);
}

void TCustomKiv::OnTextDropped(std::string text, TDropEffect effect, TSourceTypes kinds, TDropEffect& result,
                               TDataObject* source) {
  result = deNone;
  ProcessTextFormat(text, kinds);
  const bool own = IsOwnData(source);

  bool filesTaken = false;
  if (kinds.Contains(stFileNames) && kinds.Contains(stFileDropEvent) &&
      CurrentSettings().HasOption(kivoProcessDroppedFiles) && OnFilesDropped) {
    TStringList files;
    files.SetText(text);
    OnFilesDropped(*this, files, dropPoint_);
    text = files.GetText();
    filesTaken = true;
    if (!kinds.Contains(stAsText)) {
      EndDropState();
      SetFocus();
      result = deCopy;  // the names were taken; the source keeps its files
      return;
    }
  }

  const TChRange sel = Normalise(selection_);
  if (own && sel.Start != sel.End && dropIndex_ >= sel.Start && dropIndex_ <= sel.End) {
    // Onto its own selection: nothing moves.
    EndDropState();
    return;
  }
  EndDropState();
  if (ReadOnly || text.empty()) {
    result = filesTaken ? deCopy : deNone;
    return;
  }

  const bool move = (effect & deMove) != 0;
  CharIndex at = std::clamp(dropIndex_, 0, store_->NumChars);
  // Counted in the text before the move: the selection goes first.
  if (move && own && sel.Start < at) at = at <= sel.End ? sel.Start : at - (sel.End - sel.Start);

  UndoTransBegin(kTransDrag);
  TKivStrings& lines = Lines();
  lines.BeginUpdate();
  // Foreign data is done when this returns; the editor's own is finished by its drag.
  const bool leftOpen = own && ownDragRunning_;
  bool done = false;
  TScopeExit close([this, leftOpen, &done, &lines] {
    if (leftOpen && !done) return;
    lines.EndUpdate();
    UndoTransEnd(kTransDrag);
  });
  if (leftOpen) ownDropOpen_ = true;
  if (move && own) {
    DoReplaceSel(nullptr);
    ParseFromPendingLine();
  }
  TKivSelPair empty{at, at};
  Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&empty));
  DoReplaceSel(text);
  AddChangeReason(kivrcTEXT);
  AddChangeReason(kivrcSELECTION);
  AddChangeReason(kivrcUSEREDIT);
  if (leftOpen) {
    ownDropInserted_ = true;
    ownDropRange_ = TChRange{at, selection_.End};
  } else {
    ParseFromPendingLine();
    CaretIntoView();
    done = true;
  }
  result = effect;
}

void TCustomKiv::CloseOwnDrop() {
  if (!ownDropOpen_) return;
  ownDropOpen_ = false;
  TScopeExit closeTransaction([this] { UndoTransEnd(kTransDrag); });
  CaretIntoView();
  Lines().EndUpdate();
}

bool TCustomKiv::DoStartDrag() {
  if (services_.DragDrop == nullptr) return false;
  StartOleDrag();
  return true;
}

TDropEffect TCustomKiv::StartOleDrag() {
  TDragDropService* dragDrop = services_.DragDrop;
  const TChRange sel = Normalise(selection_);
  if (dragDrop == nullptr || sel.Start == sel.End || ownDragRunning_) return deNone;
  ownDataObject_ = std::unique_ptr<TKivDataObject, void (*)(TKivDataObject*)>(
      new TKivDataObject(*this), [](TKivDataObject* data) { delete data; });
  TKivDragSource source;
  dragging_ = true;
  ownDragRunning_ = true;
  ownDropOpen_ = false;
  ownDropInserted_ = false;
  // However the drag ends (a drop, none, Escape, an exception), what a drop here opened closes.
  TScopeExit end([this] {
    dragging_ = false;
    ownDragRunning_ = false;
    // The drag loop took the button's release: what the press began here is over.
    EndMouseOperations();
    CloseOwnDrop();
  });
  const TDropEffect effect = dragDrop->DoDragDrop(*ownDataObject_, ReadOnly ? deCopy : deCopy | deMove, source);
  dragging_ = false;
  if ((effect & (deMove | deCopy)) == 0) return effect;
  if (ownDropInserted_) {
    // Moved or copied within the editor: the text where it went is selected.
    TKivSelPair pair{ownDropRange_.Start, ownDropRange_.End};
    Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&pair));
    AddChangeReason(kivrcSELECTION);
  } else if ((effect & deMove) != 0 && !ReadOnly) {
    // Moved elsewhere: the selection goes, as one undo step of the drag.
    UndoTransBegin(kTransDrag);
    TScopeExit closeTransaction([this] { UndoTransEnd(kTransDrag); });
    AddChangeReason(kivrcTEXT);
    AddChangeReason(kivrcUSEREDIT);
    Int_Perform(KM_REPLACESEL, 0, 0);
  }
  DoChange();
  return effect;
}

// ---- The shell's file drops --------------------------------------------------------------------------

void TCustomKiv::FilesDropped(const std::vector<std::string>& files, TPoint atPoint) {
  if (!CurrentSettings().HasOption(kivoProcessDroppedFiles) || !OnFilesDropped) return;
  TStringList list;
  for (const std::string& name : files) list.Add(name);
  OnFilesDropped(*this, list, atPoint);
}

void TCustomKiv::WmDropFiles(TMessage& m) {
  if (services_.DragDrop != nullptr) FilesDropped(services_.DragDrop->DroppedFiles(), services_.DragDrop->DropPoint());
  m.Result = 0;
}

}  // namespace kiv
