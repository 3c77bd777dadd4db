// The editor's commands (the action codes 0..45 of the key map): caret movement with Shift
// extending the selection, the caret-beyond-the-line-end mode, deletion, block indent, insert
// mode, bookmarks, undo and redo, word deletion, and the clipboard and printing entry points.
//
// CaretColumn and the remembered column of the selection change are one field (caretColumn_).
// Outside caret-after-end-of-line mode every selection change sets it to the caret's column,
// unless a vertical move asks to keep it; that is the column Up and Down return to with column
// tracking. In that mode the selection change leaves it to the command (or mouse click) that
// placed the caret, which says so with CaretStateSet; a selection set any other way (by the
// application, a search, undo, a bookmark) takes the new caret's column and is not past the
// line's end.
#include <algorithm>

#include "editor/custom_kiv.hpp"
#include "editor/kiv_strings.hpp"
#include "editor/scope_guard.hpp"
#include "platform/messages.hpp"
#include "text/undo_stack.hpp"

namespace kiv {
namespace {

// The widest column the caret reaches past a line's end.
constexpr std::int32_t kMaxCaretColumn = 2047;

// Undo transactions of the word deletions.
constexpr std::int32_t kTransDeletePrevWord = 19;
constexpr std::int32_t kTransDeleteNextWord = 20;

constexpr bool IsBlank(Byte c) { return c == ' ' || c == kTAB; }

}  // namespace

// ---- Where the caret is ---------------------------------------------------------------------------

TCustomKiv::TCaretLine TCustomKiv::CaretLineOf(CharIndex index) {
  TCaretLine cl;
  const TLineInfo info = InfoFromIndex(std::clamp(index, 0, store_->NumChars));
  if (info.Line == nullptr) return cl;
  cl.LineNo = info.LineNo;
  if (info.Line->Next == nullptr && info.Line->EndsWithCR() && index >= info.LineStart + info.Line->Length) {
    cl.Start = cl.End = store_->NumChars;  // the empty line after a final CR
    return cl;
  }
  cl.Line = info.Line;
  cl.Start = info.LineStart;
  const std::int32_t endOffset = info.Line->EndsWithCR() ? info.Line->Length - 1 : info.Line->Length;
  cl.End = cl.Start + endOffset;
  cl.EndColumn = CharOffsetToColumn(endOffset, info.Line);
  return cl;
}

std::int32_t TCustomKiv::ColumnOfIndex(CharIndex index) {
  const TCaretLine cl = CaretLineOf(index);
  return cl.Line == nullptr ? 0 : CharOffsetToColumn(std::clamp(index, 0, store_->NumChars) - cl.Start, cl.Line);
}

Byte TCustomKiv::CharAtIndex(CharIndex index) {
  if (index < 0 || index >= store_->NumChars) return 0;
  const TLineInfo info = InfoFromIndex(index);
  if (info.Line == nullptr || index - info.LineStart >= info.Line->Length) return 0;
  return info.Line->Text()[index - info.LineStart];
}

void TCustomKiv::MoveCaret(CharIndex caret, bool extend) {
  const CharIndex anchor = extend ? selection_.Start : caret;
  AddChangeReason(kivrcSELECTION);
  CaretStateSet();
  SetSelection(anchor, caret);
}

CharIndex TCustomKiv::VerticalTarget(const TCaretLine& from, CharIndex caret, const TCaretLine& target,
                                     bool eolMode) {
  if (eolMode) {
    caretPastEOL_ = caretColumn_ > target.EndColumn;
    if (caretPastEOL_ || target.Line == nullptr) return target.End;
    return std::min(target.Start + ColumnToCharOffset(caretColumn_, target.Line), target.End);
  }
  if (target.Line == nullptr) return target.End;
  std::int32_t offset = 0;
  if (CurrentSettings().HasOption(kivoColumnTrack) && FixedPitch()) {
    offset = ColumnToCharOffset(caretColumn_, target.Line);
  } else if (from.Line != nullptr) {
    const std::int32_t column = CharOffsetToColumn(caret - from.Start, from.Line);
    const std::int32_t x = ColumnToXCoord(column, from.Line);
    // Left of the view there is no x to keep: the column is kept instead.
    offset = ColumnToCharOffset(x < 0 ? column : XCoordToColumn(x, target.Line), target.Line);
  }
  return std::min(target.Start + offset, target.End);
}

// ---- The commands ---------------------------------------------------------------------------------

void TCustomKiv::ExecuteCommand(ActionCode code, std::int32_t, bool extend) {
  if (code < 0 || code >= kEditorActionCount) return;
  const auto textReasons = [this] {
    AddChangeReason(kivrcSELECTION);
    AddChangeReason(kivrcTEXT);
    AddChangeReason(kivrcUSEREDIT);
  };
  switch (code) {
    case caLEFT: CmdLeft(extend); break;
    case caRIGHT: CmdRight(extend); break;
    case caLINEHOME: CmdLineHome(extend); break;
    case caLINEEND: CmdLineEnd(extend); break;
    case caUP: CmdUp(extend); break;
    case caDOWN: CmdDown(extend); break;
    case caPAGEUP: CmdPage(false, extend); break;
    case caPAGEDOWN: CmdPage(true, extend); break;
    case caWORDLEFT:
    case caWORDRIGHT: {
      const CharIndex to = code == caWORDLEFT ? WordBefore() : WordAfter();
      const CharIndex caret = to < 0 ? selection_.End : to;
      caretPastEOL_ = false;
      caretColumn_ = ColumnOfIndex(caret);
      MoveCaret(caret, extend);
      break;
    }
    case caDOCSTART:
      caretPastEOL_ = false;
      caretColumn_ = 0;
      MoveCaret(0, extend);
      break;
    case caDOCEND: CmdDocEnd(extend); break;
    case caCUT:
      if (ReadOnly) break;
      textReasons();
      caretPastEOL_ = false;
      caretColumn_ = ColumnOfIndex(Normalise(selection_).Start);
      Int_Perform(WM_CUT);
      break;
    case caCOPY: Int_Perform(WM_COPY); break;
    case caPASTE:
      if (ReadOnly) break;
      textReasons();
      Int_Perform(WM_PASTE);
      caretColumn_ = ColumnOfIndex(selection_.End);
      break;
    case caDELETE: CmdDelete(); break;
    case caBACKSPACE: CmdBackspace(extend); break;
    case caBLOCKIND: CmdBlockIndent(true); break;
    case caBLOCKUND: CmdBlockIndent(false); break;
    case caINSTOGGLE:
      SetInsMode(!insMode_);
      Repaint();
      break;
    case caDELETELINE: CmdDeleteLine(); break;
    case caUNDO:
      if (!ReadOnly) Int_Perform(WM_UNDO);
      break;
    case caREDO:
      if (!ReadOnly) Int_Perform(KM_REDO);
      break;
    case caDELPREVWORD: CmdDeleteWord(false); break;
    case caDELNEXTWORD: CmdDeleteWord(true); break;
    case caPRINTSEL: PrintSelection(); break;
    default:
      if (code >= caSETBOOKMARK0 && code <= caSETBOOKMARK9)
        SetBookmark(code - caSETBOOKMARK0, -1, 0);
      else if (code >= caGOTOBOOKMARK0 && code <= caGOTOBOOKMARK9)
        JumpToBookmark(code - caGOTOBOOKMARK0);
      break;
  }
}

void TCustomKiv::CmdLeft(bool extend) {
  CharIndex caret = selection_.End;
  if (CanProcessCaretAfterEOL()) {
    if (caretPastEOL_) {
      --caretColumn_;
      const TCaretLine cl = CaretLineOf(caret);
      if (caretColumn_ <= cl.EndColumn) {
        caretPastEOL_ = false;
        caret = cl.End;
      }
    } else {
      // At the start of a line the caret stays: it does not wrap to the line above.
      if (ColumnOfIndex(caret) < 1) return;
      caret = PrevCharIndex(caret);
    }
  } else {
    // A character back (a UTF-8 character is one to four bytes).
    caret = PrevCharIndex(caret);
  }
  if (!caretPastEOL_) caretColumn_ = ColumnOfIndex(caret);
  MoveCaret(caret, extend);
}

void TCustomKiv::CmdRight(bool extend) {
  CharIndex caret = selection_.End;
  if (CanProcessCaretAfterEOL()) {
    if (caretPastEOL_) {
      caretColumn_ = std::min(caretColumn_ + 1, kMaxCaretColumn);
    } else {
      const TCaretLine cl = CaretLineOf(caret);
      if (caret >= cl.End) {
        caretPastEOL_ = true;
        caretColumn_ = std::min(cl.EndColumn + 1, kMaxCaretColumn);
      } else {
        caret = NextCharIndex(caret);
        // Over a TAB the column moves to its stop.
        caretColumn_ = ColumnOfIndex(caret);
      }
    }
  } else {
    caret = NextCharIndex(caret);
  }
  MoveCaret(caret, extend);
}

void TCustomKiv::CmdLineHome(bool extend) {
  const TCaretLine cl = CaretLineOf(selection_.End);
  if (cl.Line == nullptr && store_->Buffer != nullptr) return;  // after the final CR
  caretPastEOL_ = false;
  caretColumn_ = 0;
  MoveCaret(cl.Start, extend);
}

void TCustomKiv::CmdLineEnd(bool extend) {
  const TCaretLine cl = CaretLineOf(selection_.End);
  CharIndex caret = cl.End;
  if (cl.Line != nullptr) {
    // End stops after the last visible character.
    const Byte* text = cl.Line->Text();
    while (caret > cl.Start && IsBlank(text[caret - 1 - cl.Start])) --caret;
  }
  caretPastEOL_ = false;
  caretColumn_ = ColumnOfIndex(caret);
  keepColumn_ = false;
  MoveCaret(caret, extend);
}

void TCustomKiv::CmdUp(bool extend) {
  const CharIndex caret = selection_.End;
  const TCaretLine cl = CaretLineOf(caret);
  if (store_->Buffer == nullptr) return;
  const bool eol = CanProcessCaretAfterEOL();
  TCaretLine target;
  CharIndex to = 0;
  if (cl.Line == nullptr) {
    // After the final CR: to the start of the line that CR ends.
    TLine* last = store_->Buffer;
    while (last->Next != nullptr) last = last->Next;
    to = store_->NumChars - last->Length;
    caretColumn_ = 0;
    caretPastEOL_ = false;
  } else {
    if (cl.Line->Prev == nullptr) return;
    TLine* prev = cl.Line->Prev;
    target = CaretLineOf(cl.Start - prev->Length);
    to = VerticalTarget(cl, caret, target, eol);
    if (!eol && !extend) KeepCaretColumn();
  }
  MoveCaret(to, extend);
}

void TCustomKiv::CmdDown(bool extend) {
  const CharIndex caret = selection_.End;
  const TCaretLine cl = CaretLineOf(caret);
  if (store_->Buffer == nullptr || cl.Line == nullptr) return;
  const bool eol = CanProcessCaretAfterEOL();
  CharIndex to = 0;
  if (cl.Line->Next == nullptr) {
    // The last line: the empty line after a final CR, when there is one.
    if (!cl.Line->EndsWithCR()) return;
    const TCaretLine after = CaretLineOf(store_->NumChars);
    to = eol ? VerticalTarget(cl, caret, after, true) : store_->NumChars;
  } else {
    const TCaretLine target = CaretLineOf(cl.Start + cl.Line->Length);
    to = VerticalTarget(cl, caret, target, eol);
    if (!eol && !extend) KeepCaretColumn();
  }
  MoveCaret(to, extend);
}

void TCustomKiv::CmdPage(bool down, bool extend) {
  if (store_->Buffer == nullptr) return;
  const CharIndex caret = selection_.End;
  const TCaretLine cl = CaretLineOf(caret);
  const std::int32_t rows = std::max(visibleRows_, 1);
  // The lines walked, from the caret's: the empty line after a final CR counts as one.
  TLine* line = cl.Line;
  CharIndex start = cl.Start;
  std::int32_t moved = 0;
  if (down) {
    if (line == nullptr) return;  // the empty line after the final CR is the last line
    while (moved < rows) {
      if (line->Next == nullptr) {
        // Onto the empty line after a final CR, which has no stored line.
        if (line->EndsWithCR()) {
          start += line->Length;
          ++moved;
        }
        break;
      }
      start += line->Length;
      line = line->Next;
      ++moved;
    }
  } else {
    if (line == nullptr) {
      // From the empty line after the final CR.
      line = store_->Buffer;
      while (line->Next != nullptr) line = line->Next;
      start = store_->NumChars - line->Length;
      ++moved;
    }
    while (moved < rows && line->Prev != nullptr) {
      line = line->Prev;
      start -= line->Length;
      ++moved;
    }
  }
  if (moved == 0) return;
  const bool eol = CanProcessCaretAfterEOL();
  const TCaretLine target = CaretLineOf(start);
  const CharIndex to = eol ? VerticalTarget(cl, caret, target, true) : target.Start;
  if (!eol && !extend) KeepCaretColumn();
  const std::int32_t top = refPoint_.TopLineNo + (down ? rows : -rows);
  Int_Perform(KM_TOPLINE, kmSet | kmQuiet, std::max(top, 0));
  FullRepaint();
  MoveCaret(to, extend);
}

void TCustomKiv::CmdDocEnd(bool extend) {
  const CharIndex n = store_->NumChars;
  if (selection_.End == n) return;
  caretPastEOL_ = false;
  caretColumn_ = ColumnOfIndex(n);
  if (extend) keepColumn_ = false;
  MoveCaret(n, extend);
}

void TCustomKiv::CmdDelete() {
  if (ReadOnly) return;
  const bool pastEOL = CanProcessCaretAfterEOL() && caretPastEOL_ && selection_.Start == selection_.End;
  // At the end of the text there is nothing to delete: no transaction is opened for nothing.
  if (!pastEOL && selection_.Start == selection_.End && selection_.End >= store_->NumChars) return;
  UndoTransBegin(kTransCommand);
  TScopeExit closeTransaction([this] { UndoTransEnd(kTransCommand); });
  if (pastEOL) {
    // The gap up to the caret is filled first, so that the next line is joined at the caret.
    const TCaretLine cl = CaretLineOf(selection_.End);
    caretPastEOL_ = false;
    FormPadding(cl.EndColumn, caretColumn_, false);
    if (selection_.End >= store_->NumChars) return;
  }
  if (selection_.Start == selection_.End) {
    // The whole character at the caret, also when the caret stands inside its bytes.
    TKivSelPair pair{CharStartIndex(selection_.End), NextCharIndex(selection_.End)};
    CaretStateSet();
    Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&pair));
  }
  caretPastEOL_ = false;
  caretColumn_ = ColumnOfIndex(Normalise(selection_).Start);
  CaretIntoView();
  AddChangeReason(kivrcSELECTION);
  AddChangeReason(kivrcTEXT);
  AddChangeReason(kivrcUSEREDIT);
  keepColumn_ = false;
  Int_Perform(KM_REPLACESEL, 0, 0);
}

