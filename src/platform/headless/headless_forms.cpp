// Headless forms: scripted modal runs, user actions with the focus moves a desktop form makes, a
// text description of the controls and a picture of the form drawn with the raster canvas.
#include "platform/headless/headless_forms.hpp"

#include <algorithm>

#include "platform/headless/headless_font_factory.hpp"
#include "platform/headless/raster_canvas.hpp"
#include "platform/headless/recording_canvas.hpp"
#include "platform/keyboard_layout.hpp"
#include "platform/messages.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// Runs forms from queued scripts and lets each script act as the user. RunModal takes the front
// script from the THeadlessForms owner, runs it on the form and requires it to close the form.
// Actions on named controls typically pass through Reach, which checks that the control can be
// used, then TakeFocus, then the control's own User method. Maps keyed by control hold the carets
// of edit boxes and the host and drag service of editor boxes. Describe and the painting code walk
// the same parent links through ChildrenOf.
std::string Q(const std::string& s) { return TRecordingCanvas::QuoteText(s); }

// Describe and the failure messages share these words; the question mark is left for a value
// outside the cases.
const char* KindWord(TFormControlKind k) {
  switch (k) {
    case TFormControlKind::fcLabel: return "label";
    case TFormControlKind::fcGroup: return "group";
    case TFormControlKind::fcCheckBox: return "check";
    case TFormControlKind::fcEdit: return "edit";
    case TFormControlKind::fcComboBox: return "combo";
    case TFormControlKind::fcList: return "list";
    case TFormControlKind::fcButton: return "button";
    case TFormControlKind::fcPageSet: return "pages";
    case TFormControlKind::fcPage: return "page";
    case TFormControlKind::fcColorButton: return "color";
    case TFormControlKind::fcHotKey: return "hotkey";
    case TFormControlKind::fcEditor: return "editor";
  }
  return "?";
}

// The page client area's offset inside a page set.
TPoint PageOffset(const TFormPageSet& set) { return set.TabsVisible() ? TPoint{4, 24} : TPoint{0, 0}; }

}  // namespace

// ---- THeadlessForms ------------------------------------------------------------------------------

void THeadlessForms::Expect(const std::string& formName, TFormScript script) {
  // Scripts run in the order they are queued, whichever form is shown; Take checks the name
  // against the front entry.
  scripts_.push_back(TQueued{formName, std::move(script)});
}

std::unique_ptr<TForm> THeadlessForms::CreateForm(const std::string& name) {
  return std::make_unique<THeadlessForm>(*this, name);
}

std::string THeadlessForms::CallsText() const {
  std::string s;
  for (const auto& c : calls_) s += c + "\n";
  return s;
}

// Searches from the newest form back, so when a script opens a second form on top of the first,
// the second is found while both are showing.
THeadlessForm* THeadlessForms::ShowingForm() const {
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
    if ((*it)->Showing()) return *it;
  return nullptr;
}

// Does not return. The message is stored before the throw, so it is kept even when the calling
// code catches the exception. Callers rely on the throw: they use pointers and queue entries right
// after a failed check without another test.
void THeadlessForms::Fail(const std::string& message) {
  failures_.push_back(message);
  throw EUnscriptedDialog(message);
}

// A wrong name fails without removing the entry. A matching script is moved out and popped before
// it runs, so a form shown from inside it takes the next entry.
THeadlessForms::TFormScript THeadlessForms::Take(const std::string& name, const std::string& shown) {
  if (scripts_.empty()) Fail("Unscripted form: " + shown);
  if (scripts_.front().Name != name)
    Fail("The next scripted form is \"" + scripts_.front().Name + "\", but this form was shown: " + shown);
  TFormScript script = std::move(scripts_.front().Script);
  scripts_.pop_front();
  return script;
}

// ---- THeadlessForm: the modal run ----------------------------------------------------------------

THeadlessForm::THeadlessForm(THeadlessForms& owner, std::string name) : TForm(std::move(name)), owner_(owner) {
  // The owner holds a plain pointer that the destructor removes again, so the owner must outlive
  // its forms.
  owner_.forms_.push_back(this);
}

THeadlessForm::~THeadlessForm() {
  auto& v = owner_.forms_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  // An editor still attached is told nothing more.
  for (auto& [control, host] : hosts_) host->Attach(nullptr);
}

TRect THeadlessForm::WorkArea() const { return owner_.WorkArea(); }

void THeadlessForm::RunModal() {
  const TRect b = Bounds();
  const std::string shown = Name() + " " + Q(Caption()) + " " + std::to_string(b.Width()) + "x" +
                            std::to_string(b.Height()) + " at " + std::to_string(b.Left) + "," +
                            std::to_string(b.Top);
  // Recorded before the script is taken, so that an unscripted form still appears in the call log.
  owner_.Record("show " + shown);
  // Cleared for each run, so that the check after the script looks at this run and not at an
  // earlier close.
  ended_ = false;
  THeadlessForms::TFormScript script = owner_.Take(Name(), shown);
  script(*this);
  // The hook runs before the check for an open form, so it is also called for a script that forgot
  // to close. A script that throws skips it.
  if (owner_.OnScriptDone) owner_.OnScriptDone(*this);
  if (!ended_) owner_.Fail("The script of form \"" + Name() + "\" ended with the form still open");
  owner_.Record("close " + Name() + " " + TScriptedDialogs::ResultName(ModalResult()));
}

