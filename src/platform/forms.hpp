// The form service: modal forms built from named controls, for the editor's dialogs (options, key
// assignment, script editing). The dialogs build a form, set handlers and show it; the backend
// draws the controls and reports what the user does. All behaviour stays in the dialogs.
//
// The contract with a backend, in short:
// - Controls are plain objects that hold their own state (text, check mark, items, selection,
//   colour, ...). Setting a property from code stores it and tells the backend through
//   TForm::ControlChanged; it never fires an event. Events (On...) report what the user did only.
// - When the user acts, the backend calls the control's User... method (UserClick, UserSetText,
//   UserSelect, ...), which updates the state and fires the event, and TForm::FocusMoved whenever
//   the keyboard focus moves between controls of the form (that fires OnExit and OnEnter, also
//   for moves the dialog asked for with SetFocus).
// - Handlers run on the window thread from inside the backend's event handling. They may show
//   other forms, change any control and close the form; an exception they raise is the host's to
//   catch (the dialogs raise none for anything a user can type).
// - Coordinates: a control's bounds are in its parent's client area (the form's, or a page's);
//   a form's bounds are its client area in screen coordinates (the backend adds its frame).
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/colors.hpp"
#include "platform/dialogs.hpp"
#include "platform/drag_drop.hpp"
#include "platform/geometry.hpp"
#include "platform/shift_state.hpp"
#include "platform/window_host.hpp"

namespace kiv {

class TForm;

enum class TFormControlKind : std::uint8_t {
  fcLabel,        // static text
  fcGroup,        // a frame with a caption around other controls
  fcCheckBox,     // a check box with its caption
  fcEdit,         // a one-line edit box, optionally with up and down arrows
  fcComboBox,     // a drop-down list to pick one of its items (no typing)
  fcList,         // a list box of items; one or two columns
  fcButton,       // a push button
  fcPageSet,      // a set of pages with tabs (or without, for a wizard's steps)
  fcPage,         // one page of a page set; the parent of the controls on it
  fcColorButton,  // a button showing a colour that lets the user choose another
  fcHotKey,       // a read-only box that receives every key, also Tab, Return and the arrows
  fcEditor,       // a window of its own for an embedded editor control
};

// What a backend is told has changed.
enum class TFormProperty : std::uint8_t {
  fpBounds,
  fpAnchors,
  fpEnabled,
  fpVisible,
  fpText,       // caption or text
  fpLook,       // bold, word wrap, read-only, spin arrows, columns, tabs visible, default/cancel
  fpChecked,
  fpItems,      // the item list (the selection is told separately)
  fpItemIndex,
  fpColor,
  fpActivePage,
  fpFocus,      // the dialog asks for the focus to move to the control
  fpClient,     // an editor box's client was attached or detached
};

// Which edges of its parent a control keeps its distance to when the parent changes size.
using TAnchors = std::uint8_t;
constexpr TAnchors akLeft = 1;
constexpr TAnchors akTop = 2;
constexpr TAnchors akRight = 4;
constexpr TAnchors akBottom = 8;
constexpr TAnchors akTopLeft = akLeft | akTop;
constexpr TAnchors akAll = akLeft | akTop | akRight | akBottom;


class TFormControl {
 public:
  virtual ~TFormControl() = default;
  TFormControl(const TFormControl&) = delete;
  TFormControl& operator=(const TFormControl&) = delete;

  TFormControlKind Kind() const { return kind_; }
  // Unique in its form.
  const std::string& Name() const { return name_; }
  TForm& Form() const { return form_; }
  // The form's client area (null), a page or a group.
  TFormControl* Parent() const { return parent_; }

  TRect Bounds() const { return bounds_; }
  void SetBounds(const TRect& bounds);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // The caption of labels, groups, check boxes, buttons and pages; the text of edit and hot-key
  // boxes. Other kinds keep it without showing it.
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);

  // Asks for the keyboard focus; the backend reports the move through TForm::FocusMoved.
  void SetFocus();
  bool Focused() const;
  // Whether a user can reach the control now: it and every parent are visible and enabled, and
  // a page among its parents is its page set's active page.
  bool Reachable() const;

