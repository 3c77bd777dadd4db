// The Qt form service: the dialog window with its Return, Escape and close-box rules, one widget
// per control kind, the placement of controls in form units with their anchors, and the focus
// moves reported to the form.
#include "qt/qt_forms.hpp"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "platform/virtual_keys.hpp"
#include "qt/kiv_widget.hpp"
#include "qt/qt_canvas.hpp"
#include "qt/qt_code_page.hpp"
#include "qt/qt_keys.hpp"

namespace kiv {
namespace {

// A caption as buttons, boxes and tabs show it: an ampersand is a character, not a mnemonic.
QString ButtonText(const std::string& text) {
  // Qt reads a single ampersand as a mnemonic mark and a doubled one as the character: "R&D" is
  // passed on as "R&&D" and shows as "R&D".
  return BytesToQString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The modifiers with the key's own bit: a modifier key arrives with the state before it went down.
Qt::KeyboardModifiers WithOwnModifier(const QKeyEvent& event) {
  Qt::KeyboardModifiers m = event.modifiers();
  switch (event.key()) {
    case Qt::Key_Shift: m |= Qt::ShiftModifier; break;
    case Qt::Key_Control: m |= Qt::ControlModifier; break;
    case Qt::Key_Alt: m |= Qt::AltModifier; break;
    default: break;
  }
  return m;
}

// The keys a form itself acts on (moving the focus, the default and cancel buttons); they never
// reach an edit box's key filter.
bool IsDialogKey(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Tab:
    // Tab with Ctrl or Alt does not move the focus, so it does reach the key filter. Shift+Tab
    // arrives as Backtab and counts as a dialog key.
    case Qt::Key_Backtab: return (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return true;
    default: return false;
  }
}

// ---- The window --------------------------------------------------------------------------------

class TFormDialog : public QDialog {
 public:
  // The window decides nothing about closing: Return, Escape and the close box are handed to the
  // form, which ends the run through EndModal. The form owns the window and must outlive it.
  TFormDialog(TQtForm& form, QWidget* parent) : QDialog(parent), form_(form) {}
  // QDialog's own reject() would hide the window at once; this way a cancel button or the form's
  // close query has its say.
  void reject() override { form_.EscapePressed(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Enter on the numeric pad carries the keypad modifier, so it is masked out; Shift+Return or
    // Ctrl+Return is not plain and goes to QWidget.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
      form_.ReturnPressed();
    } else if (plain && event->key() == Qt::Key_Escape) {
      form_.EscapePressed();
    } else {
      // Not the dialog's own arrow-key moves between buttons: a form moves with Tab.
      QWidget::keyPressEvent(event);
      return;
    }
    event->accept();
  }
  void closeEvent(QCloseEvent* event) override {
    // A close the form itself is carrying out must pass, or it would be turned back into a new
    // close request.
    if (form_.Ending()) {
      event->accept();
      return;
    }
    // The form decides (its close query may refuse); when it closes, it hides the window.
    event->ignore();
    form_.CloseBoxPressed();
  }
  // Size and position changes both go to DialogResized, which sorts out those made by the form
  // itself and those too small to count.
  void resizeEvent(QResizeEvent* event) override {
    QDialog::resizeEvent(event);
    form_.DialogResized();
  }
  void moveEvent(QMoveEvent* event) override {
    QDialog::moveEvent(event);
    form_.DialogResized();
  }

 private:
  TQtForm& form_;
};

// ---- Edit boxes: a line edit with optional spin arrows and the key filter ------------------------

class TSpinEdit : public QAbstractSpinBox {
 public:
  // One widget serves edits with and without arrows: it starts without them, and Sync turns them
  // on when the fpLook property says so.
  TSpinEdit(TQtForm& form, TFormEdit& edit, QWidget* parent)
      : QAbstractSpinBox(parent), form_(form), edit_(edit) {
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setKeyboardTracking(true);
    setAccelerated(false);
    // textEdited fires for typing but not for setText, so text that Sync writes into the box does
    // not come back as an edit by the user.
    connect(lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { form_.Guard([&] { edit_.UserSetText(QStringToBytes(text)); }); });
  }
  QLineEdit* Line() const { return lineEdit(); }
  // The number lives in the form's control, not in this widget. Just the direction is passed on: a
  // step of 10 from Page Up becomes one UserSpin(1).
  void stepBy(int steps) override {
    if (steps != 0) form_.Guard([&] { edit_.UserSpin(steps > 0 ? 1 : -1); });
  }

 protected:
  // Qt asks this before it steps by arrow, key or wheel, so a read-only edit or one without spin
  // cannot be stepped at all.
  StepEnabled stepEnabled() const override {
    if (!edit_.Spin() || edit_.ReadOnly()) return StepNone;
    return StepUpEnabled | StepDownEnabled;
  }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // A code of 0 skips the filter: that covers the dialog keys and keys without a virtual key
      // code, which go straight to Qt.
      const Byte vk = IsDialogKey(*key) ? 0 : VirtualKeyOf(key->key(), key->modifiers());
      if (vk != 0) {
        // Starts as true so that, if the handler raises before it answers, the key still goes on
        // to the box.
        bool taken = true;
        form_.Guard(
            [&] { taken = edit_.UserKeyDown(vk, ShiftStateOf(WithOwnModifier(*key), Qt::NoButton)); });
        if (!taken) {
          // The refused key is marked as accepted, or Qt would offer it to the parent widgets,
          // ending at the dialog.
          key->accept();
          return true;
        }
      }
    }
    return QAbstractSpinBox::event(event);
  }