void THeadlessForm::Fail(const std::string& message) const { owner_.Fail(message); }

// Gives an editor box its own in-memory host and drag service; other controls need neither. The
// box receives plain pointers, and moving the unique_ptr into the map does not move the object, so
// they stay valid while the map entry lives.
void THeadlessForm::ControlAdded(TFormControl& control) {
  if (control.Kind() == TFormControlKind::fcEditor) {
    const TRect b = control.Bounds();
    auto host = std::make_unique<THeadlessHost>(TSize{b.Width(), b.Height()});
    auto dragDrop = std::make_unique<THeadlessDragDrop>();
    static_cast<TFormEditorBox&>(control).SetHost(host.get());
    static_cast<TFormEditorBox&>(control).SetDragDrop(dragDrop.get());
    hosts_[&control] = std::move(host);
    dragDrops_[&control] = std::move(dragDrop);
  }
}

void THeadlessForm::ControlChanged(TFormControl& control, TFormProperty what) {
  switch (what) {
    case TFormProperty::fpFocus:
      // A control that cannot take the focus leaves it where it is, as on the desktop.
      if (control.Reachable()) {
        FocusMoved(&control);
        // Only editor boxes have an entry in hosts_, so the lookup also filters out other kinds of
        // control.
        if (auto it = hosts_.find(&control); it != hosts_.end()) it->second->SetFocused(true);
      }
      break;
    case TFormProperty::fpText:
      // A text set from code puts the caret at its end.
      if (control.Kind() == TFormControlKind::fcEdit)
        edits_[&control] = TEditState{static_cast<int>(control.Text().size()), false};
      break;
    case TFormProperty::fpBounds:
      if (auto it = hosts_.find(&control); it != hosts_.end()) {
        const TRect b = control.Bounds();
        // The host was sized from the bounds the box had when added, so later changes must be
        // passed on.
        it->second->Resize(TSize{b.Width(), b.Height()});
      }
      break;
    case TFormProperty::fpClient:
      if (auto it = hosts_.find(&control); it != hosts_.end())
        it->second->Attach(static_cast<TFormEditorBox&>(control).Client());
      break;
    default: break;
  }
}

// ---- User actions ----------------------------------------------------------------------------

template <typename T>
T& THeadlessForm::Reach(const std::string& name, const char* what) {
  // Checks run from the form to the control, so the message names the first obstacle: form not
  // showing, no such control, wrong kind, then not reachable. T may be TFormControl itself, which
  // accepts any kind and leaves the choice to the caller. The text in what is a verb phrase set
  // into the messages.
  if (!Showing()) Fail("The form \"" + Name() + "\" is not showing: cannot " + what + " \"" + name + "\"");
  TFormControl* c = Find(name);
  if (c == nullptr) Fail("The form \"" + Name() + "\" has no control \"" + name + "\" to " + what);
  T* typed = dynamic_cast<T*>(c);
  if (typed == nullptr) Fail("Cannot " + std::string(what) + " the " + KindWord(c->Kind()) + " \"" + name + "\"");
  // A control that is both disabled and hidden is reported as disabled, since Enabled is asked
  // first.
  if (!c->Reachable())
    Fail("Cannot " + std::string(what) + " \"" + name + "\": it is " +
         (c->Enabled() ? "not showing" : "disabled"));
  return *typed;
}

// Moves the form's focus and brings the editor hosts in line with it: the host of this control, if
// it has one, gains the focus and the others lose it. Focusing a button therefore takes the focus
// from each editor box.
void THeadlessForm::TakeFocus(TFormControl& control) {
  FocusMoved(&control);
  if (auto it = hosts_.find(&control); it != hosts_.end()) it->second->SetFocused(true);
  for (auto& [c, host] : hosts_)
    if (c != &control) host->SetFocused(false);
}

void THeadlessForm::Click(const std::string& name) {
  TFormControl& c = Reach<TFormControl>(name, "click");
  if (auto* b = dynamic_cast<TFormButton*>(&c)) {
    // The focus moves before the click, so a click handler already finds it on the button.
    TakeFocus(*b);
    b->UserClick();
  } else if (auto* box = dynamic_cast<TFormCheckBox*>(&c)) {
    TakeFocus(*box);
    box->UserClick();
  } else {
    Fail("Cannot click the " + std::string(KindWord(c.Kind())) + " \"" + name + "\"");
  }
}

void THeadlessForm::Check(const std::string& name, bool checked) {
  auto& box = Reach<TFormCheckBox>(name, "check");
  // A box already in the wanted state is left alone: no click handler runs and the focus stays
  // where it was.
  if (box.Checked() != checked) Click(name);
}

