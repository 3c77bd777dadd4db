// Mouse and selection: the window's mouse messages turned into caret placement, selecting by
// dragging, Shift+click, double click (a word), triple click and the left margin (a line), gutter
// and hyperlink clicks, the start of a drag of the selection, dragging the margin markers, the
// mouse cursor over each area, and the queries of the token under the mouse.
#include <algorithm>
#include <string>

#include "editor/custom_kiv.hpp"
#include "platform/messages.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

// Division that rounds towards minus infinity, for pixels left of the text.
std::int32_t FloorDiv(std::int32_t a, std::int32_t b) {
  const std::int32_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The characters of a line before its line end.
std::int32_t TextLength(const TLine* line) { return line->EndsWithCR() ? line->Length - 1 : line->Length; }

}  // namespace

// ---- Messages -----------------------------------------------------------------------------------

bool TCustomKiv::TakesMouse() const {
  // Shown (both the painting's and the keyboard's flag), enabled and a tab stop, as for keys.
  return enabled_ && visible_ && TabStop;
}

TShiftState TCustomKiv::MouseShiftState(std::uintptr_t keys) const {
  TShiftState shift = 0;
  if ((keys & MK_SHIFT) != 0) shift |= ssShift;
  if ((keys & MK_CONTROL) != 0) shift |= ssCtrl;
  if ((keys & MK_LBUTTON) != 0) shift |= ssLeft;
  if ((keys & MK_RBUTTON) != 0) shift |= ssRight;
  if ((keys & MK_MBUTTON) != 0) shift |= ssMiddle;
  // The mouse messages carry no Alt: it is read from the key state, as the key handling reads it.
  if (Host().IsKeyDown(VK_MENU)) shift |= ssAlt;
  return shift;
}

void TCustomKiv::WmMouse(TMessage& m) {
  const std::int32_t x = MouseX(m.LParam);
  const std::int32_t y = MouseY(m.LParam);
  const TShiftState shift = MouseShiftState(m.WParam);
  switch (m.Msg) {
    case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
    case WM_LBUTTONDOWN: MouseDown(TMouseButton::mbLeft, shift, x, y); break;
    case WM_RBUTTONDOWN: MouseDown(TMouseButton::mbRight, shift, x, y); break;
    case WM_MBUTTONDOWN: MouseDown(TMouseButton::mbMiddle, shift, x, y); break;
    case WM_LBUTTONUP: MouseUp(TMouseButton::mbLeft, shift, x, y); break;
    case WM_RBUTTONUP: MouseUp(TMouseButton::mbRight, shift, x, y); break;
    case WM_MBUTTONUP: MouseUp(TMouseButton::mbMiddle, shift, x, y); break;
    // A double click is a press too, with the double flag; the left one then selects a word.
    case WM_LBUTTONDBLCLK: WmLButtonDblClk(static_cast<TShiftState>(shift | ssDouble), x, y); break;
    case WM_RBUTTONDBLCLK: MouseDown(TMouseButton::mbRight, static_cast<TShiftState>(shift | ssDouble), x, y); break;
    case WM_MBUTTONDBLCLK: MouseDown(TMouseButton::mbMiddle, static_cast<TShiftState>(shift | ssDouble), x, y); break;
    // Another window took the mouse: what it was doing here ends.
    case WM_CAPTURECHANGED: EndMouseOperations(); break;
    default: break;
  }
}

void TCustomKiv::WmLButtonDblClk(TShiftState shift, std::int32_t x, std::int32_t y) {
  MouseDown(TMouseButton::mbLeft, shift, x, y);
  if (!TakesMouse() || markerDragging_) return;
  if (x <= LeftRefPoint() || !CurrentSettings().HasOption(kivoWordSelect)) return;
  lastClickTime_ = Host().TickCount();
  // The press of a triple click has done its work, and a fourth click acts as a single one (a
  // press inside the selection must still place the caret when the button comes up).
  if (clickCount_ != 1 && clickCount_ != 2) return;
  DoSelectWord();
  dragPending_ = false;
  dragging_ = false;
  StartMouseSelection(TSelectUnit::Word);
}

// ---- Pressing -----------------------------------------------------------------------------------

