// The data of a drag of the editor's selection and the drag loop's answers.
#include "render/kiv_drag_source.hpp"

#include "editor/custom_kiv.hpp"

namespace kiv {

std::optional<std::string> TKivDataObject::GetData(TClipFormat format) const {
  if (format != CF_TEXT) return std::nullopt;
  return editor_.GetSelText() + '\0';
}

TDragAction TKivDragSource::QueryContinueDrag(bool escapePressed, TDragKeyState keys) {
  if (escapePressed) return TDragAction::daCancel;
  if ((keys & mkLButton) == 0) return TDragAction::daDrop;
  return TDragAction::daContinue;
}

bool TKivDragSource::GiveFeedback(TDropEffect) { return true; }

}  // namespace kiv
