// Headless forms: a test queues, per form name, what the user does while that form shows; when a
// dialog shows the form, the script runs against it and must close it. The script acts as a user
// would: every action needs a reachable control (visible, enabled, on the active page), moves the
// focus to it first (so the control that had the focus sees its exit, as on the desktop) and
// fires the events a real form fires. A form shown with no script queued, a script that leaves
// its form open, or an action on a control a user could not reach raises EUnscriptedDialog.
// Every form shown and closed is logged:
//   show key_assign "Add new key pair for: Undo" 395x156 at 314,306
//   close key_assign mrOk
// A form can be drawn into a raster canvas (a picture a reviewer opens); its editors paint there.
#pragma once
#pragma GCC visibility push(default)

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms.hpp"
#include "platform/headless/headless_drag_drop.hpp"
#include "platform/headless/headless_host.hpp"
#include "platform/headless/headless_mouse.hpp"
#include "platform/headless/scripted_dialogs.hpp"

namespace kiv {

class THeadlessForms;
class TRasterCanvas;

class THeadlessForm : public TForm {
 public:
  THeadlessForm(THeadlessForms& owner, std::string name);
  ~THeadlessForm() override;

  // Fixed metrics: 6 pixels a character (7 bold), 13 pixels a line; word wrap breaks at blanks.
  TSize MeasureText(const std::string& text, std::int32_t wrapWidth, bool bold) const override;
  static constexpr std::int32_t kCharWidth = 6;
  static constexpr std::int32_t kBoldCharWidth = 7;
  static constexpr std::int32_t kLineHeight = 13;

  // ---- What the user does (call them from the form's script, while it shows).
  // Clicks a button or a check box.
  void Click(const std::string& name);
  // Clicks a check box when its mark differs from `checked`.
  void Check(const std::string& name, bool checked);
  // Types the characters into an edit box, each as its key-down (through the box's key filter)
  // and, when accepted, its edit at the caret. With `replace` the whole text is selected first, so
  // the first accepted character replaces it.
  void Type(const std::string& name, const std::string& text, bool replace = false);
  // One key into an edit box (through the filter; Backspace, Delete, Left, Right, Home and End
  // edit and move the caret) or a hot-key box.
  void PressKey(const std::string& name, std::uint16_t key, TShiftState shift = 0);
  // A stroke into a hot-key box as a keyboard delivers it: each modifier's own key-down (Shift,
  // Ctrl, Alt, with the modifiers held so far), then the key.
  void PressStroke(const std::string& name, TStroke stroke);
  // Replaces an edit box's text at once (a paste over the whole text): no key filter.
  void Paste(const std::string& name, const std::string& text);
  // Selects an item of a list or combo box by index or by its text.
  void Select(const std::string& name, int index);
  void Select(const std::string& name, const std::string& item);
  // Shows a page by clicking its tab.
  void SelectPage(const std::string& pageName);
  void ChooseColor(const std::string& name, TColor color);
  // Presses a spin arrow of an edit box (+1 up, -1 down).
  void Spin(const std::string& name, int delta);
  // Moves the focus to a control (tabbing to it).
  void Focus(const std::string& name);
  // A mouse click in an editor box: its OnMouseDown, then the press and the release delivered to
  // the editor as the desktop delivers them (headless_mouse.hpp).
  void MouseDown(const std::string& name, TMouseButton button, TPoint at, TShiftState shift = 0);
  // Return (the default button) and Escape (the cancel button, or closing the window); the focus
  // stays where it is.
  void PressReturn();
  void PressEscape();
  // The window's close box.
  void CloseBox() { UserClose(); }

  // The host of an editor box (to type into the editor, paint it, ...) and its drag service (to
  // drop data on it).
  THeadlessHost& EditorHost(const std::string& name);
  THeadlessDragDrop& EditorDragDrop(const std::string& name);
  // The caret of an edit box (0 .. text length) and whether its text is all selected.
  int Caret(const std::string& name) const;

  // One line per control in the order added, indented under its parent, with its state:
  //   button ok "OK" [disabled]
  //   check wrap "Word wrap" [x]
  std::string Describe() const;
  // Draws the form (its client area) at (0, 0) of `canvas`; PngBytes adds a title bar with the
  // caption above it.
  void Paint(TRasterCanvas& canvas);
  std::string PngBytes();

 protected:
  void ControlAdded(TFormControl& control) override;
  void ControlChanged(TFormControl& control, TFormProperty what) override;
  void FormChanged(TFormProperty) override {}
  void RunModal() override;
  void EndModal() override { ended_ = true; }
  TRect WorkArea() const override;

 private:
  struct TEditState {
    int Caret = 0;
    bool AllSelected = false;
  };
  // The control, which must be reachable and of that type; fails the script otherwise.
  template <typename T>
  T& Reach(const std::string& name, const char* what);
  [[noreturn]] void Fail(const std::string& message) const;
  void TakeFocus(TFormControl& control);
  void EditKey(TFormEdit& edit, std::uint16_t key, TShiftState shift, int ch);
  TPoint Origin(const TFormControl& control) const;
  void PaintControl(TRasterCanvas& canvas, TFormControl& control);
  std::vector<TFormControl*> ChildrenOf(const TFormControl* parent) const;

  THeadlessForms& owner_;
  bool ended_ = false;
  std::map<const TFormControl*, TEditState> edits_;
  std::map<const TFormControl*, std::unique_ptr<THeadlessHost>> hosts_;
  std::map<const TFormControl*, std::unique_ptr<THeadlessDragDrop>> dragDrops_;
  THeadlessMouse mouse_;
};

class THeadlessForms : public TFormService {
 public:
  using TFormScript = std::function<void(THeadlessForm& form)>;

  // Queues what the user does with the next form of that name that shows. Scripts run in the
  // order queued; a form shown while another shows (a nested dialog) takes the next one.
  void Expect(const std::string& formName, TFormScript script);

  std::unique_ptr<TForm> CreateForm(const std::string& name) override;
  TRect WorkArea() const override { return workArea_; }
  void SetWorkArea(const TRect& area) { workArea_ = area; }

  const std::vector<std::string>& Calls() const { return calls_; }
  std::string CallsText() const;
  void ClearCalls() { calls_.clear(); }
  // Every failure so far (also those whose exception something caught).
  const std::vector<std::string>& Failures() const { return failures_; }
  std::size_t PendingScripts() const { return scripts_.size(); }
  // The forms that exist now (oldest first) and the innermost one showing, or null.
  const std::vector<THeadlessForm*>& Forms() const { return forms_; }
  THeadlessForm* ShowingForm() const;
  // After every form's script has run (before the check that it closed), when set: tests take a
  // picture of each form here.
  std::function<void(THeadlessForm& form)> OnScriptDone;

 private:
  friend class THeadlessForm;
  struct TQueued {
    std::string Name;
    TFormScript Script;
  };
  TFormScript Take(const std::string& name, const std::string& shown);
  [[noreturn]] void Fail(const std::string& message);
  void Record(std::string line) { calls_.push_back(std::move(line)); }

  std::deque<TQueued> scripts_;
  std::vector<std::string> calls_;
  std::vector<std::string> failures_;
  std::vector<THeadlessForm*> forms_;
  TRect workArea_{0, 0, 1024, 768};
};

}  // namespace kiv

#pragma GCC visibility pop