// Applies one key to an edit box as a desktop control would. ch is the character the key types, or
// -1 when it types none. The box sees the key first through UserKeyDown and can swallow it by
// returning false. Text, caret and selection change only after that.
void THeadlessForm::EditKey(TFormEdit& edit, std::uint16_t key, TShiftState shift, int ch) {
  if (!edit.UserKeyDown(key, shift)) return;
  if (edit.ReadOnly()) return;
  TEditState& st = edits_[&edit];
  std::string text = edit.Text();
  // The stored caret may lie beyond a text that has since become shorter; clamping keeps the
  // insert and erase positions below valid.
  st.Caret = std::clamp(st.Caret, 0, static_cast<int>(text.size()));
  // The only selection modelled is the whole text. With "abc" selected, typing x leaves "x", and
  // Delete leaves the box empty.
  if (st.AllSelected && (ch >= 0 || key == VK_BACK || key == VK_DELETE)) {
    text.clear();
    st.Caret = 0;
    st.AllSelected = false;
    // With no character to insert, the empty text must be set here: in the switch below, Back at
    // caret 0 and Delete at the end return without setting anything.
    if (ch < 0) {
      edit.UserSetText(text);
      edits_[&edit] = TEditState{0, false};
      return;
    }
  }
  switch (key) {
    // Caret moves change only the stored state, so they return without UserSetText. Positions
    // count bytes.
    case VK_LEFT: st.Caret = std::max(0, st.Caret - 1); st.AllSelected = false; return;
    case VK_RIGHT: st.Caret = std::min(static_cast<int>(text.size()), st.Caret + 1); st.AllSelected = false; return;
    case VK_HOME: st.Caret = 0; st.AllSelected = false; return;
    case VK_END: st.Caret = static_cast<int>(text.size()); st.AllSelected = false; return;
    case VK_BACK:
      if (st.Caret == 0) return;
      text.erase(static_cast<std::size_t>(st.Caret - 1), 1);
      --st.Caret;
      break;
    case VK_DELETE:
      if (st.Caret >= static_cast<int>(text.size())) return;
      text.erase(static_cast<std::size_t>(st.Caret), 1);
      break;
    default:
      // Also catches -1, so a key that types nothing printable leaves text and caret alone.
      if (ch < 32) return;
      text.insert(static_cast<std::size_t>(st.Caret), 1, static_cast<char>(ch));
      ++st.Caret;
      break;
  }
  // Copied out because UserSetText changes the map entry that st refers to. Typing b between a and
  // c gives "abc" with the caret at 2, where the reset alone would leave it at 3.
  const int caret = st.Caret;
  edit.UserSetText(text);  // resets the caret to the end; put it back
  edits_[&edit] = TEditState{caret, false};
}

void THeadlessForm::Type(const std::string& name, const std::string& text, bool replace) {
  auto& edit = Reach<TFormEdit>(name, "type into");
  TakeFocus(edit);
  // This only marks the old text as selected; the first key typed replaces it. With an empty text
  // argument the old content therefore stays.
  if (replace) edits_[&edit].AllSelected = true;
  for (char c : text) {
    const auto b = static_cast<Byte>(c);
    const std::int16_t k = CharToKey(b);
    // A negative result means that no key types the byte. Otherwise the low byte is the key and
    // the kc bits above it are the modifiers, translated to ss flags below.
    const std::uint16_t key = k < 0 ? 0 : static_cast<std::uint16_t>(k & 0xFF);
    TShiftState shift = 0;
    if (k >= 0 && (k & kcShift)) shift |= ssShift;
    if (k >= 0 && (k & kcCtrl)) shift |= ssCtrl;
    if (k >= 0 && (k & kcAlt)) shift |= ssAlt;
    // A byte no key types arrives as a character alone, as from an input method.
    if (key == 0) {
      // Does what EditKey does for a printable character, with the same clamped caret and the same
      // replacing of selected text. A letter made of several such bytes sets the text once per
      // byte.
      TEditState& st = edits_[&edit];
      std::string t = st.AllSelected ? std::string() : edit.Text();
      const int caret = st.AllSelected ? 0 : std::clamp(st.Caret, 0, static_cast<int>(t.size()));
      t.insert(static_cast<std::size_t>(caret), 1, c);
      edit.UserSetText(t);
      edits_[&edit] = TEditState{caret + 1, false};
      continue;
    }
    EditKey(edit, key, shift, b);
  }
}

void THeadlessForm::PressKey(const std::string& name, std::uint16_t key, TShiftState shift) {
  TFormControl& c = Reach<TFormControl>(name, "press a key in");
  TakeFocus(c);
  if (auto* hot = dynamic_cast<TFormHotKey*>(&c)) {
    hot->UserKeyDown(key, shift);
  } else if (auto* edit = dynamic_cast<TFormEdit*>(&c)) {
    std::int16_t mods = 0;
    if (shift & ssShift) mods |= kcShift;
    if (shift & ssCtrl) mods |= kcCtrl;
    if (shift & ssAlt) mods |= kcAlt;
    // KeyToChar takes a single byte, so larger key codes type nothing. Results outside 32 to 126
    // also become -1, so that keys such as Back reach EditKey as keys and not as control
    // characters.
    const std::int16_t ch = key <= 0xFF ? KeyToChar(static_cast<Byte>(key), mods) : -1;
    EditKey(*edit, key, shift, ch >= 32 && ch < 127 ? ch : -1);
  } else {
    Fail("Cannot press a key in the " + std::string(KindWord(c.Kind())) + " \"" + name + "\"");
  }
}