  // The focus moved to this control / away from it.
  std::function<void(TFormControl& sender)> OnEnter;
  std::function<void(TFormControl& sender)> OnExit;

 protected:
  TFormControl(TForm& form, TFormControlKind kind, std::string name, TFormControl* parent, const TRect& bounds);
  void Changed(TFormProperty what);

 private:
  TForm& form_;
  TFormControlKind kind_;
  std::string name_;
  TFormControl* parent_;
  TRect bounds_;
  TAnchors anchors_ = akTopLeft;
  bool enabled_ = true;
  bool visible_ = true;
  std::string text_;
};

class TFormLabel : public TFormControl {
 public:
  TFormLabel(TForm& form, std::string name, TFormControl* parent, const TRect& bounds)
      : TFormControl(form, TFormControlKind::fcLabel, std::move(name), parent, bounds) {}
  bool Bold() const { return bold_; }
  void SetBold(bool bold);
  // Word-wrapped within the bounds' width; otherwise one line.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wrap);

 private:
  bool bold_ = false;
  bool wordWrap_ = false;
};

class TFormGroup : public TFormControl {
 public:
  TFormGroup(TForm& form, std::string name, TFormControl* parent, const TRect& bounds)
      : TFormControl(form, TFormControlKind::fcGroup, std::move(name), parent, bounds) {}
};

class TFormCheckBox : public TFormControl {
 public:
  TFormCheckBox(TForm& form, std::string name, TFormControl* parent, const TRect& bounds)
      : TFormControl(form, TFormControlKind::fcCheckBox, std::move(name), parent, bounds) {}
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // The user clicked the box (its mark has already changed).
  std::function<void(TFormCheckBox& sender)> OnClick;
  // Backend: the user toggled the box.
  void UserClick();

 private:
  bool checked_ = false;
};

class TFormEdit : public TFormControl {
 public:
  TFormEdit(TForm& form, std::string name, TFormControl* parent, const TRect& bounds)
      : TFormControl(form, TFormControlKind::fcEdit, std::move(name), parent, bounds) {}
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  // Shows small up and down arrows at the right edge that report OnSpin.
  bool Spin() const { return spin_; }
  void SetSpin(bool spin);

  // The key filter: every key-down (virtual key and modifiers) while the box has the focus,
  // before the box acts on it. Setting `key` to 0 refuses the key: the box ignores it and no
  // character is typed. Digits and letters arrive as their virtual keys ('0'..'9', 'A'..'Z').
  std::function<void(TFormEdit& sender, std::uint16_t& key, TShiftState shift)> OnKeyDown;
  // The user changed the text (typing, deleting, pasting).
  std::function<void(TFormEdit& sender)> OnChange;
  // The user pressed the up (+1) or down (-1) arrow.
  std::function<void(TFormEdit& sender, int delta)> OnSpin;

  // Backend: a key-down; false when the filter refused it.
  bool UserKeyDown(std::uint16_t key, TShiftState shift);
  // Backend: the text after the user's change (the backend edits; the filter has run).
  void UserSetText(const std::string& text);
  void UserSpin(int delta);

 private:
  bool readOnly_ = false;
  bool spin_ = false;
};

class TFormComboBox : public TFormControl {
 public:
  TFormComboBox(TForm& form, std::string name, TFormControl* parent, const TRect& bounds)
      : TFormControl(form, TFormControlKind::fcComboBox, std::move(name), parent, bounds) {}
  const std::vector<std::string>& Items() const { return items_; }
  // Replaces the items; the selection becomes none.
  void SetItems(std::vector<std::string> items);
  // -1 for none; an index outside the items selects none.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // The index of the item equal to `text`, or -1.
  int IndexOf(const std::string& text) const;
  // The selected item's text, or empty.
  std::string SelectedText() const;
  // The user picked an item.
  std::function<void(TFormComboBox& sender)> OnChange;
  void UserSelect(int index);

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

class TFormList : public TFormControl {
 public:
  TFormList(TForm& form, std::string name, TFormControl* parent, const TRect& bounds)
      : TFormControl(form, TFormControlKind::fcList, std::move(name), parent, bounds) {}
  // Two columns: each item's text up to its first TAB is drawn at 2 pixels from the left, the
  // rest at one third of the row's width plus 2, in a fixed-pitch font (Courier New), with a
  // silver line between the columns and along each row's bottom; rows are the height of "Wy" + 2.
  bool TwoColumns() const { return twoColumns_; }
  void SetTwoColumns(bool two);

