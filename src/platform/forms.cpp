// The form service's shared part: control state, the events user actions fire, focus moves and
// the modal run with its close protocol. Backends add drawing and input only.
#include "platform/forms.hpp"

#include <algorithm>
#include <stdexcept>

namespace kiv {

// ---- TFormControl --------------------------------------------------------------------------------

TFormControl::TFormControl(TForm& form, TFormControlKind kind, std::string name, TFormControl* parent,
                           const TRect& bounds)
    : form_(form), kind_(kind), name_(std::move(name)), parent_(parent), bounds_(bounds) {}

// Each setter below stores the new value before calling this, so a backend that reads the control
// from inside ControlChanged sees the new state. Setters given a value equal to the stored one
// return early and send nothing.
void TFormControl::Changed(TFormProperty what) { form_.ControlChanged(*this, what); }

void TFormControl::SetBounds(const TRect& bounds) {
  if (bounds == bounds_) return;
  bounds_ = bounds;
  Changed(TFormProperty::fpBounds);
}

void TFormControl::SetAnchors(TAnchors anchors) {
  if (anchors == anchors_) return;
  anchors_ = anchors;
  Changed(TFormProperty::fpAnchors);
}

void TFormControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed(TFormProperty::fpEnabled);
}

void TFormControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed(TFormProperty::fpVisible);
}

void TFormControl::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Changed(TFormProperty::fpText);
}

// Only a request: focused_ does not change here, so Focused() stays as it was until the backend
// calls TForm::FocusMoved. It is sent even when the control has the focus already.
void TFormControl::SetFocus() { Changed(TFormProperty::fpFocus); }

bool TFormControl::Focused() const { return form_.FocusedControl() == this; }

// Walks from the control itself up to the form. One hidden or disabled ancestor is enough for
// false, as is a page that is not its set's active one. A check box on the second page is
// unreachable while the first page is active, though its own flags are both true.
bool TFormControl::Reachable() const {
  for (const TFormControl* c = this; c != nullptr; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
    if (c->Kind() == TFormControlKind::fcPage && static_cast<const TFormPage*>(c)->PageSet().ActivePage() != c)
      return false;
  }
  return true;
}

void TFormLabel::SetBold(bool bold) {
  if (bold == bold_) return;
  bold_ = bold;
  Changed(TFormProperty::fpLook);
}

void TFormLabel::SetWordWrap(bool wrap) {
  if (wrap == wordWrap_) return;
  wordWrap_ = wrap;
  Changed(TFormProperty::fpLook);
}

void TFormCheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed(TFormProperty::fpChecked);
}

// The state changes and the backend is told before OnClick, so the handler reads the new mark.
// SetChecked from code takes the same notice but never fires OnClick.
void TFormCheckBox::UserClick() {
  checked_ = !checked_;
  Changed(TFormProperty::fpChecked);
  if (OnClick) OnClick(*this);
}

void TFormEdit::SetReadOnly(bool readOnly) {
  if (readOnly == readOnly_) return;
  readOnly_ = readOnly;
  Changed(TFormProperty::fpLook);
}

void TFormEdit::SetSpin(bool spin) {
  if (spin == spin_) return;
  spin_ = spin;
  Changed(TFormProperty::fpLook);
}

// The handler gets this method's own copy of the key by reference. If it sets that copy to 0, the
// result is false and the backend must drop the key; without a handler a nonzero key passes.
bool TFormEdit::UserKeyDown(std::uint16_t key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(*this, key, shift);
  return key != 0;
}

// Reporting the text the box holds already does nothing, so a backend that echoes a text set from
// code raises no OnChange. A real change also goes back to the backend as fpText through SetText.
void TFormEdit::UserSetText(const std::string& text) {
  if (text == Text()) return;
  SetText(text);
  if (OnChange) OnChange(*this);
}

// The text is left alone here; turning delta into a new value is the handler's work.
void TFormEdit::UserSpin(int delta) {
  if (OnSpin) OnSpin(*this, delta);
}

// ---- Lists ---------------------------------------------------------------------------------------

void TFormComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // An old index could lie past the end of the new items, so it is cleared before the first notice
  // goes out. A dialog that wants to keep its selection must set it again afterwards, for instance
  // with IndexOf.
  itemIndex_ = -1;
  Changed(TFormProperty::fpItems);
  Changed(TFormProperty::fpItemIndex);
}