// Presses the modifiers one after another and then the key, so the hot key box sees each
// intermediate state. For Ctrl+Alt plus a key it receives VK_CONTROL with ssCtrl, VK_MENU with
// ssCtrl and ssAlt, and then the key with both.
void THeadlessForm::PressStroke(const std::string& name, TStroke stroke) {
  auto& hot = Reach<TFormHotKey>(name, "press a key in");
  TakeFocus(hot);
  TShiftState held = 0;
  if (stroke & scShift) hot.UserKeyDown(VK_SHIFT, held |= ssShift);
  if (stroke & scCtrl) hot.UserKeyDown(VK_CONTROL, held |= ssCtrl);
  if (stroke & scAlt) hot.UserKeyDown(VK_MENU, held |= ssAlt);
  hot.UserKeyDown(static_cast<std::uint16_t>(stroke & 0xFF), held);
}

// The pasted text replaces the whole content, whatever the caret position. A read-only box takes
// the focus but keeps its text.
void THeadlessForm::Paste(const std::string& name, const std::string& text) {
  auto& edit = Reach<TFormEdit>(name, "paste into");
  TakeFocus(edit);
  if (edit.ReadOnly()) return;
  edit.UserSetText(text);
}

// Works on lists and combo boxes by zero-based index. An index of -1 is refused, so this cannot
// clear a selection. The focus has already moved when a bad index fails.
void THeadlessForm::Select(const std::string& name, int index) {
  TFormControl& c = Reach<TFormControl>(name, "select in");
  TakeFocus(c);
  if (auto* list = dynamic_cast<TFormList*>(&c)) {
    if (index < 0 || index >= list->Count())
      Fail("The list \"" + name + "\" has no item " + std::to_string(index));
    list->UserSelect(index);
  } else if (auto* combo = dynamic_cast<TFormComboBox*>(&c)) {
    if (index < 0 || index >= static_cast<int>(combo->Items().size()))
      Fail("The combo box \"" + name + "\" has no item " + std::to_string(index));
    combo->UserSelect(index);
  } else {
    Fail("Cannot select in the " + std::string(KindWord(c.Kind())) + " \"" + name + "\"");
  }
}

// Finds the index of the item and leaves the reachability checks and the selection to the other
// overload. With duplicate items the first one is taken.
void THeadlessForm::Select(const std::string& name, const std::string& item) {
  const TFormControl* c = Find(name);
  const std::vector<std::string>* items = nullptr;
  // A dynamic_cast of a null pointer gives null, so a missing control passes through here and is
  // reported by Reach below.
  if (auto* list = dynamic_cast<const TFormList*>(c)) items = &list->Items();
  if (auto* combo = dynamic_cast<const TFormComboBox*>(c)) items = &combo->Items();
  if (items == nullptr) {
    Reach<TFormList>(name, "select in");  // fails with the reason
    return;
  }
  const auto it = std::find(items->begin(), items->end(), item);
  if (it == items->end()) Fail("The control \"" + name + "\" has no item " + Q(item));
  Select(name, static_cast<int>(it - items->begin()));
}

// The user clicks the tab and not the page, so the checks are on the page set: it must be
// reachable, show its tabs and have this page visible. The page need not be the active one. The
// focus goes to the set.
void THeadlessForm::SelectPage(const std::string& pageName) {
  TFormControl* c = Find(pageName);
  auto* page = dynamic_cast<TFormPage*>(c);
  if (page == nullptr) Fail("The form \"" + Name() + "\" has no page \"" + pageName + "\"");
  TFormPageSet& set = page->PageSet();
  if (!set.Reachable() || !set.TabsVisible() || !page->Visible())
    Fail("Cannot select the page \"" + pageName + "\": its tab is not showing");
  TakeFocus(set);
  set.UserSelectPage(page);
}

void THeadlessForm::ChooseColor(const std::string& name, TColor color) {
  auto& button = Reach<TFormColorButton>(name, "choose a colour with");
  TakeFocus(button);
  button.UserSetColor(color);
}

// Unlike typing, spinning leaves the focus where it is.
void THeadlessForm::Spin(const std::string& name, int delta) {
  auto& edit = Reach<TFormEdit>(name, "spin");
  if (!edit.Spin()) Fail("The edit box \"" + name + "\" has no spin arrows");
  edit.UserSpin(delta);
}

void THeadlessForm::Focus(const std::string& name) { TakeFocus(Reach<TFormControl>(name, "focus")); }

void THeadlessForm::MouseDown(const std::string& name, TMouseButton button, TPoint at, TShiftState shift) {
  auto& box = Reach<TFormEditorBox>(name, "click into");
  TakeFocus(box);
  // The box is told first, then its host gets a full click at the same point. ControlAdded made a
  // host for each editor box, so at() finds one.
  box.UserMouseDown(button, shift, at);
  mouse_.Click(*hosts_.at(&box), at, button, shift);
}

// Return and Escape press their button where the focus is: it does not move.
void THeadlessForm::PressReturn() {
  // Presses the first reachable default button in the order of Controls. With none, nothing
  // happens.
  if (!Showing()) Fail("The form \"" + Name() + "\" is not showing: cannot press Return");
  for (const auto& c : Controls())
    if (auto* b = dynamic_cast<TFormButton*>(c.get()); b != nullptr && b->Default() && b->Reachable()) {
      b->UserClick();
      return;
    }
}