void TCustomKiv::MouseDown(TMouseButton button, TShiftState shift, std::int32_t x, std::int32_t y) {
  if (OnMouseDown) OnMouseDown(*this, button, shift, x, y);
  if (!TakesMouse()) return;
  TWindowHost& host = Host();
  SetUI();
  if (!host.Focused()) host.SetFocus();
  if (button != TMouseButton::mbLeft || x < 0 || x > Get_ClientWidth()) return;
  lastMouse_ = TPoint{x, y};
  // A release this window never heard leaves nothing behind for the new press.
  if (markerDragging_) FinishMarkerDrag(false);
  mouseSelecting_ = false;
  dragPending_ = false;
  // Moves and the release reach this window wherever the mouse goes until the button comes up.
  if (!host.HasCapture()) host.SetCapture();

  const std::uint32_t now = host.TickCount();
  const bool within = now - lastClickTime_ <= doubleClickTime_;
  switch (clickCount_) {
    case 1: clickCount_ = within ? 2 : 1; break;
    case 2: clickCount_ = within ? 3 : 1; break;
    // A click long after a triple click begins a new sequence, so that the next triple click
    // counts to three again.
    case 3: clickCount_ = within ? 4 : 1; break;
    default: clickCount_ = 1; break;
  }
  lastClickTime_ = now;

  const TKiv_Settings& s = CurrentSettings();
  const std::int32_t ref = LeftRefPoint();
  LineNumber rowNo = 0;
  CharIndex rowStart = 0;
  if (ref > 0 && x < ref - s.Margin) {
    // The gutter: the application hears of the line (the first stored line of a wrapped one).
    TLine* line = LineAtY(y, rowNo, rowStart);
    if (line == nullptr || !OnGutterClick) return;
    if (GetWordWrap())
      while (line->Prev != nullptr && (line->Marks & lmContinuation) != 0) {
        line = line->Prev;
        --rowNo;
      }
    OnGutterClick(*this, rowNo + 1);
    return;
  }
  if (x < ref) {
    // The margin strip left of the text selects the line at y.
    if (TLine* line = LineAtY(y, rowNo, rowStart)) {
      SelectTextLine(line, rowStart);
      lastClickTime_ = now;
      lastClickLine_ = rowNo;
      StartMouseSelection(TSelectUnit::Line);
    }
    return;
  }
  if (const int marker = MarkerUnder(x, y); marker != 0) {
    overMarker_ = true;
    markerDragging_ = true;
    draggingRightMargin_ = marker == 1;
    markerColumn_ = CellColumn(x);
    markerShown_ = true;
    SetMouseCursor(crHSplit);
    FullRepaint();
    Repaint();
    return;
  }

  const CharIndex index = IndexFromPos(TPoint{x, y});
  NoteClickCell(x, y);
  const LineNumber line = InfoFromIndex(index).LineNo;
  if ((shift & ssShift) != 0) {
    // Extending: a click before the selection moves its start, any other its end; the caret
    // goes where the click was.
    const TChRange sel = Normalise(selection_);
    TKivSelPair pair{index < sel.Start ? sel.End : sel.Start, index};
    PlaceCaretColumn(x, index);
    Int_Perform(KM_SELECTION, kmSet, reinterpret_cast<std::intptr_t>(&pair));
    StartMouseSelection(TSelectUnit::Char);
    return;
  }
  switch (clickCount_) {
    case 2: {
      // The caret goes to the click; the double-click message selects the word. A second click
      // that the platform did not take for a double click selects by dragging as a first one.
      lastClickLine_ = line;
      TKivSelPair pair{index, index};
      PlaceCaretColumn(x, index);
      Int_Perform(KM_SELECTION, kmSet, reinterpret_cast<std::intptr_t>(&pair));
      StartMouseSelection(TSelectUnit::Char);
      return;
    }
    case 3:
      if (line == lastClickLine_) {
        dragPending_ = false;
        if (OnTripleClick) {
          OnTripleClick(*this, TPoint{x, y}, index);
        } else {
          CharIndex start = 0;
          if (TLine* l = LineFromIndex(index, start)) {
            SelectTextLine(l, start);
            StartMouseSelection(TSelectUnit::Line);
          }
        }
        lastClickLine_ = line;
        return;
      }
      break;
    default:
      // A press inside the selection may become a drag of it; released without moving, it
      // places the caret. Without drags a press there is a click like any other.
      if (selection_.Start != selection_.End && InSelection(index) && s.HasOption(kivoOLEDragSource)) {
        dragPending_ = true;
        pressIndex_ = index;
        lastClickLine_ = line;
        return;
      }
      break;
  }
  SelectAtPos(x, y, index);
  lastClickLine_ = line;
}

