// TKivWidget: the editor control as a Qt widget. A QAbstractScrollArea whose viewport is the
// editor's client area; it owns a TKiv (or hosts one a dialog made) and is its window host. Qt's
// events become the editor's messages (keys as virtual keys and characters, mouse, wheel, focus,
// size, timers, scroll bar actions), and the editor's requests become Qt calls (caret, cursor,
// capture, timers, bars). The editor paints the rows that changed into a persistent image of the
// viewport and the widget shows the part that changed; nothing that the core raises leaves an
// event handler.
#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <bitset>
#include <functional>
#include <map>
#include <memory>

#include "editor/kiv.hpp"
#include "platform/window_host.hpp"
#include "qt/qt_canvas.hpp"
#include "qt/qt_drag_drop.hpp"

namespace kiv {

class TQtPlatform;

class TKivWidget : public QAbstractScrollArea, public TWindowHost {
  Q_OBJECT

 public:
  // Makes the editor the widget hosts (a descendant of TKiv, such as a data-aware editor) from
  // the services the widget assembled.
  using TEditorFactory = std::function<std::unique_ptr<TKiv>(const TPlatformServices& services)>;

  // With the application's shared services (TQtPlatform::Default()).
  explicit TKivWidget(QWidget* parent = nullptr);
  // With the fonts, clipboard, registry, dialogs and printer of `platform`, which must outlive
  // the widget.
  explicit TKivWidget(TQtPlatform& platform, QWidget* parent = nullptr);
  TKivWidget(TQtPlatform& platform, const TEditorFactory& factory, QWidget* parent = nullptr);
  // A window for an editor made elsewhere (the editor box of a dialog's form): the widget is the
  // host the editor is made with but makes and owns none; SetClient attaches it.
  struct TClientOnly {};
  TKivWidget(TClientOnly, QWidget* parent);
  ~TKivWidget() override;