 private:
  TQtForm& form_;
  TFormEdit& edit_;
};

// ---- The hot-key box: every key is the box's, shown as the text the handler sets -----------------

class THotKeyBox : public QLineEdit {
 public:
  THotKeyBox(TQtForm& form, TFormHotKey& box, QWidget* parent) : QLineEdit(parent), form_(form), box_(box) {
    // Read-only stops Qt from inserting typed characters; the text shown comes through Sync when
    // the control's text changes.
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Without an input method, keys arrive as plain key presses and not as composed text.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  bool event(QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShortcutOverride:
        // Before Qt's shortcuts and the focus chain take Tab, Return or Escape.
        event->accept();
        return true;
      // Keys are caught here and not in keyPressEvent, because QWidget's event() uses Tab and
      // Backtab to move the focus before keyPressEvent would see them.
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const Byte vk = VirtualKeyOf(key->key(), key->modifiers());
        // A key without a virtual key code is not reported, yet it is still swallowed below.
        if (vk != 0)
          form_.Guard([&] { box_.UserKeyDown(vk, ShiftStateOf(WithOwnModifier(*key), Qt::NoButton)); });
        event->accept();
        return true;
      }
      case QEvent::KeyRelease: event->accept(); return true;
      default: return QLineEdit::event(event);
    }
  }

 private:
  TQtForm& form_;
  TFormHotKey& box_;
};

// ---- The colour button: a swatch with a menu of the 16 basic colours and the system chooser ------

struct TNamedColor {
  TColor Color;
  const char* Name;
};

// The menu lists the colours in this order.
constexpr TNamedColor kBasicColors[] = {
    {clBlack, "Black"},   {clMaroon, "Maroon"},   {clGreen, "Green"}, {clOlive, "Olive"},
    {clNavy, "Navy"},     {clPurple, "Purple"},   {clTeal, "Teal"},   {clGray, "Gray"},
    {clSilver, "Silver"}, {clRed, "Red"},         {clLime, "Lime"},   {clYellow, "Yellow"},
    {clBlue, "Blue"},     {clFuchsia, "Fuchsia"}, {clAqua, "Aqua"},   {clWhite, "White"},
};

QIcon Swatch(TColor color) {
  QPixmap pixmap(16, 16);
  pixmap.fill(ToQColor(color));
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so 15 by 15
  // outlines the full 16 by 16 pixmap.
  p.drawRect(0, 0, 15, 15);
  return QIcon(pixmap);
}

class TColorButton : public QToolButton {
 public:
  TColorButton(TQtForm& form, TFormColorButton& button, QWidget* parent)
      : QToolButton(parent), form_(form), button_(button) {
    // A press opens the menu at once; the button has no click action of its own.
    setPopupMode(QToolButton::InstantPopup);
    setFocusPolicy(Qt::StrongFocus);
    auto* menu = new QMenu(this);
    for (const TNamedColor& c : kBasicColors) {
      // Copied to a local so that the menu action's lambda keeps its own value after the loop has
      // moved on.
      const TColor color = c.Color;
      menu->addAction(Swatch(color), QString::fromLatin1(c.Name), this, [this, color] { Choose(color); });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Other colour..."), this, [this] {
      const QColor c = QColorDialog::getColor(ToQColor(button_.Color()), window());
      // An invalid colour means the chooser was cancelled, and the button keeps its colour.
      if (c.isValid()) Choose(RGB(c.red(), c.green(), c.blue()));
    });
    setMenu(menu);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style draws an empty button with its arrow; text and icon are cleared so that nothing
    // lies under the swatch.
    option.text.clear();
    option.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, option);
    // The colour fills the face left of the menu arrow.
    const QRect swatch = rect().adjusted(5, 5, -16, -5);
    if (swatch.width() <= 0 || swatch.height() <= 0) return;
    p.fillRect(swatch, isEnabled() ? ToQColor(button_.Color()) : palette().color(QPalette::Button));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // One pixel less each way keeps the outline inside the filled area.
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
  }

 private:
  void Choose(TColor color) {
    form_.Guard([&] { button_.UserSetColor(color); });
    // Repaints from the control's own colour, so the swatch shows what the form has kept, even if
    // the handler chose another colour.
    update();
  }
  TQtForm& form_;
  TFormColorButton& button_;
};

// ---- Two-column lists --------------------------------------------------------------------------

// The item up to its first TAB at the left, the rest from a third of the row's width, a silver
// line between the columns and along each row's bottom.
class TTwoColumnDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The style first draws the row without its text, which gives the background, selection and
  // focus marks; the two columns and the lines are painted over that.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const QRect r = opt.rect;
    // In a row 300 pixels wide starting at 0, split is 100: the first column has 96 pixels from 2,
    // the second 196 from 102.
    const int split = r.width() / 3;
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect first(r.left() + 2, r.top(), split - 4, r.height());
    const QRect second(r.left() + split + 2, r.top(), r.width() - split - 4, r.height());
    // Without a TAB the whole item stands in the first column. Just the first TAB splits; later
    // ones stay in the second column's text.
    painter->drawText(first, Qt::AlignLeft | Qt::AlignVCenter, tab < 0 ? text : text.left(tab));
    if (tab >= 0) painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter, text.mid(tab + 1));
    painter->setPen(QColor(0xC0, 0xC0, 0xC0));
    painter->drawLine(r.left() + split, r.top(), r.left() + split, r.bottom());
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize s = QStyledItemDelegate::sizeHint(option, index);
    // "W" and "y" together span a capital's top and a descender's bottom; two pixels more leave
    // room for the line along the bottom.
    return QSize(s.width(), QFontMetrics(option.font).boundingRect(QStringLiteral("Wy")).height() + 2);
  }
};