void TCustomKiv::SelectAtPos(std::int32_t x, std::int32_t y, CharIndex index) {
  NoteClickCell(x, y);
  // Whether the point is over a link is found again here: the text may have changed under a
  // mouse that has not moved since.
  TLine* line = nullptr;
  CharIndex lineStart = 0;
  std::int32_t offset = 0;
  const bool link = CurrentSettings().HasActiveSites() && HyperlinkUnder(TPoint{x, y}, line, lineStart, offset);
  overHyperlink_ = link;
  // The link's text is taken before the selection changes: a change handler may edit the text.
  Byte style = 0;
  std::string linkText;
  if (link && OnHyperlinkClick) {
    style = line->Styles()[offset];
    linkText = RunText(line, offset, style);
  }
  TKivSelPair pair{index, index};
  PlaceCaretColumn(x, index);
  Int_Perform(KM_SELECTION, kmSet, reinterpret_cast<std::intptr_t>(&pair));
  StartMouseSelection(TSelectUnit::Char);
  if (link && OnHyperlinkClick) OnHyperlinkClick(*this, linkText, style);
}

void TCustomKiv::PlaceCaretColumn(std::int32_t x, CharIndex index) {
  // The selection change that follows keeps the column decided here.
  CaretStateSet();
  const TLineInfo info = InfoFromIndex(index);
  const bool virtualLine = info.Line == nullptr ||
                           (info.Line->EndsWithCR() && index >= info.LineStart + info.Line->Length);
  const std::int32_t indexColumn = virtualLine ? 0 : CharOffsetToColumn(index - info.LineStart, info.Line);
  if (!CanProcessCaretAfterEOL()) {
    SetCaretPastEOL(false, indexColumn);
    return;
  }
  // Beyond the end of its line the caret stands in the column nearest the click.
  const std::int32_t cell = std::max(cellWidth_, 1);
  const std::int32_t column =
      std::max(leftColumn_ + FloorDiv(std::max(x, LeftRefPoint()) - LeftRefPoint() + cell / 2, cell), 0);
  const std::int32_t endColumn =
      virtualLine ? 0 : CharOffsetToColumn(TextLength(info.Line), info.Line);
  if (column > endColumn)
    SetCaretPastEOL(true, column);
  else
    SetCaretPastEOL(false, indexColumn);
}

void TCustomKiv::SelectTextLine(TLine* line, CharIndex lineStart) {
  // The whole text line with its line break: a wrapped line from its first piece to its last.
  while (line->Prev != nullptr && (line->Marks & lmContinuation) != 0) {
    line = line->Prev;
    lineStart -= line->Length;
  }
  CharIndex end = lineStart + line->Length;
  for (const TLine* l = line; !l->EndsWithCR() && l->Next != nullptr && (l->Next->Marks & lmContinuation) != 0;) {
    l = l->Next;
    end += l->Length;
  }
  TKivSelPair pair{lineStart, end};
  Int_Perform(KM_SELECTION, kmSet, reinterpret_cast<std::intptr_t>(&pair));
}

void TCustomKiv::DoSelectWord() {
  const CharIndex caret = std::clamp(selection_.End, 0, store_->NumChars);
  const TLineInfo info = InfoFromIndex(caret);
  TLine* line = info.Line;
  const std::int32_t offset = caret - info.LineStart;
  // No line: an empty text, or the empty line after a final line end.
  if (line == nullptr || (line->EndsWithCR() && offset >= line->Length)) return;
  const Byte* text = line->Text();
  const std::int32_t length = TextLength(line);
  const auto isWord = [&](std::int32_t i) { return i >= 0 && i < length && (IsWordChar(text[i]) || IsWordStart(text[i])); };
  std::int32_t start = offset;
  if (!(offset > 0 && isWord(offset) && !isWord(offset - 1))) {
    // Back over what is not a word; at the line's start, forward to the first word instead.
    std::int32_t p = std::min(offset, length);
    if (!isWord(p)) {
      --p;
      while (p >= 0 && !isWord(p)) --p;
    }
    if (p < 0) {
      p = 0;
      while (p < length && !isWord(p)) ++p;
      start = p < length ? p : 0;
    } else {
      while (p > 0 && isWord(p - 1)) --p;
      start = p;
    }
  }
  std::int32_t end = start;
  while (isWord(end)) ++end;
  // The selection change gives the caret the word end's column, not past the line's end.
  line->Flags |= lfRepaint;
  TKivSelPair pair{info.LineStart + start, info.LineStart + end};
  Int_Perform(KM_SELECTION, kmSet, reinterpret_cast<std::intptr_t>(&pair));
}

