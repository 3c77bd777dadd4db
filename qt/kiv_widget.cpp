// TKivWidget: Qt events into editor messages, the window host's requests into Qt calls, and the
// painting of the viewport image.
#include "qt/kiv_widget.hpp"

#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QMetaMethod>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>
#include <algorithm>

#include "platform/messages.hpp"
#include "platform/virtual_keys.hpp"
#include "qt/qt_code_page.hpp"
#include "qt/qt_keys.hpp"
#include "qt/qt_list_box.hpp"
#include "qt/qt_platform.hpp"

namespace kiv {
namespace {

// Scroll request codes of the window's bars.
enum : std::uint32_t { SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7 };

// The mouse-key bits of mouse messages.
constexpr std::uintptr_t kMkLButton = 0x01;
constexpr std::uintptr_t kMkRButton = 0x02;
constexpr std::uintptr_t kMkShift = 0x04;
constexpr std::uintptr_t kMkControl = 0x08;
constexpr std::uintptr_t kMkMButton = 0x10;

// The result is the low word of a mouse message's wParam. A left button held with Shift gives 0x01
// | 0x04 = 0x05; wheelEvent puts its delta in the word above these bits.
std::uintptr_t MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  std::uintptr_t k = 0;
  if (buttons & Qt::LeftButton) k |= kMkLButton;
  if (buttons & Qt::RightButton) k |= kMkRButton;
  if (buttons & Qt::MiddleButton) k |= kMkMButton;
  if (modifiers & Qt::ShiftModifier) k |= kMkShift;
  if (modifiers & Qt::ControlModifier) k |= kMkControl;
  return k;
}

// A point as mouse messages pack it: x in the low word, y in the high word, both signed.
std::intptr_t PackPoint(int x, int y) {
  // Each coordinate is cut to 16 bits before the shift and the or; otherwise the sign bits of a
  // negative x would overwrite y. For x = -1 and y = 2 the result is 0x0002FFFF, and the receiver
  // has to read each half back as a signed 16-bit number.
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                                    static_cast<std::uint16_t>(x));
}

Qt::CursorShape ShapeOf(TCursor cursor) {
  switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag: return Qt::DragCopyCursor;
    case crNoDrop: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

// One clock for the whole process, started on the first call. InitWindow makes that call, so tick
// counts run from the first widget made, and widgets made later share the same time line.
const QElapsedTimer& ProcessClock() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer c;
    c.start();
    return c;
  }();
  return clock;
}

}  // namespace

TKivWidget::TKivWidget(QWidget* parent) : TKivWidget(TQtPlatform::Default(), parent) {}

// The empty factory makes Init fall back to a plain TKiv.
TKivWidget::TKivWidget(TQtPlatform& platform, QWidget* parent) : TKivWidget(platform, TEditorFactory(), parent) {}

TKivWidget::TKivWidget(TQtPlatform& platform, const TEditorFactory& factory, QWidget* parent)
    : QAbstractScrollArea(parent), dragDrop_(*this) {
  InitWindow();
  Init(platform, factory);
}

// Init is not run, so editor_ stays null. Until SetClient gives a client, Send delivers nothing
// and returns 0, and PaintImage returns at once.
TKivWidget::TKivWidget(TClientOnly, QWidget* parent) : QAbstractScrollArea(parent), dragDrop_(*this) {
  InitWindow();
}

void TKivWidget::InitWindow() {
  ProcessClock();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  // paintEvent covers every rectangle it is asked for from the image, so Qt need not erase the
  // background first, which would flicker.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_NoSystemBackground);
  // Without tracking, Qt reports mouse moves only while a button is held, and the editor would get
  // no WM_MOUSEMOVE for a plain hover.
  viewport()->setMouseTracking(true);
  viewport()->setCursor(ShapeOf(cursor_));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // actionTriggered comes from the user's actions on the bar, not from setValue, so the values
  // SetScrollInfo sets do not come back to the editor as scroll requests.
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { BarAction(TScrollBarKind::sbHorizontal, action); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { BarAction(TScrollBarKind::sbVertical, action); });
  connect(&blinkTimer_, &QTimer::timeout, this, [this] {
    caretBlinkOn_ = !caretBlinkOn_;
    UpdateCaretArea();
  });
}

