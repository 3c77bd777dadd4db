// Headless drag and drop: a data object held in memory, and a drag service that records what
// the editor asked for, lets the test play a drag over the registered target, and answers the
// editor's own drags from a queue: an effect, or a drop played over a target (this window's or
// another's), or an Escape over one:
//   register / revoke / accept files on|off / drag start copy,move -> move
#pragma once
#pragma GCC visibility push(default)

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/drag_drop.hpp"

namespace kiv {

class TMemoryDataObject : public TDataObject {
 public:
  void SetData(TClipFormat format, const std::string& data) { data_[format] = data; }
  void SetFileNames(std::vector<std::string> names) {
    files_ = std::move(names);
    hasFiles_ = true;
  }
  bool HasFormat(TClipFormat format) const override;
  std::optional<std::string> GetData(TClipFormat format) const override;
  std::vector<std::string> FileNames() const override { return files_; }

 private:
  std::map<TClipFormat, std::string> data_;
  std::vector<std::string> files_;
  bool hasFiles_ = false;
};

class THeadlessDragDrop : public TDragDropService {
 public:
  void RegisterDropTarget(TDropTarget* target) override;
  void RevokeDropTarget() override;
  void AcceptFiles(bool accept) override;
  std::vector<std::string> DroppedFiles() const override { return droppedFiles_; }
  TPoint DropPoint() const override { return dropPoint_; }
  // Takes the next queued drag; with none queued the drag is cancelled (deNone). With a source,
  // the source is asked whether the drag drops (the button released) or is cancelled (Escape).
  TDropEffect DoDragDrop(TDataObject& data, TDropEffect allowed) override;
  TDropEffect DoDragDrop(TDataObject& data, TDropEffect allowed, TDropSource& source) override;

  // Test side.
  TDropTarget* Target() const { return target_; }
  bool AcceptsFiles() const { return acceptFiles_; }
  void QueueDragResult(TDropEffect effect) { results_.push_back(TQueuedDrag{effect, nullptr, {}, {}, 0, false}); }
  // The next drag is played over `target`: entered at `enter`, moved to `drop` and, when the
  // target takes it there, dropped with `keys` held (screen points); the drop's answer within the
  // allowed effects is the drag's result. The target must outlive the drag.
  void QueueDragOnto(TDropTarget& target, TPoint enter, TPoint drop, TDragKeyState keys = 0) {
    results_.push_back(TQueuedDrag{deNone, &target, enter, drop, keys, false});
  }
  // The next drag enters `target` at `enter` and is cancelled there with Escape.
  void QueueDragEscape(TDropTarget& target, TPoint enter) {
    results_.push_back(TQueuedDrag{deNone, &target, enter, enter, 0, true});
  }
  // Sets the shell drop that WM_DROPFILES reports.
  void SetShellDrop(std::vector<std::string> files, TPoint point) {
    droppedFiles_ = std::move(files);
    dropPoint_ = point;
  }
  // Plays enter, one move and a drop over the registered target; returns the drop's effect.
  // Raises Exception when no target is registered.
  TDropEffect PlayDrop(TDataObject& data, TDragKeyState keys, TPoint enter, TPoint drop);
  // The data object of the last drag the editor started (null before the first).
  TDataObject* LastDragData() const { return lastDragData_; }

  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 private:
  TDropTarget* target_ = nullptr;
  bool acceptFiles_ = false;
  std::vector<std::string> droppedFiles_;
  TPoint dropPoint_{-1, -1};
  struct TQueuedDrag {
    TDropEffect Effect = deNone;
    TDropTarget* Target = nullptr;  // null: the effect alone
    TPoint Enter;
    TPoint Drop;
    TDragKeyState Keys = 0;
    bool Escape = false;
  };
  TDropEffect RunDrag(TDataObject& data, TDropEffect allowed, TDropSource* source);
  std::deque<TQueuedDrag> results_;
  TDataObject* lastDragData_ = nullptr;
  std::vector<std::string> calls_;
};

}  // namespace kiv

#pragma GCC visibility pop