void THeadlessForm::PressEscape() {
  if (!Showing()) Fail("The form \"" + Name() + "\" is not showing: cannot press Escape");
  for (const auto& c : Controls())
    if (auto* b = dynamic_cast<TFormButton*>(c.get()); b != nullptr && b->Cancel() && b->Reachable()) {
      b->UserClick();
      return;
    }
  // Reached when no cancel button can be pressed; the form is then closed as from its window
  // frame.
  UserClose();
}

// Does not go through Reach, so the host can be had while the form is not showing or the box is
// disabled. The reference is good as long as the form lives.
THeadlessHost& THeadlessForm::EditorHost(const std::string& name) {
  auto* box = dynamic_cast<TFormEditorBox*>(Find(name));
  if (box == nullptr) Fail("The form \"" + Name() + "\" has no editor box \"" + name + "\"");
  return *hosts_.at(box);
}

THeadlessDragDrop& THeadlessForm::EditorDragDrop(const std::string& name) {
  auto* box = dynamic_cast<TFormEditorBox*>(Find(name));
  if (box == nullptr) Fail("The form \"" + Name() + "\" has no editor box \"" + name + "\"");
  return *dragDrops_.at(box);
}

int THeadlessForm::Caret(const std::string& name) const {
  const TFormControl* c = Find(name);
  const auto it = edits_.find(c);
  // A box with no stored state has its caret at the end of its text; an unknown name gives 0.
  if (it == edits_.end()) return c == nullptr ? 0 : static_cast<int>(c->Text().size());
  return it->second.Caret;
}

// ---- Measuring and describing ----------------------------------------------------------------

TSize THeadlessForm::MeasureText(const std::string& text, std::int32_t wrapWidth, bool bold) const {
  // Each byte counts as one fixed-width cell, so layout does not depend on a real font. A width of
  // zero or less means no wrapping.
  const std::int32_t cw = bold ? kBoldCharWidth : kCharWidth;
  if (wrapWidth <= 0 || static_cast<std::int32_t>(text.size()) * cw <= wrapWidth)
    return TSize{static_cast<std::int32_t>(text.size()) * cw, kLineHeight};
  // Greedy word wrap at blanks; a word longer than the width stands on a line of its own.
  std::int32_t lines = 0;
  std::int32_t widest = 0;
  std::size_t i = 0;
  // At least one character per line, so the loop advances even when the width is smaller than a
  // character.
  const std::size_t perLine = static_cast<std::size_t>(std::max(wrapWidth / cw, 1));
  while (i < text.size()) {
    std::size_t end = std::min(text.size(), i + perLine);
    if (end < text.size()) {
      // The search starts at end itself, so a word that exactly fills the line stays whole: with 5
      // per line, "hello you" breaks after "hello". A blank at or before i is ignored, as it would
      // make an empty line. Without a usable blank the word is cut: "abcdefgh" becomes "abcde" and
      // "fgh".
      const std::size_t blank = text.rfind(' ', end);
      if (blank != std::string::npos && blank > i) end = blank;
    }
    widest = std::max(widest, static_cast<std::int32_t>(end - i) * cw);
    ++lines;
    i = end;
    while (i < text.size() && text[i] == ' ') ++i;
  }
  // The width is that of the longest line after wrapping, which may be less than wrapWidth.
  return TSize{widest, lines * kLineHeight};
}

// Keeps the order of Controls, which therefore sets both the order in Describe and which sibling
// is painted on top. A null parent gives the top-level controls.
std::vector<TFormControl*> THeadlessForm::ChildrenOf(const TFormControl* parent) const {
  std::vector<TFormControl*> out;
  for (const auto& c : Controls())
    if (c->Parent() == parent) out.push_back(c.get());
  return out;
}

std::string THeadlessForm::Describe() const {
  std::string s;
  // A std::function, because the lambda must call itself by name to go down a level.
  std::function<void(const TFormControl*, int)> walk = [&](const TFormControl* parent, int depth) {
    for (TFormControl* c : ChildrenOf(parent)) {
      std::string line(static_cast<std::size_t>(depth) * 2, ' ');
      line += std::string(KindWord(c->Kind())) + " " + c->Name();
      // An edit box prints its quoted text even when empty, which tells an empty field from a
      // control without text.
      if (!c->Text().empty() || c->Kind() == TFormControlKind::fcEdit) line += " " + Q(c->Text());
      if (auto* b = dynamic_cast<TFormCheckBox*>(c)) line += b->Checked() ? " [x]" : " [ ]";
      if (auto* l = dynamic_cast<TFormList*>(c))
        line += " " + std::to_string(l->Count()) + " items, selected " + std::to_string(l->ItemIndex());
      if (auto* cb = dynamic_cast<TFormComboBox*>(c))
        line += " " + std::to_string(cb->Items().size()) + " items, selected " + Q(cb->SelectedText());
      if (auto* col = dynamic_cast<TFormColorButton*>(c)) line += " " + TRecordingCanvas::ColorText(col->Color());
      if (auto* ps = dynamic_cast<TFormPageSet*>(c))
        line += " active " + (ps->ActivePage() != nullptr ? ps->ActivePage()->Name() : std::string("none"));
      if (!c->Enabled()) line += " [disabled]";
      if (!c->Visible()) line += " [hidden]";
      if (c->Focused()) line += " [focus]";
      s += line + "\n";
      walk(c, depth + 1);
    }
  };
  // Hidden controls and the contents of inactive pages are listed too, so the text shows the whole
  // tree and not just what is painted.
  walk(nullptr, 0);
  return s;
}