  const std::vector<std::string>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // Replaces the items; the selection becomes none.
  void SetItems(std::vector<std::string> items);
  void InsertItem(int index, const std::string& text);
  void DeleteItem(int index);  // the selection becomes none when it was that item
  void SetItem(int index, const std::string& text);
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);  // outside the items: none
  std::string SelectedText() const;
  // The user selected an item (clicking or with the keys).
  std::function<void(TFormList& sender)> OnSelect;
  void UserSelect(int index);

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  bool twoColumns_ = false;
};

class TFormButton : public TFormControl {
 public:
  TFormButton(TForm& form, std::string name, TFormControl* parent, const TRect& bounds)
      : TFormControl(form, TFormControlKind::fcButton, std::move(name), parent, bounds) {}
  // Not mrNone: after OnClick the form closes with this result (TForm::Close).
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }
  // Return presses the default button, Escape the cancel button.
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool isCancel);
  std::function<void(TFormButton& sender)> OnClick;
  // Backend: the user pressed the button (with the mouse, Space, Return or Escape).
  void UserClick();

 private:
  TModalResult modalResult_ = mrNone;
  bool default_ = false;
  bool cancel_ = false;
};

class TFormPage;

class TFormPageSet : public TFormControl {
 public:
  TFormPageSet(TForm& form, std::string name, TFormControl* parent, const TRect& bounds)
      : TFormControl(form, TFormControlKind::fcPageSet, std::move(name), parent, bounds) {}
  // The pages in order, visible or not (a hidden page has no tab).
  const std::vector<TFormPage*>& Pages() const { return pages_; }
  // The page shown, or null.
  TFormPage* ActivePage() const { return active_; }
  // Shows `page` (one of this set's, visible); null shows none.
  void SetActivePage(TFormPage* page);
  // Without tabs only the active page shows (a wizard brings its steps to the front).
  bool TabsVisible() const { return tabsVisible_; }
  void SetTabsVisible(bool visible);
  // The user chose another tab.
  std::function<void(TFormPageSet& sender)> OnChange;
  void UserSelectPage(TFormPage* page);

 private:
  friend class TForm;
  std::vector<TFormPage*> pages_;
  TFormPage* active_ = nullptr;
  bool tabsVisible_ = true;
};

class TFormPage : public TFormControl {
 public:
  TFormPage(TForm& form, std::string name, TFormPageSet& parent)
      : TFormControl(form, TFormControlKind::fcPage, std::move(name), &parent, TRect{}) {}
  TFormPageSet& PageSet() const { return static_cast<TFormPageSet&>(*Parent()); }
};

class TFormColorButton : public TFormControl {
 public:
  TFormColorButton(TForm& form, std::string name, TFormControl* parent, const TRect& bounds)
      : TFormControl(form, TFormControlKind::fcColorButton, std::move(name), parent, bounds) {}
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  // The user chose a colour (from the palette of 16 basic colours or the system chooser).
  std::function<void(TFormColorButton& sender)> OnChange;
  void UserSetColor(TColor color);

 private:
  TColor color_ = clBlack;
};

class TFormHotKey : public TFormControl {
 public:
  TFormHotKey(TForm& form, std::string name, TFormControl* parent, const TRect& bounds)
      : TFormControl(form, TFormControlKind::fcHotKey, std::move(name), parent, bounds) {}
  // Every key-down while the box has the focus, modifier keys included (Ctrl alone arrives as
  // VK_CONTROL with ssCtrl). The box shows only its Text, which the handler sets.
  std::function<void(TFormHotKey& sender, std::uint16_t key, TShiftState shift)> OnKeyDown;
  void UserKeyDown(std::uint16_t key, TShiftState shift);
};