// ---- Moving ---------------------------------------------------------------------------------------

void TCustomKiv::MouseMove(TShiftState shift, std::int32_t x, std::int32_t y) {
  lastMouse_ = TPoint{x, y};
  if (OnMouseMove) OnMouseMove(*this, shift, x, y);
  if (!TakesMouse()) return;
  // The button came up where this window did not hear it (another window had the mouse).
  if ((mouseSelecting_ || markerDragging_ || dragPending_) && (shift & ssLeft) == 0) EndMouseOperations();

  if (dragPending_ && !dragging_) {
    dragPending_ = false;
    if (CurrentSettings().HasOption(kivoOLEDragSource) && DoStartDrag()) return;
    // No drag ran: the press selects from where it went down.
    TKivSelPair pair{pressIndex_, pressIndex_};
    Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&pair));
    StartMouseSelection(TSelectUnit::Char);
  }

  if (mouseSelecting_ || dragging_ || markerDragging_) {
    MouseAutoScroll(x, y);
    // Outside the text the nearest place shown whole counts: left of it the text's start, above
    // the window the first row, beyond it the last whole row or column (the timer scrolls on from
    // there; a place in a part-shown row or column would scroll the view once more).
    const std::int32_t ref = LeftRefPoint();
    const std::int32_t rowHeight = std::max(lineHeight_, 1);
    TPoint at{std::max(x, ref), std::max(y, 0)};
    if (at.X >= Get_ClientWidth()) at.X = ref + std::max(visibleColumns_ - 1, 0) * std::max(cellWidth_, 1);
    if (at.Y >= Get_ClientHeight()) at.Y = std::max(Get_ClientHeight() / rowHeight - 1, 0) * rowHeight;
    NoteClickCell(at.X, at.Y);
    if (dragging_) {
      Repaint();  // the drop position follows
    } else if (markerDragging_) {
      MarkerFollowMouse(x);
    } else {
      const bool pastEOL = caretPastEOL_;
      const std::int32_t column = caretColumn_;
      TKivSelPair pair = MouseSelectionTo(at);
      if (pair.Start != selection_.Start || pair.End != selection_.End)
        Int_Perform(KM_SELECTION, kmSet, reinterpret_cast<std::intptr_t>(&pair));
      else if (caretPastEOL_ != pastEOL || caretColumn_ != column)
        Repaint();  // the caret moved beyond the line's end
      caretStateSet_ = false;  // no selection change took the column
    }
  }
  UpdateMouseCursor(x, y);
}

TKivSelPair TCustomKiv::MouseSelectionTo(TPoint p) {
  const CharIndex index = IndexFromPos(p);
  if (!mouseSelecting_) return TKivSelPair{selection_.Start, index};
  PlaceCaretColumn(p.X, index);
  if (selectUnit_ == TSelectUnit::Char) return TKivSelPair{selection_.Start, index};
  // A word or line selected by the clicks stays whole: within it nothing changes, beyond it the
  // selection runs from its far end to the mouse.
  if (index >= unitRange_.Start && index <= unitRange_.End) return TKivSelPair{unitRange_.Start, unitRange_.End};
  if (index > unitRange_.End) return TKivSelPair{unitRange_.Start, index};
  return TKivSelPair{unitRange_.End, index};
}

void TCustomKiv::StartMouseSelection(TSelectUnit unit) {
  mouseSelecting_ = true;
  selectUnit_ = unit;
  unitRange_ = Normalise(selection_);
}

