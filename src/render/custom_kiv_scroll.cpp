// The editor's scrolling members: the scroll bars set from the view, the view moved to follow the
// caret, to a given position or by the window's scroll requests, the wheel, and the auto-scroll
// that a host timer drives while the mouse is held outside the text.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "editor/custom_kiv.hpp"
#include "platform/messages.hpp"
#include "platform/virtual_keys.hpp"

namespace kiv {
namespace {

constexpr std::int32_t kScaleStep = 32000;
constexpr std::int32_t kHorizontalStep = 8;
constexpr int kWheelDelta = 120;

// Scroll request codes of the window's bars.
enum : std::uint32_t {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
};

}  // namespace

// ---- Client area and bars -------------------------------------------------------------------------

std::int32_t TCustomKiv::Get_ClientWidth() const {
  TWindowHost& host = Host();
  std::int32_t w = host.ClientSize().cx;
  if (FlatScrollBars && host.FlatScrollBarsAvailable() && host.ScrollBarVisible(TScrollBarKind::sbVertical))
    w -= host.FlatScrollBarSize(TScrollBarKind::sbVertical);
  return w;
}

std::int32_t TCustomKiv::Get_ClientHeight() const {
  TWindowHost& host = Host();
  std::int32_t h = host.ClientSize().cy;
  if (FlatScrollBars && host.FlatScrollBarsAvailable() && host.ScrollBarVisible(TScrollBarKind::sbHorizontal))
    h -= host.FlatScrollBarSize(TScrollBarKind::sbHorizontal);
  return h;
}

std::int32_t TCustomKiv::VerticalScale() const { return store_->NumLines / kScaleStep + 1; }

void TCustomKiv::SetFlatScrollBars(bool value) {
  if (!Host().FlatScrollBarsAvailable() || value == FlatScrollBars) return;
  FlatScrollBars = value;
  Host().SetFlatScrollBars(value, FlatScrollBarStyle);
  FullRepaint();
}

void TCustomKiv::SetFlatScrollStyle(TFlatScrollStyle value) {
  if (!Host().FlatScrollBarsAvailable() || value == FlatScrollBarStyle) return;
  FlatScrollBarStyle = value;
  if (FlatScrollBars) Host().SetFlatScrollBars(true, value);
}

void TCustomKiv::UpdateScrollBars() {
  if (updateLocked_ || !redrawEnabled_ || printing_ || (!visible_ && !designing_) || loading_ || destroying_)
    return;
  TWindowHost& host = Host();
  // The window gets the bars of ScrollBars when it is made, and again when they change.
  if (barsShown_ != static_cast<int>(scrollBars_)) {
    barsShown_ = static_cast<int>(scrollBars_);
    host.SetScrollBarsShown(scrollBars_ == ssHorizontal || scrollBars_ == ssBoth,
                            scrollBars_ == ssVertical || scrollBars_ == ssBoth);
  }
  const bool hadH = !fontsChanged_ && host.ScrollBarVisible(TScrollBarKind::sbHorizontal);
  const bool hadV = !fontsChanged_ && host.ScrollBarVisible(TScrollBarKind::sbVertical);

  TScrollInfo h;
  h.Page = visible_ ? visibleColumns_ : 0;
  const bool noHorizontal = GetWordWrap() || scrollBars_ == ssNone || scrollBars_ == ssVertical;
  h.Max = noHorizontal ? 0 : HorizontalExtent();
  h.Pos = h.TrackPos = leftColumn_;
  host.SetScrollInfo(TScrollBarKind::sbHorizontal, h, true);

  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) {
    const std::int32_t lines = store_->NumLines;
    TScrollInfo v;
    v.Max = lines;
    v.Page = visible_ ? visibleRows_ : 0;
    v.Pos = v.TrackPos = refPoint_.TopLineNo;
    if (refPoint_.TopLineNo > 0 && lines < visibleRows_) v.Page = lines - refPoint_.TopLineNo;
    // Positions stay below 32768 however long the text: they are exchanged divided by the scale.
    const std::int32_t scale = VerticalScale();
    v.Min /= scale;
    v.Max /= scale;
    v.Pos /= scale;
    v.Page /= scale;
    host.SetScrollInfo(TScrollBarKind::sbVertical, v, true);
  }
  // A bar that appeared took room from the text area.
  if ((!hadH && host.ScrollBarVisible(TScrollBarKind::sbHorizontal)) ||
      (!hadV && host.ScrollBarVisible(TScrollBarKind::sbVertical))) {
    fullRepaint_ = true;
    host.Invalidate();
  }
  hBarWasVisible_ = host.ScrollBarVisible(TScrollBarKind::sbHorizontal);
  vBarWasVisible_ = host.ScrollBarVisible(TScrollBarKind::sbVertical);
}

