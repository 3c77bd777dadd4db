// The editor's painting members: the screen paint with its caret, the render request that
// DoPaint hands to the row painter, the font metrics, the focus line and the mark underline, and
// the colour and glyph properties of painting.
#include <algorithm>

#include "editor/custom_kiv.hpp"
#include "platform/messages.hpp"
#include "render/gutter_glyphs.hpp"
#include "render/kiv_painter.hpp"
#include "render/render_data.hpp"

namespace kiv {
namespace {

// A fixed-pitch run places this many characters in CellWidth cells, the rest in WideCellWidth.
constexpr std::int32_t kNarrowCells = 300;

}  // namespace

// ---- The screen paint ------------------------------------------------------------------------

void TCustomKiv::Paint(TCanvas& canvas) {
  if (updateLocked_ || !redrawEnabled_ || printing_ || (!visible_ && !designing_) || loading_ || destroying_)
    return;
  TWindowHost& host = Host();
  const bool focused = host.Focused();
  if (focused && !designing_) host.DestroyCaret();

  // The dragged marker's line is drawn over freshly drawn rows only (custom_kiv_mouse.cpp).
  const bool markerLine = MarkerLineShown();
  if (markerLine) fullRepaint_ = true;
  TRenderData request;
  request.RenderRect = TRect{0, 0, Get_ClientWidth(), Get_ClientHeight()};
  request.RenderCanvas = &canvas;
  DoPaint(request);
  if (showFocusLine_) DrawFocusLine(canvas);
  if (markerLine) DrawMarkerLine(canvas);

  // The caret: at the drop position while a drag is over the control, else at the selection's
  // moving end; beyond the line end it stands in the column it was given.
  const CharIndex caret = dragCaret_ ? dropIndex_ : selection_.End;
  TPoint p;
  PosFromIndex(caret, p);
  if (!dragCaret_ && CanProcessCaretAfterEOL() && caretPastEOL_)
    p.X = LeftRefPoint() + (caretColumn_ - leftColumn_) * cellWidth_;
  const TSize client = host.ClientSize();
  if ((focused || dragCaret_) && !designing_ && p.Y >= 0 && p.Y <= client.cy && p.X >= LeftRefPoint() &&
      p.X <= client.cx) {
    std::int32_t width = 2;
    if (!insMode_ && CurrentSettings().HasOption(kivoBlockOverwriteCursor)) {
      width = cellWidth_;
      CharIndex start = 0;
      const TLine* line = LineFromIndex(caret, start);
      const TPlatformFont* font = CurrentSettings().GetFormatEntry(0).FontHandle;
      const std::int32_t offset = caret - start;
      if (line != nullptr && font != nullptr && offset < line->Length && line->Text()[offset] >= 32 &&
          !(caretPastEOL_ && CanProcessCaretAfterEOL()))
        width = font->CharWidth(line->Text()[offset]);
    }
    host.CreateCaret(width, lineHeight_);
    host.SetCaretPos(p.X, p.Y);
    host.ShowCaret();
  }
  UpdateScrollBars();
}

void TCustomKiv::WmPaint(TMessage& m) {
  // The window's surface lost what it showed (exposed, made anew): everything is drawn again.
  FullRepaint();
  if (auto* canvas = reinterpret_cast<TCanvas*>(m.LParam)) Paint(*canvas);
}

void TCustomKiv::WmEraseBkgnd(TMessage& m) {
  // The rows paint their whole background; erasing first would only flicker.
  if (visible_) MarkLinesChanged(store_->Buffer);
  m.Result = 1;
}

void TCustomKiv::DoPaint(TRenderData& renderData) {
  if (painter_ == nullptr)
    painter_ = std::unique_ptr<TKivPainter, void (*)(TKivPainter*)>(new TKivPainter(*this),
                                                                     [](TKivPainter* p) { delete p; });
  painter_->Paint(renderData);
}

std::int32_t TCustomKiv::FirstTextLineNumber() {
  TLine* top = TopLine();
  if (top == nullptr) return 1;
  // Kept from the last paint while the view stays where it was or moved a little; an edit
  // before the top line moves TopCharIndex or clears TopLine, and so starts the count again.
  const LineNumber topNo = refPoint_.TopLineNo;
  if (numberedTop_ == top && numberedTopNo_ == topNo && numberedTopIndex_ == refPoint_.TopCharIndex)
    return numberedTopTextLine_;
  std::int32_t closed = 0;
  if (numberedTop_ != nullptr && numberedTopNo_ >= 0 && numberedTopIndex_ >= 0 &&
      std::abs(numberedTopNo_ - topNo) < 4096) {
    // Walk from the remembered top to the new one, when the remembered one is still this line.
    const TLine* from = numberedTop_;
    CharIndex index = numberedTopIndex_;
    LineNumber no = numberedTopNo_;
    CharIndex start = 0;
    LineNumber lineNo = 0;
    TLine* found = nullptr;
    InfoFromIndex(index, found, lineNo, start);
    if (found == from && lineNo == no && start == index) {
      closed = numberedTopTextLine_ - 1;
      const TLine* l = from;
      while (no < topNo && l != nullptr) {
        if (l->EndsWithCR()) ++closed;
        l = l->Next;
        ++no;
      }
      while (no > topNo && l != nullptr && l->Prev != nullptr) {
        l = l->Prev;
        if (l->EndsWithCR()) --closed;
        --no;
      }
      if (l == top) {
        numberedTop_ = top;
        numberedTopNo_ = topNo;
        numberedTopIndex_ = refPoint_.TopCharIndex;
        numberedTopTextLine_ = closed + 1;
        return numberedTopTextLine_;
      }
    }
    closed = 0;
  }
  for (const TLine* l = store_->Buffer; l != nullptr && l != top; l = l->Next)
    if (l->EndsWithCR()) ++closed;
  numberedTop_ = top;
  numberedTopNo_ = topNo;
  numberedTopIndex_ = refPoint_.TopCharIndex;
  numberedTopTextLine_ = closed + 1;
  return numberedTopTextLine_;
}

// ---- Metrics ------------------------------------------------------------------------------------

void TCustomKiv::FontChanged() {
  if (CopyFontToSettings) {
    TKiv_Settings& s = CurrentSettings();
    s.FontName = font_.Name;
    s.FontSize = font_.Size;
    s.FontCharSet = font_.CharSet;
  }
  RecomputeMetrics();
  cellAdvances_.clear();
  if (fixedPitch_) cellAdvances_.assign(kNarrowCells + 1, wideCellWidth_);
}

std::int32_t TCustomKiv::AdjustCells(std::int32_t count) {
  if (count <= 0) return 0;
  // Sized for the run: a run longer than the buffer would otherwise be laid out from past its end.
  const auto need = static_cast<std::size_t>(std::max(count, kNarrowCells + 1));
  if (cellAdvances_.size() < need) cellAdvances_.resize(need, wideCellWidth_);
  const std::int32_t narrow = std::min(count, kNarrowCells);
  std::fill_n(cellAdvances_.begin(), narrow, cellWidth_);
  std::fill(cellAdvances_.begin() + narrow, cellAdvances_.begin() + std::max(count, narrow), wideCellWidth_);
  return narrow * cellWidth_ + (count - narrow) * wideCellWidth_;
}

void TCustomKiv::SetLHExtra(std::int32_t value) {
  if (value == lhExtra_) return;
  lhExtra_ = value;
  lineHeight_ = baseLineHeight_ + value;
  RecomputeVisibleArea();
  FullRepaint();
}

// ---- Focus line and range marks -------------------------------------------------------------------

void TCustomKiv::DrawFocusLine(TCanvas& dc) {
  TPoint p;
  PosFromIndex(selection_.End, p);
  const std::int32_t clientHeight = Get_ClientHeight();
  if (p.Y < 0 || p.Y >= clientHeight) return;
  const TPen old = dc.Pen();
  const TColor back = ColorToRGB(CurrentSettings().GetFormatEntry(0).Background);
  dc.SetPen(TPen{(back ^ 0xFFFFFF) & 0xFFFFFF, 1, TPenStyle::psSolid});
  const std::int32_t right = Get_ClientWidth();
  dc.MoveTo(LeftRefPoint(), p.Y);
  dc.LineTo(right, p.Y);
  dc.MoveTo(LeftRefPoint(), p.Y + lineHeight_ - 1);
  dc.LineTo(right, p.Y + lineHeight_ - 1);
  dc.SetPen(old);
}

void TCustomKiv::DoSpellHighlight(TCanvas& dc, const TRect& rect) {
  // A page is not cut at the window's width.
  const std::int32_t clientWidth = printing_ ? std::max(rect.Right, rect.Left) : Get_ClientWidth();
  if (rect.Left < 0 || rect.Left > clientWidth) return;
  const std::int32_t right = std::min(rect.Right, clientWidth);
  const TPen old = dc.Pen();
  dc.SetPen(TPen{RGB(255, 0, 0), 1, TPenStyle::psSolid});
  dc.MoveTo(rect.Left, rect.Bottom);
  bool up = true;
  for (std::int32_t x = rect.Left + 3; x < right; x += 3, up = !up) dc.LineTo(x, up ? rect.Bottom - 2 : rect.Bottom);
  dc.SetPen(old);
}

// ---- Properties ---------------------------------------------------------------------------------

void TCustomKiv::RepaintIfShown(bool shows) {
  if (!shows) return;
  FullRepaint();
  Repaint();
}

void TCustomKiv::SetDisabledFgColor(TColor value) {
  if (value == disabledFgColor_) return;
  disabledFgColor_ = value;
  RepaintIfShown(!enabled_ && disabledClrChange_);
}

void TCustomKiv::SetDisabledBgColor(TColor value) {
  if (value == disabledBgColor_) return;
  disabledBgColor_ = value;
  RepaintIfShown(!enabled_ && disabledClrChange_);
}

void TCustomKiv::SetDisabledClrChange(bool value) {
  if (value == disabledClrChange_) return;
  disabledClrChange_ = value;
  RepaintIfShown(!enabled_);
}

void TCustomKiv::SetDisabledBgApply(bool value) {
  if (value == disabledBgApply_) return;
  disabledBgApply_ = value;
  RepaintIfShown(!enabled_);
}

void TCustomKiv::SetDisabledFgApply(bool value) {
  if (value == disabledFgApply_) return;
  disabledFgApply_ = value;
  RepaintIfShown(!enabled_);
}

void TCustomKiv::SetReadOnlyFgColor(TColor value) {
  if (value == readOnlyFgColor_) return;
  readOnlyFgColor_ = value;
  RepaintIfShown(ReadOnly && readOnlyClrChange_);
}

void TCustomKiv::SetReadOnlyBgColor(TColor value) {
  if (value == readOnlyBgColor_) return;
  readOnlyBgColor_ = value;
  RepaintIfShown(ReadOnly && readOnlyClrChange_);
}

void TCustomKiv::SetReadOnlyClrChange(bool value) {
  if (value == readOnlyClrChange_) return;
  readOnlyClrChange_ = value;
  RepaintIfShown(ReadOnly);
}

void TCustomKiv::SetReadOnlyBgApply(bool value) {
  if (value == readOnlyBgApply_) return;
  readOnlyBgApply_ = value;
  RepaintIfShown(ReadOnly);
}

void TCustomKiv::SetReadOnlyFgApply(bool value) {
  if (value == readOnlyFgApply_) return;
  readOnlyFgApply_ = value;
  RepaintIfShown(ReadOnly);
}

void TCustomKiv::SetReadOnly(bool value) {
  if (value == ReadOnly) return;
  ReadOnly = value;
  RepaintIfShown(readOnlyClrChange_);
}

const TImageList& TCustomKiv::GutterGlyphs() const {
  if (gutterGlyphs_ == nullptr) gutterGlyphs_ = MakeGutterGlyphs();
  return *gutterGlyphs_;
}

const TImageList& TCustomKiv::GetUserGlyphs() const {
  if (userGlyphs_ == nullptr) userGlyphs_ = MakeGutterGlyphs("user glyphs");
  return *userGlyphs_;
}

void TCustomKiv::SetUserGlyphs(const TImageList& glyphs) {
  userGlyphs_ = std::make_unique<TImageList>(glyphs);
  FullRepaint();
  Repaint();
}

const TImageList& TCustomKiv::WrapGlyph() const {
  if (wrapGlyph_ == nullptr) wrapGlyph_ = MakeWrapGlyph();
  return *wrapGlyph_;
}

void TCustomKiv::SetMarkDrawHook(TMarkDrawHook hook) {
  markDrawHook_ = hook;
  FullRepaint();
  Repaint();
}

void TCustomKiv::RegisterFormats() { CurrentSettings().RefreshResources(); }

void TCustomKiv::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  FullRepaint();
}

void TCustomKiv::SetDragCaret(bool dragOver, CharIndex dropIndex) {
  dragCaret_ = dragOver;
  dropIndex_ = std::clamp(dropIndex, 0, GetNumChars());
  Repaint();
}

}  // namespace kiv