QFont FixedFont(const QFont& base) {
  QFont f(QStringLiteral("Courier New"));
  // The hint makes Qt pick another typewriter face where Courier New is not installed.
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  // A font sized in pixels reports a point size of -1; the new font then keeps its default size.
  if (base.pointSizeF() > 0) f.setPointSizeF(base.pointSizeF());
  return f;
}

// ---- Editor boxes: the mouse press goes to the form before the editor ----------------------------

class TEditorMouseFilter : public QObject {
 public:
  // The widget given as parent owns the filter, so the two go away together.
  TEditorMouseFilter(TQtForm& form, TFormEditorBox& box, QObject* parent)
      : QObject(parent), form_(form), box_(box) {}
  // Returns false on each path, so the editor still gets the press after the form has heard of it.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
      return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    TMouseButton button = TMouseButton::mbLeft;
    if (mouse->button() == Qt::RightButton)
      button = TMouseButton::mbRight;
    else if (mouse->button() == Qt::MiddleButton)
      button = TMouseButton::mbMiddle;
    else if (mouse->button() != Qt::LeftButton)
      return false;
    // The filter sits on the viewport, so the point is in the viewport's pixels, not in form
    // units.
    const QPoint at = mouse->position().toPoint();
    const TShiftState shift = ShiftStateOf(mouse->modifiers(), mouse->buttons());
    form_.Guard([&] { box_.UserMouseDown(button, shift, TPoint{at.x(), at.y()}); });
    return false;
  }

 private:
  TQtForm& form_;
  TFormEditorBox& box_;
};

// What a new control has to show at once. Bounds are left to Place, the item index of lists and
// combo boxes comes with fpItems, and the focus is not a state to copy.
constexpr TFormProperty kShownProperties[] = {
    TFormProperty::fpText,    TFormProperty::fpLook,       TFormProperty::fpEnabled,
    TFormProperty::fpVisible, TFormProperty::fpChecked,    TFormProperty::fpItems,
    TFormProperty::fpColor,   TFormProperty::fpActivePage, TFormProperty::fpClient,
};

}  // namespace

// ---- TQtForms ------------------------------------------------------------------------------------

std::unique_ptr<TForm> TQtForms::CreateForm(const std::string& name) {
  return std::make_unique<TQtForm>(*this, name);
}

// Pixels per form unit, worked out from the application's font on first use and then kept: a later
// change of that font does not alter it.
double TQtForms::Scale() const {
  if (scale_ > 0) return scale_;
  const QFontMetricsF fm(QApplication::font());
  const double average =
      fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
  // The larger ratio wins so that text fits both ways, and the scale does not fall below 1. With
  // height 16 and average width 7 the ratios are 1.23 and 1.17, so 1.23 is taken.
  const double scale = std::max({1.0, fm.height() / 13.0, average / 6.0});
  // Rounded to steps of 0.05: 1.23 * 20 = 24.6 becomes 25, which gives 1.25.
  scale_ = std::round(scale * 20.0) / 20.0;
  return scale_;
}

std::int32_t TQtForms::ToPixels(std::int32_t units) const {
  // Rounds to the nearest pixel. With a scale of 1 or more, converting units to pixels and back
  // returns the same units, so DialogResized sees no change in bounds the form has just set.
  return static_cast<std::int32_t>(std::lround(units * Scale()));
}

std::int32_t TQtForms::ToUnits(std::int32_t pixels) const {
  return static_cast<std::int32_t>(std::lround(pixels / Scale()));
}

TRect TQtForms::WorkArea() const {
  QScreen* screen = parent_ != nullptr ? parent_->screen() : QGuiApplication::primaryScreen();
  // With no screen to ask, a plain 1024 by 768 area serves, given directly in units.
  if (screen == nullptr) return TRect{0, 0, 1024, 768};
  const QRect a = screen->availableGeometry();
  // The right and bottom edges are added up because QRect's right() and bottom() lie one pixel
  // short of them.
  return TRect{ToUnits(a.left()), ToUnits(a.top()), ToUnits(a.left() + a.width()),
               ToUnits(a.top() + a.height())};
}

// The last stop for errors: called from within Qt's event handling, it must not let an exception
// out, so a failing OnError or message box ends up in the log.
void TQtForms::Report(QWidget* window, const std::string& message) {
  try {
    if (OnError) {
      OnError(message);
      return;
    }
    QMessageBox::warning(window, QStringLiteral("Error"), BytesToQString(message));
  } catch (...) {
    qWarning("Kiv form: %s", message.c_str());
  }
}

// ---- TQtForm: the window -------------------------------------------------------------------------

TQtForm::TQtForm(TQtForms& owner, std::string name) : TForm(std::move(name)), owner_(owner) {
  // The service must outlive the form, which keeps a reference to it for scale, parent and error
  // reports.
  dialog_ = new TFormDialog(*this, owner_.Parent());
  dialog_->setObjectName(QString::fromStdString(Name()));
  dialog_->setModal(true);
  // Focus changes are heard for the whole application, and FocusChanged picks out those inside
  // this window. The dialog as context ends the connection if it is destroyed first.
  focusConnection_ = QObject::connect(qApp, &QApplication::focusChanged, dialog_,
                                      [this](QWidget*, QWidget* now) { FocusChanged(now); });
  ApplyWindowGeometry();
}