void TFormComboBox::SetItemIndex(int index) {
  // Folding bad indexes to -1 before the comparison keeps the invariant SelectedText relies on:
  // the index is -1 or valid. With 3 items, 3 becomes -1, and nothing is sent if there was no
  // selection.
  if (index < 0 || index >= static_cast<int>(items_.size())) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Changed(TFormProperty::fpItemIndex);
}

int TFormComboBox::IndexOf(const std::string& text) const {
  const auto it = std::find(items_.begin(), items_.end(), text);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

std::string TFormComboBox::SelectedText() const { return itemIndex_ < 0 ? std::string() : items_[itemIndex_]; }

// OnChange fires even when the user picks the item already selected; only the fpItemIndex notice
// is left out then.
void TFormComboBox::UserSelect(int index) {
  SetItemIndex(index);
  if (OnChange) OnChange(*this);
}

void TFormList::SetTwoColumns(bool two) {
  if (two == twoColumns_) return;
  twoColumns_ = two;
  Changed(TFormProperty::fpLook);
}

void TFormList::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  itemIndex_ = -1;
  Changed(TFormProperty::fpItems);
  Changed(TFormProperty::fpItemIndex);
}

void TFormList::InsertItem(int index, const std::string& text) {
  // An index out of range is clamped rather than refused: with 3 items, -5 inserts at the front
  // and 99 appends.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, text);
  // Keeps the selection on the same item, not the same position. With item 2 selected, inserting
  // at 2 moves the selection to 3, while inserting at 3 leaves it at 2. No selection (-1) is below
  // any clamped index and stays.
  if (itemIndex_ >= index) ++itemIndex_;
  Changed(TFormProperty::fpItems);
  Changed(TFormProperty::fpItemIndex);
}

void TFormList::DeleteItem(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  // Deleting the selected item clears the selection; deleting one before it shifts the index down.
  // With item 3 selected, deleting item 1 gives 2, the same text as before. The index is corrected
  // before either notice is sent.
  if (itemIndex_ == index)
    itemIndex_ = -1;
  else if (itemIndex_ > index)
    --itemIndex_;
  Changed(TFormProperty::fpItems);
  Changed(TFormProperty::fpItemIndex);
}

void TFormList::SetItem(int index, const std::string& text) {
  // The index test must come first, as it guards the access to items_[index].
  if (index < 0 || index >= Count() || items_[index] == text) return;
  items_[index] = text;
  Changed(TFormProperty::fpItems);
}

void TFormList::SetItemIndex(int index) {
  if (index < 0 || index >= Count()) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Changed(TFormProperty::fpItemIndex);
}

std::string TFormList::SelectedText() const { return itemIndex_ < 0 ? std::string() : items_[itemIndex_]; }

void TFormList::UserSelect(int index) {
  SetItemIndex(index);
  if (OnSelect) OnSelect(*this);
}

// ---- Buttons, pages, colours, keys, editors -------------------------------------------------------

void TFormButton::SetDefault(bool isDefault) {
  if (isDefault == default_) return;
  default_ = isDefault;
  Changed(TFormProperty::fpLook);
}

void TFormButton::SetCancel(bool isCancel) {
  if (isCancel == cancel_) return;
  cancel_ = isCancel;
  Changed(TFormProperty::fpLook);
}

void TFormButton::UserClick() {
  // A handler may free nothing of the form, but it may close it: read the result first.
  const TModalResult result = modalResult_;
  if (OnClick) OnClick(*this);
  // When the handler has closed the form itself, Close finds closeRequested_ set and does nothing,
  // so the handler's result stands. A modal result changed by the handler counts from the next
  // click on.
  if (result != mrNone) Form().Close(result);
}

void TFormPageSet::SetActivePage(TFormPage* page) {
  // Keeps active_ either null or one of pages_. A page of another set is ignored without an error.
  if (page != nullptr && std::find(pages_.begin(), pages_.end(), page) == pages_.end()) return;
  if (page == active_) return;
  active_ = page;
  Changed(TFormProperty::fpActivePage);
}

