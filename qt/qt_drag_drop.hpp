// Drag and drop over Qt: Qt's drag events reach the drop target the editor registered as a
// TDataObject over the event's QMimeData (the clipboard's formats), with the key state and the
// point in screen coordinates; the effects are Qt's drop actions (copy 1, move 2, link 4, the
// same numbers). A drag the editor starts runs as a QDrag. Files dropped on a window without a
// target, while it accepts files, arrive as WM_DROPFILES.
#pragma once

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <memory>

#include "platform/drag_drop.hpp"
#include "platform/window_host.hpp"

namespace kiv {

// The data of a drag or of the clipboard as the core reads it.
class TQtMimeDataObject : public TDataObject {
 public:
  explicit TQtMimeDataObject(const QMimeData* data) : data_(data) {}
  bool HasFormat(TClipFormat format) const override;
  std::optional<std::string> GetData(TClipFormat format) const override;
  std::vector<std::string> FileNames() const override;

 private:
  const QMimeData* data_;
};

// A QMimeData holding every format the core's data object offers.
std::unique_ptr<QMimeData> MimeDataFrom(const TDataObject& data);

class TQtDragDrop : public TDragDropService {
 public:
  // `window` receives the drag events and starts drags (it forwards its events here); `client`
  // gets WM_DROPFILES.
  TQtDragDrop(QWidget& window, TWindowClient* client = nullptr) : window_(window), client_(client) {}
  void SetClient(TWindowClient* client) { client_ = client; }

  void RegisterDropTarget(TDropTarget* target) override;
  void RevokeDropTarget() override;
  void AcceptFiles(bool accept) override;
  std::vector<std::string> DroppedFiles() const override { return droppedFiles_; }
  TPoint DropPoint() const override { return dropPoint_; }
  TDropEffect DoDragDrop(TDataObject& data, TDropEffect allowed) override;

  TDropTarget* Target() const { return target_; }
  bool AcceptsFiles() const { return acceptFiles_; }

  // The window's drag events; `area` maps event positions to screen points.
  void DragEnter(QDragEnterEvent& event, const QWidget& area);
  void DragMove(QDragMoveEvent& event, const QWidget& area);
  void DragLeave();
  void Drop(QDropEvent& event, const QWidget& area);

  static TDragKeyState KeyState(const QDropEvent& event);

 private:
  void UpdateAcceptDrops();
  static void Answer(QDropEvent& event, TDropEffect effect);

  QWidget& window_;
  TWindowClient* client_;
  TDropTarget* target_ = nullptr;
  bool acceptFiles_ = false;
  bool entered_ = false;
  std::vector<std::string> droppedFiles_;
  TPoint dropPoint_{-1, -1};
};

}  // namespace kiv