TQtForm::~TQtForm() {
  // Disconnected first, as deleting the dialog can move the focus and would call into a form that
  // is being torn down.
  QObject::disconnect(focusConnection_);
  // An editor still attached hears nothing more of its window.
  for (auto& [control, widget] : widgets_)
    if (control->Kind() == TFormControlKind::fcEditor) static_cast<TKivWidget*>(widget)->SetClient(nullptr);
  // Takes the child widgets along, so the editors have to be detached from their clients before
  // this.
  delete dialog_.data();
}

void TQtForm::Report(const std::string& message) { owner_.Report(dialog_, message); }

TRect TQtForm::WorkArea() const { return owner_.WorkArea(); }

void TQtForm::ApplyWindowGeometry() {
  const TRect b = Bounds();
  const QRect r(owner_.ToPixels(b.Left), owner_.ToPixels(b.Top), owner_.ToPixels(b.Width()),
                owner_.ToPixels(b.Height()));
  // The calls below raise move and resize events; the flag keeps DialogResized from reporting them
  // as the user's doing.
  placing_ = true;
  // A window's flags change only while it is hidden (Qt hides a window whose flags change).
  if (!dialog_->isVisible()) {
    dialog_->setWindowFlag(Qt::WindowMinimizeButtonHint, Minimizable());
    dialog_->setWindowFlag(Qt::WindowMaximizeButtonHint, Resizable());
  }
  dialog_->setSizeGripEnabled(Resizable());
  if (Resizable()) {
    // An earlier setFixedSize pinned both limits, so they are opened again before the new geometry
    // is set.
    dialog_->setMinimumSize(0, 0);
    dialog_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    dialog_->setFixedSize(r.size());
  }
  dialog_->setGeometry(r);
  placing_ = false;
}

void TQtForm::DialogResized() {
  // Events count as the user's only while the window is visible and the form is not placing it.
  if (placing_ || dialog_ == nullptr || !dialog_->isVisible()) return;
  const QRect g = dialog_->geometry();
  const TRect now = kiv::Bounds(owner_.ToUnits(g.left()), owner_.ToUnits(g.top()), owner_.ToUnits(g.width()),
                                owner_.ToUnits(g.height()));
  // Pixel changes that round to the same units are dropped: at scale 1.25, widths of 127 and 128
  // pixels are both 102 units.
  if (now == Bounds()) return;
  const bool resized = now.Width() != Bounds().Width() || now.Height() != Bounds().Height();
  Guard([&] {
    // The form takes its new bounds first, because PlaceAll works out the anchors from the form's
    // client size. A mere move leaves the controls where they are.
    UserSetBounds(now);
    if (resized) PlaceAll();
  });
}

// Only the caption and the bounds show on the window itself; other changes of the form need
// nothing here.
void TQtForm::FormChanged(TFormProperty what) {
  if (what == TFormProperty::fpText) {
    dialog_->setWindowTitle(BytesToQString(Caption()));
  } else if (what == TFormProperty::fpBounds) {
    ApplyWindowGeometry();
    PlaceAll();
  }
}

void TQtForm::RunModal() {
  // Cleared at the start so that the same form can be run again.
  ended_ = false;
  ApplyWindowGeometry();
  dialog_->setWindowTitle(BytesToQString(Caption()));
  if (owner_.OnShown) {
    // A zero timer fires once an event loop runs, so OnShown finds the window up and the modal
    // loop at work. If the form has ended by then, the call is skipped.
    QTimer::singleShot(0, dialog_, [this] {
      if (!ended_) Guard([this] { owner_.OnShown(*this); });
    });
  }
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
  // The control the form asked for before it showed takes the focus.
  if (TFormControl* c = FocusedControl(); c != nullptr && c->Reachable())
    WidgetOf(*c)->setFocus(Qt::OtherFocusReason);
  // exec() returns when the window hides for whatever reason. If UserClose is refused, ended_
  // stays false and the next exec() shows the window again; the loop leaves just through EndModal.
  while (!ended_) {
    dialog_->exec();
    // The window went away without the form closing it: that is the close box.
    if (!ended_) Guard([this] { UserClose(); });
  }
}

void TQtForm::EndModal() {
  // Set before done() so that RunModal does not take the hidden window for a click on the close
  // box.
  ended_ = true;
  ending_ = true;
  // Hides the window and makes exec() return. RunModal ignores the code passed here; the form's
  // answer is its ModalResult.
  dialog_->done(ModalResult() == mrOk ? QDialog::Accepted : QDialog::Rejected);
  ending_ = false;
}

void TQtForm::ReturnPressed() {
  Guard([this] {
    // A focused button takes Return itself, as on the desktop; otherwise the default button.
    if (auto* b = dynamic_cast<TFormButton*>(ControlOf(dialog_->focusWidget()));
        b != nullptr && b->Reachable()) {
      b->UserClick();
      return;
    }
    // The first reachable default button in the form's order is clicked; without one, Return does
    // nothing.
    for (const auto& c : Controls())
      if (auto* b = dynamic_cast<TFormButton*>(c.get()); b != nullptr && b->Default() && b->Reachable()) {
        b->UserClick();
        return;
      }
  });
}

void TQtForm::EscapePressed() {
  Guard([this] {
    // The first reachable cancel button is clicked; a form without one is closed as by its close
    // box.
    for (const auto& c : Controls())
      if (auto* b = dynamic_cast<TFormButton*>(c.get()); b != nullptr && b->Cancel() && b->Reachable()) {
        b->UserClick();
        return;
      }
    UserClose();
  });
}