// A window inside the form for an editor control. The backend gives it a window host of its own
// (in ControlAdded), and a drag and drop service for that window when it has one; the dialog
// makes an editor with them and attaches it as the client, to which the backend then delivers
// the window's messages and paints, as for any hosted editor.
class TFormEditorBox : public TFormControl {
 public:
  TFormEditorBox(TForm& form, std::string name, TFormControl* parent, const TRect& bounds)
      : TFormControl(form, TFormControlKind::fcEditor, std::move(name), parent, bounds) {}
  TWindowHost& Host() const;
  // The editor; null detaches it (do so before the editor goes).
  TWindowClient* Client() const { return client_; }
  void SetClient(TWindowClient* client);
  // A mouse button went down in the box (client coordinates), before the press reaches the
  // client.
  std::function<void(TFormEditorBox& sender, TMouseButton button, TShiftState shift, TPoint at)> OnMouseDown;

  // The drag and drop service of the box's window, or null when the backend offers none.
  TDragDropService* DragDrop() const { return dragDrop_; }

  // Backend: the host of this box (called from ControlAdded; used, not owned), and its drag and
  // drop service when there is one.
  void SetHost(TWindowHost* host) { host_ = host; }
  void SetDragDrop(TDragDropService* dragDrop) { dragDrop_ = dragDrop; }
  void UserMouseDown(TMouseButton button, TShiftState shift, TPoint at);

 private:
  TWindowHost* host_ = nullptr;
  TDragDropService* dragDrop_ = nullptr;
  TWindowClient* client_ = nullptr;
};

enum class TFormPosition : std::uint8_t {
  poDesigned,      // at Bounds
  poScreenCenter,  // centred in the work area when shown
};

class TForm {
 public:
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // Identifies the form to the backend and to tests ("options", "key_assign", "edit_script").
  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // The client area in screen coordinates.
  TRect Bounds() const { return bounds_; }
  void SetBounds(const TRect& bounds);
  TSize ClientSize() const { return TSize{bounds_.Width(), bounds_.Height()}; }
  void SetClientSize(TSize size);
  TFormPosition Position() const { return position_; }
  void SetPosition(TFormPosition position) { position_ = position; }
  // The user may resize the form; minimising may be offered or not.
  bool Resizable() const { return resizable_; }
  void SetResizable(bool resizable) { resizable_ = resizable; }
  bool Minimizable() const { return minimizable_; }
  void SetMinimizable(bool minimizable) { minimizable_ = minimizable; }

  // ---- Building. Names must be new; `parent` is null (the form), a page or a group.
  TFormLabel& AddLabel(const std::string& name, TFormControl* parent, const TRect& bounds, const std::string& text);
  TFormGroup& AddGroup(const std::string& name, TFormControl* parent, const TRect& bounds, const std::string& text);
  TFormCheckBox& AddCheckBox(const std::string& name, TFormControl* parent, const TRect& bounds,
                             const std::string& text);
  TFormEdit& AddEdit(const std::string& name, TFormControl* parent, const TRect& bounds);
  TFormComboBox& AddComboBox(const std::string& name, TFormControl* parent, const TRect& bounds);
  TFormList& AddList(const std::string& name, TFormControl* parent, const TRect& bounds);
  TFormButton& AddButton(const std::string& name, TFormControl* parent, const TRect& bounds,
                         const std::string& text, TModalResult result = mrNone);
  TFormPageSet& AddPageSet(const std::string& name, TFormControl* parent, const TRect& bounds);
  // A page at the end of the set; the first page added becomes the active one.
  TFormPage& AddPage(const std::string& name, TFormPageSet& pageSet, const std::string& caption);
  TFormColorButton& AddColorButton(const std::string& name, TFormControl* parent, const TRect& bounds);
  TFormHotKey& AddHotKey(const std::string& name, TFormControl* parent, const TRect& bounds);
  TFormEditorBox& AddEditorBox(const std::string& name, TFormControl* parent, const TRect& bounds);

