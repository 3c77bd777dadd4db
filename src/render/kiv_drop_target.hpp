// The editor's drop target: what a drag over the editor offers (text, Unicode text, HTML, a file
// list), where a drop would go, and the drop itself: the kinds offered go through the editor's
// OnDataDrop, one format is taken (HTML, text, Unicode text, files, in that order) and handed to
// the editor's drop handler, OnTextDropped.
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "editor/kiv_types.hpp"
#include "platform/drag_drop.hpp"
#include "platform/string_list.hpp"

namespace kiv {

class TCustomKiv;

// The data of one drop, by source kind: the text of the kind taken as the single item of its
// list (a file list one name an item), and the length of what the handler is given.
struct TDropObj {
  static constexpr int kKinds = 15;
  std::array<TStringList, kKinds> Lists;
  std::array<std::int32_t, kKinds> Lengths{};
};

// The drop handler: the dropped text, the effect the keys ask for, the kind taken with the
// control kinds, the effect the drop had (out), and the dragged data.
using TKivDropTargetEvent = std::function<void(std::string text, TDropEffect effect, TSourceTypes kinds,
                                               TDropEffect& result, TDataObject* source)>;

class TKivDropTarget : public TDropTarget {
 public:
  // The handler is the editor's OnTextDropped. The editor owns its target and outlives it.
  explicit TKivDropTarget(TCustomKiv& editor);
  // Revokes the registration, so that the drag service keeps no pointer to a target that is gone.
  ~TKivDropTarget() override;
  TKivDropTarget(const TKivDropTarget&) = delete;
  TKivDropTarget& operator=(const TKivDropTarget&) = delete;

  TDropEffect DragEnter(TDataObject& data, TDragKeyState keys, TPoint point) override;
  TDropEffect DragOver(TDragKeyState keys, TPoint point) override;
  void DragLeave() override;
  TDropEffect Drop(TDataObject& data, TDragKeyState keys, TPoint point) override;

  // Copy while Ctrl is held, else move.
  static TDropEffect GetDropEffect(TDragKeyState keys);
  // What the data being dragged offers (a file list only while kivoProcessDroppedFiles is set),
  // and whether the editor takes it.
  TSourceTypes OfferedKinds() const { return offeredKinds_; }
  bool AcceptsDrop() const { return acceptsDrop_; }
  // The data of the drag over the editor now (null outside a drag).
  TDataObject* Data() const { return data_; }

  void RegisterWith(TDragDropService& service);
  void Revoke();
  bool Registered() const { return service_ != nullptr; }

  TKivDropTargetEvent OnDrop;

 private:
  // The text of the one kind a drop takes, as the handler receives it; false when the data
  // cannot deliver it.
  bool TakeText(TDataObject& data, TSourceType kind, std::string& text) const;

  TCustomKiv& editor_;
  TDataObject* data_ = nullptr;
  TSourceTypes offeredKinds_;
  bool acceptsDrop_ = false;
  TDragDropService* service_ = nullptr;
};

// Text of the Unicode clipboard form (UTF-16, little-endian, up to its first NUL) in the
// editor's bytes: the Windows-1252 code page, '?' for a character it has no byte for.
std::string UnicodeToAnsi(const std::string& utf16);

}  // namespace kiv

#pragma GCC visibility pop