void TCustomKiv::CmdBackspace(bool) {
  if (ReadOnly) return;
  if (CanProcessCaretAfterEOL() && caretPastEOL_) {
    // Past the line's end Backspace only moves the caret back; it never selects.
    CmdLeft(false);
    return;
  }
  if (selection_.Start == selection_.End && selection_.End <= 0) return;
  UndoTransBegin(kTransCommand);
  TScopeExit closeTransaction([this] { UndoTransEnd(kTransCommand); });
  if (selection_.Start == selection_.End) {
    // The whole character before the caret (a caret inside a character counts as its start).
    const CharIndex caret = CharStartIndex(selection_.End);
    TKivSelPair pair{PrevCharIndex(caret), caret};
    CaretStateSet();
    Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&pair));
  }
  caretPastEOL_ = false;
  CaretIntoView();
  AddChangeReason(kivrcSELECTION);
  AddChangeReason(kivrcTEXT);
  AddChangeReason(kivrcUSEREDIT);
  Int_Perform(KM_REPLACESEL, 0, 0);
  caretColumn_ = ColumnOfIndex(selection_.End);
}

void TCustomKiv::CmdBlockIndent(bool indent) {
  if (ReadOnly) return;
  AddChangeReason(kivrcSELECTION);
  AddChangeReason(kivrcTEXT);
  AddChangeReason(kivrcUSEREDIT);
  // The step is IndentStep; with kivoUseTAB the indent is made of TABs.
  if (indent)
    Int_Perform(KM_INDENT, 0, 1);
  else
    Int_Perform(KM_UNDENT, 0, 0);
  const CharIndex anchor = selection_.Start;
  caretColumn_ = ColumnOfIndex(anchor);
  caretPastEOL_ = CanProcessCaretAfterEOL() && caretColumn_ > CaretLineOf(anchor).EndColumn;
}