void TQtForm::FocusChanged(QWidget* now) {
  // Null means the application has lost the focus, and another window may have taken it; either
  // way the form keeps its focused control.
  if (now == nullptr || dialog_ == nullptr || now->window() != dialog_) return;
  TFormControl* control = ControlOf(now);
  Guard([&] { FocusMoved(control); });
}

// Measures in the dialog's font and answers in form units, so that a form can lay itself out
// without knowing pixels. A wrapWidth of 0 or less means no wrapping.
TSize TQtForm::MeasureText(const std::string& text, std::int32_t wrapWidth, bool bold) const {
  QFont font = dialog_->font();
  font.setBold(bold);
  const QFontMetricsF fm(font);
  const QString s = BytesToQString(text);
  const int flags = Qt::AlignLeft | Qt::AlignTop | (wrapWidth > 0 ? Qt::TextWordWrap : 0);
  // Without wrapping the box is made wide enough to set no limit in practice.
  const qreal width = wrapWidth > 0 ? owner_.ToPixels(wrapWidth) : 1e6;
  const QRectF r = fm.boundingRect(QRectF(0, 0, width, 1e6), flags, s);
  const double scale = owner_.Scale();
  // A unit to spare, so that the rounding of the placement never clips or re-wraps the text.
  const auto units = [&](qreal px) { return static_cast<std::int32_t>(std::ceil(px / scale)); };
  // Empty text still gets the height of one line, so a layout does not collapse.
  if (s.isEmpty()) return TSize{0, units(fm.height())};
  // At scale 1.25, text of 52 by 16 pixels gives 41.6 and 12.8, rounded up to 42 and 13, and with
  // the spare unit 43 by 13.
  return TSize{units(r.width()) + 1, std::max(units(r.height()), units(fm.height()))};
}

// ---- Controls ------------------------------------------------------------------------------------

QWidget* TQtForm::WidgetOf(const TFormControl& control) const {
  // Null for a control whose widget is not registered yet, a case that Sync and Place check for.
  const auto it = widgets_.find(&control);
  return it == widgets_.end() ? nullptr : it->second;
}

QWidget* TQtForm::Widget(const std::string& name) const {
  const TFormControl* c = Find(name);
  return c == nullptr ? nullptr : WidgetOf(*c);
}

TKivWidget& TQtForm::EditorWidget(const std::string& name) const {
  auto* w = dynamic_cast<TKivWidget*>(Widget(name));
  // A wrong name and a control that is not an editor box both end here, as the caller gets a
  // reference and cannot test for null.
  if (w == nullptr) throw std::logic_error("The form \"" + Name() + "\" has no editor box \"" + name + "\"");
  return *w;
}

TFormControl* TQtForm::ControlOf(const QWidget* widget) const {
  // Events and focus often belong to an inner widget, such as the line edit inside a TSpinEdit, so
  // the search climbs the parents until one is registered. It stops at the dialog with null.
  for (const QWidget* w = widget; w != nullptr && w != dialog_; w = w->parentWidget()) {
    const auto it = controls_.find(w);
    if (it != controls_.end()) return it->second;
  }
  return nullptr;
}

QWidget* TQtForm::ParentWidget(const TFormControl* parent) const {
  if (parent == nullptr) return dialog_;
  QWidget* w = WidgetOf(*parent);
  // A parent that has no widget yet is replaced by the dialog itself.
  return w != nullptr ? w : dialog_.data();
}

void TQtForm::ControlAdded(TFormControl& control) {
  // The parent's widget should exist by now, so parents are added before their children.
  QWidget* widget = CreateWidget(control, ParentWidget(control.Parent()));
  widget->setObjectName(QString::fromStdString(control.Name()));
  // Registered in both directions before the syncs below, which find the widget through WidgetOf
  // and do nothing without it.
  widgets_[&control] = widget;
  controls_[widget] = &control;
  // The parent's present size is the base from which Placed later measures how far the parent has
  // grown.
  designParent_[&control] = ClientOf(control.Parent());
  Place(control);
  SyncAll(control);
  // The set may have named this page active before its widget existed, when the tab could not be
  // selected; now it can.
  if (control.Kind() == TFormControlKind::fcPage)
    Sync(static_cast<TFormPage&>(control).PageSet(), TFormProperty::fpActivePage);
}