void TFormPageSet::SetTabsVisible(bool visible) {
  if (visible == tabsVisible_) return;
  tabsVisible_ = visible;
  Changed(TFormProperty::fpLook);
}

void TFormPageSet::UserSelectPage(TFormPage* page) {
  // Unlike the lists' UserSelect, choosing the page already shown fires no event.
  if (page == active_) return;
  SetActivePage(page);
  if (OnChange) OnChange(*this);
}

void TFormColorButton::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed(TFormProperty::fpColor);
}

void TFormColorButton::UserSetColor(TColor color) {
  SetColor(color);
  if (OnChange) OnChange(*this);
}

void TFormHotKey::UserKeyDown(std::uint16_t key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(*this, key, shift);
}

// Throws instead of returning null, so callers can use the reference directly. The pointer is set
// by the backend while ControlAdded runs.
TWindowHost& TFormEditorBox::Host() const {
  if (host_ == nullptr) throw std::logic_error("The editor box \"" + Name() + "\" has no window host");
  return *host_;
}

void TFormEditorBox::SetClient(TWindowClient* client) {
  if (client == client_) return;
  client_ = client;
  Changed(TFormProperty::fpClient);
}

void TFormEditorBox::UserMouseDown(TMouseButton button, TShiftState shift, TPoint at) {
  if (OnMouseDown) OnMouseDown(*this, button, shift, at);
}

// ---- TForm ---------------------------------------------------------------------------------------

TForm::TForm(std::string name) : name_(std::move(name)) {}

TForm::~TForm() = default;

void TForm::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  FormChanged(TFormProperty::fpText);
}

void TForm::SetBounds(const TRect& bounds) {
  if (bounds == bounds_) return;
  bounds_ = bounds;
  FormChanged(TFormProperty::fpBounds);
}

// Keeps the top left corner and changes the size only. The kiv:: prefix is needed because the
// member function Bounds() hides the free one.
void TForm::SetClientSize(TSize size) {
  SetBounds(kiv::Bounds(bounds_.Left, bounds_.Top, size.cx, size.cy));
}

TFormControl* TForm::Find(const std::string& name) const {
  for (const auto& c : controls_)
    if (c->Name() == name) return c.get();
  return nullptr;
}

// Never returns, which lets Get dereference its pointer right after the null check.
void TForm::MissingControl(const std::string& name) const {
  throw std::logic_error("The form \"" + name_ + "\" has no control \"" + name + "\" of that kind");
}

// The control is stored before ControlAdded runs, so the backend can already find it by name. Each
// control has its own heap allocation, so references handed out stay valid as controls_ grows,
// until the form is destroyed.
template <typename T, typename... A>
T& TForm::Add(const std::string& name, A&&... args) {
  if (Find(name) != nullptr) throw std::logic_error("The form \"" + name_ + "\" has a control \"" + name + "\" already");
  auto control = std::make_unique<T>(*this, name, std::forward<A>(args)...);
  T& ref = *control;
  controls_.push_back(std::move(control));
  ControlAdded(ref);
  return ref;
}

TFormLabel& TForm::AddLabel(const std::string& name, TFormControl* parent, const TRect& bounds,
                            const std::string& text) {
  TFormLabel& c = Add<TFormLabel>(name, parent, bounds);
  // Set after ControlAdded, so the backend first sees the control with an empty text and then gets
  // fpText, unless the text is empty.
  c.SetText(text);
  return c;
}

TFormGroup& TForm::AddGroup(const std::string& name, TFormControl* parent, const TRect& bounds,
                            const std::string& text) {
  TFormGroup& c = Add<TFormGroup>(name, parent, bounds);
  c.SetText(text);
  return c;
}

TFormCheckBox& TForm::AddCheckBox(const std::string& name, TFormControl* parent, const TRect& bounds,
                                  const std::string& text) {
  TFormCheckBox& c = Add<TFormCheckBox>(name, parent, bounds);
  c.SetText(text);
  return c;
}

TFormEdit& TForm::AddEdit(const std::string& name, TFormControl* parent, const TRect& bounds) {
  return Add<TFormEdit>(name, parent, bounds);
}

TFormComboBox& TForm::AddComboBox(const std::string& name, TFormControl* parent, const TRect& bounds) {
  return Add<TFormComboBox>(name, parent, bounds);
}