void TCustomKiv::CmdDeleteLine() {
  if (ReadOnly || selection_.Start != selection_.End) return;
  const TCaretLine cl = CaretLineOf(selection_.End);
  if (cl.Line == nullptr) return;  // no text, or the empty line after the final CR
  TKivSelPair pair{cl.Start, cl.Start + cl.Line->Length};
  CaretStateSet();
  Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&pair));
  CaretIntoView();
  AddChangeReason(kivrcSELECTION);
  AddChangeReason(kivrcTEXT);
  AddChangeReason(kivrcUSEREDIT);
  Int_Perform(KM_REPLACESEL, 0, 0);
}

void TCustomKiv::CmdDeleteWord(bool next) {
  const CharIndex caret = selection_.End;
  const CharIndex to = next ? WordAfter() : WordBefore();
  if (to < 0 || to == caret) return;
  if (ReadOnly) {
    // The selection still moves; the delete would do nothing, so no undo step is begun for it.
    ExecuteCommand(next ? caWORDRIGHT : caWORDLEFT, 0, true);
    return;
  }
  const std::int32_t trans = next ? kTransDeleteNextWord : kTransDeletePrevWord;
  UndoTransBegin(trans);
  TScopeExit closeTransaction([this, trans] { UndoTransEnd(trans); });
  TKivStrings& lines = Lines();
  lines.BeginUpdate();
  TScopeExit endUpdate([&lines] { lines.EndUpdate(); });
  AddChangeReason(kivrcSELECTION);
  AddChangeReason(kivrcTEXT);
  AddChangeReason(kivrcUSEREDIT);
  ExecuteCommand(next ? caWORDRIGHT : caWORDLEFT, 0, true);
  ExecuteCommand(caDELETE, 0, false);
}

}  // namespace kiv