// Builds the widget and links the user's actions to the control. Handlers run inside Guard, and
// where a widget changes itself on a click a Sync follows, which puts back the control's state if
// the form refused the change. The control must outlive the widget's signals.
QWidget* TQtForm::CreateWidget(TFormControl& control, QWidget* parent) {
  switch (control.Kind()) {
    case TFormControlKind::fcLabel: {
      auto* w = new QLabel(parent);
      // Without this Qt would guess the format and could render a caption such as "<b>" as markup.
      w->setTextFormat(Qt::PlainText);
      w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return w;
    }
    case TFormControlKind::fcGroup: return new QGroupBox(parent);
    case TFormControlKind::fcCheckBox: {
      auto* w = new QCheckBox(parent);
      auto& box = static_cast<TFormCheckBox&>(control);
      // clicked comes from the user alone; setChecked does not raise it, so Sync needs no guard
      // here.
      QObject::connect(w, &QCheckBox::clicked, w, [this, &box] {
        Guard([&] { box.UserClick(); });
        // Qt has already flipped the mark, so it is set again from what the control holds now.
        Sync(box, TFormProperty::fpChecked);
      });
      return w;
    }
    case TFormControlKind::fcEdit: return new TSpinEdit(*this, static_cast<TFormEdit&>(control), parent);
    case TFormControlKind::fcComboBox: {
      auto* w = new QComboBox(parent);
      w->setEditable(false);
      auto& combo = static_cast<TFormComboBox&>(control);
      // activated, unlike currentIndexChanged, is not raised by setCurrentIndex or by refilling
      // the box.
      QObject::connect(w, &QComboBox::activated, w, [this, &combo](int index) {
        Guard([&] { combo.UserSelect(index); });
        Sync(combo, TFormProperty::fpItemIndex);
      });
      return w;
    }
    case TFormControlKind::fcList: {
      auto* w = new QListWidget(parent);
      w->setSelectionMode(QAbstractItemView::SingleSelection);
      w->setUniformItemSizes(true);
      auto& list = static_cast<TFormList&>(control);
      QObject::connect(w, &QListWidget::currentRowChanged, w, [this, &list](int row) {
        // currentRowChanged also fires for changes made by Sync, which syncing_ filters out. A
        // negative row is a lost selection, and an equal index is no news.
        if (syncing_ > 0 || row < 0 || row == list.ItemIndex()) return;
        Guard([&] { list.UserSelect(row); });
        Sync(list, TFormProperty::fpItemIndex);
      });
      return w;
    }
    case TFormControlKind::fcButton: {
      auto* w = new QPushButton(parent);
      // Return presses the default button or the focused one: the form decides, not Qt.
      w->setAutoDefault(false);
      auto& button = static_cast<TFormButton&>(control);
      QObject::connect(w, &QPushButton::clicked, w, [this, &button] { Guard([&] { button.UserClick(); }); });
      return w;
    }
    case TFormControlKind::fcPageSet: {
      auto* w = new QTabWidget(parent);
      auto& set = static_cast<TFormPageSet&>(control);
      // Raised by code as well as by the user, hence the same syncing_ test as for lists.
      QObject::connect(w, &QTabWidget::currentChanged, w, [this, &set, w](int index) {
        if (syncing_ > 0 || index < 0) return;
        // The page is found through the tab's widget, so the tab's index need not match a position
        // in the set.
        auto* page = dynamic_cast<TFormPage*>(ControlOf(w->widget(index)));
        if (page == nullptr || page == set.ActivePage()) return;
        Guard([&] { set.UserSelectPage(page); });
        // Qt has already switched tabs; if the form kept its old page, this switches back.
        Sync(set, TFormProperty::fpActivePage);
      });
      return w;
    }
    case TFormControlKind::fcPage: {
      auto& page = static_cast<TFormPage&>(control);
      // The set's widget is used without a null test: a set must be added before its pages.
      auto* tabs = static_cast<QTabWidget*>(WidgetOf(page.PageSet()));
      // Made without a parent because insertTab takes it over.
      auto* w = new QWidget;
      const auto& pages = page.PageSet().Pages();
      // The tab goes where the page stands in its set: the third page gets index 2.
      const int index = static_cast<int>(std::find(pages.begin(), pages.end(), &page) - pages.begin());
      // Inserting the first tab makes it current and raises currentChanged, which must not pass
      // for the user's choice.
      ++syncing_;
      tabs->insertTab(index, w, ButtonText(page.Text()));
      --syncing_;
      return w;
    }
    case TFormControlKind::fcColorButton:
      return new TColorButton(*this, static_cast<TFormColorButton&>(control), parent);
    case TFormControlKind::fcHotKey: return new THotKeyBox(*this, static_cast<TFormHotKey&>(control), parent);
    case TFormControlKind::fcEditor: {
      auto* w = new TKivWidget(TKivWidget::TClientOnly{}, parent);
      w->setFrameShape(QFrame::StyledPanel);
      auto& box = static_cast<TFormEditorBox&>(control);
      // The box gets its host and drag service here, before the sync of fpClient attaches an
      // editor to the widget.
      box.SetHost(w);
      box.SetDragDrop(&w->DragDrop());
      // Installed on the viewport, since a scroll area's mouse events arrive there and not at the
      // frame.
      w->viewport()->installEventFilter(new TEditorMouseFilter(*this, box, w));
      QObject::connect(w, &TKivWidget::coreError, w, [this](const QString& m) { Report(QStringToBytes(m)); });
      return w;
    }
  }
  // A kind without a case above gets a blank widget, so that ControlAdded has something to
  // register and place.
  return new QWidget(parent);
}

// ---- Placement -----------------------------------------------------------------------------------

TSize TQtForm::ClientOf(const TFormControl* parent) const {
  // For controls directly on the form, the form's client area is the parent's size.
  if (parent == nullptr) return ClientSize();
  // A page is as large as its set less the tabs and the frame: only changes of it count here.
  if (parent->Kind() == TFormControlKind::fcPage) parent = static_cast<const TFormPage*>(parent)->Parent();
  // Placed and ClientOf call each other up the chain of parents, so a size change of the form
  // reaches nested controls.
  const TRect r = Placed(*parent);
  return TSize{r.Width(), r.Height()};
}