void TKivWidget::Init(TQtPlatform& platform, const TEditorFactory& factory) {
  // A local copy: the host and the drag and drop service belong to this widget alone, while the
  // other services stay those of the platform.
  TPlatformServices services = platform.Services();
  services.Host = this;
  services.DragDrop = &dragDrop_;
  // Modal dialogs belong to the window of the first editor made, unless the application chose one.
  if (platform.Dialogs.Parent() == nullptr) platform.Dialogs.SetParent(window());
  if (platform.Forms.Parent() == nullptr) platform.Forms.SetParent(window());
  // Call swallows and reports whatever the factory raises, so a failure shows only as a null
  // editor_, which is tested below. While the editor is being made depth_ is above 0, so a size
  // change met then is put off.
  Call([&] {
    editor_ = factory ? factory(services) : std::make_unique<TKiv>(services);
    client_ = editor_.get();
    kiv_ = editor_.get();
    dragDrop_.SetClient(editor_.get());
    editor_->SetVisible(isVisible());
  });
  if (editor_ == nullptr) throw Exception("The editor could not be made");
  // Sent after Call has returned, because inside it DeliverSize would only set resizePending_.
  DeliverSize();
}

TKivWidget::~TKivWidget() {
  // The editor talks to its host while it goes.
  Call([&] {
    // Both pointers are cleared before the editor is destroyed, so that a message or paint its
    // last requests bring about finds no client instead of a half-destroyed one. The editor goes
    // here, in the destructor's body, while the caret, timers and canvas it may still reach
    // through the host exist.
    client_ = nullptr;
    kiv_ = nullptr;
    editor_.reset();
  });
  dragDrop_.SetClient(nullptr);
  for (auto& [id, timer] : timers_) timer->stop();
}

void TKivWidget::SetClient(TWindowClient* client) {
  // A widget that made its own editor keeps it for life, and setting the same client again does
  // nothing.
  if (editor_ != nullptr || client == client_) return;
  // Capture and running timers were asked for by the former client. The stopped timers stay in the
  // map, and SetTimer starts them again when the new client uses the same id.
  ReleaseCapture();
  for (auto& [id, timer] : timers_) timer->stop();
  client_ = client;
  // Null for a client that is not an editor. Such a client still gets messages and paints, but no
  // enabled or visible state, and its text input is taken as Windows-1252.
  kiv_ = dynamic_cast<TCustomKiv*>(client);
  dragDrop_.SetClient(client);
  if (client_ == nullptr) return;
  if (kiv_ != nullptr) {
    Call([&] {
      kiv_->SetEnabled(isEnabled());
      kiv_->SetVisible(isVisible());
    });
  }
  // The new client draws the whole window at its size.
  DeliverSize();
  // If the widget already has the focus, focusInEvent has passed and will not come again for the
  // new client, so it is told here.
  if (hasFocus()) Send(WM_SETFOCUS);
}

// The result stays 0 when there is no client, or when the client raises before setting it.
// WantsKey builds on this: without a client, Tab and Enter are refused and stay with the dialog.
std::intptr_t TKivWidget::Send(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  TMessage m{msg, wParam, lParam, 0};
  if (client_ != nullptr) Call([&] { client_->WndProc(m); });
  return m.Result;
}

// Runs inside a handler of Call, which is noexcept, and before depth_ is lowered. A slot connected
// directly to coreError must therefore not throw, since that would end the program.
void TKivWidget::Report(const char* message) {
  const QString text = BytesToQString(message);
  if (isSignalConnected(QMetaMethod::fromSignal(&TKivWidget::coreError)))
    emit coreError(text);
  else
    qWarning("Kiv editor: %s", qUtf8Printable(text));
}

