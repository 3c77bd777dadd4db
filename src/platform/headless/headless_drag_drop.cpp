// Headless drag and drop.
#include "platform/headless/headless_drag_drop.hpp"

#include "platform/exceptions.hpp"

namespace kiv {
namespace {

// Plays both sides of drag and drop without a mouse. PlayDrop drives the registered target through
// enter, over and drop, while DoDragDrop answers the editor's own drags from queued effects.
// Registration calls and started drags are logged in calls_, with effects spelled out by this
// helper: copy and link together give "copy,link", no effect gives "none".
std::string EffectText(TDropEffect e) {
  std::string s;
  if (e & deCopy) s += "copy";
  if (e & deMove) s += std::string(s.empty() ? "" : ",") + "move";
  if (e & deLink) s += std::string(s.empty() ? "" : ",") + "link";
  return s.empty() ? "none" : s;
}

}  // namespace

bool TMemoryDataObject::HasFormat(TClipFormat format) const {
  // The flag, not the list, decides, so an empty file list that was set still counts as present.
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
  // Only the address is kept; it is usable no longer than the caller's object lives.
  lastDragData_ = &data;
  TDropEffect result = deNone;
  if (!results_.empty()) {
    // Effects the source did not allow are masked out, but the queue entry is used up all the
    // same.
    result = results_.front() & allowed;
    results_.pop_front();
  }
  calls_.push_back("drag start " + EffectText(allowed) + " -> " + EffectText(result));
  return result;
}

TDropEffect THeadlessDragDrop::PlayDrop(TDataObject& data, TDragKeyState keys, TPoint enter, TPoint drop) {
  if (target_ == nullptr) throw Exception("No drop target is registered");
  const TDropEffect entered = target_->DragEnter(data, keys, enter);
  // A refusal here or in DragOver ends with DragLeave and no Drop; an accepted drag ends with Drop
  // and no DragLeave.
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
