// The drag side of the editor: the data a drag of its selection carries (TKivDataObject) and the
// answers the editor gives the drag loop (TKivDragSource). Kept together because a drag always
// uses both.
#pragma once
#pragma GCC visibility push(default)

#include <optional>
#include <string>
#include <vector>

#include "platform/drag_drop.hpp"

namespace kiv {

class TCustomKiv;

// The editor's selected text, read when the target asks for it: CF_TEXT only, the selection in
// the editor's SelLineStyle followed by a NUL. Every other format is refused.
class TKivDataObject : public TDataObject {
 public:
  explicit TKivDataObject(TCustomKiv& editor) : editor_(editor) {}
  bool HasFormat(TClipFormat format) const override { return format == CF_TEXT; }
  std::optional<std::string> GetData(TClipFormat format) const override;
  std::vector<std::string> FileNames() const override { return {}; }
  TCustomKiv& Editor() const { return editor_; }

 private:
  TCustomKiv& editor_;
};

// Escape cancels the drag, releasing the left button drops it; the loop's own cursors are used.
class TKivDragSource : public TDropSource {
 public:
  TDragAction QueryContinueDrag(bool escapePressed, TDragKeyState keys) override;
  bool GiveFeedback(TDropEffect effect) override;
};

}  // namespace kiv

#pragma GCC visibility pop