void TKivWidget::RunDeferred() {
  if (resizePending_) {
    // Cleared before the call, because DeliverSize sends through Call, which comes back here when
    // it ends; a flag still set would recurse without end.
    resizePending_ = false;
    DeliverSize();
  }
  // A scheduled paint that came due while the core was at work did nothing and left invalid_ set,
  // so it is scheduled again here.
  if (invalid_) SchedulePaint();
}

// ---- Size and painting --------------------------------------------------------------------------

void TKivWidget::DeliverSize() {
  if (depth_ > 0) {
    // Met while the core is at work (a scroll bar that appeared during a paint): told after it.
    resizePending_ = true;
    return;
  }
  const QSize s = viewport()->size();
  if (client_ == nullptr) return;
  // With the image counted as lost, the next PaintImage asks for all rows through WM_PAINT, even
  // when the image keeps its size, as it can when SetClient changes the client.
  imageLost_ = true;
  invalid_ = true;
  Send(WM_SIZE, 0, PackPoint(s.width(), s.height()));
  SchedulePaint();
}

void TKivWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  const qreal dpr = devicePixelRatioF();
  // The image is measured in device pixels: a viewport of 400 x 300 at a ratio of 1.5 needs 600 x
  // 450. When the image already fits, the editor is not told again.
  if (image_.size() != viewport()->size() * dpr || client_ == nullptr) DeliverSize();
}

// However many requests come before the event loop runs, one paint is queued. The flag is cleared
// before painting, so an Invalidate during the paint can queue the next one.
void TKivWidget::SchedulePaint() {
  if (paintScheduled_) return;
  paintScheduled_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        paintScheduled_ = false;
        if (invalid_ && depth_ == 0) PaintImage(true);
      },
      Qt::QueuedConnection);
}

void TKivWidget::PaintPending() {
  if (invalid_) PaintImage(true);
}

void TKivWidget::PaintImage(bool show) {
  if (client_ == nullptr) return;
  const qreal dpr = devicePixelRatioF();
  const QSize want = viewport()->size() * dpr;
  // The new image carries the device pixel ratio, so the canvas draws in the viewport's logical
  // coordinates while the pixels have full resolution.
  if (image_.size() != want) {
    image_ = QImage(want, QImage::Format_RGB32);
    image_.setDevicePixelRatio(dpr);
    image_.fill(Qt::white);
    imageLost_ = true;
  }
  // Cleared before the editor paints: a request for another paint made meanwhile sets it again and
  // is kept.
  invalid_ = false;
  // A viewport without area gives a null image. imageLost_ is left as it is, so the first paint
  // after the image was lost still draws everything.
  if (image_.isNull()) return;
  const bool lost = imageLost_;
  imageLost_ = false;
  QPainter painter(&image_);
  canvas_.Begin(painter, PixelsPerInch());
  // From here on the canvas gathers only what this paint draws; that becomes the region to show.
  canvas_.ResetDamage();
  Call([&] {
    if (lost) {
      // Everything the image showed is gone: the editor draws every row.
      TMessage m{WM_PAINT, 0, reinterpret_cast<std::intptr_t>(static_cast<TCanvas*>(&canvas_)), 0};
      // The canvas travels in lParam as a number, so it is cast to TCanvas* first: the address has
      // to be that of the base class the receiver reads it as.
      client_->WndProc(m);
    } else {
      client_->Paint(canvas_);
    }
  });
  canvas_.End();
  painter.end();
  const QRegion damage = lost ? QRegion(viewport()->rect()) : canvas_.Damage().intersected(viewport()->rect());
  lastPainted_ = damage;
  if (!show) return;
  if (!damage.isEmpty()) viewport()->update(damage);
}

