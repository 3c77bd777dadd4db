// Drag and drop: the data a drag carries, the drop target the editor implements, and the
// host's drag service (registration, the shell's file drops, running a drag of our own).
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clipboard.hpp"
#include "platform/geometry.hpp"

namespace kiv {

using TDropEffect = std::uint32_t;
constexpr TDropEffect deNone = 0;
constexpr TDropEffect deCopy = 1;
constexpr TDropEffect deMove = 2;
constexpr TDropEffect deLink = 4;

// Key and button state passed with drag events.
using TDragKeyState = std::uint32_t;
constexpr TDragKeyState mkLButton = 0x01;
constexpr TDragKeyState mkShift = 0x04;
constexpr TDragKeyState mkControl = 0x08;

// Dragged data, under clipboard format numbers (a file list under CF_HDROP).
class TDataObject {
 public:
  virtual ~TDataObject() = default;
  virtual bool HasFormat(TClipFormat format) const = 0;
  virtual std::optional<std::string> GetData(TClipFormat format) const = 0;
  // The dropped file names, when the data carries a file list.
  virtual std::vector<std::string> FileNames() const = 0;
};

// What a window registered for drops receives; points are in screen coordinates.
class TDropTarget {
 public:
  virtual ~TDropTarget() = default;
  virtual TDropEffect DragEnter(TDataObject& data, TDragKeyState keys, TPoint point) = 0;
  virtual TDropEffect DragOver(TDragKeyState keys, TPoint point) = 0;
  virtual void DragLeave() = 0;
  virtual TDropEffect Drop(TDataObject& data, TDragKeyState keys, TPoint point) = 0;
};

// ---- The drag source ----
// What the side that started a drag answers while its drag loop runs.
enum class TDragAction : std::uint8_t { daContinue, daDrop, daCancel };
class TDropSource {
 public:
  virtual ~TDropSource() = default;
  // Asked whenever the keys or buttons change: go on, drop where the mouse is, or cancel.
  virtual TDragAction QueryContinueDrag(bool escapePressed, TDragKeyState keys) = 0;
  // True: the loop shows its default cursors for the effect the target answered.
  virtual bool GiveFeedback(TDropEffect effect) = 0;
};

class TDragDropService {
 public:
  virtual ~TDragDropService() = default;
  // One target per window; registering again replaces the old one. The target is used, not owned.
  virtual void RegisterDropTarget(TDropTarget* target) = 0;
  virtual void RevokeDropTarget() = 0;
  // Whether the window takes the shell's file drops (delivered as WM_DROPFILES).
  virtual void AcceptFiles(bool accept) = 0;
  // The file names and point of the shell drop being handled (point (-1, -1) outside the client).
  virtual std::vector<std::string> DroppedFiles() const = 0;
  virtual TPoint DropPoint() const = 0;
  // Runs a drag of `data` from this window until the user drops or cancels; returns the effect.
  virtual TDropEffect DoDragDrop(TDataObject& data, TDropEffect allowed) = 0;
  // The same with `source` answering when the drag drops or is cancelled. A loop that decides
  // that itself (the desktop's, from the mouse and Escape) may leave the source unasked.
  virtual TDropEffect DoDragDrop(TDataObject& data, TDropEffect allowed, TDropSource& source) {
    (void)source;
    return DoDragDrop(data, allowed);
  }
};

}  // namespace kiv

#pragma GCC visibility pop
