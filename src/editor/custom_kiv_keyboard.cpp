// The editor's keyboard: key messages from the host become KeyDown, KeyPress and KeyUp; a key-down
// is offered to the code templates, the auto-replace list and the key map in turn, and a
// character no key-down consumed is typed, with auto-indent after Return, overwrite, and three
// ways of handling Tab.
#include <algorithm>

#include "editor/custom_kiv.hpp"
#include "editor/scope_guard.hpp"
#include "platform/messages.hpp"
#include "platform/virtual_keys.hpp"
#include "text/undo_stack.hpp"

namespace kiv {
namespace {

// lParam bit 29 of a key message: Alt was down.
constexpr std::intptr_t kAltContext = std::intptr_t{1} << 29;

constexpr bool IsBlank(Byte c) { return c == ' ' || c == kTAB; }

// The commands with which Shift extends the selection instead of reaching the key map.
constexpr ActionCode kMoveCommands[] = {caLEFT,     caRIGHT,     caUP,        caDOWN,   caLINEHOME,
                                        caLINEEND,  caPAGEUP,    caPAGEDOWN,  caWORDLEFT, caWORDRIGHT,
                                        caDOCSTART, caDOCEND,    caBACKSPACE};

}  // namespace

// ---- Key messages ---------------------------------------------------------------------------------

TShiftState TCustomKiv::KeyShiftState() const {
  TShiftState shift = 0;
  if (Host().IsKeyDown(VK_SHIFT)) shift |= ssShift;
  if (Host().IsKeyDown(VK_CONTROL)) shift |= ssCtrl;
  if (Host().IsKeyDown(VK_MENU)) shift |= ssAlt;
  return shift;
}

void TCustomKiv::WmKeyDown(TMessage& m) {
  if (!visible_ || !enabled_) return;
  auto key = static_cast<std::uint16_t>(m.WParam & 0xFFFF);
  TShiftState shift = KeyShiftState();
  if (m.Msg == WM_SYSKEYDOWN || (m.LParam & kAltContext) != 0) shift |= ssAlt;
  KeyDown(key, shift);
}

void TCustomKiv::WmChar(TMessage& m) {
  if (!visible_ || !enabled_) return;
  auto key = static_cast<Byte>(m.WParam & 0xFF);
  // In UTF-8 a character of several bytes arrives byte by byte and is typed once it is whole.
  if (!CollectTypedByte(key)) return;
  KeyPress(key);
  typedSequence_.clear();
}

void TCustomKiv::WmKeyUp(TMessage& m) {
  if (!visible_ || !enabled_) return;
  auto key = static_cast<std::uint16_t>(m.WParam & 0xFFFF);
  TShiftState shift = KeyShiftState();
  if (m.Msg == WM_SYSKEYUP || (m.LParam & kAltContext) != 0) shift |= ssAlt;
  // A command key's character, if it had one, came before its release: characters after it
  // (an input method's, which come without a key) are typed.
  commandHandled_ = false;
  KeyUp(key, shift);
}

// ---- Key-down, key map, movement keys -------------------------------------------------------------

void TCustomKiv::KeyDown(std::uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(*this, key, shift);
  // A key the application took goes no further (fed to the key map, it would end a sequence);
  // its character, which the platform still delivers, is typed as usual.
  if (key == 0) {
    commandHandled_ = false;
    return;
  }
  AddChangeReason(kivrcUSEREDIT);
  // The lists are looked up again after each step: a fire handler may switch the settings.
  bool handled = false;
  const bool fired = MacroKeyPressed(CurrentSettings().Templates(), key, handled, shift);
  if (!fired && !handled) MacroKeyPressed(CurrentSettings().AutoReplace(), key, handled, shift);
  if (handled) {
    // The key is used up: its character must not be typed after the fire.
    commandHandled_ = true;
    key = 0;
    return;
  }
  shiftHeld_ = (shift & ssShift) != 0;
  if (key <= 0xFF && moveKeys_.test(key)) shift = static_cast<TShiftState>(shift & ~ssShift);
  CurrentSettings().KeyController().KeyPressed(key, shift, commandHandled_);
  if (commandHandled_) key = 0;
}

void TCustomKiv::KeyUp(std::uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(*this, key, shift);
}

void TCustomKiv::KeyRecognised(ActionCode& actionCode) {
  AddChangeReason(kivrcUSEREDIT);
  if (OnCommandRecognised) OnCommandRecognised(*this, actionCode);
  // Set first: a command that raises must still keep its key's character from being typed.
  commandHandled_ = true;
  ExecuteCommand(actionCode, 0, shiftHeld_);
}

void TCustomKiv::MakeMoveSet() {
  moveKeys_.reset();
  const TKeyboardActionContoller& map = CurrentSettings().KeyController();
  for (const ActionCode code : kMoveCommands) {
    TStroke first = 0;
    TStroke second = 0;
    for (map.GetFirstKeyPair(code, first, second); first != 0; map.GetNextKeyPair(code, first, second))
      moveKeys_.set(first & 0xFF);
  }
}

void TCustomKiv::RebuildMoveCommands() { MakeMoveSet(); }

// ---- Characters -----------------------------------------------------------------------------------

void TCustomKiv::KeyPress(Byte& key) {
  if (OnKeyPress) OnKeyPress(*this, key);
  if (!enabled_ || !TabStop) return;
  // Cleared before anything is typed, so that a handler that raises leaves no stale state.
  const bool handled = commandHandled_;
  commandHandled_ = false;
  if (handled) {
    key = 0;
  } else {
    AddChangeReason(kivrcUSEREDIT);
    const TKiv_Settings& s = CurrentSettings();
    switch (key) {
      case kCR:
        if (WantReturns) {
          TypeCharacter(kCR);
          key = 0;
        }
        break;
      case kLF:
        if (!WantReturns) {
          key = kCR;
          TypeCharacter(kCR);
        }
        break;
      case kTAB:
        if (s.HasOption(kivoTabToColumn) && !s.HasOption(kivoWordWrap))
          TabPadding(true);
        else if (s.HasOption(kivoUseTAB))
          TypeCharacter(kTAB);
        else
          TabPadding(false);
        break;
      default:
        if (key >= ' ' && key != 127) TypeCharacter(key);
        break;
    }
  }
  CaretIntoView();
  UpdateScrollBars();
  DoChange();
  Repaint();
}

void TCustomKiv::TypeCharacter(Byte c) {
  if (ReadOnly) return;
  UndoTransBegin(kTransTyping);
  TScopeExit closeTransaction([this] { UndoTransEnd(kTransTyping); });
  const TChRange sel = selection_;
  AddChangeReason(kivrcSELECTION);
  AddChangeReason(kivrcUSEREDIT);
  AddChangeReason(kivrcTEXT);
  const TKiv_Settings& s = CurrentSettings();
  const bool autoIndent = c == kCR && s.HasOption(kivoAutoIndent);
  const std::int32_t indentation = autoIndent ? MeasureIndentation(sel.End) : -1;

  if (!insMode_ && c != kCR && sel.Start == sel.End && CharAtIndex(sel.End) != kCR &&
      sel.End < store_->NumChars) {
    // Overwrite: the typed character replaces the one at the caret (a line end stays).
    TKivSelPair pair{CharStartIndex(sel.End), NextCharIndex(sel.End)};
    CaretStateSet();
    Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&pair));
  }

  // A UTF-8 character collected from its bytes goes in whole (KeyPress had its first byte).
  std::string text(1, static_cast<char>(c));
  if (typedSequence_.size() > 1 && static_cast<Byte>(typedSequence_[0]) == c) text = typedSequence_;
  const bool quiet = c == kCR && !s.HasOption(kivoWordWrap) && autoIndent && indentation >= 0;
  Int_Perform(KM_REPLACESEL, quiet ? kmQuiet : 0, reinterpret_cast<std::intptr_t>(text.c_str()));
  if (!autoIndent || indentation < 0) return;

  std::int32_t target = indentation;
  if (target == 0) {
    // An empty line: indent as the nearest line above it that holds more than blanks.
    const TLineInfo info = InfoFromIndex(selection_.End);
    const bool afterFinalCR =
        info.Line != nullptr && info.Line->Next == nullptr && selection_.End >= info.LineStart + info.Line->Length;
    TLine* line = info.Line == nullptr ? nullptr : (afterFinalCR ? info.Line : info.Line->Prev);
    for (; line != nullptr; line = line->Prev) {
      if (line->IsContinuation()) continue;
      const Byte* t = line->Text();
      std::int32_t i = 0;
      while (i < line->Length && IsBlank(t[i])) ++i;
      if (i < line->Length && t[i] != kCR) {
        target = CharOffsetToColumn(i, line);
        break;
      }
    }
  }
  if (target > 0)
    FormPadding(0, target, false);
  else
    SetSelection(selection_.Start, selection_.End);
}