void TKivWidget::paintEvent(QPaintEvent* event) {
  // The core is not entered while it is at work (a modal loop it opened): the last image shows.
  if (invalid_ && depth_ == 0) PaintImage(false);
  QPainter p(viewport());
  // The target is in logical coordinates and the source in image pixels. At a ratio of 2 the
  // rectangle (10, 20, 30, 5) is read from (20, 40, 60, 10).
  const qreal dpr = image_.devicePixelRatio();
  // Only the parts asked for: the rows the editor drew, not the rectangle around them.
  for (const QRect& r : event->region())
    p.drawImage(QRectF(r), image_, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
  // The caret is drawn over the copy and never into image_, so hiding it or blinking it off takes
  // only a new copy of that area, without asking the editor to paint.
  if (CaretShown() && caretBlinkOn_ && event->region().intersects(CaretRect())) {
    // The caret inverts what it covers, as the desktop's caret does.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    p.fillRect(CaretRect(), Qt::white);
  }
  // Kept so that UpdateCaretArea can wipe the caret where it was last painted, even after its
  // position or size has changed.
  caretShownRect_ = CaretRect();
}

void TKivWidget::scrollContentsBy(int, int) {
  // The editor moves the view itself; the bars only show where it is.
}

// ---- TWindowHost: geometry and painting -----------------------------------------------------------

TSize TKivWidget::ClientSize() const {
  const QSize s = viewport()->size();
  return TSize{s.width(), s.height()};
}

TPoint TKivWidget::ClientToScreen(TPoint p) const {
  const QPoint g = viewport()->mapToGlobal(QPoint(p.X, p.Y));
  return TPoint{g.x(), g.y()};
}

TPoint TKivWidget::ScreenToClient(TPoint p) const {
  const QPoint c = viewport()->mapFromGlobal(QPoint(p.X, p.Y));
  return TPoint{c.x(), c.y()};
}

std::int32_t TKivWidget::PixelsPerInch() const { return logicalDpiY(); }

void TKivWidget::Invalidate() {
  invalid_ = true;
  SchedulePaint();
}

void TKivWidget::InvalidateRect(const TRect&) {
  // The editor repaints the rows it flagged; which part of the window changed comes from what
  // it draws.
  Invalidate();
}

void TKivWidget::Update() {
  // Paints at once whatever depth_ is, as the editor may ask for it from inside its own work. The
  // scheduled paint and paintEvent wait for depth_ 0 instead.
  if (invalid_) PaintImage(true);
}

// ---- Focus and caret ----------------------------------------------------------------------------

bool TKivWidget::Focused() const { return hasFocus(); }

void TKivWidget::SetFocus() { setFocus(Qt::OtherFocusReason); }

void TKivWidget::UpdateCaretArea() {
  if (!caretShownRect_.isEmpty()) viewport()->update(caretShownRect_);
  if (CaretShown()) viewport()->update(CaretRect());
}

void TKivWidget::RestartBlink() {
  // Each change starts with the caret in its visible phase, so it does not vanish while it is
  // being moved. The flash time is a full on and off cycle: 1000 ms toggles it every 500 ms. With
  // 0 or less, or without the focus, the timer stops and the caret stays steady.
  caretBlinkOn_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (flash > 0 && CaretShown() && hasFocus())
    blinkTimer_.start(flash / 2);
  else
    blinkTimer_.stop();
}

void TKivWidget::CreateCaret(std::int32_t width, std::int32_t height) {
  UpdateCaretArea();
  // A new caret replaces the old one and starts hidden.
  caretExists_ = true;
  caretVisible_ = false;
  caretSize_ = TSize{width, height};
  RestartBlink();
}

void TKivWidget::DestroyCaret() {
  // The update is only queued, so the paint it brings comes after the flags below are cleared and
  // shows the image without the caret.
  UpdateCaretArea();
  caretExists_ = false;
  caretVisible_ = false;
  RestartBlink();
}

void TKivWidget::ShowCaret() {
  if (!caretExists_) return;
  caretVisible_ = true;
  RestartBlink();
  UpdateCaretArea();
}

void TKivWidget::HideCaret() {
  UpdateCaretArea();
  caretVisible_ = false;
  RestartBlink();
}

void TKivWidget::SetCaretPos(std::int32_t x, std::int32_t y) {
  UpdateCaretArea();
  caretPos_ = TPoint{x, y};
  RestartBlink();
  UpdateCaretArea();
}

// ---- Mouse, keys, timers ------------------------------------------------------------------------

void TKivWidget::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  viewport()->setCursor(ShapeOf(cursor));
}

