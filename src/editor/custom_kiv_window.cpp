// Making the editor's window: its frame, scroll bars and flat bars, the drop target and the
// shell's file drops, and the clipboard formats it registers. The window is made when the editor
// is, and again by RecreateWnd when a property it is made with changes.
#include "editor/custom_kiv.hpp"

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
  RegisterDropTarget();  // render/custom_kiv_dragdrop.cpp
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
