// Headless drag and drop.
#include "platform/headless/headless_drag_drop.hpp"

#include "platform/exceptions.hpp"

namespace kiv {
namespace {

// Plays both directions of a drag without a desktop: RunDrag answers drags the editor starts from
// the front of a queue, and PlayDrop sends a drag into the target registered last. Registering,
// revoking, accepting files and finished editor drags append a line to one call log; PlayDrop adds
// none of its own. A target sees DragEnter first, and a completed run over it ends in either one
// Drop or one DragLeave.
std::string EffectText(TDropEffect e) {
  std::string s;
  if (e & deCopy) s += "copy";
  if (e & deMove) s += std::string(s.empty() ? "" : ",") + "move";
  if (e & deLink) s += std::string(s.empty() ? "" : ",") + "link";
  return s.empty() ? "none" : s;
}

}  // namespace

bool TMemoryDataObject::HasFormat(TClipFormat format) const {
  // File names live apart from the other formats, so CF_HDROP is answered by the flag, while
  // GetData looks in data_ alone.
  if (format == CF_HDROP) return hasFiles_;
  return data_.count(format) != 0;
}

std::optional<std::string> TMemoryDataObject::GetData(TClipFormat format) const {
  const auto it = data_.find(format);
  if (it == data_.end()) return std::nullopt;
  return it->second;
}

void THeadlessDragDrop::RegisterDropTarget(TDropTarget* target) {
  calls_.push_back("register");
  target_ = target;
}

void THeadlessDragDrop::RevokeDropTarget() {
  calls_.push_back("revoke");
  target_ = nullptr;
}

void THeadlessDragDrop::AcceptFiles(bool accept) {
  calls_.push_back(std::string("accept files ") + (accept ? "on" : "off"));
  acceptFiles_ = accept;
}

TDropEffect THeadlessDragDrop::DoDragDrop(TDataObject& data, TDropEffect allowed) {
  return RunDrag(data, allowed, nullptr);
}

TDropEffect THeadlessDragDrop::DoDragDrop(TDataObject& data, TDropEffect allowed, TDropSource& source) {
  return RunDrag(data, allowed, &source);
}

TDropEffect THeadlessDragDrop::RunDrag(TDataObject& data, TDropEffect allowed, TDropSource* source) {
  // The pointer stays after the drag ends, so it is usable only while the caller's object lives.
  lastDragData_ = &data;
  // With an empty queue the defaults remain, no target and deNone, which counts as Escape below.
  TQueuedDrag drag;
  if (!results_.empty()) {
    drag = results_.front();
    results_.pop_front();
  }
  // The source decides as the desktop's loop asks it: Escape cancels, the released button drops.
  const auto asks = [source](bool escape, TDragKeyState keys) {
    return source == nullptr ? (escape ? TDragAction::daCancel : TDragAction::daDrop)
                             : source->QueryContinueDrag(escape, keys);
  };
  TDropEffect result = deNone;
  if (drag.Target == nullptr) {
    // Queued deNone stands for Escape with the left button still held. Any other effect is masked:
    // copy and move queued with only move allowed gives move.
    const bool escape = drag.Effect == deNone;
    if (asks(escape, escape ? mkLButton : 0) == TDragAction::daDrop) result = drag.Effect & allowed;
  } else {
    TDropTarget& target = *drag.Target;
    TDropEffect shown = target.DragEnter(data, drag.Keys | mkLButton, drag.Enter);
    if (source != nullptr) source->GiveFeedback(shown);
    if (!drag.Escape) {
      shown = target.DragOver(drag.Keys | mkLButton, drag.Drop);
      if (source != nullptr) source->GiveFeedback(shown);
    }
    // A release is reported without mkLButton, which DragEnter and DragOver were given. After
    // Escape, DragOver was skipped and shown is still DragEnter's answer.
    const TDragAction action = drag.Escape ? asks(true, drag.Keys | mkLButton) : asks(false, drag.Keys);
    if (action == TDragAction::daDrop && shown != deNone)
      result = target.Drop(data, drag.Keys, drag.Drop) & allowed;
    else
      target.DragLeave();
  }
  calls_.push_back("drag start " + EffectText(allowed) + " -> " + EffectText(result));
  return result;
}

TDropEffect THeadlessDragDrop::PlayDrop(TDataObject& data, TDragKeyState keys, TPoint enter, TPoint drop) {
  if (target_ == nullptr) throw Exception("No drop target is registered");
  const TDropEffect entered = target_->DragEnter(data, keys, enter);
  if (entered == deNone) {
    target_->DragLeave();
    return deNone;
  }
  if (target_->DragOver(keys, drop) == deNone) {
    target_->DragLeave();
    return deNone;
  }
  return target_->Drop(data, keys, drop);
}

}  // namespace kiv