void TKivWidget::SetCapture() {
  // The wish is recorded even when the viewport is hidden and cannot grab the mouse, and
  // HasCapture answers from this flag.
  capture_ = true;
  if (viewport()->isVisible()) viewport()->grabMouse();
}

void TKivWidget::ReleaseCapture() {
  if (capture_ && viewport()->isVisible()) viewport()->releaseMouse();
  capture_ = false;
}

// Answers from what the latest events recorded, not from the keyboard itself. Left and right
// variants of Shift, Control and Alt are not told apart. A Byte index always fits the 256 bits of
// keysDown_.
bool TKivWidget::IsKeyDown(Byte vk) const {
  switch (vk) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: return (modifiers_ & Qt::ShiftModifier) != 0;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return (modifiers_ & Qt::ControlModifier) != 0;
    case VK_MENU: case VK_LMENU: case VK_RMENU: return (modifiers_ & Qt::AltModifier) != 0;
    case VK_LBUTTON: return (buttons_ & Qt::LeftButton) != 0;
    case VK_RBUTTON: return (buttons_ & Qt::RightButton) != 0;
    case VK_MBUTTON: return (buttons_ & Qt::MiddleButton) != 0;
    default: return keysDown_.test(vk);
  }
}

void TKivWidget::SetTimer(std::uint32_t id, std::uint32_t intervalMs) {
  // A new id creates an empty entry that is filled below; a known id reuses its timer, and start()
  // restarts it with the new interval.
  std::unique_ptr<QTimer>& timer = timers_[id];
  if (timer == nullptr) {
    timer = std::make_unique<QTimer>();
    connect(timer.get(), &QTimer::timeout, this, [this, id] { Send(WM_TIMER, id, 0); });
  }
  // QTimer takes an int, so larger intervals are capped: 0xFFFFFFFF would otherwise turn into -1.
  timer->start(static_cast<int>(std::min<std::uint32_t>(intervalMs, 0x7FFFFFFF)));
}

void TKivWidget::KillTimer(std::uint32_t id) {
  // Stopped, not freed: the editor may kill a timer from inside its own tick.
  const auto it = timers_.find(id);
  if (it != timers_.end()) it->second->stop();
}

// The 32-bit count wraps after about 49.7 days, so intervals should be taken as unsigned
// differences.
std::uint32_t TKivWidget::TickCount() const { return static_cast<std::uint32_t>(ProcessClock().elapsed()); }