  // Every control in the order added.
  const std::vector<std::unique_ptr<TFormControl>>& Controls() const { return controls_; }
  // The control of that name, or null.
  TFormControl* Find(const std::string& name) const;
  // The control of that name and type; raises std::logic_error when there is none (a dialog
  // asking for a control it never made is a programming error).
  template <typename T>
  T& Get(const std::string& name) const {
    T* c = dynamic_cast<T*>(Find(name));
    if (c == nullptr) MissingControl(name);
    return *c;
  }
  // The control with the keyboard focus, or null.
  TFormControl* FocusedControl() const { return focused_; }

  // ---- Showing. Shows the form and returns when it closed, with the result it closed with.
  // OnShow runs first (the form is showing); a Close from there ends the form at once.
  TModalResult ShowModal();
  // From ShowModal until the form closed.
  bool Showing() const { return showing_ && !closeRequested_; }
  TModalResult ModalResult() const { return modalResult_; }
  // Asks to close with `result`: OnCloseQuery may refuse; otherwise OnClose runs and ShowModal
  // returns `result`. Nothing while the form is not showing.
  void Close(TModalResult result);
  std::function<void(TForm& sender)> OnShow;
  std::function<void(TForm& sender, TModalResult result, bool& canClose)> OnCloseQuery;
  std::function<void(TForm& sender)> OnClose;

  // The extent of `text` in the form's font (bold when asked), word-wrapped at `wrapWidth`
  // pixels when that is above 0. Dialogs lay out labels with it.
  virtual TSize MeasureText(const std::string& text, std::int32_t wrapWidth, bool bold) const = 0;

  // ---- Backend side.
  // The keyboard focus moved to `to` (null: to no control of the form). Fires OnExit of the
  // control that had it, then OnEnter of `to`.
  void FocusMoved(TFormControl* to);
  // The user closed the window (its close box, or Escape without a cancel button).
  void UserClose() { Close(mrCancel); }
  // The user moved or resized the form (the client area, screen coordinates); nothing is told.
  void UserSetBounds(const TRect& bounds) { bounds_ = bounds; }

 protected:
  explicit TForm(std::string name);
  // A control was added (its parent was added before it). For an editor box the backend must
  // give the box its host here (TFormEditorBox::SetHost).
  virtual void ControlAdded(TFormControl& control) = 0;
  virtual void ControlChanged(TFormControl& control, TFormProperty what) = 0;
  // The caption or the bounds changed (fpText, fpBounds).
  virtual void FormChanged(TFormProperty what) = 0;
  // Shows the form and runs until EndModal; the form's position is already applied to Bounds.
  virtual void RunModal() = 0;
  // Makes RunModal return (the form hides). A close from OnShow comes before RunModal, which is
  // then not called.
  virtual void EndModal() = 0;
  // The screen's work area, for centring.
  virtual TRect WorkArea() const = 0;

 private:
  friend class TFormControl;
  template <typename T, typename... A>
  T& Add(const std::string& name, A&&... args);
  [[noreturn]] void MissingControl(const std::string& name) const;

  std::string name_;
  std::string caption_;
  TRect bounds_{0, 0, 300, 200};
  TFormPosition position_ = TFormPosition::poDesigned;
  bool resizable_ = false;
  bool minimizable_ = false;
  std::vector<std::unique_ptr<TFormControl>> controls_;
  TFormControl* focused_ = nullptr;
  bool showing_ = false;
  bool closeRequested_ = false;
  TModalResult modalResult_ = mrNone;
};

class TFormService {
 public:
  virtual ~TFormService() = default;
  // A new form, hidden and empty; the caller owns it and frees it after it closed.
  virtual std::unique_ptr<TForm> CreateForm(const std::string& name) = 0;
  // The screen's work area (the screen less task bars and docks), in screen coordinates.
  virtual TRect WorkArea() const = 0;
};

}  // namespace kiv

#pragma GCC visibility pop