void TCustomKiv::MouseAutoScroll(std::int32_t x, std::int32_t y) {
  // Once the timer runs it scrolls on by itself; a move outside only starts it.
  if (autoScrolling_) return;
  const std::int32_t rowHeight = std::max(lineHeight_, 1);
  const std::int32_t cell = std::max(cellWidth_, 1);
  const std::int32_t clientWidth = Get_ClientWidth();
  const std::int32_t clientHeight = Get_ClientHeight();
  // A drag of text scrolls already near the edges, so that a drop can reach hidden text; a
  // dragged marker near the left edge and the right margin's near the right one.
  const bool nearLeft = dragging_ || markerDragging_;
  const bool nearRight = dragging_ || (markerDragging_ && draggingRightMargin_);
  // Only a direction the view can move in: a bar shows where there is more to see.
  const bool vBar = Host().ScrollBarVisible(TScrollBarKind::sbVertical);
  const bool hBar = Host().ScrollBarVisible(TScrollBarKind::sbHorizontal);
  std::int32_t column = leftColumn_;
  std::int32_t line = refPoint_.TopLineNo;
  bool step = false;
  if (vBar && y < (dragging_ ? 2 * rowHeight : 0) && refPoint_.TopLineNo > 0) {
    --line;
    step = true;
  } else if (vBar && y >= (dragging_ ? clientHeight - 2 * rowHeight : clientHeight) &&
             refPoint_.TopLineNo < store_->NumLines - 1) {
    ++line;
    step = true;
  }
  if (hBar && x < (nearLeft ? 2 * cell : LeftRefPoint() - CurrentSettings().Margin) && leftColumn_ > 0) {
    --column;
    step = true;
  } else if (hBar && x >= (nearRight ? clientWidth - 2 * cell : clientWidth) && leftColumn_ < HorizontalExtent()) {
    ++column;
    step = true;
  }
  if (step) NewScrollPos(column, line, true, true);
}

// ---- The margin markers -----------------------------------------------------------------------------

std::int32_t TCustomKiv::CellColumn(std::int32_t x) const {
  return leftColumn_ + FloorDiv(x - LeftRefPoint(), std::max(cellWidth_, 1));
}

int TCustomKiv::MarkerUnder(std::int32_t x, std::int32_t y) {
  const TKiv_Settings& s = CurrentSettings();
  if (x < LeftRefPoint() || x >= Get_ClientWidth()) return 0;
  const std::int32_t column = CellColumn(x);
  // Only a marker that is drawn can be grabbed.
  if (column <= leftColumn_ || column - leftColumn_ >= visibleColumns_) return 0;
  const bool rightMargin = s.HasOption(kivoShowRMargin) && column == s.RightMargin;
  const bool wrapColumn = s.HasOption(kivoWordWrap) && s.HasOption(kivoShowWrapColumn) && s.WrapAtColumn >= 1 &&
                          column == s.WrapAtColumn;
  if (!rightMargin && !wrapColumn) return 0;
  // Where the line's text reaches the marker the text is under the mouse, not the marker.
  LineNumber lineNo = 0;
  CharIndex lineStart = 0;
  if (const TLine* line = LineAtY(y, lineNo, lineStart))
    if (column < CharOffsetToColumn(TextLength(line), line)) return 0;
  return rightMargin ? 1 : 2;
}

std::int32_t TCustomKiv::MarkerX() const {
  if (!markerDragging_ || !markerShown_) return -1;
  const std::int64_t x =
      static_cast<std::int64_t>(markerColumn_ - leftColumn_) * cellWidth_ + LeftRefPoint();
  if (x < LeftRefPoint() || x >= Get_ClientWidth()) return -1;
  return static_cast<std::int32_t>(x);
}

void TCustomKiv::MarkerFollowMouse(std::int32_t x) {
  const std::int32_t column = CellColumn(x);
  // Shown while the mouse is over the text and the column is one a marker can take.
  const bool shown = x >= LeftRefPoint() && x < Get_ClientWidth() && column >= 1 &&
                     column < leftColumn_ + visibleColumns_;
  if (column == markerColumn_ && shown == markerShown_) return;
  markerColumn_ = column;
  markerShown_ = shown;
  // The rows under the old line are drawn again; Paint draws the new one over them.
  FullRepaint();
  Repaint();
}

void TCustomKiv::DrawMarkerLine(TCanvas& canvas) const {
  const std::int32_t x = MarkerX();
  if (x < 0) return;
  canvas.InvertRect(TRect{x, 0, x + 1, Get_ClientHeight()});
}