  // The editor the widget made (not for a TClientOnly widget).
  TKiv& Editor() { return *editor_; }
  const TKiv& Editor() const { return *editor_; }
  // What receives the window's messages and paints it: the widget's own editor, or the one a
  // TClientOnly widget was given (null detaches it; do so before it goes).
  TWindowClient* Client() const { return client_; }
  void SetClient(TWindowClient* client);
  // Delivers a message to the editor (catching what it raises) and returns its result.
  std::intptr_t Send(std::uint32_t msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  // Runs `action` on the editor the way every event handler does: what it raises is reported.
  template <typename F>
  void Call(F&& action) noexcept;

  // The viewport as the editor painted it (without the caret), in device pixels.
  const QImage& ViewportImage() const { return image_; }
  // Paints what the editor has to paint now, as a paint event would.
  void PaintPending();
  // The part of the image the last paint drew (the whole viewport after the image was lost).
  const QRegion& LastPaintedArea() const { return lastPainted_; }
  // The caret as the editor placed it (client coordinates) and whether it is shown; the blink
  // phase is left out.
  QRect CaretRect() const { return QRect(caretPos_.X, caretPos_.Y, caretSize_.cx, caretSize_.cy); }
  bool CaretShown() const { return caretExists_ && caretVisible_; }
  // The drag and drop service of this window (the editor's registered target receives Qt's drag
  // events through it).
  TQtDragDrop& DragDrop() { return dragDrop_; }

  // TWindowHost.
  TSize ClientSize() const override;
  TPoint ClientToScreen(TPoint p) const override;
  TPoint ScreenToClient(TPoint p) const override;
  std::int32_t PixelsPerInch() const override;
  void Invalidate() override;
  void InvalidateRect(const TRect& rect) override;
  void Update() override;
  bool Focused() const override;
  void SetFocus() override;
  void CreateCaret(std::int32_t width, std::int32_t height) override;
  void DestroyCaret() override;
  void ShowCaret() override;
  void HideCaret() override;
  void SetCaretPos(std::int32_t x, std::int32_t y) override;
  TCursor Cursor() const override { return cursor_; }
  void SetCursor(TCursor cursor) override;
  void SetCapture() override;
  void ReleaseCapture() override;
  bool HasCapture() const override { return capture_; }
  TPoint CursorPos() const override { return mousePos_; }
  bool IsKeyDown(Byte virtualKey) const override;
  void SetTimer(std::uint32_t id, std::uint32_t intervalMs) override;
  void KillTimer(std::uint32_t id) override;
  std::uint32_t TickCount() const override;
  std::uint32_t DoubleClickTime() const override;
  void SetScrollBarsShown(bool horizontal, bool vertical) override;
  void SetScrollInfo(TScrollBarKind kind, const TScrollInfo& info, bool redraw) override;
  TScrollInfo GetScrollInfo(TScrollBarKind kind) const override;
  bool ScrollBarVisible(TScrollBarKind kind) const override;
  bool FlatScrollBarsAvailable() const override { return false; }
  void SetFlatScrollBars(bool, TFlatScrollStyle) override {}
  std::int32_t FlatScrollBarSize(TScrollBarKind) const override { return 0; }
  void Beep() override;
  void DesignerModified() override {}
  // The code templates' pop-up list: a Qt list box on the viewport.
  std::unique_ptr<TListBox> CreateListBox(TListBoxClient& client, const TListBoxStyle& style) override;

 signals:
  // The core raised while handling a Qt event; nothing was let through to Qt. Without a
  // receiver the message goes to the Qt log as a warning.
  void coreError(const QString& message);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct TBar {
    bool Shown = false;
    TScrollInfo Info;
  };
  void InitWindow();
  void Init(TQtPlatform& platform, const TEditorFactory& factory);
  void Report(const char* message);
  // What had to wait until the outermost call into the core returned (a resize met in a paint).
  void RunDeferred();
  void DeliverSize();
  // The editor paints into the image; `show` asks for the changed part to be shown.
  void PaintImage(bool show);
  void SchedulePaint();
  void UpdateCaretArea();
  void RestartBlink();
  void TrackInput(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
  void SendMouse(std::uint32_t msg, const QPointF& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  void BarAction(TScrollBarKind kind, int action);
  TBar& Bar(TScrollBarKind kind) { return bars_[kind == TScrollBarKind::sbHorizontal ? 0 : 1]; }
  const TBar& Bar(TScrollBarKind kind) const { return bars_[kind == TScrollBarKind::sbHorizontal ? 0 : 1]; }
  bool WantsKey(const QKeyEvent& event);

  TQtDragDrop dragDrop_;
  std::unique_ptr<TKiv> editor_;
  TWindowClient* client_ = nullptr;
  TCustomKiv* kiv_ = nullptr;  // the client as an editor, for its enabled and visible state
  QImage image_;
  TQtCanvas canvas_;
  bool invalid_ = true;
  QRegion lastPainted_;
  bool imageLost_ = true;
  bool paintScheduled_ = false;
  int depth_ = 0;
  bool resizePending_ = false;
  bool visibleSent_ = false;

  bool caretExists_ = false;
  bool caretVisible_ = false;
  bool caretBlinkOn_ = true;
  TPoint caretPos_;
  TSize caretSize_;
  QRect caretShownRect_;
  QTimer blinkTimer_;

  TCursor cursor_ = crDefault;
  bool capture_ = false;
  TPoint mousePos_;
  Qt::KeyboardModifiers modifiers_;
  Qt::MouseButtons buttons_;
  std::bitset<256> keysDown_;
  std::map<std::uint32_t, std::unique_ptr<QTimer>> timers_;
  QElapsedTimer clock_;
  TBar bars_[2];
};

template <typename F>
void TKivWidget::Call(F&& action) noexcept {
  ++depth_;
  try {
    action();
  } catch (const std::exception& e) {
    Report(e.what());
  } catch (...) {
    Report("Unknown error");
  }
  --depth_;
  if (depth_ == 0) RunDeferred();
}

}  // namespace kiv