// ---- Moving the view ----------------------------------------------------------------------------

void TCustomKiv::SetViewPosition(std::int32_t column, std::int32_t line, bool applyColumn, bool applyLine) {
  const LineNumber oldTop = refPoint_.TopLineNo;
  const std::int32_t oldLeft = leftColumn_;
  if (applyLine) refPoint_.TopLineNo = std::clamp(line, 0, std::max(store_->NumLines - 1, 0));
  if (applyColumn) leftColumn_ = std::max(column, 0);
  if (refPoint_.TopLineNo != oldTop || TopLine() == nullptr) {
    // Walked from the old top line (either way) or from the first line, whichever is nearer.
    const LineNumber target = refPoint_.TopLineNo;
    TLine* top = TopLine();
    CharIndex start = refPoint_.TopCharIndex;
    LineNumber no = oldTop;
    if (top == nullptr || std::abs(target - oldTop) > target) {
      top = store_->Buffer;
      start = 0;
      no = 0;
    }
    for (; top != nullptr && no < target && top->Next != nullptr; ++no) {
      start += top->Length;
      top = top->Next;
    }
    for (; top != nullptr && no > target && top->Prev != nullptr; --no) {
      top = top->Prev;
      start -= top->Length;
    }
    store_->SetTopLine(top);
    store_->TopLineOwner = this;
    refPoint_.TopLineNo = top != nullptr ? no : 0;
    refPoint_.TopCharIndex = top != nullptr ? start : 0;
  }
  if (refPoint_.TopLineNo != oldTop || leftColumn_ != oldLeft) {
    AddChangeReason(kivrcSCROLL);
    fullRepaint_ = true;
  }
}

void TCustomKiv::ScrollToTopLine(std::int32_t line) {
  SetViewPosition(leftColumn_, line, false, true);
  Host().Invalidate();
  UpdateScrollBars();
}

void TCustomKiv::ScrollToLeftColumn(std::int32_t column) {
  SetViewPosition(column, refPoint_.TopLineNo, true, false);
  Host().Invalidate();
  UpdateScrollBars();
}

void TCustomKiv::NewScrollPos(std::int32_t column, std::int32_t line, bool dragScroll, bool repaint) {
  TWindowHost& host = Host();
  const bool hBar = host.ScrollBarVisible(TScrollBarKind::sbHorizontal);
  const bool vBar = host.ScrollBarVisible(TScrollBarKind::sbVertical);
  if (hBar) column = std::clamp(column, 0, std::max(HorizontalExtent() - 1, 0));
  if (vBar) line = std::clamp(line, 0, std::max(store_->NumLines - 1, 0));
  SetViewPosition(column, line, hBar, vBar);
  if (repaint) {
    FullRepaint();
    DoChange();
    Repaint();
    UpdateScrollBars();
  }
  // Scrolling on while the mouse is held outside the text: one step per tick of a host timer
  // (an event-driven host never returns to a loop that waits for the button).
  if (dragScroll && (host.Focused() || dragCaret_) && !autoScrolling_) {
    autoScrolling_ = true;
    host.SetTimer(kAutoScrollTimer, kAutoScrollInterval);
  }
}

void TCustomKiv::StopAutoScroll() {
  if (!autoScrolling_) return;
  autoScrolling_ = false;
  Host().KillTimer(kAutoScrollTimer);
}

bool TCustomKiv::AutoScrollTimer(TMessage& m) {
  if (m.WParam != kAutoScrollTimer) return false;
  AutoScrollStep();
  return true;
}