// ---- Drawing ---------------------------------------------------------------------------------

TPoint THeadlessForm::Origin(const TFormControl& control) const {
  // Bounds are relative to the parent, so the parents' positions are added up to the form. A page
  // contributes the offset of its set's client area in place of its own bounds. A control at 5,5
  // on a page of a tabbed set at 10,10 lies at 19,39 when the set is the page's parent and stands
  // on the form.
  TPoint p{control.Bounds().Left, control.Bounds().Top};
  for (const TFormControl* c = control.Parent(); c != nullptr; c = c->Parent()) {
    if (c->Kind() == TFormControlKind::fcPage) {
      const TFormPageSet& set = static_cast<const TFormPage*>(c)->PageSet();
      const TPoint off = PageOffset(set);
      p.X += off.X;
      p.Y += off.Y;
      continue;
    }
    p.X += c->Bounds().Left;
    p.Y += c->Bounds().Top;
  }
  return p;
}

void THeadlessForm::Paint(TRasterCanvas& canvas) {
  canvas.FillRect(TRect{0, 0, canvas.Width(), canvas.Height()}, clBtnFace);
  for (TFormControl* c : ChildrenOf(nullptr)) PaintControl(canvas, *c);
}

namespace {

void Frame(TCanvas& canvas, const TRect& r, TColor color) {
  canvas.SetPen(TPen{color, 1, TPenStyle::psSolid});
  // Right and Bottom lie outside the rectangle, so the last column and row drawn are one less; a
  // 10 by 10 frame at 0,0 has its edges at 0 and 9.
  canvas.MoveTo(r.Left, r.Top);
  canvas.LineTo(r.Right - 1, r.Top);
  canvas.LineTo(r.Right - 1, r.Bottom - 1);
  canvas.LineTo(r.Left, r.Bottom - 1);
  canvas.LineTo(r.Left, r.Top);
}

void Text(TCanvas& canvas, std::int32_t x, std::int32_t y, const std::string& text, TColor color,
          const TRect& clip) {
  canvas.SetTextColor(color);
  canvas.TextOut(x, y, etoClipped, &clip, text, nullptr);
}

}  // namespace