std::int32_t TCustomKiv::MeasureIndentation(CharIndex caret) {
  const TLineInfo info = InfoFromIndex(caret);
  if (info.Line == nullptr) return 0;  // an empty text: an empty line
  TLine* line = info.Line;
  CharIndex start = info.LineStart;
  // The empty line after a final CR.
  if (line->Next == nullptr && line->EndsWithCR() && caret >= start + line->Length) return 0;
  // The indentation is that of the text line, which word wrap may have continued onto this one.
  while (line->IsContinuation() && line->Prev != nullptr) {
    line = line->Prev;
    start -= line->Length;
  }
  const Byte* t = line->Text();
  const std::int32_t limit = std::min<std::int32_t>(line->Length, caret - start);
  std::int32_t count = 0;
  while (count < limit && IsBlank(t[count])) ++count;
  if (count == 0 && t[0] != kCR) return -1;
  return CharOffsetToColumn(count, line);
}

void TCustomKiv::TabPadding(bool smart) {
  if (ReadOnly) return;
  const CharIndex caret = std::clamp(selection_.End, 0, store_->NumChars);
  const TCaretLine here = CaretLineOf(caret);
  const bool pastEOL = caretPastEOL_ && CanProcessCaretAfterEOL();
  // The true caret column, also at column 1 of the last line.
  std::int32_t r = pastEOL ? caretColumn_ : ColumnOfIndex(caret);
  TLine* reference = nullptr;
  if (here.Line == nullptr && store_->Buffer != nullptr) {
    // After the final CR: the line above is the last stored one.
    reference = store_->Buffer;
    while (reference->Next != nullptr) reference = reference->Next;
    if (!pastEOL) r = 0;
  } else if (here.Line != nullptr) {
    reference = here.Line->Prev;
  }
  std::int32_t t = NextTabStop(r);
  if (smart) {
    for (TLine* line = reference; line != nullptr; line = line->Prev) {
      if (line->Length == 0 || CharOffsetToColumn(line->Length - 1, line) <= r) continue;
      // From column r: over the rest of the word there, then over the blanks after it.
      const Byte* text = line->Text();
      std::int32_t i = ColumnToCharOffset(r, line);
      while (i < line->Length && !IsBlank(text[i]) && text[i] != kCR) ++i;
      while (i < line->Length && IsBlank(text[i])) ++i;
      const std::int32_t column = CharOffsetToColumn(std::min<std::int32_t>(i, line->Length - 1), line);
      if (column > r) t = column;
      break;
    }
  }
  UndoTransBegin(kTransTyping);
  TScopeExit closeTransaction([this] { UndoTransEnd(kTransTyping); });
  FormPadding(r, t, false);
}

}  // namespace kiv