void TCustomKiv::AutoScrollStep() {
  TWindowHost& host = Host();
  if (!autoScrolling_) {
    host.KillTimer(kAutoScrollTimer);
    return;
  }
  // A mouse selection holds the capture; a drag from elsewhere is over the control.
  if (!host.IsKeyDown(VK_LBUTTON) || (!host.HasCapture() && !dragCaret_)) {
    StopAutoScroll();
    return;
  }
  const TPoint p = host.CursorPos();
  const bool hBar = host.ScrollBarVisible(TScrollBarKind::sbHorizontal);
  const bool vBar = host.ScrollBarVisible(TScrollBarKind::sbVertical);
  const std::int32_t clientWidth = Get_ClientWidth();
  const std::int32_t clientHeight = Get_ClientHeight();
  std::int32_t column = leftColumn_;
  std::int32_t line = refPoint_.TopLineNo;
  TPoint caretAt = p;
  bool step = false;
  if (vBar && p.Y < 0) {
    if (refPoint_.TopLineNo < 1) return StopAutoScroll();
    line = refPoint_.TopLineNo - 1;
    caretAt = TPoint{0, 0};
    step = true;
  } else if (vBar && p.Y >= clientHeight) {
    if (refPoint_.TopLineNo >= store_->NumLines - 1) return StopAutoScroll();
    line = refPoint_.TopLineNo + 1;
    caretAt = TPoint{0, clientHeight - 1};
    step = true;
  } else if (hBar && p.X < LeftRefPoint()) {
    if (leftColumn_ < 1) return StopAutoScroll();
    column = leftColumn_ - 1;
    caretAt = TPoint{LeftRefPoint(), p.Y};
    step = true;
  } else if (hBar && p.X >= clientWidth) {
    if (leftColumn_ >= HorizontalExtent()) return StopAutoScroll();
    column = leftColumn_ + 1;
    caretAt = TPoint{clientWidth - 1, p.Y};
    step = true;
  }
  if (!step) return StopAutoScroll();  // back inside: the mouse moves take over
  SetViewPosition(std::clamp(column, 0, std::max(HorizontalExtent() - 1, 0)),
                  std::clamp(line, 0, std::max(store_->NumLines - 1, 0)), hBar, vBar);
  if (markerDragging_) {
    MarkerFollowMouse(p.X);  // a dragged marker stays under the mouse (custom_kiv_mouse.cpp)
  } else if (!dragCaret_) {
    // The selection follows: its anchor stays, its moving end goes to the row the view reached.
    caretAt.Y = std::clamp(caretAt.Y, 0, std::max(clientHeight - 1, 0));
    TKivSelPair pair = MouseSelectionTo(caretAt);  // custom_kiv_mouse.cpp
    Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&pair));
    AddChangeReason(kivrcSELECTION);
  }
  FullRepaint();
  DoChange();
  Repaint();
  UpdateScrollBars();
}

// ---- Following the caret --------------------------------------------------------------------------

void TCustomKiv::CaretIntoView() { CaretInView(selection_.End); }

void TCustomKiv::CaretInView(CharIndex index) {
  const std::int32_t clientWidth = clientWidth_;
  const std::int32_t clientHeight = Get_ClientHeight();
  if (LeftRefPoint() >= clientWidth || clientHeight <= 0) return;
  const LineNumber oldTop = refPoint_.TopLineNo;
  const std::int32_t oldLeft = leftColumn_;
  // A top line that an edit left past the end of the text is found again.
  if (refPoint_.TopCharIndex > std::max(store_->NumChars - 1, 0)) store_->SetTopLine(nullptr);
  FixRefPoint();
  const std::int32_t height = std::max(lineHeight_, 1);

  // Vertically: the caret's line becomes the top line when above the view, the last whole row
  // when below it.
  const TLineInfo info = InfoFromIndex(index);
  const LineNumber caretLine = info.LineNo;
  if (TopLine() != nullptr) {
    const LineNumber lastLine = std::max(store_->NumLines - 1, 0);
    if (index < refPoint_.TopCharIndex) {
      SetViewPosition(leftColumn_, std::min(caretLine, lastLine), false, true);
    } else if (height < clientHeight) {
      const LineNumber rows = clientHeight / height;
      if (caretLine - refPoint_.TopLineNo >= rows)
        SetViewPosition(leftColumn_, std::min(caretLine + 1 - rows, lastLine), false, true);
    }
  }

  // Horizontally, in steps of eight columns.
  const bool pastEOL = CanProcessCaretAfterEOL() && caretPastEOL_ && index == selection_.End;
  const bool virtualLine = info.Line != nullptr && info.Line->EndsWithCR() &&
                           index >= info.LineStart + info.Line->Length;
  const std::int32_t c = pastEOL ? caretColumn_
                         : (info.Line == nullptr || virtualLine)
                             ? 0
                             : CharOffsetToColumn(std::min<std::int32_t>(index - info.LineStart, info.Line->Length),
                                                  info.Line);
  auto caretX = [&]() -> std::int32_t {
    if (pastEOL) return LeftRefPoint() + (c - leftColumn_) * cellWidth_;
    if (info.Line == nullptr || virtualLine) return LeftRefPoint();
    return ColumnToXCoord(c, info.Line);
  };
  if (c < leftColumn_) {
    leftColumn_ -= ((leftColumn_ - c + kHorizontalStep - 1) / kHorizontalStep) * kHorizontalStep;
    leftColumn_ = std::max(leftColumn_, 0);
  } else if (c >= leftColumn_ + visibleColumns_) {
    leftColumn_ += ((c - leftColumn_ - visibleColumns_) / kHorizontalStep + 1) * kHorizontalStep;
  }
  // A proportional font can put the column past the edge while its cell count fits.
  if (clientWidth >= 1 && info.Line != nullptr && !virtualLine)
    while (caretX() >= clientWidth && leftColumn_ < info.Line->Length && leftColumn_ + kHorizontalStep <= c)
      leftColumn_ += kHorizontalStep;
  if (GetWordWrap() && c < visibleColumns_ && leftColumn_ > 0) leftColumn_ = 0;

  if (refPoint_.TopLineNo != oldTop || leftColumn_ != oldLeft) {
    AddChangeReason(kivrcSCROLL);
    FullRepaint();
    UpdateScrollBars();
  }
}