// Paints a control and then its children over it. A hidden control returns at once, which hides
// its whole subtree as well.
void THeadlessForm::PaintControl(TRasterCanvas& canvas, TFormControl& control) {
  if (!control.Visible()) return;
  // Static, so the fonts are built once and the addresses given to SelectFont stay valid after
  // this call.
  static const THeadlessFont font(TFontDesc{"Arial", 8});
  static const THeadlessFont boldFont(TFontDesc{"Arial", 8, fbBold});
  static const THeadlessFont fixedFont(TFontDesc{"Courier New", 9});
  // Selected again for each control, since a bold label or a two-column list may have left another
  // font behind.
  canvas.SelectFont(&font);
  const TPoint o = Origin(control);
  const TRect b = control.Bounds();
  // The namespace is spelled out because the form's own Bounds method hides the free function.
  const TRect r = kiv::Bounds(o.X, o.Y, b.Width(), b.Height());
  const TColor ink = control.Enabled() ? clBlack : clGray;
  switch (control.Kind()) {
    case TFormControlKind::fcLabel: {
      auto& label = static_cast<TFormLabel&>(control);
      if (label.Bold()) canvas.SelectFont(&boldFont);
      if (!label.WordWrap()) {
        Text(canvas, r.Left, r.Top, label.Text(), ink, r);
        break;
      }
      // The lines MeasureText counts, one below the other.
      const std::string& t = label.Text();
      const std::size_t perLine = static_cast<std::size_t>(std::max(r.Width() / kCharWidth, 1));
      std::size_t i = 0;
      std::int32_t y = r.Top;
      while (i < t.size()) {
        std::size_t end = std::min(t.size(), i + perLine);
        if (end < t.size()) {
          const std::size_t blank = t.rfind(' ', end);
          if (blank != std::string::npos && blank > i) end = blank;
        }
        Text(canvas, r.Left, y, t.substr(i, end - i), ink, TRect{r.Left, y, r.Right, y + kLineHeight});
        y += kLineHeight;
        i = end;
        while (i < t.size() && t[i] == ' ') ++i;
      }
      break;
    }
    case TFormControlKind::fcGroup:
      // The frame starts 6 pixels down, so its top line runs behind the caption. The fill below
      // then clears a gap in that line before the text is drawn; a 7-letter caption clears 46
      // pixels.
      Frame(canvas, TRect{r.Left, r.Top + 6, r.Right, r.Bottom}, clGray);
      canvas.SetBkColor(clBtnFace);
      canvas.FillRect(kiv::Bounds(r.Left + 8, r.Top, static_cast<std::int32_t>(control.Text().size()) * 6 + 4, 13),
                      clBtnFace);
      Text(canvas, r.Left + 10, r.Top, control.Text(), ink, r);
      break;
    case TFormControlKind::fcCheckBox: {
      // Centred in the height: a control 17 pixels high puts the 11-pixel box 3 pixels down.
      const TRect box = kiv::Bounds(r.Left, r.Top + (r.Height() - 11) / 2, 11, 11);
      canvas.FillRect(box, control.Enabled() ? clWhite : clBtnFace);
      Frame(canvas, box, clGray);
      if (static_cast<TFormCheckBox&>(control).Checked()) {
        canvas.SetPen(TPen{ink, 1, TPenStyle::psSolid});
        canvas.MoveTo(box.Left + 2, box.Top + 5);
        canvas.LineTo(box.Left + 4, box.Top + 8);
        canvas.LineTo(box.Left + 9, box.Top + 2);
      }
      Text(canvas, r.Left + 16, r.Top + (r.Height() - 10) / 2, control.Text(), ink, r);
      break;
    }
    case TFormControlKind::fcEdit:
    case TFormControlKind::fcHotKey: {
      // Hot key boxes share this case, so the kind must be tested before the cast to TFormEdit.
      const bool ro = control.Kind() == TFormControlKind::fcEdit && static_cast<TFormEdit&>(control).ReadOnly();
      canvas.FillRect(r, control.Enabled() && !ro ? clWhite : clBtnFace);
      Frame(canvas, r, clGray);
      Text(canvas, r.Left + 3, r.Top + (r.Height() - 10) / 2, control.Text(), ink,
           TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
      // Drawn after the text, so the arrows cover the end of a long one. The lower half starts
      // where the upper ends and takes the odd pixel: a height of 21 splits into 10 and 11.
      if (control.Kind() == TFormControlKind::fcEdit && static_cast<TFormEdit&>(control).Spin()) {
        const TRect up = TRect{r.Right - 10, r.Top, r.Right, r.Top + r.Height() / 2};
        const TRect down = TRect{r.Right - 10, up.Bottom, r.Right, r.Bottom};
        canvas.FillRect(up, clBtnFace);
        canvas.FillRect(down, clBtnFace);
        Frame(canvas, up, clGray);
        Frame(canvas, down, clGray);
      }
      break;
    }
    case TFormControlKind::fcComboBox: {
      canvas.FillRect(r, control.Enabled() ? clWhite : clBtnFace);
      Frame(canvas, r, clGray);
      const TRect arrow{r.Right - 16, r.Top + 1, r.Right - 1, r.Bottom - 1};
      canvas.FillRect(arrow, clBtnFace);
      canvas.SetPen(TPen{ink, 1, TPenStyle::psSolid});
      // Four lines, each a pixel lower and two shorter than the one before, make a triangle
      // pointing down: the button is 15 wide, so they span 7, 5, 3 and 1.
      for (int k = 0; k < 4; ++k) {
        canvas.MoveTo(arrow.Left + 4 + k, arrow.Top + arrow.Height() / 2 - 2 + k);
        canvas.LineTo(arrow.Right - 4 - k, arrow.Top + arrow.Height() / 2 - 2 + k);
      }
      // The clip ends at the arrow button, so a long item does not run over it.
      Text(canvas, r.Left + 3, r.Top + (r.Height() - 10) / 2, static_cast<TFormComboBox&>(control).SelectedText(),
           ink, TRect{r.Left + 1, r.Top + 1, arrow.Left, r.Bottom - 1});
      break;
    }
    case TFormControlKind::fcList: {
      auto& list = static_cast<TFormList&>(control);
      canvas.FillRect(r, clWhite);
      Frame(canvas, r, clGray);
      const bool two = list.TwoColumns();
      if (two) canvas.SelectFont(&fixedFont);
      const std::int32_t rowH = two ? 15 : 13;
      const TRect inner{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
      // Row fills and grid lines have no clip of their own; this one cuts a partly visible last
      // row at the frame. It must be cleared afterwards, or later controls would be clipped to
      // this list.
      canvas.SetClipRect(inner);
      std::int32_t y = inner.Top;
      const std::int32_t split = inner.Width() / 3;
      // Scrolled so that the selected row shows, as a list box keeps it in view.
      const int rows = std::max(inner.Height() / rowH, 1);
      // With 5 rows and item 7 selected, drawing starts at item 3 and the selected row is the last
      // full one. With nothing selected the subtraction goes below zero and the list starts at the
      // top.
      const int first = std::max(list.ItemIndex() - rows + 1, 0);
      for (int i = first; i < list.Count() && y < inner.Bottom; ++i, y += rowH) {
        const TRect row{inner.Left, y, inner.Right, y + rowH};
        const bool selected = i == list.ItemIndex();
        if (selected) canvas.FillRect(row, clNavy);
        const TColor fg = selected ? clWhite : ink;
        const std::string& item = list.Items()[static_cast<std::size_t>(i)];
        const std::size_t tab = two ? item.find('\t') : std::string::npos;
        // Without a tab the position is npos, and substr then returns the whole item, so one call
        // serves both layouts.
        Text(canvas, row.Left + 2, y + 2, item.substr(0, tab), fg, TRect{row.Left, y, two ? row.Left + split : row.Right, row.Bottom});
        if (two) {
          if (tab != std::string::npos)
            Text(canvas, row.Left + split + 2, y + 2, item.substr(tab + 1), fg, row);
          canvas.SetPen(TPen{clSilver, 1, TPenStyle::psSolid});
          canvas.MoveTo(row.Left + split, y);
          canvas.LineTo(row.Left + split, row.Bottom);
          canvas.MoveTo(row.Left, row.Bottom - 1);
          canvas.LineTo(row.Right, row.Bottom - 1);
        }
      }
      canvas.ClearClip();
      break;
    }
    case TFormControlKind::fcButton: {
      auto& button = static_cast<TFormButton&>(control);
      canvas.FillRect(r, clBtnFace);
      Frame(canvas, r, button.Default() ? clBlack : clGray);
      // A caption wider than the button gives a negative offset and starts left of it; the clip to
      // r then trims both ends.
      const std::int32_t w = static_cast<std::int32_t>(button.Text().size()) * kCharWidth;
      Text(canvas, r.Left + (r.Width() - w) / 2, r.Top + (r.Height() - 10) / 2, button.Text(), ink, r);
      break;
    }
    case TFormControlKind::fcColorButton: {
      canvas.FillRect(r, clBtnFace);
      Frame(canvas, r, clGray);
      // The right margin of 18 pixels leaves room for the drop-down arrow drawn below.
      const TRect swatch{r.Left + 4, r.Top + 4, r.Right - 18, r.Bottom - 4};
      canvas.FillRect(swatch, control.Enabled() ? static_cast<TFormColorButton&>(control).Color() : clBtnFace);
      Frame(canvas, swatch, ink);
      canvas.SetPen(TPen{ink, 1, TPenStyle::psSolid});
      for (int k = 0; k < 4; ++k) {
        canvas.MoveTo(r.Right - 14 + k, r.Top + r.Height() / 2 - 2 + k);
        canvas.LineTo(r.Right - 6 - k, r.Top + r.Height() / 2 - 2 + k);
      }
      break;
    }
    case TFormControlKind::fcPageSet: {
      auto& set = static_cast<TFormPageSet&>(control);
      if (set.TabsVisible()) {
        std::int32_t x = r.Left + 2;
        for (TFormPage* page : set.Pages()) {
          // A hidden page gets no tab and takes no space, so later tabs move left.
          if (!page->Visible()) continue;
          const std::int32_t w = static_cast<std::int32_t>(page->Text().size()) * kCharWidth + 12;
          const bool active = page == set.ActivePage();
          // The active tab starts 2 pixels higher than the others.
          const TRect tab{x, r.Top + (active ? 0 : 2), x + w, r.Top + 21};
          canvas.FillRect(tab, active ? clBtnFace : clSilver);
          Frame(canvas, tab, clGray);
          Text(canvas, x + 6, tab.Top + 4, page->Text(), clBlack, tab);
          x += w;
        }
        // The tabs end on row 20, the same row as the top of this frame, so the two share one
        // line.
        Frame(canvas, TRect{r.Left, r.Top + 20, r.Right, r.Bottom}, clGray);
      }
      // Only the active page's children are drawn, and the return skips the general child loop at
      // the end.
      if (TFormPage* page = set.ActivePage())
        for (TFormControl* c : ChildrenOf(page)) PaintControl(canvas, *c);
      return;
    }
    case TFormControlKind::fcPage: return;  // drawn by its page set
    case TFormControlKind::fcEditor: {
      auto& box = static_cast<TFormEditorBox&>(control);
      if (box.Client() == nullptr) {
        canvas.FillRect(r, clWhite);
        break;
      }
      // The editor paints from 0,0 into a bitmap of its own, which is then copied to the box's
      // place on the form.
      auto bitmap = canvas.CreateBitmap(r.Width(), r.Height());
      // The paint message carries the address of the canvas to draw on, so the bitmap must live
      // until WndProc returns.
      TMessage m{WM_PAINT, 0, reinterpret_cast<std::intptr_t>(&bitmap->Canvas()), 0};
      box.Client()->WndProc(m);
      canvas.DrawBitmap(r.Left, r.Top, *bitmap, TRect{0, 0, r.Width(), r.Height()}, TRasterOp::ropCopy);
      // Drawn after the copy, which would otherwise cover the frame.
      Frame(canvas, r, clGray);
      break;
    }
  }
  for (TFormControl* c : ChildrenOf(&control)) PaintControl(canvas, *c);
}

std::string THeadlessForm::PngBytes() {
  // The client area under a title bar with the caption, as the window shows it.
  constexpr std::int32_t kTitle = 18;
  const TSize size = ClientSize();
  // The client size leaves out the title bar, so the picture is 18 pixels higher: a 200 by 100
  // form gives 200 by 118.
  TRasterCanvas canvas(size.cx, size.cy + kTitle, clBtnFace);
  canvas.FillRect(TRect{0, 0, size.cx, kTitle}, clNavy);
  static const THeadlessFont font(TFontDesc{"Arial", 8, fbBold});
  canvas.SelectFont(&font);
  Text(canvas, 4, 4, Caption(), clWhite, TRect{0, 0, size.cx, kTitle});
  // Paint fills its whole canvas and counts from 0,0, so it gets a separate bitmap; drawn directly
  // it would erase the title bar. The cast relies on the raster canvas making bitmaps with raster
  // canvases.
  auto client = canvas.CreateBitmap(size.cx, size.cy);
  Paint(static_cast<TRasterCanvas&>(client->Canvas()));
  canvas.DrawBitmap(0, kTitle, *client, TRect{0, 0, size.cx, size.cy}, TRasterOp::ropCopy);
  return canvas.PngBytes();
}

}  // namespace kiv
