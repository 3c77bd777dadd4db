// Making the editor's window: its frame, scroll bars and flat bars, the drop target and the
// shell's file drops, and the clipboard formats it registers. The window is made when the editor
// is, and again by RecreateWnd when a property it is made with changes.
#include "editor/custom_kiv.hpp"
#include "render/kiv_drop_target.hpp"

namespace kiv {

TWindowFrame TCustomKiv::WindowFrame() const {
  if (borderStyle_ == bsNone) return TWindowFrame::wfNone;
  return ctl3D_ ? TWindowFrame::wfSunken : TWindowFrame::wfSingle;
}

void TCustomKiv::CreateWindowParts() {
  TWindowHost& host = Host();
  host.SetWindowFrame(WindowFrame());
  barsShown_ = static_cast<int>(scrollBars_);
  host.SetScrollBarsShown(scrollBars_ == ssHorizontal || scrollBars_ == ssBoth,
                          scrollBars_ == ssVertical || scrollBars_ == ssBoth);
  if (FlatScrollBars && host.FlatScrollBarsAvailable()) host.SetFlatScrollBars(true, FlatScrollBarStyle);
  if (dropTarget_ == nullptr)
    dropTarget_ = std::unique_ptr<TKivDropTarget, void (*)(TKivDropTarget*)>(
        new TKivDropTarget(*this), [](TKivDropTarget* target) { delete target; });
  RegisterDropTarget();
  if (!windowMade_ && services_.Clipboard != nullptr) {
    // The same name gives the same number on one clipboard, so each editor asks for both.
    cfRTF_ = services_.Clipboard->RegisterFormat(kRichTextFormatName);
    cfHTML_ = services_.Clipboard->RegisterFormat(kHtmlFormatName);
  }
  windowMade_ = true;
}

void TCustomKiv::RecreateWnd() {
  CreateWindowParts();
  FullRepaint();
  UpdateScrollBars();
}

void TCustomKiv::RegisterDropTarget() {
  TDragDropService* dragDrop = services_.DragDrop;
  if (dragDrop == nullptr || designing_ || dropTarget_ == nullptr) return;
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

void TCustomKiv::SetDesigning(bool designing) {
  if (designing == designing_) return;
  designing_ = designing;
  if (designing)
    RevokeDropTarget();
  else
    RegisterDropTarget();
}

void TCustomKiv::SetCtl3D(bool value) {
  if (value == ctl3D_) return;
  ctl3D_ = value;
  RecreateWnd();
}

}  // namespace kiv