// Works out the bounds from the designed ones and the parent's growth since they were set. It
// reads no widget geometry, so repeated calls do not add up.
TRect TQtForm::Placed(const TFormControl& control) const {
  TRect b = control.Bounds();
  const auto it = designParent_.find(&control);
  // With no recorded base there is no growth to measure, and the bounds hold as designed.
  if (it == designParent_.end()) return b;
  const TSize now = ClientOf(control.Parent());
  const std::int32_t dx = now.cx - it->second.cx;
  const std::int32_t dy = now.cy - it->second.cy;
  const TAnchors a = control.Anchors();
  const auto shift = [](std::int32_t& lo, std::int32_t& hi, bool low, bool high, std::int32_t d) {
    // Take a control from 200 to 280 whose parent grew by 40. Anchored at both sides it spans 200
    // to 320, at the right alone 240 to 320, at neither 220 to 300; anchored at the left alone it
    // stays.
    if (high && low) {
      hi += d;
    } else if (high) {
      lo += d;
      hi += d;
    } else if (!low) {
      // Both edges move by the same halved amount, so the size is kept even when d is odd: 5 moves
      // both by 2.
      lo += d / 2;
      hi += d / 2;
    }
  };
  shift(b.Left, b.Right, (a & akLeft) != 0, (a & akRight) != 0, dx);
  shift(b.Top, b.Bottom, (a & akTop) != 0, (a & akBottom) != 0, dy);
  return b;
}

void TQtForm::Place(TFormControl& control) {
  if (control.Kind() == TFormControlKind::fcPage) return;  // its set places it
  QWidget* w = WidgetOf(control);
  if (w == nullptr) return;
  const TRect r = Placed(control);
  // Edges, not sizes, are scaled, so that controls that touch in the form touch on the screen.
  const int left = owner_.ToPixels(r.Left);
  const int top = owner_.ToPixels(r.Top);
  // A control anchored at both sides can be squeezed below nothing when its parent shrinks, so its
  // size stops at 0.
  w->setGeometry(left, top, std::max(owner_.ToPixels(r.Right) - left, 0),
                 std::max(owner_.ToPixels(r.Bottom) - top, 0));
}

void TQtForm::PlaceAll() {
  // The order does not matter: places come from the form's data and are relative to the parent.
  for (const auto& c : Controls()) Place(*c);
}

// ---- Showing the state -------------------------------------------------------------------------

void TQtForm::ControlChanged(TFormControl& control, TFormProperty what) { Sync(control, what); }

void TQtForm::SyncAll(TFormControl& control) {
  for (TFormProperty p : kShownProperties) Sync(control, p);
}

