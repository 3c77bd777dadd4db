// The editor's window procedure: the private control messages and the window messages the frame
// answers. Messages that pass buffers carry their size; messages that pass lines, stores and
// stacks are checked or shared so that no pointer outlives what it points to.
#include <algorithm>
#include <cstring>

#include "editor/custom_kiv.hpp"
#include "platform/memory_stream.hpp"
#include "platform/messages.hpp"
#include "text/undo_stack.hpp"

namespace kiv {
namespace {

// Each message becomes a call on the editor, with answers going back in m.Result or through an
// address in LParam. The selection, option, update-lock and scroll handlers share one convention:
// without kmSet they report the state, with it they change it, and kmQuiet holds back the change
// notice and the repaint. A setter that gives notice first records why with AddChangeReason and
// then calls DoChange. The handlers work on the lines of store_, a linked list into which
// pendingLine_ and other members point, so those members are reset when the store is replaced.
constexpr std::uint32_t kWordWrapFlag = OptionFlag(kivoWordWrap);

// The two flags may come together, as in kmSet | kmQuiet, so each is tested as a bit. They mean
// nothing for messages that carry something else in WParam, such as the line pair of KM_SETSTYLES.
bool IsSet(const TMessage& m) { return (m.WParam & kmSet) != 0; }
bool IsQuiet(const TMessage& m) { return (m.WParam & kmQuiet) != 0; }

// The cast checks nothing: the sender must pass the address of exactly the type the case names.
// Zero becomes a null pointer, which the handlers test for before they use it.
template <typename T>
T* Param(std::intptr_t value) {
  return reinterpret_cast<T*>(value);
}

}  // namespace

// A message without a case leaves m as it came, and so does a handler with nothing to answer, so
// the caller then finds in Result what it put there.
void TCustomKiv::WndProc(TMessage& m) {
  switch (m.Msg) {
    case KM_SELECTION: KmSelection(m); break;
    case KM_OPTIONS: KmOptions(m); break;
    case KM_UPDATELOCK: KmUpdateLock(m); break;
    case KM_REPLACESEL:
      DoReplaceSel(Param<const Byte>(m.LParam));
      // The text has changed by now in either case; only the notice and the view are held back.
      // TypeCharacter asks for this when it will add the indentation right after a Return, and
      // WmSetRedraw repaints everything when drawing is switched on again.
      if (!IsQuiet(m) && redrawEnabled_) {
        AddChangeReason(kivrcTEXT);
        AddChangeReason(kivrcSELECTION);
        DoChange();
        CaretIntoView();
        Repaint();
        UpdateScrollBars();
      }
      break;
    case KM_CANREDO: m.Result = store_->UndoStack != nullptr && !store_->UndoStack->InsAtTop() ? 1 : 0; break;
    case KM_REDO:
      DoReDo();
      Repaint();
      break;
    case KM_INDENT:
      // Only the low 16 bits of WParam count: 65537 arrives as 1.
      DoIndent(static_cast<std::int32_t>(m.WParam & 0xFFFF), static_cast<std::int32_t>(m.LParam));
      break;
    case KM_UNDENT: DoUndent(static_cast<std::int32_t>(m.WParam & 0xFFFF)); break;
    case KM_MODIFIED:
      if (IsSet(m))
        SetModified(m.LParam != 0);
      else
        m.Result = GetModified() ? 1 : 0;
      break;
    case KM_TOPLINE: KmTopLine(m); break;
    case KM_LEFTCOLUMN: KmLeftColumn(m); break;
    case KM_EXPORTBUFFER: KmExportBuffer(m); break;
    case KM_IMPORT: KmImport(m); break;
    case KM_EXPORT:
      if (auto* stream = Param<TStream>(m.LParam)) DoExport(*stream, static_cast<Byte>(m.WParam & 0xFF));
      break;
    case KM_SETTINGSCHANGED: KmSettingsChanged(m); break;
    case KM_SETSTYLES: KmSetStyles(m); break;
    case KM_GETSTYLES: KmGetStyles(m); break;
    case KM_UNDOSTACK: KmUndoStack(m); break;
    case KM_TEXTSTORE: KmTextStore(m); break;
    case KM_PENDINGLINE: KmPendingLine(m); break;
    case KM_IDENTIFY: KmIdentify(m); break;
    case KM_FINDTEXT: {
      const char* text = Param<const char>(m.LParam);
      m.Result = DoFindText(static_cast<std::uint16_t>(m.WParam & 0xFFFF), text != nullptr ? text : "");
      break;
    }
    case KM_REPLACETEXT: DoReplaceText(static_cast<std::uint16_t>(m.WParam & 0xFFFF)); break;
    case EM_GETSEL:
      // Either address may be null, and that end is then not reported.
      if (auto* start = Param<CharIndex>(static_cast<std::intptr_t>(m.WParam))) *start = selection_.Start;
      if (auto* end = Param<CharIndex>(m.LParam)) *end = selection_.End;
      break;
    case EM_SETSEL: {
      // KM_SELECTION wants the address of a pair, so the two numbers are packed here and take the
      // same path as any other selection change. The pair lives on the stack, which is enough
      // because it is used only during the call.
      TKivSelPair pair{static_cast<CharIndex>(static_cast<std::intptr_t>(m.WParam)),
                       static_cast<CharIndex>(m.LParam)};
      Int_Perform(KM_SELECTION, kmSet, reinterpret_cast<std::intptr_t>(&pair));
      break;
    }
    case WM_SIZE: WmSize(m); break;
    case WM_SETFOCUS: WmSetFocus(m); break;
    case WM_KILLFOCUS: WmKillFocus(m); break;
    case WM_SETREDRAW: WmSetRedraw(m); break;
    case WM_GETDLGCODE: WmGetDlgCode(m); break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: WmKeyDown(m); break;
    case WM_CHAR: WmChar(m); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: WmKeyUp(m); break;
    case WM_UNDO:
      DoUndo();
      Repaint();
      m.Result = 1;
      break;
    // ---- Edit-control messages, clipboard, drag and drop (custom_kiv_edit_messages.cpp, ----
    //      render/custom_kiv_clipboard.cpp, render/custom_kiv_dragdrop.cpp)
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case EM_REPLACESEL:
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_GETLINE:
    case EM_GETMODIFY:
    case EM_SETMODIFY:
    case EM_CANUNDO:
    case EM_UNDO:
    case EM_EMPTYUNDOBUFFER:
    case EM_SCROLLCARET:
    case EM_GETFIRSTVISIBLELINE:
    case EM_POSFROMCHAR:
    case EM_CHARFROMPOS: EditControlMessage(m); break;
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case EM_CANPASTE: WmClipboard(m); break;
    case WM_DROPFILES: WmDropFiles(m); break;
    case CM_FONTCHANGED: CmFontChanged(m); break;
    case CM_ENABLEDCHANGED: CmEnabledChanged(m); break;
    // ---- Painting and scrolling (render/) ----
    case WM_PAINT: WmPaint(m); break;
    case WM_ERASEBKGND: WmEraseBkgnd(m); break;
    case WM_HSCROLL: WmScroll(m, false); break;
    case WM_VSCROLL: WmScroll(m, true); break;
    case EM_LINESCROLL: EmLineScroll(m); break;
    case WM_MOUSEWHEEL: WmMouseWheel(m); break;
    case WM_TIMER: AutoScrollTimer(m); break;
    // ---- Mouse (custom_kiv_mouse.cpp) ----
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_CAPTURECHANGED: WmMouse(m); break;
    default: break;
  }
}

// ---- Selection and options ---------------------------------------------------------------------

void TCustomKiv::KmSelection(TMessage& m) {
  auto* pair = Param<TKivSelPair>(m.LParam);
  if (pair == nullptr) return;
  if (!IsSet(m)) {
    pair->Start = selection_.Start;
    pair->End = selection_.End;
    return;
  }
  // The ends are passed on as given, neither ordered nor clamped here. The order carries meaning:
  // with 5 to 10 selected, a Shift+click at 2 sends Start 10 and End 2, so that the caret end lies
  // at the click.
  ApplySelection(TChRange{pair->Start, pair->End}, IsQuiet(m));
}

void TCustomKiv::KmOptions(TMessage& m) {
  TKiv_Settings& s = CurrentSettings();
  if (!IsSet(m)) {
    m.Result = static_cast<std::intptr_t>(s.OptionFlags);
    return;
  }
  const std::uint32_t word = static_cast<std::uint32_t>(m.LParam);
  // XOR leaves a bit set where the old and new words differ, and the mask keeps the word-wrap bit
  // alone. This must be worked out before the next line overwrites the old word.
  const bool wrapChanged = ((s.OptionFlags ^ word) & kWordWrapFlag) != 0;
  // The whole word is replaced, so a caller that wants to switch one option must read the word
  // first and send it back with that bit changed.
  s.OptionFlags = word;
  if (!designing_) AcceptDroppedFiles(s.HasOption(kivoProcessDroppedFiles));
  DesignerModified();
  // The sideways scroll and the longest-line measure belong to the old line breaks, so both are
  // reset before the lines are broken anew. This happens for a quiet change too, as the layout
  // must match the options.
  if (wrapChanged && !designing_) {
    leftColumn_ = 0;
    store_->SetMaxLength(0);
    ReformatAllLines();
  }
  RememberOptions();
  if (IsQuiet(m)) return;
  CaretIntoView();
  AddChangeReason(kivrcOPTIONS);
  FullRepaint();
  ShowChangesInUI(false, false);
  DoChange();
}

void TCustomKiv::KmUpdateLock(TMessage& m) {
  if (!IsSet(m)) {
    m.Result = updateLocked_ ? 1 : 0;
    return;
  }
  updateLocked_ = m.LParam != 0;
  // Locking only sets the flag. Unlocking marks the lines from the first one on as changed, so
  // that the repaint below also covers what was altered during the lock; a quiet unlock leaves
  // that to the caller.
  if (updateLocked_ || IsQuiet(m)) return;
  MarkLinesChanged(store_->Buffer);
  CaretIntoView();
  AddChangeReason(kivrcUPDATE);
  DoChange();
  Repaint();
}

void TCustomKiv::KmTopLine(TMessage& m) {
  if (!IsSet(m)) {
    m.Result = refPoint_.TopLineNo;
    return;
  }
  ScrollToTopLine(static_cast<std::int32_t>(m.LParam));
  if (IsQuiet(m)) return;
  AddChangeReason(kivrcSCROLL);
  Repaint();
}

void TCustomKiv::KmLeftColumn(TMessage& m) {
  if (!IsSet(m)) {
    m.Result = leftColumn_;
    return;
  }
  ScrollToLeftColumn(static_cast<std::int32_t>(m.LParam));
  if (IsQuiet(m)) return;
  AddChangeReason(kivrcSCROLL);
  Repaint();
}

// ---- Buffers ----------------------------------------------------------------------------------------

void TCustomKiv::KmExportBuffer(TMessage& m) {
  TMemoryStream stream;
  // WParam goes to the export whole and is not read as kmSet or kmQuiet.
  ExportSelection(stream, m.WParam);
  const std::size_t size = static_cast<std::size_t>(stream.GetSize());
  // The whole export's size is returned, so that a caller can tell a cut copy and ask again.
  m.Result = static_cast<std::intptr_t>(size);
  auto* buffer = Param<TKivBuffer>(m.LParam);
  // A caller that only wants to know the size can pass no buffer.
  if (buffer == nullptr || buffer->Data == nullptr || buffer->Size == 0) return;
  // One byte is kept for the closing zero; Size is at least 1 here, so the subtraction cannot
  // wrap. An export of 10 bytes into a buffer of 8 copies 7, puts the zero at Data[7] and still
  // answers 10.
  const std::size_t n = std::min(size, buffer->Size - 1);
  if (n > 0) std::memcpy(buffer->Data, stream.Memory(), n);
  buffer->Data[n] = 0;
}

// Turns an optional pair of line numbers, counted from 0 and both included, into the first line
// and the last number to visit. Without a pair the whole text is meant. It returns false, and the
// callers then do nothing, for a bad range or a text without lines.
bool TCustomKiv::StylesRange(std::intptr_t pairParam, TLine*& first, std::int32_t& firstNo,
                             std::int32_t& last) const {
  const auto* pair = reinterpret_cast<const TKivLinePair*>(pairParam);
  const std::int32_t lastLine = store_->NumLines - 1;
  std::int32_t from = 0;
  last = lastLine;
  if (pair != nullptr) {
    // A start outside the text or a reversed pair is refused, while an end too far down is cut. In
    // a text of 10 lines, 3 to 50 becomes 3 to 9, but 10 to 12 is refused.
    if (pair->First < 0 || pair->First > lastLine || pair->Last < pair->First) return false;
    from = pair->First;
    last = std::min(pair->Last, lastLine);
  }
  first = store_->Buffer;
  for (firstNo = 0; firstNo < from && first != nullptr; ++firstNo) first = first->Next;
  return first != nullptr;
}

void TCustomKiv::KmSetStyles(TMessage& m) {
  const auto* buffer = Param<const TKivBuffer>(m.LParam);
  TLine* line = nullptr;
  std::int32_t lineNo = 0;
  std::int32_t last = 0;
  if (buffer == nullptr || buffer->Data == nullptr ||
      !StylesRange(static_cast<std::intptr_t>(m.WParam), line, lineNo, last))
    return;
  std::size_t used = 0;
  bool toEnd = false;
  for (; line != nullptr && lineNo <= last; line = line->Next, ++lineNo) {
    // This cannot wrap below zero, because used grows only by lines that were found to fit.
    const std::size_t left = buffer->Size - used;
    if (left < line->Length) break;  // only whole lines: a line never gets part old, part new bytes
    Byte* styles = AllocLineStyles(line);
    std::memcpy(styles, buffer->Data + used, line->Length);
    used += line->Length;
    // Values set from outside say nothing about where the tokens begin.
    line->Flags = (line->Flags & ~lfInsideToken) | lfReparse;
    if (line->Next == nullptr) toEnd = true;
  }
  // Only when the text's last line got its bytes is the pending line dropped, so that no parse is
  // left waiting to replace them. A buffer that ends earlier leaves the pending line as it was and
  // asks for no redraw here.
  if (toEnd) {
    pendingLine_ = nullptr;
    Host().Invalidate();
  }
  // The answer counts whole lines only: 12 bytes given for three lines of 5 use 10, and the caller
  // can go on from there.
  m.Result = static_cast<std::intptr_t>(used);
}

void TCustomKiv::KmGetStyles(TMessage& m) {
  const auto* buffer = Param<const TKivBuffer>(m.LParam);
  TLine* line = nullptr;
  std::int32_t lineNo = 0;
  std::int32_t last = 0;
  if (buffer == nullptr || buffer->Data == nullptr ||
      !StylesRange(static_cast<std::intptr_t>(m.WParam), line, lineNo, last))
    return;
  std::size_t used = 0;
  for (; line != nullptr && lineNo <= last; line = line->Next, ++lineNo) {
    // Unlike KmSetStyles, reading may cut the last line: three lines of 5 read into 12 bytes give
    // 5, 5 and 2, and the answer is 12.
    const std::size_t n = std::min<std::size_t>(buffer->Size - used, line->Length);
    // A line without style bytes reads as zeros, so the bytes of later lines keep their places in
    // the buffer.
    if (line->Styles() != nullptr)
      std::memcpy(buffer->Data + used, line->Styles(), n);
    else
      std::memset(buffer->Data + used, 0, n);
    used += n;
    if (n < line->Length) break;
  }
  m.Result = static_cast<std::intptr_t>(used);
}

// ---- Shared objects ---------------------------------------------------------------------------------

void TCustomKiv::KmUndoStack(TMessage& m) {
  // LParam is the address of a shared_ptr, not of the stack itself, so reading makes the caller a
  // further owner and setting makes the store one.
  auto* stack = Param<std::shared_ptr<TUndoStack>>(m.LParam);
  if (stack == nullptr) return;
  if (!IsSet(m)) {
    *stack = store_->UndoStack;
    return;
  }
  // A log is shared only by the editors of one text store: another store's log would replay its
  // edits onto this text. Answers 1 when the log is taken, 0 when it is refused.
  TUndoStack* given = stack->get();
  // A StoreId of 0 marks a log no store has claimed yet. A log claimed by store 3 is refused by
  // store 5 but taken again by store 3. An empty pointer passes the check and goes to the store as
  // it is.
  if (given != nullptr && given->StoreId != 0 && given->StoreId != store_->Id) {
    m.Result = 0;
    return;
  }
  if (given != nullptr) given->StoreId = store_->Id;
  store_->SetUndoStack(*stack);
  m.Result = 1;
  DoChange();
}

void TCustomKiv::KmTextStore(TMessage& m) {
  auto* shared = Param<std::shared_ptr<TTextStore>>(m.LParam);
  if (shared == nullptr) return;
  // Here any WParam other than zero means set, not just the kmSet bit.
  if (m.WParam == 0) {
    *shared = store_;
    return;
  }
  // An empty pointer is ignored, since the editor uses store_ throughout without testing it.
  if (*shared != nullptr) SetTextBuffer(*shared);
}

// Moves the editor to another text. The order matters: the old store must forget this editor while
// store_ still holds it, because the assignment may drop its last owner. The by-value parameter
// keeps the new store alive meanwhile.
void TCustomKiv::SetTextBuffer(std::shared_ptr<TTextStore> store) {
  if (store == store_) return;
  // Left in place, this would have the old store name as owner an editor that no longer shows it.
  if (store_->TopLineOwner == this) store_->TopLineOwner = nullptr;
  store_->ReleaseEditor(this);
  store_ = std::move(store);
  store_->AttachEditor(this);
  BindBookmarkFree(true);
  pendingLine_ = nullptr;
  // The reference line belongs to the store; start again from the top of the new text.
  refPoint_ = TRefPoint{};
  store_->SetTopLine(nullptr);
  // What was known of the old text goes with it: the rows painted, the line-length counts and the
  // numbered top line (a line of the old store, which may be freed).
  paintedMaxLength_ = 0;
  lengthCount_.clear();
  numberedTop_ = nullptr;
  numberedTopNo_ = -1;
  posLine_ = nullptr;
  const CharIndex n = store_->NumChars;
  // The selection is kept as far as the new text reaches: 40 to 60 becomes 40 to 50 in a text of
  // 50 characters.
  selection_ = TChRange{std::clamp(selection_.Start, 0, n), std::clamp(selection_.End, 0, n)};
  FullRepaint();
}

// Only addresses are compared and the argument is never read through, so even a pointer to a freed
// line can be asked about. The cost grows with the number of lines.
bool TCustomKiv::LineInStore(const TLine* line) const {
  for (const TLine* l = store_->Buffer; l != nullptr; l = l->Next)
    if (l == line) return true;
  return false;
}

void TCustomKiv::KmPendingLine(TMessage& m) {
  if (!IsSet(m)) {
    m.Result = reinterpret_cast<std::intptr_t>(pendingLine_);
    return;
  }
  auto* line = Param<TLine>(m.LParam);
  // Only a line of this editor's text may become pending: a stray pointer would be scanned,
  // written and later freed as if it were ours.
  if (line != nullptr && !LineInStore(line)) {
    m.Result = 0;
    return;
  }
  // The repair mark belongs to the line it was set with, so it is kept when the same line is sent
  // again. A null line is accepted and clears the pending line.
  if (line != pendingLine_) pendingIsRepair_ = false;
  pendingLine_ = line;
  m.Result = 1;
}

void TCustomKiv::KmIdentify(TMessage& m) {
  // Static, so that the address handed out stays valid after the call. The string belongs to the
  // editor's code and must not be freed by the caller.
  static const std::string identification = std::string(kKivIdentifyPrefix) + Version();
  m.Result = reinterpret_cast<std::intptr_t>(identification.c_str());
}

// ---- Settings refresh ---------------------------------------------------------------------------------

void TCustomKiv::KmSettingsChanged(TMessage&) {
  TKiv_Settings& s = CurrentSettings();
  // The movement keys are taken from the key map, so they are collected again in case the bindings
  // changed.
  RebuildMoveCommands();
  // The flag makes CmFontChanged return at once, so a font message sent while the settings' font
  // is applied neither copies it back nor measures a second time.
  if (!handlingFontChange_ &&
      (font_.Name != s.FontName || font_.Size != s.FontSize || font_.CharSet != s.FontCharSet)) {
    handlingFontChange_ = true;
    font_ = TFontDesc{s.FontName, s.FontSize, 0, s.FontCharSet, Host().PixelsPerInch()};
    RecomputeMetrics();
    handlingFontChange_ = false;
  }
  FullRepaint();
  s.RefreshResources();
  if (reparseOnChange_) {
    InvalidateFormats();
    ParseFromPendingLine();
  }
  // This request is good for one refresh and is cleared once the lines are broken anew.
  if (wrapChanged_) {
    ReformatAllLines();
    wrapChanged_ = false;
  }
  AddChangeReason(kivrcEFFECT);
  DoChange();
  UpdateScrollBars();
  Repaint();
}

// ---- Window messages ----------------------------------------------------------------------------------

void TCustomKiv::WmSize(TMessage&) {
  if (loading_ || destroying_) return;
  // Read before RecomputeVisibleArea overwrites it. Lines are broken anew only when they wrap at
  // the window's edge (WrapAtColumn is 0) and the width changed; a change of height alone moves no
  // break.
  const std::int32_t oldWidth = clientWidth_;
  RecomputeVisibleArea();
  if (GetWordWrap() && CurrentSettings().WrapAtColumn == 0 && clientWidth_ != oldWidth) ReformatAllLines();
  MarkLinesChanged(store_->Buffer);
  AddChangeReason(kivrcUPDATE);
  FullRepaint();
}

void TCustomKiv::RecomputeVisibleArea() {
  const TSize client = Host().ClientSize();
  clientWidth_ = client.cx;
  // Only columns and rows shown whole count: 803 pixels with the text starting at 45 and cells of
  // 8 give 94 columns. A window narrower than the margin gives 0, and 80 by 40 stands in until the
  // font has been measured.
  visibleColumns_ = cellWidth_ > 0 ? std::max((client.cx - LeftRefPoint()) / cellWidth_, 0) : 80;
  visibleRows_ = lineHeight_ > 0 ? std::max(client.cy / lineHeight_, 0) : 40;
}

void TCustomKiv::WmSetFocus(TMessage&) {
  SetUI();
  FullRepaint();
}

void TCustomKiv::WmKillFocus(TMessage&) {
  // A selection or marker being dragged ends here and the mouse capture is given back, as the
  // release may go to another window.
  EndMouseOperations();
  Host().DestroyCaret();
  FullRepaint();
}

void TCustomKiv::WmSetRedraw(TMessage& m) {
  redrawEnabled_ = m.WParam != 0;
  // Switching drawing off only stores the flag. Switching it on draws everything, since edits made
  // in between did not repaint.
  if (!redrawEnabled_) return;
  FullRepaint();
  AddChangeReason(kivrcUPDATE);
  DoChange();
  Repaint();
  UpdateScrollBars();
}

void TCustomKiv::WmGetDlgCode(TMessage& m) {
  // Without WantReturns the Return key (and the other dialog keys) is left to the dialog.
  std::uint32_t code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  // Without this flag, and without DLGC_WANTALLKEYS below, a dialog uses Tab to move the focus.
  if (WantTab) code |= DLGC_WANTTAB;
  if (WantReturns) code |= DLGC_WANTALLKEYS;
  m.Result = static_cast<std::intptr_t>(code);
}

void TCustomKiv::CmFontChanged(TMessage&) {
  if (handlingFontChange_) return;
  // Without the copy, the next KM_SETTINGSCHANGED would find the two fonts different and put the
  // settings' old one back.
  if (CopyFontToSettings) {
    TKiv_Settings& s = CurrentSettings();
    s.FontName = font_.Name;
    s.FontSize = font_.Size;
    s.FontCharSet = font_.CharSet;
  }
  RecomputeMetrics();
  MarkLinesChanged(store_->Buffer);
  ShowChangesInUI(true, false);
  // Must follow RecomputeMetrics, because the new cell width can change how many columns fit on a
  // line.
  if (GetWordWrap()) ReformatAllLines();
  CaretIntoView();
  AddChangeReason(kivrcUPDATE);
  DoChange();
}

void TCustomKiv::CmEnabledChanged(TMessage&) {
  FullRepaint();
  AddChangeReason(kivrcUPDATE);
  Repaint();
}

}  // namespace kiv