TFormList& TForm::AddList(const std::string& name, TFormControl* parent, const TRect& bounds) {
  return Add<TFormList>(name, parent, bounds);
}

TFormButton& TForm::AddButton(const std::string& name, TFormControl* parent, const TRect& bounds,
                              const std::string& text, TModalResult result) {
  TFormButton& c = Add<TFormButton>(name, parent, bounds);
  c.SetText(text);
  c.SetModalResult(result);
  return c;
}

TFormPageSet& TForm::AddPageSet(const std::string& name, TFormControl* parent, const TRect& bounds) {
  return Add<TFormPageSet>(name, parent, bounds);
}

// Does not go through Add, because the page must have its caption and its place in the set before
// ControlAdded. The first page becomes active by direct assignment, so no fpActivePage is sent;
// the backend finds it through ActivePage().
TFormPage& TForm::AddPage(const std::string& name, TFormPageSet& pageSet, const std::string& caption) {
  if (Find(name) != nullptr) throw std::logic_error("The form \"" + name_ + "\" has a control \"" + name + "\" already");
  auto page = std::make_unique<TFormPage>(*this, name, pageSet);
  TFormPage& ref = *page;
  ref.SetText(caption);
  controls_.push_back(std::move(page));
  pageSet.pages_.push_back(&ref);
  if (pageSet.active_ == nullptr) pageSet.active_ = &ref;
  ControlAdded(ref);
  return ref;
}

TFormColorButton& TForm::AddColorButton(const std::string& name, TFormControl* parent, const TRect& bounds) {
  return Add<TFormColorButton>(name, parent, bounds);
}

TFormHotKey& TForm::AddHotKey(const std::string& name, TFormControl* parent, const TRect& bounds) {
  return Add<TFormHotKey>(name, parent, bounds);
}

TFormEditorBox& TForm::AddEditorBox(const std::string& name, TFormControl* parent, const TRect& bounds) {
  TFormEditorBox& box = Add<TFormEditorBox>(name, parent, bounds);
  box.Host();  // the backend must have given it one
  return box;
}

// focused_ is updated before OnExit, so the handler already sees the new focus. If moving from A
// to B makes A's exit handler move the focus to C, the nested call fires B's exit and C's enter,
// and the outer call then skips B's enter.
void TForm::FocusMoved(TFormControl* to) {
  if (to == focused_) return;
  TFormControl* from = focused_;
  focused_ = to;
  if (from != nullptr && from->OnExit) from->OnExit(*from);
  // An exit handler may have moved the focus on (or back); the enter event goes to where it is.
  if (focused_ == to && to != nullptr && to->OnEnter) to->OnEnter(*to);
}

TModalResult TForm::ShowModal() {
  if (showing_) throw std::logic_error("The form \"" + name_ + "\" is showing already");
  if (position_ == TFormPosition::poScreenCenter) {
    const TRect area = WorkArea();
    const TSize size = ClientSize();
    // A 300 by 200 form in a work area of 1920 by 1040 at 0,0 goes to 810,420.
    SetBounds(kiv::Bounds(area.Left + (area.Width() - size.cx) / 2, area.Top + (area.Height() - size.cy) / 2,
                          size.cx, size.cy));
  }
  // These are set before OnShow because Close does nothing unless the form is showing, and a
  // request left from the previous run would block it.
  showing_ = true;
  closeRequested_ = false;
  modalResult_ = mrNone;
  try {
    if (OnShow) OnShow(*this);
    if (!closeRequested_) RunModal();
  } catch (...) {
    // Restores the idle state before passing the exception on; otherwise the next ShowModal would
    // throw that the form is showing already.
    showing_ = false;
    focused_ = nullptr;
    throw;
  }
  showing_ = false;
  // Cleared directly, so closing fires no OnExit for the control that had the focus.
  focused_ = nullptr;
  return modalResult_;
}

void TForm::Close(TModalResult result) {
  if (!showing_ || closeRequested_) return;
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(*this, result, canClose);
  if (!canClose) return;
  modalResult_ = result;
  // Set before OnClose, so a Close called from that handler is ignored. The result is stored
  // earlier still, so the handler can read it from ModalResult().
  closeRequested_ = true;
  if (OnClose) OnClose(*this);
  EndModal();
}

}  // namespace kiv