// Copies one property from the control to its widget. The control is the truth and the widget
// follows, so this is also how a refused user action is undone.
void TQtForm::Sync(TFormControl& control, TFormProperty what) {
  QWidget* w = WidgetOf(control);
  if (w == nullptr) return;  // the control is being added
  const TFormControlKind kind = control.Kind();
  if (what == TFormProperty::fpFocus) {
    // Focus moves are the form's events: they are reported, not silenced.
    if (!control.Reachable()) return;
    w->setFocus(Qt::OtherFocusReason);
    // A window that is not active yet gives the focus when it is; the form knows now.
    if (FocusedControl() != &control) FocusMoved(&control);
    return;
  }
  // A depth and not a flag, since Sync calls itself for the active page and the item index. TDone
  // lowers it on each way out, exceptions included; a depth left above 0 would silence lists and
  // tabs for good.
  ++syncing_;
  struct TDone {
    int& depth;
    ~TDone() { --depth; }
  } done{syncing_};
  switch (what) {
    case TFormProperty::fpBounds:
    case TFormProperty::fpAnchors:
      // New bounds or anchors start from the parent's size as it is now, so growth from before is
      // not applied a second time.
      designParent_[&control] = ClientOf(control.Parent());
      // The size of a group or page set decides where its children go, so they have to be placed
      // again too.
      if (kind == TFormControlKind::fcGroup || kind == TFormControlKind::fcPageSet)
        PlaceAll();
      else
        Place(control);
      break;
    case TFormProperty::fpEnabled:
      if (kind == TFormControlKind::fcPage) {
        auto* tabs = static_cast<QTabWidget*>(WidgetOf(static_cast<TFormPage&>(control).PageSet()));
        // The tab is disabled along with the page, or it could still be selected.
        tabs->setTabEnabled(tabs->indexOf(w), control.Enabled());
      }
      w->setEnabled(control.Enabled());
      break;
    case TFormProperty::fpVisible:
      if (kind == TFormControlKind::fcPage) {
        auto& set = static_cast<TFormPage&>(control).PageSet();
        auto* tabs = static_cast<QTabWidget*>(WidgetOf(set));
        // Just the tab is shown or hidden; the visibility of the page's widget belongs to the tab
        // widget, which shows the current one.
        tabs->setTabVisible(tabs->indexOf(w), control.Visible());
        // Hiding the shown tab makes Qt show another; the set's own choice stands.
        Sync(set, TFormProperty::fpActivePage);
      } else {
        w->setVisible(control.Visible());
      }
      break;
    case TFormProperty::fpText: {
      const std::string& text = control.Text();
      switch (kind) {
        case TFormControlKind::fcLabel: static_cast<QLabel*>(w)->setText(BytesToQString(text)); break;
        case TFormControlKind::fcGroup: static_cast<QGroupBox*>(w)->setTitle(ButtonText(text)); break;
        case TFormControlKind::fcCheckBox:
        case TFormControlKind::fcButton: static_cast<QAbstractButton*>(w)->setText(ButtonText(text)); break;
        case TFormControlKind::fcEdit: {
          QLineEdit* line = static_cast<TSpinEdit*>(w)->Line();
          const QString s = BytesToQString(text);
          // setText moves the cursor to the end and drops the undo history, so it is skipped when
          // the text already matches, as it does while the user types.
          if (line->text() != s) line->setText(s);
          break;
        }
        case TFormControlKind::fcHotKey: static_cast<QLineEdit*>(w)->setText(BytesToQString(text)); break;
        case TFormControlKind::fcPage: {
          auto* tabs = static_cast<QTabWidget*>(WidgetOf(static_cast<TFormPage&>(control).PageSet()));
          tabs->setTabText(tabs->indexOf(w), ButtonText(text));
          break;
        }
        default: break;
      }
      break;
    }
    case TFormProperty::fpLook:
      switch (kind) {
        case TFormControlKind::fcLabel: {
          auto& label = static_cast<TFormLabel&>(control);
          // Starts from the dialog's font each time, so turning bold off restores the plain one.
          QFont f = dialog_->font();
          f.setBold(label.Bold());
          w->setFont(f);
          static_cast<QLabel*>(w)->setWordWrap(label.WordWrap());
          break;
        }
        case TFormControlKind::fcEdit: {
          auto& edit = static_cast<TFormEdit&>(control);
          auto* spin = static_cast<TSpinEdit*>(w);
          spin->setReadOnly(edit.ReadOnly());
          spin->setButtonSymbols(edit.Spin() ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
          break;
        }
        case TFormControlKind::fcList: {
          auto* list = static_cast<QListWidget*>(w);
          const bool two = static_cast<TFormList&>(control).TwoColumns();
          const bool isTwo = dynamic_cast<TTwoColumnDelegate*>(list->itemDelegate()) != nullptr;
          // The delegate and the font are replaced just when the column mode really changes.
          if (two != isTwo) {
            QAbstractItemDelegate* old = list->itemDelegate();
            list->setItemDelegate(two ? static_cast<QAbstractItemDelegate*>(new TTwoColumnDelegate(list))
                                      : new QStyledItemDelegate(list));
            // A view does not own its delegate, so the old one is deleted here, after the list has
            // let go of it.
            delete old;
            list->setFont(two ? FixedFont(dialog_->font()) : dialog_->font());
          }
          break;
        }
        case TFormControlKind::fcButton:
          // This gives the button its default look; which button Return presses is decided in
          // ReturnPressed.
          static_cast<QPushButton*>(w)->setDefault(static_cast<TFormButton&>(control).Default());
          break;
        case TFormControlKind::fcPageSet: {
          auto* tabs = static_cast<QTabWidget*>(w);
          const bool shown = static_cast<TFormPageSet&>(control).TabsVisible();
          // Without tabs the set is a stack of steps: no tab row, no frame.
          tabs->tabBar()->setVisible(shown);
          tabs->setDocumentMode(!shown);
          break;
        }
        default: break;
      }
      break;
    case TFormProperty::fpChecked:
      if (kind == TFormControlKind::fcCheckBox)
        static_cast<QCheckBox*>(w)->setChecked(static_cast<TFormCheckBox&>(control).Checked());
      break;
    case TFormProperty::fpItems:
      if (kind == TFormControlKind::fcComboBox) {
        auto* combo = static_cast<QComboBox*>(w);
        // Filling an empty combo box makes Qt select its first item, so the index is set after the
        // loop.
        combo->clear();
        for (const std::string& item : static_cast<TFormComboBox&>(control).Items())
          combo->addItem(BytesToQString(item));
        combo->setCurrentIndex(static_cast<TFormComboBox&>(control).ItemIndex());
      } else if (kind == TFormControlKind::fcList) {
        auto* list = static_cast<QListWidget*>(w);
        auto& items = static_cast<TFormList&>(control).Items();
        // Rows are rewritten in place, so that the view keeps its scroll position.
        while (list->count() > static_cast<int>(items.size())) delete list->takeItem(list->count() - 1);
        // With 5 rows and 3 items, rows 4 and 3 are already gone and 0 to 2 are compared; with 2
        // rows and 3 items, two are compared and one is appended.
        for (std::size_t i = 0; i < items.size(); ++i) {
          const QString s = BytesToQString(items[i]);
          if (static_cast<int>(i) < list->count()) {
            if (list->item(static_cast<int>(i))->text() != s) list->item(static_cast<int>(i))->setText(s);
          } else {
            list->addItem(s);
          }
        }
        // Removing rows can move Qt's current row, so the control's own index is put back.
        Sync(control, TFormProperty::fpItemIndex);
      }
      break;
    case TFormProperty::fpItemIndex:
      if (kind == TFormControlKind::fcComboBox) {
        static_cast<QComboBox*>(w)->setCurrentIndex(static_cast<TFormComboBox&>(control).ItemIndex());
      } else if (kind == TFormControlKind::fcList) {
        auto* list = static_cast<QListWidget*>(w);
        const int index = static_cast<TFormList&>(control).ItemIndex();
        // Clearing the current row and the selection are separate steps in Qt; both are done so
        // that no row stays marked.
        if (index < 0) {
          list->setCurrentRow(-1);
          list->clearSelection();
        } else {
          list->setCurrentRow(index);
          list->scrollToItem(list->item(index));
        }
      }
      break;
    // The colour button reads its colour from the control while painting, so a repaint is enough.
    case TFormProperty::fpColor: w->update(); break;
    case TFormProperty::fpActivePage:
      if (kind == TFormControlKind::fcPageSet) {
        TFormPage* page = static_cast<TFormPageSet&>(control).ActivePage();
        // While pages are being added, the active one may have no widget yet; ControlAdded syncs
        // again once it has.
        if (page != nullptr && WidgetOf(*page) != nullptr)
          static_cast<QTabWidget*>(w)->setCurrentWidget(WidgetOf(*page));
      }
      break;
    case TFormProperty::fpClient:
      if (kind == TFormControlKind::fcEditor)
        static_cast<TKivWidget*>(w)->SetClient(static_cast<TFormEditorBox&>(control).Client());
      break;
    case TFormProperty::fpFocus: break;
  }
}

}  // namespace kiv
