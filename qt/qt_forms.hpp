// The form service as Qt dialogs: each form is a QDialog and each of its controls a Qt widget
// (QLabel, QGroupBox, QCheckBox, a spin-capable line edit, QComboBox, QListWidget, QPushButton,
// QTabWidget, a colour button, a hot-key box and a TKivWidget for an editor box). The widgets
// only translate: what the user does becomes the control's User... call, and what the dialog
// sets is shown. Nothing a form's handlers raise leaves a Qt event handler.
//
// Forms are laid out in form units: a unit is a pixel of the metrics the dialogs were laid out
// for (13-pixel lines, 6-pixel characters). Every form of the service is scaled by one factor
// from the dialog font, so that text fits the controls on any font and screen.
#pragma once

#include <QDialog>
#include <QMetaObject>
#include <QPointer>
#include <functional>
#include <map>
#include <string>

#include "platform/forms.hpp"

class QWidget;

namespace kiv {

class TQtForms;
class TKivWidget;

class TQtForm : public TForm {
 public:
  TQtForm(TQtForms& owner, std::string name);
  ~TQtForm() override;

  TSize MeasureText(const std::string& text, std::int32_t wrapWidth, bool bold) const override;

  // The window of the form (its object name is the form's name).
  QDialog& Dialog() const { return *dialog_; }
  // The widget that shows a control (its object name is the control's name), or null.
  QWidget* Widget(const std::string& name) const;
  QWidget* WidgetOf(const TFormControl& control) const;
  // The Qt window of an editor box.
  TKivWidget& EditorWidget(const std::string& name) const;

  // ---- Called by the form's widgets.
  // Runs a user action on the core; what it raises is reported, never let into Qt.
  template <typename F>
  void Guard(F&& action) noexcept;
  // The control a widget (or a widget inside it) shows, or null.
  TFormControl* ControlOf(const QWidget* widget) const;
  void DialogResized();
  void ReturnPressed();
  void EscapePressed();
  void CloseBoxPressed() {
    Guard([this] { UserClose(); });
  }
  bool Ending() const { return ending_; }

 protected:
  void ControlAdded(TFormControl& control) override;
  void ControlChanged(TFormControl& control, TFormProperty what) override;
  void FormChanged(TFormProperty what) override;
  void RunModal() override;
  void EndModal() override;
  TRect WorkArea() const override;

 private:
  QWidget* CreateWidget(TFormControl& control, QWidget* parent);
  QWidget* ParentWidget(const TFormControl* parent) const;
  // Shows the control's state in its widget; the widget's signals stay silent.
  void Sync(TFormControl& control, TFormProperty what);
  void SyncAll(TFormControl& control);
  // Where a control is now, in form units of its parent's client area: its bounds, moved and
  // stretched by the change of its parent since they were set, as its anchors say.
  TRect Placed(const TFormControl& control) const;
  TSize ClientOf(const TFormControl* parent) const;
  void Place(TFormControl& control);
  void PlaceAll();
  void ApplyWindowGeometry();
  void FocusChanged(QWidget* now);
  void Report(const std::string& message);

  TQtForms& owner_;
  QPointer<QDialog> dialog_;
  std::map<const TFormControl*, QWidget*> widgets_;
  std::map<const QWidget*, TFormControl*> controls_;
  // The parent's client size (form units) when the control's bounds were set.
  std::map<const TFormControl*, TSize> designParent_;
  QMetaObject::Connection focusConnection_;
  bool ended_ = false;
  bool ending_ = false;
  bool placing_ = false;
  // Above 0 while a widget is being set from the form: its signals are not the user's.
  int syncing_ = 0;
};

class TQtForms : public TFormService {
 public:
  // `parent` (may be null) is the window the forms belong to.
  explicit TQtForms(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  QWidget* Parent() const { return parent_; }

  std::unique_ptr<TForm> CreateForm(const std::string& name) override;
  // In form units.
  TRect WorkArea() const override;

  // Pixels per form unit (1 or more), from the application's font when first asked.
  double Scale() const;
  std::int32_t ToPixels(std::int32_t units) const;
  std::int32_t ToUnits(std::int32_t pixels) const;

  // What a form's handler raised; by default a warning box shows it.
  std::function<void(const std::string&)> OnError;
  // After a form's window showed, from its event loop (a host may log it or bring it forward;
  // tests drive the form from here).
  std::function<void(TQtForm&)> OnShown;

 private:
  friend class TQtForm;
  void Report(QWidget* window, const std::string& message);
  QPointer<QWidget> parent_;
  mutable double scale_ = 0;
};

template <typename F>
void TQtForm::Guard(F&& action) noexcept {
  try {
    action();
  } catch (const std::exception& e) {
    Report(e.what());
  } catch (...) {
    Report("Unknown error");
  }
}

}  // namespace kiv