void TCustomKiv::FinishMarkerDrag(bool apply) {
  const bool rightMargin = draggingRightMargin_;
  const std::int32_t column = markerColumn_;
  const bool shown = markerShown_;
  markerDragging_ = false;
  markerShown_ = false;
  draggingRightMargin_ = false;
  FullRepaint();
  // Released where the marker was not shown (outside the text), the drag changes nothing.
  if (apply && shown && column >= 1) {
    if (rightMargin)
      SetRightMargin(column);
    else
      SetWrapColumn(static_cast<std::uint16_t>(std::min(column, 0xFFFF)));
  }
  Repaint();
}

// ---- Releasing and ending -----------------------------------------------------------------------------

void TCustomKiv::MouseUp(TMouseButton button, TShiftState shift, std::int32_t x, std::int32_t y) {
  if (OnMouseUp) OnMouseUp(*this, button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  if (TakesMouse()) {
    lastMouse_ = TPoint{x, y};
    if (dragPending_) {
      // Pressed inside the selection and released without moving: a click there.
      dragPending_ = false;
      SelectAtPos(x, y, IndexFromPos(TPoint{x, y}));
    }
    mouseSelecting_ = false;
    dragging_ = false;
    if (markerDragging_) FinishMarkerDrag(true);
  }
  StopAutoScroll();
  // Last: a host may report the capture's end at once, and nothing is left for it to end.
  if (Host().HasCapture()) Host().ReleaseCapture();
}

void TCustomKiv::EndMouseOperations() {
  dragPending_ = false;
  mouseSelecting_ = false;
  if (markerDragging_) FinishMarkerDrag(false);
  StopAutoScroll();
  if (Host().HasCapture()) Host().ReleaseCapture();
}

// DoStartDrag: render/custom_kiv_dragdrop.cpp.

// ---- Cursor and hover -------------------------------------------------------------------------------

void TCustomKiv::SetMouseCursor(TCursor cursor) {
  if (Host().Cursor() != cursor) SetToCursor(cursor);
}

void TCustomKiv::UpdateMouseCursor(std::int32_t x, std::int32_t y) {
  if (x < LeftRefPoint()) {
    overMarker_ = false;
    overHyperlink_ = false;
    SetMouseCursor(crDefault);
    return;
  }
  if (markerDragging_) {
    SetMouseCursor(crHSplit);
    return;
  }
  const TKiv_Settings& s = CurrentSettings();
  overMarker_ = MarkerUnder(x, y) != 0;
  overHyperlink_ = false;
  TLine* line = nullptr;
  CharIndex lineStart = 0;
  std::int32_t offset = 0;
  if (s.HasActiveSites() && HyperlinkUnder(TPoint{x, y}, line, lineStart, offset)) {
    overHyperlink_ = true;
    SetMouseCursor(HyperCursor);
    if (OnHyperlinkHover) OnHyperlinkHover(*this);
    return;
  }
  if (overMarker_) {
    SetMouseCursor(crHSplit);
    return;
  }
  // Over a selection that can be dragged, the arrow (not over the one being made).
  const bool overSelection = !mouseSelecting_ && s.HasOption(kivoOLEDragSource) &&
                             selection_.Start != selection_.End && InSelection(IndexFromPos(TPoint{x, y}));
  SetMouseCursor(overSelection ? crDefault : crIBeam);
}

void TCustomKiv::NoteClickCell(std::int32_t x, std::int32_t y) {
  const std::int32_t rowHeight = std::max(lineHeight_, 1);
  clickCell_ = TPoint{CellColumn(std::max(x, LeftRefPoint())), FloorDiv(y, rowHeight) * rowHeight};
}

bool TCustomKiv::InSelection(CharIndex index) const {
  const TChRange sel = Normalise(selection_);
  return index >= sel.Start && index <= sel.End;
}

// ---- Where the mouse is ---------------------------------------------------------------------------------

TLine* TCustomKiv::LineAtY(std::int32_t y, LineNumber& lineNo, CharIndex& lineStart) {
  if (y < 0 || y >= Get_ClientHeight()) return nullptr;
  FixRefPoint();
  TLine* line = TopLine();
  lineNo = refPoint_.TopLineNo;
  lineStart = refPoint_.TopCharIndex;
  const std::int32_t rowHeight = std::max(lineHeight_, 1);
  for (std::int32_t row = y / rowHeight; line != nullptr && row > 0; --row) {
    lineStart += line->Length;
    line = line->Next;
    ++lineNo;
  }
  return line;
}

bool TCustomKiv::CharUnder(TPoint p, TLine*& line, LineNumber& lineNo, CharIndex& lineStart, std::int32_t& offset) {
  if (p.X < LeftRefPoint() || p.X >= Get_ClientWidth()) return false;
  line = LineAtY(p.Y, lineNo, lineStart);
  if (line == nullptr) return false;
  // The column whose cell holds x: the caret's column rounds to the nearer edge instead.
  std::int32_t column = XCoordToColumn(p.X, line);
  if (column > leftColumn_ && ColumnToXCoord(column, line) > p.X) --column;
  // Both conversions left the line's expansion in the measuring buffers.
  const TTabExpansion& e = measureExpansion_;
  if (column >= e.ExpLength()) return false;
  offset = e.CharOfCol(column);
  return offset < TextLength(line);
}

bool TCustomKiv::HyperlinkUnder(TPoint p, TLine*& line, CharIndex& lineStart, std::int32_t& offset) {
  LineNumber lineNo = 0;
  // A line without style bytes holds no token values, so no link.
  if (!CharUnder(p, line, lineNo, lineStart, offset) || line->Styles() == nullptr) return false;
  return CurrentSettings().FormatOfToken(line->Styles()[offset]).ActiveSite;
}

std::string TCustomKiv::RunText(const TLine* line, std::int32_t offset, Byte style) {
  // Back to the run's start (into earlier lines while they carry style bytes), but no further
  // than leaves the character itself inside the text handed out.
  const TLine* l = line;
  std::int32_t o = offset;
  for (std::int32_t back = 0; back < kMaxRunText - 1;) {
    if (o > 0) {
      if (l->Styles()[o - 1] != style) break;
      --o;
      ++back;
      continue;
    }
    const TLine* prev = l->Prev;
    if (prev == nullptr || prev->Styles() == nullptr || prev->Length == 0 || prev->Styles()[prev->Length - 1] != style)
      break;
    l = prev;
    o = prev->Length;
  }
  std::string text;
  while (static_cast<std::int32_t>(text.size()) < kMaxRunText) {
    if (o < l->Length) {
      if (l->Styles()[o] != style) break;
      text += static_cast<char>(l->Text()[o]);
      ++o;
      continue;
    }
    l = l->Next;
    o = 0;
    if (l == nullptr || l->Styles() == nullptr) break;
  }
  return text;
}

// ---- Token queries ------------------------------------------------------------------------------------

std::int32_t TCustomKiv::GetTokenAtCursorPos() {
  TLine* line = nullptr;
  LineNumber lineNo = 0;
  CharIndex lineStart = 0;
  std::int32_t offset = 0;
  if (!CharUnder(lastMouse_, line, lineNo, lineStart, offset)) return 255;
  return line->Styles() != nullptr ? line->Styles()[offset] : 0;
}

Byte TCustomKiv::GetTokenAtCharPos(CharIndex index) {
  if (index < 0 || index >= store_->NumChars) return 0;
  const TLineInfo info = InfoFromIndex(index);
  const std::int32_t offset = index - info.LineStart;
  if (info.Line == nullptr || info.Line->Styles() == nullptr || offset >= info.Line->Length) return 0;
  return info.Line->Styles()[offset];
}

std::string TCustomKiv::GetTokenTextAtCursorPos() {
  TLine* line = nullptr;
  LineNumber lineNo = 0;
  CharIndex lineStart = 0;
  std::int32_t offset = 0;
  if (!CharUnder(lastMouse_, line, lineNo, lineStart, offset)) return std::string();
  // A line without style bytes is one run of plain text.
  if (line->Styles() == nullptr) {
    const std::int32_t first = std::max(offset - (kMaxRunText - 1), 0);
    const std::int32_t n = std::min(TextLength(line) - first, kMaxRunText);
    return std::string(reinterpret_cast<const char*>(line->Text()) + first, static_cast<std::size_t>(n));
  }
  return RunText(line, offset, line->Styles()[offset]);
}

}  // namespace kiv