// ---- Scroll requests ----------------------------------------------------------------------------

void TCustomKiv::WmScroll(TMessage& m, bool vertical) {
  const auto code = static_cast<std::uint32_t>(m.WParam & 0xFFFF);
  const auto position = static_cast<std::int32_t>(static_cast<std::int16_t>((m.WParam >> 16) & 0xFFFF));
  const std::int32_t thumb = static_cast<std::int32_t>(static_cast<std::uint16_t>(position));
  std::int32_t column = leftColumn_;
  std::int32_t line = refPoint_.TopLineNo;
  const std::int32_t pageColumns = Get_ClientWidth() / std::max(cellWidth_, 1);
  const std::int32_t pageRows = Get_ClientHeight() / std::max(lineHeight_, 1);
  std::int32_t& target = vertical ? line : column;
  const std::int32_t page = vertical ? pageRows : pageColumns;
  switch (code) {
    case SB_LINEUP: target -= 1; break;
    case SB_LINEDOWN: target += 1; break;
    case SB_PAGEUP: target -= page; break;
    case SB_PAGEDOWN: target += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: target = vertical ? thumb * VerticalScale() : thumb; break;
    // The ends carry no position: the start and the end of the text.
    case SB_TOP: target = 0; break;
    case SB_BOTTOM: target = vertical ? store_->NumLines - 1 : HorizontalExtent() - 1; break;
    default: return;
  }
  NewScrollPos(column, line, false, true);
}

void TCustomKiv::EmLineScroll(TMessage& m) {
  const auto columns = static_cast<std::int32_t>(static_cast<std::intptr_t>(m.WParam));
  const auto lines = static_cast<std::int32_t>(m.LParam);
  // Any distance an application asks for: the sums are taken wide and clamped by the scroll.
  const auto moved = [](std::int32_t from, std::int32_t by) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{from} + by, 0, INT32_MAX));
  };
  NewScrollPos(moved(leftColumn_, columns), moved(refPoint_.TopLineNo, lines), false, true);
  m.Result = 1;
}

bool TCustomKiv::DoMouseWheelDown() {
  if (WheelTaken(OnMouseWheelDown)) return true;  // the application's handler (custom_kiv_edit_messages.cpp)
  Int_Perform(EM_LINESCROLL, 0, 1);
  return true;
}

bool TCustomKiv::DoMouseWheelUp() {
  if (WheelTaken(OnMouseWheelUp)) return true;
  Int_Perform(EM_LINESCROLL, 0, -1);
  return true;
}

void TCustomKiv::WmMouseWheel(TMessage& m) {
  const auto delta = static_cast<std::int32_t>(static_cast<std::int16_t>((m.WParam >> 16) & 0xFFFF));
  // One line per notch; a fine wheel's small deltas still move a line each.
  const int notches = std::max(std::abs(delta) / kWheelDelta, delta != 0 ? 1 : 0);
  for (int i = 0; i < notches; ++i) {
    if (delta < 0)
      DoMouseWheelDown();
    else
      DoMouseWheelUp();
  }
  m.Result = 1;
}

}  // namespace kiv
