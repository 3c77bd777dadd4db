// The editor control's frame: construction and destruction, the highlighter slots and the choice
// of settings object, the batched change notification and the property setters, which store
// into the settings in use and refresh through one message.
#include "editor/custom_kiv.hpp"

#include <algorithm>
#include <utility>

#include "editor/kiv_caret_control.hpp"
#include "language/custom_kiv_parser.hpp"
#include "language/kiv_parser.hpp"
#include "platform/dialogs.hpp"
#include "platform/exceptions.hpp"
#include "platform/messages.hpp"

namespace kiv {
namespace {

// The same bit serves both directions: WrapDiffers masks a XOR of two option words with it, and
// SetWordWrap flips it in the current word.
constexpr std::uint32_t kWordWrapFlag = OptionFlag(kivoWordWrap);

}  // namespace

// The order of the body matters. The host must be checked before anything calls Host(),
// currentSettings_ must point somewhere before RememberOptions reads through it, and the font
// needs its resolution before the metrics are computed, which the visible area then builds on.
TCustomKiv::TCustomKiv(const TPlatformServices& services)
    : services_(services),
      store_(std::make_shared<TTextStore>()),
      ownSettings_(std::make_unique<TKiv_Settings>()),
      self_(std::make_shared<TCustomKiv*>(this)) {
  // Host() dereferences this pointer without a test, so a null one has to stop construction here,
  // ahead of the first use.
  if (services_.Host == nullptr) throw EKiv("Editor needs a window host");
  caretControl_ = std::make_unique<TKiv_CaretControl>(*this);
  lastClickTime_ = Host().TickCount();  // click timing (custom_kiv_mouse.cpp)
  doubleClickTime_ = Host().DoubleClickTime();
  currentSettings_ = ownSettings_.get();
  // This registration is the one that SwitchSettings or the destructor gives back with Release.
  ownSettings_->AddRef(*this);
  // Sets the baseline for WrapDiffers. With the members still at 0, the first comparison could
  // report a wrap change that never took place.
  RememberOptions();
  store_->AttachEditor(this);
  font_ = TFontDesc{};  // "Courier New", 10 points
  font_.PixelsPerInch = Host().PixelsPerInch();
  RecomputeMetrics();
  RecomputeVisibleArea();
  printRect_ = DefaultPrintRect();
  CreateWindowParts();  // custom_kiv_window.cpp
}

// Teardown runs from the outside in: callbacks are cut first, then settings and highlighters are
// left, and the text store, which other editors may share, is released last.
TCustomKiv::~TCustomKiv() {
  // Set before anything is released, because DoChange, SetUI and SwitchSettings return early on it
  // when one of the steps below calls back into the editor.
  destroying_ = true;
  self_.reset();
  // The pop-up list goes first: its box must not call back into a half-destroyed editor.
  templatePopup_.reset();
  // Leave every highlighter we hold: detach (which releases its settings) and stop asking to be
  // told of its destruction, so that neither side keeps a pointer to the other.
  currentSettings_->Release(*this);
  // One highlighter may sit in several slots. With the same one in slots 1 and 3, the pass at slot
  // 1 empties both and detaches it once, and slot 3 is then skipped as null. The copy in `parser`
  // is needed because `p` refers to the slot itself and becomes null in the inner loop.
  for (TCustomKivParser*& p : parsers_) {
    if (p == nullptr) continue;
    TCustomKivParser* parser = p;
    for (TCustomKivParser*& q : parsers_)
      if (q == parser) q = nullptr;
    parser->DetachEditor(this);
    parser->RemoveFreeNotification(this);
    // A settings object must not keep a site that no longer exists.
    while (parser->Settings().RegistrationsOf(*this) > 0) parser->Settings().Release(*this);
  }
  // The own settings may have been registered once more by Loaded.
  while (ownSettings_->RegistrationsOf(*this) > 0) ownSettings_->Release(*this);
  // A later editor at this address must not take our reference line for its own.
  if (store_->TopLineOwner == this) store_->TopLineOwner = nullptr;
  store_->ReleaseEditor(this);
}

// ---- Window client and component model ---------------------------------------------------------

std::intptr_t TCustomKiv::Int_Perform(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  // The message goes straight into WndProc, not through a queue, so its effects are complete on
  // return. Callers rely on this when they pass the address of a local variable in lParam.
  TMessage m{msg, wParam, lParam, 0};
  WndProc(m);
  return m.Result;
}

void TCustomKiv::StoreRepaint() { Host().Invalidate(); }

void TCustomKiv::SiteInvalidate() { Host().Invalidate(); }

void TCustomKiv::Loaded() {
  // Cleared first, since DoChange does nothing and SwitchSettings stops halfway while it is set.
  loading_ = false;
  FullRepaint();
  Host().Update();
  SetModified(false);
  for (TCustomKivParser* p : parsers_)
    if (p != nullptr) {
      p->FreeNotification(this);
      p->AttachEditor(this);
    }
  // A switch made during loading skips its AddRef, so an editor that went back to its own settings
  // in that time is registered here. If no switch happened, this adds a second registration to the
  // constructor's.
  if (UsesOwnSettings()) ownSettings_->AddRef(*this);
  Host().Invalidate();
}

void TCustomKiv::Notification(TCustomKivParser& component, TOperation operation) {
  if (operation != opRemove) return;
  for (int slot = 1; slot <= kParserSlots; ++slot)
    if (parsers_[slot - 1] == &component) {
      // Emptying the slot through InstallNewParser, not by writing null, also moves the editor to
      // its own settings when the slot is the active one, so that currentSettings_ does not point
      // into the highlighter that is going away.
      InstallNewParser(slot, nullptr);
      return;
    }
}

void TCustomKiv::DesignerModified() {
  if (designing_) Host().DesignerModified();
}

void TCustomKiv::FullRepaint() {
  // Invalidate alone would redraw just the rows whose line carries lfRepaint; this flag makes the
  // next paint draw the others too.
  fullRepaint_ = true;
  Host().Invalidate();
}

void TCustomKiv::Repaint() {
  Host().Invalidate();
  Host().Update();
}

// ---- Highlighter slots ----------------------------------------------------------------------------

TCustomKivParser* TCustomKiv::GetParser(int slot) const {
  if (slot < 1 || slot > kParserSlots) return nullptr;
  return parsers_[slot - 1];
}

// Installing the highlighter a slot already holds is allowed and useful: the detaching part is
// skipped, but attaching and the settings switch still run. SetActiveParser depends on that. A bad
// slot number is ignored here, where SetActiveParser raises.
void TCustomKiv::InstallNewParser(int slot, TCustomKivParser* parser) {
  if (slot < 1 || slot > kParserSlots) return;
  TCustomKivParser* old = parsers_[slot - 1];
  if (old != parser) {
    // The slot is overwritten before the search below, so that the search sees the new contents.
    // If the old highlighter is also in another slot it is found there, and the editor goes on
    // being told of its destruction.
    parsers_[slot - 1] = parser;
    if (old != nullptr) {
      old->DetachEditor(this);
      if (std::find(parsers_.begin(), parsers_.end(), old) == parsers_.end())
        old->RemoveFreeNotification(this);
    }
  }
  if (parser != nullptr) {
    // Asked for even while the highlighter is being read, so that its destruction always
    // clears the slot.
    parser->FreeNotification(this);
    if (parser->Reading()) return;  // it is attached when loading ends
    parser->AttachEditor(this);
  }
  DesignerModified();
  // Slots other than the active one do not touch the settings in use. An empty active slot falls
  // back to the editor's own object, which keeps currentSettings_ from ever becoming null here.
  if (slot == activeParser_) SwitchSettings(parser != nullptr ? &parser->Settings() : ownSettings_.get());
}

// Moves the registration from the old settings object to `next`. The two may be the same object,
// as when the active slot is activated again; the Release and AddRef then balance.
void TCustomKiv::SwitchSettings(TKiv_Settings* next) {
  // A pop-up of the old settings' templates must not outlive them.
  CloseTemplatePopup();
  currentSettings_->Release(*this);
  currentSettings_ = next;
  // While loading or being destroyed the editor takes over just the pointer; registration, key map
  // and refresh are left out.
  if (loading_ || destroying_) return;
  next->AddRef(*this);
  // The key map and templates of a shared settings object report to one editor at a time, so an
  // editor without the focus must not take them over.
  if (Host().Focused()) SetUI();
  // Must come before RememberOptions, which overwrites what it compares with. With 80 remembered
  // and a wrap column of 100 in `next` this gives true; after the call both would be 100 and the
  // change would be lost.
  wrapChanged_ = WrapDiffers(*next);
  RememberOptions();
  Int_Perform(KM_SETTINGSCHANGED);
}

void TCustomKiv::RememberOptions() {
  rememberedOptions_ = currentSettings_->OptionFlags;
  rememberedWrapColumn_ = currentSettings_->WrapAtColumn;
}

bool TCustomKiv::WrapDiffers(const TKiv_Settings& s) const {
  // XOR leaves the bits that differ and the mask keeps the word-wrap one, so other option changes
  // do not count. A different wrap column counts even when word wrap is off in both.
  return ((rememberedOptions_ ^ s.OptionFlags) & kWordWrapFlag) != 0 ||
         rememberedWrapColumn_ != s.WrapAtColumn;
}

void TCustomKiv::SetActiveParser(int n) {
  if (n < 1 || n > kParserSlots) throw EKiv("Parser index out of range");
  activeParser_ = n;
  // Reinstalling the slot's own contents attaches the highlighter and switches the settings; for
  // an empty slot it selects the editor's own settings.
  InstallNewParser(n, parsers_[n - 1]);
}

TStrings& TCustomKiv::GetLanguageNames() {
  // The list is a member that each call refills, so a reference kept from an earlier call shows
  // the new contents. Empty slots are skipped, so positions are not slot numbers: with slots 1 and
  // 3 filled, the name from slot 3 is at position 1.
  languageNames_.Clear();
  for (TCustomKivParser* p : parsers_)
    if (p != nullptr) languageNames_.Add(p->Settings().LanguageName);
  return languageNames_;
}

void TCustomKiv::SetUI() {
  if (destroying_) return;
  BindTemplates();
  std::weak_ptr<TCustomKiv*> weak = self_;
  // The handler belongs to the settings object, which can outlive this editor, so it captures the
  // weak pointer and not `this`. Once the destructor has reset self_, lock() gives null and the
  // key is ignored. The last editor to run SetUI receives the keys.
  CurrentSettings().KeyController().SetOnKeyRecognised(
      [weak](TKeyboardActionContoller&, ActionCode& actionCode) {
        if (auto self = weak.lock()) (*self)->KeyRecognised(actionCode);
      });
}

void TCustomKiv::ShowChangesInUI(bool refreshFonts, bool rescan) {
  if (refreshFonts) CurrentSettings().RefreshResources();
  // Puts the flag back on every way out, including an exception from the refresh. The first
  // initialiser binds the reference and the second copies the old value, so nested calls restore
  // correctly.
  struct Restore {
    bool& flag;
    bool old;
    ~Restore() { flag = old; }
  } restore{reparseOnChange_, reparseOnChange_};
  reparseOnChange_ = rescan;
  // A highlighter passes the refresh on to its editors; without one there is just this editor to
  // tell.
  if (TCustomKivParser* parser = GetCurrentParser())
    parser->UpdateEditors();
  else
    Int_Perform(KM_SETTINGSCHANGED);
}

void TCustomKiv::ModifyProperties() {
  TCustomKivParser* parser = GetCurrentParser();
  if (parser == nullptr) {
    if (services_.Dialogs != nullptr)
      services_.Dialogs->MessageBox(
          TMessageBoxRequest{"No active parser", TMsgDlgType::mtInformation, mbOK, {}});
    return;
  }
  TKiv_Settings& settings = CurrentSettings();
  // Stay registered while the dialog rewrites the settings, so their fonts survive the detach.
  settings.AddRef(*this);
  // The editor is detached while the dialog runs and attached again on both paths below, each time
  // before the extra registration is released, so that the settings keep a registered site
  // throughout.
  parser->DetachEditor(this);
  bool confirmed = false;
  try {
    // The dialog shows the pages this editor offers.
    auto* compiled = dynamic_cast<TKivParser*>(parser);
    confirmed = compiled != nullptr ? compiled->ModifySelectedProperties(VisiblePropEdPages) : parser->ModifyProperties();
  } catch (...) {
    parser->AttachEditor(this);
    settings.Release(*this);
    throw;
  }
  parser->AttachEditor(this);
  settings.Release(*this);
  DesignerModified();
  if (confirmed) {
    // Compared with the options remembered before the dialog opened, so this has to precede the
    // RememberOptions at the end, which also runs when the dialog was cancelled.
    wrapChanged_ = WrapDiffers(CurrentSettings());
    ShowChangesInUI(true, false);
  }
  RememberOptions();
}

// ---- Change notification --------------------------------------------------------------------------

void TCustomKiv::DoChange() {
  // Nothing is lost on this return: the reasons and the pending line stay until a later call gets
  // through.
  if (updateLocked_ || loading_ || destroying_ || !redrawEnabled_) return;
  // The scan comes before the event, so that an OnChange handler sees text whose highlighting is
  // up to date. It runs even when there are no reasons to report.
  if (pendingLine_ != nullptr) ParseFromPendingLine();
  pendingLine_ = nullptr;
  // Take the batch first: a handler that edits or adds reasons starts the next batch.
  const TChangeReasons batch = changeReasons_;
  changeReasons_.Clear();
  if (!batch.Empty()) {
    // This is what ChangeReasons() returns inside the handler, and it stays readable until the
    // next non-empty batch replaces it.
    reportedReasons_ = batch;
    if (OnChange) OnChange(*this);
  }
}

void TCustomKiv::SetInsMode(bool value) {
  if (value == insMode_) return;
  insMode_ = value;
  AddChangeReason(kivrcINSMODE);
  DoChange();
}

// ---- Selection -------------------------------------------------------------------------------------

void TCustomKiv::SetSelection(CharIndex start, CharIndex end) {
  // The pair lives on this stack frame and travels by address, which works because Int_Perform
  // returns after the message has been handled.
  TKivSelPair pair{start, end};
  Int_Perform(KM_SELECTION, kmSet, reinterpret_cast<std::intptr_t>(&pair));
}

CharIndex TCustomKiv::GetSelStart() const { return Normalise(selection_).Start; }

void TCustomKiv::SetSelStart(CharIndex index) { SetSelection(index, index); }

void TCustomKiv::SetSelLength(CharIndex count) {
  // Counted from the lower end, so a selection made backwards turns forwards: (9, 4) with a count
  // of 3 becomes (4, 7).
  const CharIndex start = GetSelStart();
  SetSelection(start, start + count);
}

// Start is the anchor and End the caret, so Start may be the larger; the normalised form is used
// for comparing and repainting. The steps are: clamp, settle the caret column, store, mark lines,
// then notify unless `quiet`.
void TCustomKiv::ApplySelection(TChRange requested, bool quiet) {
  const TChRange old = Normalise(selection_);
  const CharIndex textLength = store_->NumChars;
  // Start -1, or the edit control's (0, -1), selects the whole text.
  const bool all = requested.Start == -1 || (requested.Start == 0 && requested.End == -1);
  // In a text of 10 characters (-1, 7) becomes (0, 10), while (12, -3) is clamped to (10, 0), a
  // backward selection with its caret at 0. (5, -1) is not the select-all form and ends as (5, 0).
  TChRange sel = all ? TChRange{0, textLength} : requested;
  sel.Start = std::clamp(sel.Start, 0, textLength);
  sel.End = std::clamp(sel.End, 0, textLength);

  if (!CurrentSettings().HasOption(kivoCaretAfterEOL)) {
    // For the text "ab" plus CR the one stored line has Length 3. Index 3 lies at its end, behind
    // the CR, so the caret is on the virtual line and its column is 0, not the column after the
    // CR.
    const TLineInfo info = InfoFromIndex(sel.End);
    // The empty line after a final CR has no stored line to look a column up in: column 0.
    const bool virtualLine =
        info.Line != nullptr && info.Line->EndsWithCR() && sel.End >= info.LineStart + info.Line->Length;
    // A vertical move: the caret goes to the character at the remembered column and the selection
    // collapses onto it. caretColumn_ is not written on this path, so passing through a short line
    // does not lose the column for the longer line after it.
    if (keepColumn_ && CurrentSettings().HasOption(kivoColumnTrack)) {
      if (info.Line != nullptr && !virtualLine)
        sel.End = std::min(info.LineStart + ColumnToCharOffset(caretColumn_, info.Line), textLength);
      sel.Start = sel.End;
    } else {
      caretColumn_ = virtualLine ? 0 : CharOffsetToColumn(sel.End - info.LineStart, info.Line);
    }
  } else if (!caretStateSet_) {
    // Caret-after-end-of-line mode, and the caret was not placed by a command or a click that
    // decided its column: it stands on the text, at its own column.
    const TLineInfo info = InfoFromIndex(sel.End);
    const bool virtualLine =
        info.Line != nullptr && info.Line->EndsWithCR() && sel.End >= info.LineStart + info.Line->Length;
    caretPastEOL_ = false;
    caretColumn_ = info.Line == nullptr || virtualLine ? 0 : CharOffsetToColumn(sel.End - info.LineStart, info.Line);
  }
  // Both requests hold for one selection change and are dropped even when it is quiet; left set,
  // they would distort the next, unrelated one.
  caretStateSet_ = false;
  keepColumn_ = false;
  selection_ = sel;

  // The old range has to be redrawn to remove its highlight and the new one to show it.
  MarkRangeForRepaint(old);
  MarkRangeForRepaint(Normalise(sel));

  if (quiet || !redrawEnabled_) return;
  // A change that just swaps anchor and caret leaves the normalised range equal and is not
  // reported as a selection change. The pending scan still runs here; in the other case DoChange
  // runs it.
  if (Normalise(sel) == old)
    ParseFromPendingLine();
  else
    AddChangeReason(kivrcSELECTION);
  CaretIntoView();
  DoChange();
  Repaint();
}

void TCustomKiv::MarkRangeForRepaint(TChRange range) {
  const TLineInfo info = InfoFromIndex(range.Start);
  CharIndex lineStart = info.LineStart;
  // The end is inclusive, so an empty range still marks the caret's line, and a range that ends
  // exactly at the start of a line marks that line too. With lines of 6 characters, 0 to 6 marks
  // the first two. The range must be normalised, because the walk goes forward from Start.
  for (TLine* line = info.Line; line != nullptr && lineStart <= range.End; line = line->Next) {
    line->Flags |= lfRepaint;
    lineStart += line->Length;
  }
}

// ---- Options ---------------------------------------------------------------------------------------

TKivOptions TCustomKiv::GetOptions() const { return FlagsToOptions(CurrentSettings().OptionFlags); }

void TCustomKiv::SetOptions(TKivOptions options) {
  // Bits of the word that carry no option stay as they are.
  std::uint32_t word = CurrentSettings().OptionFlags & ~OptionsToFlags(TKivOptions::All());
  word |= OptionsToFlags(options);
  // The setter does not store the word itself; the message handler does, so changes from code and
  // from messages take the same path.
  Int_Perform(KM_OPTIONS, kmSet, static_cast<std::intptr_t>(word));
  UpdateScrollBars();
}

bool TCustomKiv::GetWordWrap() const { return CurrentSettings().HasOption(kivoWordWrap); }

void TCustomKiv::SetWordWrap(bool value) {
  if (value == GetWordWrap()) return;
  // The early return has established that the option differs from `value`, so flipping the bit
  // gives the wanted state and leaves the rest of the word alone.
  const std::uint32_t word = CurrentSettings().OptionFlags ^ kWordWrapFlag;
  Int_Perform(KM_OPTIONS, kmSet, static_cast<std::intptr_t>(word));
}

bool TCustomKiv::IsCaretWithinLine(std::int32_t column, std::int32_t line) const {
  if (line < 0 || line >= store_->NumLines) return false;
  CharIndex start = 0;
  std::int32_t steps = 0;
  const TLine* l = LineFromLineIndex(line, start, steps);
  if (l == nullptr) return false;
  // The last character may be the line break: "abc" plus CR has Length 4, so its last offset is 3
  // and columns up to 3 count as inside.
  return CharOffsetToColumn(l->Length - 1, l) >= column;
}

bool TCustomKiv::CanProcessCaretAfterEOL() const {
  return fixedPitch_ && CurrentSettings().HasOption(kivoCaretAfterEOL);
}

// ---- Property setters -------------------------------------------------------------------------------

template <typename T>
void TCustomKiv::StoreSetting(T& field, T value, bool fullRepaint) {
  // `field` refers directly into the settings in use. Leaving early on an equal value avoids a
  // refresh of the editors sharing them; otherwise the value is stored first, so that the refresh
  // already reads the new one.
  if (field == value) return;
  field = value;
  DesignerModified();
  if (fullRepaint) FullRepaint();
  ShowChangesInUI(false, false);
}

std::int32_t TCustomKiv::GetGutter() const { return CurrentSettings().Gutter; }

void TCustomKiv::SetGutter(std::int32_t value) {
  const std::int32_t clientWidth = Host().ClientSize().cx;
  // The width test also protects the division below. Accepted values are 0 or at least 34; others
  // are dropped silently and the old gutter stays.
  if (clientWidth <= 0 || value < 0 || (value >= 1 && value <= 33)) return;
  // At most a fifth of the client width, with the percentage rounded down: at 500 pixels 104 gives
  // 20 and passes, 105 gives 21 and is refused. Below 162 pixels even 34 is too wide, which leaves
  // 0. The product is formed in 64 bits so that a large value cannot overflow.
  if (static_cast<std::int64_t>(value) * 100 / clientWidth > 20) return;
  StoreSetting(CurrentSettings().Gutter, value, true);
}

TColor TCustomKiv::GetGutterColor() const { return CurrentSettings().GutterColor; }
void TCustomKiv::SetGutterColor(TColor value) { StoreSetting(CurrentSettings().GutterColor, value, true); }
TColor TCustomKiv::GetMarginColor() const { return CurrentSettings().MarginColor; }
void TCustomKiv::SetMarginColor(TColor value) { StoreSetting(CurrentSettings().MarginColor, value, false); }
TColor TCustomKiv::GetSelTextColor() const { return CurrentSettings().SelTextColor; }
void TCustomKiv::SetSelTextColor(TColor value) { StoreSetting(CurrentSettings().SelTextColor, value, false); }
TColor TCustomKiv::GetSelTextBack() const { return CurrentSettings().SelTextBack; }
void TCustomKiv::SetSelTextBack(TColor value) { StoreSetting(CurrentSettings().SelTextBack, value, false); }

std::int32_t TCustomKiv::GetMargin() const { return CurrentSettings().Margin; }

void TCustomKiv::SetMargin(std::int32_t value) {
  // A margin wider than one character cell is ignored, so the limit moves with the font.
  if (value > cellWidth_) return;
  StoreSetting(CurrentSettings().Margin, value, false);
}

std::int32_t TCustomKiv::GetRightMargin() const { return CurrentSettings().RightMargin; }

void TCustomKiv::SetRightMargin(std::int32_t value) {
  if (value == CurrentSettings().RightMargin) return;
  CurrentSettings().RightMargin = value;
  FullRepaint();
  ShowChangesInUI(false, false);
}

std::int32_t TCustomKiv::GetIndentStep() const { return CurrentSettings().IndentStep; }

void TCustomKiv::SetIndentStep(std::int32_t value) {
  if (value < 1 || value > 19) return;
  CurrentSettings().IndentStep = value;
  DesignerModified();
}

std::string TCustomKiv::GetWrapOverride() const { return CurrentSettings().WrapOverrideMarks; }

void TCustomKiv::SetWrapOverride(const std::string& value) {
  if (value == CurrentSettings().WrapOverrideMarks) return;
  CurrentSettings().WrapOverrideMarks = value;
  DesignerModified();
  // The marks affect where lines are cut, so with word wrap off storing them is enough. With it
  // on, the text is cut again before the change is reported and painted.
  if (GetWordWrap()) {
    ReformatAllLines();
    AddChangeReason(kivrcOPTIONS);
    DoChange();
    Repaint();
  }
}

TColor TCustomKiv::Getdef_TextColor() const { return CurrentSettings().GetFormatEntry(0).Foreground; }

void TCustomKiv::Setdef_TextColor(TColor value) {
  // Entry 0 is the plain-text style. GetFormatEntry returns a copy, so the changed entry must be
  // written back with SetFormatEntry to take effect.
  TFormatEntry e = CurrentSettings().GetFormatEntry(0);
  if (e.Foreground == value) return;
  e.Foreground = value;
  CurrentSettings().SetFormatEntry(0, e);
  // Added ahead of the refresh, so that a notification sent during it already carries this reason.
  AddChangeReason(kivrcEFFECT);
  ShowChangesInUI(false, false);
}

TColor TCustomKiv::Getdef_BackColor() const { return CurrentSettings().GetFormatEntry(0).Background; }

void TCustomKiv::Setdef_BackColor(TColor value) {
  TFormatEntry e = CurrentSettings().GetFormatEntry(0);
  if (e.Background == value) return;
  e.Background = value;
  CurrentSettings().SetFormatEntry(0, e);
  ShowChangesInUI(false, false);
}

TFontStyles TCustomKiv::Getdef_FontStyle() const { return CurrentSettings().GetFormatEntry(0).Style; }

void TCustomKiv::Setdef_FontStyle(TFontStyles value) {
  TFormatEntry e = CurrentSettings().GetFormatEntry(0);
  if (e.Style == value) return;
  e.Style = value;
  CurrentSettings().SetFormatEntry(0, e);
  ShowChangesInUI(false, false);
}

const TKivFont& TCustomKiv::GetGutterFont() const { return CurrentSettings().GutterFont(); }

void TCustomKiv::SetGutterFont(const TKivFont& font) {
  CurrentSettings().SetGutterFont(font);
  Host().Invalidate();
}

TFormatEntry TCustomKiv::GetFormatEntry(Byte index) const { return CurrentSettings().GetFormatEntry(index); }

void TCustomKiv::SetFormatEntry(Byte index, const TFormatEntry& entry) {
  CurrentSettings().SetFormatEntry(index, entry);
}

Byte TCustomKiv::GetMapEntry(Byte tokenValue) const { return CurrentSettings().GetMapEntry(tokenValue); }

void TCustomKiv::SetMapEntry(Byte tokenValue, Byte styleIndex) {
  if (CurrentSettings().GetMapEntry(tokenValue) != styleIndex)
    CurrentSettings().SetMapEntry(tokenValue, styleIndex);
}

void TCustomKiv::SetBorderStyle(TBorderStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  RecreateWnd();
}

void TCustomKiv::SetScrollBars(TScrollStyle value) {
  if (value == scrollBars_) return;
  scrollBars_ = value;
  RecreateWnd();
}

void TCustomKiv::SetShowFocusLine(bool value) {
  if (value == showFocusLine_) return;
  showFocusLine_ = value;
  Host().Invalidate();
}

void TCustomKiv::SetEnabled(bool value) {
  if (value == enabled_) return;
  // Stored before the message is sent, so that its handler finds the new state; SetFont follows
  // the same order.
  enabled_ = value;
  Int_Perform(CM_ENABLEDCHANGED);
}

void TCustomKiv::SetFont(const TFontDesc& font) {
  if (font == font_) return;
  font_ = font;
  Int_Perform(CM_FONTCHANGED);
}

std::string TCustomKiv::Version() { return "Kiv editor 1.0"; }

// ---- Hooks of later concerns: the frame's own versions ------------------------------------------

// RecreateWnd and AcceptDroppedFiles: custom_kiv_window.cpp.

}  // namespace kiv
