// Qt drag and drop for the editor's drop target and drags.
#include "qt/qt_drag_drop.hpp"

#include <QAbstractScrollArea>
#include <QDrag>
#include <QWidget>

#include "platform/messages.hpp"
#include "qt/qt_mime.hpp"

namespace kiv {
namespace {

// Mouse-key bits of drag key states beyond the ones the core names.
constexpr TDragKeyState kRightButton = 0x02;
constexpr TDragKeyState kMiddleButton = 0x10;
constexpr TDragKeyState kAltKey = 0x20;

// Event positions are relative to `area`, so `area` must be the widget the event was delivered to;
// a drop target gets its points in screen coordinates. The fractional position is rounded to whole
// pixels first.
TPoint ScreenPoint(const QDropEvent& event, const QWidget& area) {
  const QPoint p = area.mapToGlobal(event.position().toPoint());
  return TPoint{p.x(), p.y()};
}

}  // namespace

// Null data counts as holding no format, so a drag without mime data reads as an empty one in the
// three methods here.
bool TQtMimeDataObject::HasFormat(TClipFormat format) const {
  return data_ != nullptr && TQtClipFormats::Instance().Has(*data_, format);
}

std::optional<std::string> TQtMimeDataObject::GetData(TClipFormat format) const {
  if (data_ == nullptr) return std::nullopt;
  return TQtClipFormats::Instance().Get(*data_, format);
}

std::vector<std::string> TQtMimeDataObject::FileNames() const {
  return data_ != nullptr ? TQtClipFormats::FileNames(*data_) : std::vector<std::string>{};
}

// Goes through the formats the registry knows and asks the data object for each, so a format the
// registry does not list is not carried over.
std::unique_ptr<QMimeData> MimeDataFrom(const TDataObject& data) {
  auto mime = std::make_unique<QMimeData>();
  const TQtClipFormats& formats = TQtClipFormats::Instance();
  for (const TClipFormat f : formats.Known()) {
    if (f == CF_UNICODETEXT && data.HasFormat(CF_TEXT)) continue;  // one text, the narrow one
    if (!data.HasFormat(f)) continue;
    // Dropped files travel as a list of names that MakeDropFiles packs; the bytes of this format
    // are not asked for.
    if (f == CF_HDROP) {
      formats.Put(*mime, f, TQtClipFormats::MakeDropFiles(data.FileNames()));
    } else if (const auto bytes = data.GetData(f)) {
      formats.Put(*mime, f, *bytes);
    }
  }
  return mime;
}

// Packs buttons and modifiers into one set of bits: the right button held with Alt gives 0x02 |
// 0x20 = 0x22.
TDragKeyState TQtDragDrop::KeyState(const QDropEvent& event) {
  TDragKeyState s = 0;
  const Qt::MouseButtons b = event.buttons();
  const Qt::KeyboardModifiers m = event.modifiers();
  if (b & Qt::LeftButton) s |= mkLButton;
  if (b & Qt::RightButton) s |= kRightButton;
  if (b & Qt::MiddleButton) s |= kMiddleButton;
  if (m & Qt::ShiftModifier) s |= mkShift;
  if (m & Qt::ControlModifier) s |= mkControl;
  if (m & Qt::AltModifier) s |= kAltKey;
  return s;
}

// Must run after each change of target_ or acceptFiles_, since Qt sends no drag events to a widget
// that does not accept drops.
void TQtDragDrop::UpdateAcceptDrops() {
  const bool accept = target_ != nullptr || acceptFiles_;
  window_.setAcceptDrops(accept);
  // A scroll area's drags arrive at its viewport, which hands them to the area.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(&window_)) area->viewport()->setAcceptDrops(accept);
}

// The target is kept as a plain pointer and not owned: it has to stay alive until it is revoked or
// replaced.
void TQtDragDrop::RegisterDropTarget(TDropTarget* target) {
  target_ = target;
  UpdateAcceptDrops();
}

void TQtDragDrop::RevokeDropTarget() {
  // A target revoked in the middle of a drag still gets the DragLeave that pairs with its
  // DragEnter, so this comes before the pointer is cleared.
  if (entered_ && target_ != nullptr) target_->DragLeave();
  entered_ = false;
  target_ = nullptr;
  UpdateAcceptDrops();
}

void TQtDragDrop::AcceptFiles(bool accept) {
  // The flag counts only while no target is registered: the drag handlers look at target_ first.
  acceptFiles_ = accept;
  UpdateAcceptDrops();
}

void TQtDragDrop::Answer(QDropEvent& event, TDropEffect effect) {
  // With several bits set, move wins over copy and copy over link: an effect of 3 (copy 1 + move
  // 2) answers MoveAction.
  const Qt::DropAction action = (effect & deMove)   ? Qt::MoveAction
                                : (effect & deCopy) ? Qt::CopyAction
                                : (effect & deLink) ? Qt::LinkAction
                                                    : Qt::IgnoreAction;
  // An action the drag's source does not offer is refused just like no action.
  if (action == Qt::IgnoreAction || !(event.possibleActions() & action)) {
    event.setDropAction(Qt::IgnoreAction);
    event.ignore();
    return;
  }
  event.setDropAction(action);
  event.accept();
}

void TQtDragDrop::DragEnter(QDragEnterEvent& event, const QWidget& area) {
  if (target_ == nullptr) {
    if (acceptFiles_ && event.mimeData()->hasUrls())
      event.acceptProposedAction();
    else
      event.ignore();
    return;
  }
  // The wrapper lives on the stack for this call, so a target must copy what it needs and not keep
  // a reference to it.
  TQtMimeDataObject data(event.mimeData());
  entered_ = true;
  const TDropEffect effect = target_->DragEnter(data, KeyState(event), ScreenPoint(event, area));
  Answer(event, effect);
  // The window keeps receiving the moves even while the drop is refused, as the desktop's
  // targets do; the moves answer for themselves.
  event.accept();
  if (effect == deNone) event.setDropAction(Qt::IgnoreAction);
}

void TQtDragDrop::DragMove(QDragMoveEvent& event, const QWidget& area) {
  if (target_ == nullptr) {
    if (acceptFiles_ && event.mimeData()->hasUrls())
      event.acceptProposedAction();
    else
      event.ignore();
    return;
  }
  // DragOver is handed no data; a target that judges by content has to remember its verdict from
  // DragEnter.
  Answer(event, target_->DragOver(KeyState(event), ScreenPoint(event, area)));
}

void TQtDragDrop::DragLeave() {
  if (target_ != nullptr && entered_) target_->DragLeave();
  entered_ = false;
}

void TQtDragDrop::Drop(QDropEvent& event, const QWidget& area) {
  // The drop ends the drag, so a later DragLeave or revoke does not send the target a leave for
  // it.
  entered_ = false;
  if (target_ == nullptr) {
    if (!acceptFiles_ || !event.mimeData()->hasUrls()) {
      event.ignore();
      return;
    }
    // The names and the point are stored before the message goes out: WM_DROPFILES carries zeros,
    // and its handler fetches both through DroppedFiles and DropPoint.
    droppedFiles_ = TQtClipFormats::FileNames(*event.mimeData());
    const QPoint p = event.position().toPoint();
    // Unlike the points given to a target, this one stays in the area's own coordinates; (-1, -1)
    // stands for a drop outside its rectangle.
    dropPoint_ = area.rect().contains(p) ? TPoint{p.x(), p.y()} : TPoint{-1, -1};
    event.acceptProposedAction();
    if (client_ != nullptr) {
      TMessage m{WM_DROPFILES, 0, 0, 0};
      client_->WndProc(m);
    }
    return;
  }
  TQtMimeDataObject data(event.mimeData());
  Answer(event, target_->Drop(data, KeyState(event), ScreenPoint(event, area)));
}

TDropEffect TQtDragDrop::DoDragDrop(TDataObject& data, TDropEffect allowed) {
  auto* drag = new QDrag(&window_);
  // The drag takes ownership of the mime data, hence the release.
  drag->setMimeData(MimeDataFrom(data).release());
  Qt::DropActions actions;
  if (allowed & deCopy) actions |= Qt::CopyAction;
  if (allowed & deMove) actions |= Qt::MoveAction;
  if (allowed & deLink) actions |= Qt::LinkAction;
  // exec() returns when the drag is over. Move is the default action wherever the caller allows
  // it.
  const Qt::DropAction result = drag->exec(actions, (allowed & deMove) ? Qt::MoveAction : Qt::CopyAction);
  drag->deleteLater();
  switch (result) {
    case Qt::CopyAction: return deCopy;
    case Qt::MoveAction:
    case Qt::TargetMoveAction: return deMove;
    case Qt::LinkAction: return deLink;
    default: return deNone;
  }
}

}  // namespace kiv