std::uint32_t TKivWidget::DoubleClickTime() const {
  return static_cast<std::uint32_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void TKivWidget::Beep() { QApplication::beep(); }

std::unique_ptr<TListBox> TKivWidget::CreateListBox(TListBoxClient& client, const TListBoxStyle& style) {
  return std::make_unique<TQtListBox>(*this, client, style);
}

// ---- Scroll bars ----------------------------------------------------------------------------------

void TKivWidget::SetScrollBarsShown(bool horizontal, bool vertical) {
  Bar(TScrollBarKind::sbHorizontal).Shown = horizontal;
  Bar(TScrollBarKind::sbVertical).Shown = vertical;
  setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TKivWidget::SetScrollInfo(TScrollBarKind kind, const TScrollInfo& info, bool) {
  Bar(kind).Info = info;
  QScrollBar* bar = kind == TScrollBarKind::sbHorizontal ? horizontalScrollBar() : verticalScrollBar();
  // The editor's range counts the page in (the last position is Max - Page + 1); Qt's does not.
  const int page = std::max(info.Page, 0);
  // With Min 0, Max 99 and Page 20 the last position is 80; without a page it is 99. A page larger
  // than the range would give a maximum below Min, so Min is the floor.
  const int maximum = std::max(page > 0 ? info.Max - page + 1 : info.Max, info.Min);
  {
    // The area hears of the range (it shows or hides the bar) but not of the value: the editor
    // set it, nothing is to be scrolled in answer.
    const QSignalBlocker block(bar);
    bar->setPageStep(std::max(page, 1));
    bar->setSingleStep(1);
  }
  bar->setRange(info.Min, maximum);
  // A changed value reaches the area and ends in scrollContentsBy, which does nothing here. The
  // clamp bounds only what the bar shows; GetScrollInfo still returns the Info as the editor gave
  // it.
  bar->setValue(std::clamp(info.Pos, info.Min, maximum));
}

TScrollInfo TKivWidget::GetScrollInfo(TScrollBarKind kind) const { return Bar(kind).Info; }

bool TKivWidget::ScrollBarVisible(TScrollBarKind kind) const {
  const TBar& b = Bar(kind);
  if (!b.Shown) return false;
  // As the bars of the desktop: shown while the page does not cover the range.
  const std::int64_t range = static_cast<std::int64_t>(b.Info.Max) - b.Info.Min;
  // With Min 0 and Max 99 there are 100 positions: a page of 99 still shows the bar, a page of 100
  // hides it. The 64-bit arithmetic keeps Max - Min from overflowing.
  return range > 0 && static_cast<std::int64_t>(b.Info.Page) <= range;
}

void TKivWidget::BarAction(TScrollBarKind kind, int action) {
  QScrollBar* bar = kind == TScrollBarKind::sbHorizontal ? horizontalScrollBar() : verticalScrollBar();
  std::uint32_t code = 0;
  int position = 0;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove:
      code = SB_THUMBTRACK;
      // While actionTriggered is emitted the bar's value is not yet changed; sliderPosition
      // already holds the place the user dragged to.
      position = bar->sliderPosition();
      break;
    default: return;
  }
  // The code goes in the low word and the position in the high one: dragging to 300 gives
  // 0x012C0005. For the other actions the position is 0.
  const auto wParam = static_cast<std::uintptr_t>((static_cast<std::uint32_t>(position & 0xFFFF) << 16) | code);
  Send(kind == TScrollBarKind::sbHorizontal ? WM_HSCROLL : WM_VSCROLL, wParam, 0);
  // The bar shows where the editor went, not where the action alone would have put it.
  SetScrollInfo(kind, Bar(kind).Info, true);
}

// ---- Events ---------------------------------------------------------------------------------------

bool TKivWidget::WantsKey(const QKeyEvent& event) {
  const int key = event.key();
  const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
  const bool dialogKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
  // Only Tab, Enter and Escape are in question, since dialogs use them too; for these the client
  // is asked each time, and any other key is taken without asking.
  if (!tab && !dialogKey) return true;
  const auto code = static_cast<std::uint32_t>(Send(WM_GETDLGCODE));
  return (code & (tab ? DLGC_WANTTAB : DLGC_WANTALLKEYS)) != 0;
}

bool TKivWidget::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab goes to the editor when it wants it, not to the focus chain.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && WantsKey(*key)) {
      // Called directly because the base class would first use Tab to move the focus. With Control
      // or Alt held, Tab takes the base class's way.
      keyPressEvent(key);
      return true;
    }
  } else if (event->type() == QEvent::ShortcutOverride) {
    // Typing and moving keys belong to the editor, whatever shortcuts the application has.
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && key->key() != Qt::Key_Escape) {
      // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
      // firing a shortcut. Escape and keys with Control, Alt or Meta are left to the application's
      // shortcuts.
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

// Has to run before the message is sent, so that IsKeyDown gives the state of this very event
// while the editor handles it.
void TKivWidget::TrackInput(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  modifiers_ = modifiers;
  buttons_ = buttons;
}

namespace {

// Sets or clears the bit of the modifier key that is itself going down or up, so the state does
// not depend on whether the event already counts it. Releasing Control clears ControlModifier; a
// letter key leaves the set unchanged.
Qt::KeyboardModifiers WithModifierKey(Qt::KeyboardModifiers m, int key, bool down) {
  Qt::KeyboardModifier bit = Qt::NoModifier;
  if (key == Qt::Key_Shift) bit = Qt::ShiftModifier;
  if (key == Qt::Key_Control) bit = Qt::ControlModifier;
  if (key == Qt::Key_Alt) bit = Qt::AltModifier;
  if (bit == Qt::NoModifier) return m;
  return down ? (m | bit) : (m & ~bit);
}

}  // namespace

void TKivWidget::keyPressEvent(QKeyEvent* event) {
  if (!WantsKey(*event)) {
    event->ignore();
    return;
  }
  event->accept();
  TrackInput(WithModifierKey(event->modifiers(), event->key(), true), buttons_);
  const TKeyTranslation t = TranslateKey(*event, kiv_ != nullptr && kiv_->Utf8());
  if (t.VirtualKey != 0) {
    keysDown_.set(t.VirtualKey);
    Send(t.System ? WM_SYSKEYDOWN : WM_KEYDOWN, t.VirtualKey, t.LParam);
  }
  // The characters follow the key-down, one message for each byte, and are sent even when the key
  // has no virtual key. The cast to Byte matters: a plain char of 0xE9 may be negative and would
  // widen to a huge wParam.
  for (const char c : t.Chars) Send(t.System ? WM_SYSCHAR : WM_CHAR, static_cast<Byte>(c), t.LParam);
}

void TKivWidget::keyReleaseEvent(QKeyEvent* event) {
  // A held key repeats as key-downs only.
  if (event->isAutoRepeat()) return;
  if (!WantsKey(*event)) {
    event->ignore();
    return;
  }
  TrackInput(WithModifierKey(event->modifiers(), event->key(), false), buttons_);
  const TKeyTranslation t = TranslateKey(*event);
  if (t.VirtualKey == 0) return;
  keysDown_.reset(t.VirtualKey);
  // Bit 30 says that the key was down before this message, as it does in every key-up message on
  // Windows.
  Send(t.System ? WM_SYSKEYUP : WM_KEYUP, t.VirtualKey, t.LParam | (std::intptr_t{1} << 30));
}

void TKivWidget::inputMethodEvent(QInputMethodEvent* event) {
  // Committed text arrives as characters alone, as from the desktop's input methods.
  // UTF-8 text takes every character, as its bytes; Windows-1252 text those it has bytes for.
  const QString committed = event->commitString();
  const std::string bytes = kiv_ != nullptr && kiv_->Utf8() ? committed.toUtf8().toStdString() : QStringToBytes(committed);
  // A committed "é" arrives as 0xC3 and 0xA9 in UTF-8 text, and as the single 0xE9 in Windows-1252
  // text.
  for (const char c : bytes) Send(WM_CHAR, static_cast<Byte>(c), 0);
  event->accept();
}

void TKivWidget::SendMouse(std::uint32_t msg, const QPointF& pos, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers modifiers) {
  const QPoint p = pos.toPoint();
  // Stored before sending, so that CursorPos agrees with the message being handled.
  mousePos_ = TPoint{p.x(), p.y()};
  TrackInput(modifiers, buttons);
  Send(msg, MouseKeys(buttons, modifiers), PackPoint(p.x(), p.y()));
}

void TKivWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    SendMouse(WM_LBUTTONDOWN, event->position(), event->buttons(), event->modifiers());
  else if (event->button() == Qt::RightButton)
    SendMouse(WM_RBUTTONDOWN, event->position(), event->buttons(), event->modifiers());
  event->accept();
}

