// Headless drag and drop: a data object held in memory, and a drag service that records what
// the editor asked for, lets the test play a drag over the registered target, and answers the
// editor's own drags from a queue of effects:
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
  // Takes the next queued result; with none queued the drag is cancelled (deNone).
  TDropEffect DoDragDrop(TDataObject& data, TDropEffect allowed) override;

  // Test side.
  TDropTarget* Target() const { return target_; }
  bool AcceptsFiles() const { return acceptFiles_; }
  void QueueDragResult(TDropEffect effect) { results_.push_back(effect); }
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
  std::deque<TDropEffect> results_;
  TDataObject* lastDragData_ = nullptr;
  std::vector<std::string> calls_;
};

}  // namespace kiv

#pragma GCC visibility pop