// Qt sends the second of two quick presses as a double-click in place of a press. For the right
// button it is passed on as another button-down, so no press is lost.
void TKivWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    SendMouse(WM_LBUTTONDBLCLK, event->position(), event->buttons(), event->modifiers());
  else if (event->button() == Qt::RightButton)
    SendMouse(WM_RBUTTONDOWN, event->position(), event->buttons(), event->modifiers());
  event->accept();
}

void TKivWidget::mouseMoveEvent(QMouseEvent* event) {
  SendMouse(WM_MOUSEMOVE, event->position(), event->buttons(), event->modifiers());
  event->accept();
}

// The button just released is no longer in buttons(), so the key bits of a button-up message leave
// it out.
void TKivWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    SendMouse(WM_LBUTTONUP, event->position(), event->buttons(), event->modifiers());
  else if (event->button() == Qt::RightButton)
    SendMouse(WM_RBUTTONUP, event->position(), event->buttons(), event->modifiers());
  event->accept();
}

void TKivWidget::wheelEvent(QWheelEvent* event) {
  // The delta must fit the signed high word of wParam. One usual notch is 120; turning back by one
  // gives -120, or 0xFF88, and with Control held wParam is 0xFF880008.
  const int delta = std::clamp(event->angleDelta().y(), -32768, 32767);
  TrackInput(event->modifiers(), event->buttons());
  if (delta != 0) {
    // Unlike the other mouse messages, WM_MOUSEWHEEL carries its point in screen coordinates.
    const QPoint g = viewport()->mapToGlobal(event->position().toPoint());
    const auto wParam = static_cast<std::uintptr_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(delta)) << 16) |
                                                    MouseKeys(event->buttons(), event->modifiers()));
    Send(WM_MOUSEWHEEL, wParam, PackPoint(g.x(), g.y()));
  }
  event->accept();
}

void TKivWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  Send(WM_SETFOCUS);
  // The blink timer runs only with the focus, so it is set again after each focus change; losing
  // the focus stops it.
  RestartBlink();
}

void TKivWidget::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  Send(WM_KILLFOCUS);
  RestartBlink();
}

void TKivWidget::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && kiv_ != nullptr) Call([&] { kiv_->SetEnabled(isEnabled()); });
}

void TKivWidget::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  if (kiv_ != nullptr) Call([&] { kiv_->SetVisible(true); });
}

void TKivWidget::hideEvent(QHideEvent* event) {
  QAbstractScrollArea::hideEvent(event);
  // A window minimised keeps its widgets visible; only a widget hidden for good hides the editor.
  if (kiv_ != nullptr && !isVisible()) Call([&] { kiv_->SetVisible(false); });
}

void TKivWidget::dragEnterEvent(QDragEnterEvent* event) {
  // Refused to begin with: if the call raises before the drop target has accepted, the event stays
  // ignored.
  event->ignore();
  Call([&] { dragDrop_.DragEnter(*event, *viewport()); });
}

void TKivWidget::dragMoveEvent(QDragMoveEvent* event) {
  event->ignore();
  Call([&] { dragDrop_.DragMove(*event, *viewport()); });
}

void TKivWidget::dragLeaveEvent(QDragLeaveEvent* event) {
  event->accept();
  Call([&] { dragDrop_.DragLeave(); });
}

void TKivWidget::dropEvent(QDropEvent* event) {
  event->ignore();
  Call([&] { dragDrop_.Drop(*event, *viewport()); });
}

}  // namespace kiv
