// The row painter. A paint reads its choices once, then walks the rows from the top line: each
// row's gutter is composed off-screen and copied in one operation, the margin strip is filled,
// and a row whose line carries a repaint bit is expanded and drawn run by run; rows past the end
// are filled. Every row walked loses its repaint bits.
#include "render/kiv_painter.hpp"

#include <algorithm>
#include <cstring>

#include "editor/custom_kiv.hpp"
#include "platform/code_page.hpp"
#include "render/gutter_glyphs.hpp"
#include "render/kiv_print_layout.hpp"
#include "settings/mark_glyph.hpp"
#include "text/object_list.hpp"

namespace kiv {
namespace {

// The index (0..15) of the highest set bit of a non-zero 16-bit value.
int HighestBit(std::uint32_t v) {
  int k = 0;
  while (v >>= 1) ++k;
  return k;
}

bool IsControl(Byte c) { return c < 32 || c == 127; }

// Row numbers are drawn as decimal digits without a string.
std::string_view Decimal(std::int32_t value, char (&buffer)[12]) {
  char* end = buffer + sizeof buffer;
  char* p = end;
  auto v = static_cast<std::uint32_t>(value < 0 ? 0 : value);
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  return std::string_view(p, static_cast<std::size_t>(end - p));
}

}  // namespace

// The row being drawn.
struct TKivPainter::TRow {
  TLine* Line = nullptr;
  CharIndex Index = 0;
  const TTabExpansion* Exp = nullptr;
  std::int32_t Length = 0;      // n: the expanded length, plus one unless the row ends in CR or space
  std::int32_t EndMarkX = -1;   // where the end mark goes; -1: none
};

TKivPainter::TKivPainter(TCustomKiv& editor) : ed_(editor) {}

TKivPainter::~TKivPainter() = default;

const TPlatformFont* TKivPainter::GutterFont() {
  TFontFactory* factory = ed_.Services().Fonts;
  if (factory == nullptr) return nullptr;
  const TFontDesc desc = ed_.CurrentSettings().GutterFont().Desc(dc_->PixelsPerInch());
  if (gutterFont_ == nullptr || !(gutterFont_->Desc() == desc)) gutterFont_ = factory->CreateFont(desc);
  return gutterFont_.get();
}

void TKivPainter::SetColors(TColor fore, TColor back) {
  if (dcSet_ && fore == dcFore_ && back == dcBack_) return;
  dc_->SetTextColor(fore);
  dc_->SetBkColor(back);
  dcFore_ = fore;
  dcBack_ = back;
  dcSet_ = true;
}

void TKivPainter::RunColors(const TShownLook& look, bool selected) {
  TColor fore;
  TColor back;
  if (selected) {
    fore = selFore_;
    back = selBack_;
  } else if (!highlighting_) {
    fore = clBlack;
    back = clWhite;
  } else if (lineColor_ == -1 || !screen_) {
    fore = look.Foreground;
    back = look.Background;
  } else {
    back = lineColor_;
    // A line colour without a text colour keeps the style's text colour.
    fore = lineTextColor_ != -1 ? lineTextColor_ : look.Foreground;
  }
  if (disabledColors_) {
    if (ed_.disabledBgApply_) back = ed_.disabledBgColor_;
    if (ed_.disabledFgApply_) fore = ed_.disabledFgColor_;
  }
  if (readOnlyColors_ && !selected) {
    if (ed_.readOnlyBgApply_) back = ed_.readOnlyBgColor_;
    if (ed_.readOnlyFgApply_) fore = ed_.readOnlyFgColor_;
  }
  SetColors(fore, back);
}

void TKivPainter::Prepare(TRenderData& request) {
  TCustomKiv& e = ed_;
  TKiv_Settings& s = e.CurrentSettings();
  dc_ = request.RenderCanvas;
  screen_ = !request.ToPrinter;
  highlighting_ = s.HasOption(kivoSyntaxHighlight);
  showAll_ = s.HasOption(kivoShowAllChars);
  wordWrap_ = s.HasOption(kivoWordWrap);
  fixedPitch_ = e.fixedPitch_;
  showGutter_ = s.HasOption(kivoShowGutter);
  lineNumbers_ = s.HasOption(kivoLineNumbers);
  showWrapGlyph_ = s.HasOption(kivoShowWrapGlyph);
  rowHeight_ = std::max(e.lineHeight_, 1);
  cellWidth_ = std::max(e.cellWidth_, 1);
  gutter_ = s.Gutter;
  margin_ = s.Margin;
  firstColumn_ = screen_ ? e.leftColumn_ : 0;
  textStart_ = e.LeftRefPoint();
  dcSet_ = false;
  opaque_ = true;

  // Guide lines: the right margin always silver, the wrap column dotted while word wrap shows it.
  const std::int32_t visibleColumns = e.visibleColumns_;
  rightMarginShown_ = screen_ && s.HasOption(kivoShowRMargin) && e.leftColumn_ < s.RightMargin &&
                      s.RightMargin - e.leftColumn_ < visibleColumns;
  rightMarginX_ = (s.RightMargin - e.leftColumn_) * e.cellWidth_ + textStart_;
  wrapColumnShown_ = screen_ && wordWrap_ && s.HasOption(kivoShowWrapColumn) && s.WrapAtColumn >= 1 &&
                     e.leftColumn_ < s.WrapAtColumn && s.WrapAtColumn - e.leftColumn_ < visibleColumns;
  wrapColumnX_ = (s.WrapAtColumn - e.leftColumn_) * e.cellWidth_ + textStart_;

  selFore_ = s.SelTextColorDefault ? clHighlightText : s.SelTextColor;
  selBack_ = s.SelTextBackDefault ? clHighlight : s.SelTextBack;
  ShownRunLooks(s, looks_);
  const TFormatEntry& plain = s.GetFormatEntry(0);
  plainLook_ = TShownLook{plain.DefaultForeground ? clWindowText : plain.Foreground,
                          plain.DefaultBackground ? clWindow : plain.Background, plain.FontHandle};
  savedFont_ = dc_->SelectFont(plain.FontHandle);
  savedCodePage_ = dc_->CodePage();
  dc_->SetCodePage(e.GetCodePage());

  selection_ = Normalise(e.selection_);
  selectionVisible_ = selection_.Start != selection_.End && (e.Host().Focused() || !e.HideSelection);
  // How the control shows its state on the screen; a page shows the text's own colours.
  disabledColors_ = screen_ && !e.enabled_ && e.disabledClrChange_ && !e.designing_;
  readOnlyColors_ = screen_ && e.ReadOnly && e.readOnlyClrChange_ && !e.designing_;

  // The first mark that meets the visible text.
  drawMarks_ = false;
  firstMark_ = nullptr;
  TObjectList* marks = e.store_->RangeMarks.get();
  if (marks != nullptr && marks->First != nullptr && (screen_ || e.PrintMarks)) {
    CharIndex end = e.refPoint_.TopCharIndex;
    const TLine* l = e.TopLine();
    for (int i = 0; l != nullptr && i <= e.visibleRows_; ++i, l = l->Next) end += l->Length;
    firstMark_ = marks->FindFirst(TChRange{e.refPoint_.TopCharIndex, end});
    drawMarks_ = firstMark_ != nullptr;
  }

  right_ = screen_ ? e.Get_ClientWidth() : request.RenderRect.Right;
  bottom_ = screen_ ? e.Get_ClientHeight() : request.RenderRect.Bottom;

  gutterBrush_ = s.GutterColorDefault ? clScrollBar : s.GutterColor;
  marginBrush_ = s.MarginColorDefault ? plainLook_.Background : s.MarginColor;

  gutterBitmap_.reset();
  if (screen_ && gutter_ > 0 && showGutter_) {
    gutterBitmap_ = dc_->CreateBitmap(gutter_, rowHeight_);
    TCanvas& g = gutterBitmap_->Canvas();
    g.SelectFont(GutterFont());
    g.SetTextColor(s.GutterFont().Color());
    g.SetBkColor(clBtnFace);
    g.SetPen(TPen{clWhite, 1, TPenStyle::psSolid});
  }
  eolMark_.reset();
  tabMark_.reset();
  returnMark_.reset();
  if (showAll_) {
    auto make = [this](const TMarkGlyph* glyph, std::unique_ptr<TBitmap>& bitmap, std::int32_t& width) {
      width = 0;
      if (glyph == nullptr || glyph->Font == nullptr || glyph->Width <= 0) return;
      bitmap = RenderMarkBitmap(*dc_, *glyph);
      width = glyph->Width;
    };
    make(s.EolMark(), eolMark_, eolMarkWidth_);
    make(s.TabMark(), tabMark_, tabMarkWidth_);
    make(s.ReturnMark(), returnMark_, returnMarkWidth_);
  }
}

void TKivPainter::Finish() {
  if (dc_ != nullptr) {
    dc_->SelectFont(savedFont_);
    dc_->SetCodePage(savedCodePage_);
  }
  gutterBitmap_.reset();
  eolMark_.reset();
  tabMark_.reset();
  returnMark_.reset();
  dc_ = nullptr;
}

void TKivPainter::Paint(TRenderData& request) {
  TCustomKiv& e = ed_;
  request.PageNo = 1;
  e.renderWidth_ = request.RenderRect.Width();
  if (request.RenderCanvas == nullptr) return;
  screen_ = !request.ToPrinter;
  if (e.fontsChanged_) {
    e.fontsChanged_ = false;
    e.fullRepaint_ = true;
    e.FontChanged();
  }
  if (e.fullRepaint_ && screen_) {
    e.ScreenInvalid();
    e.fullRepaint_ = false;
  }
  e.FixRefPoint();
  struct TFinish {
    TKivPainter& p;
    ~TFinish() { p.Finish(); }
  } finish{*this};
  Prepare(request);
  if (!screen_) {
    // Pages: header, footer, printed numbers, print wrapping and page breaks.
    TKivPrintLayout(e, *this, request).Run();
    return;
  }

  std::int32_t lineNo = wordWrap_ ? e.FirstTextLineNumber() : e.refPoint_.TopLineNo + 1;
  TLine* line = e.TopLine();
  CharIndex index = e.refPoint_.TopCharIndex;
  bool beginsTextLine = line == nullptr || line->Prev == nullptr || line->Prev->EndsWithCR();
  for (y_ = 0; y_ < bottom_; y_ += rowHeight_) {
    PaintRow(line, index, lineNo, beginsTextLine);
    if (line != nullptr) {
      // A pending highlighting pass reads these bits on its first line: they stay there until
      // the pass has run.
      const std::uint16_t clear = line == e.pendingLine_ ? lfRepaint : (lfRepaint | lfReparse | lfParsePending);
      line->Flags = static_cast<std::uint16_t>(line->Flags & ~clear);
      index += line->Length;
      beginsTextLine = line->EndsWithCR();
      line = line->Next;
      if (line != nullptr && beginsTextLine) ++lineNo;
    }
  }
  request.YPos = y_;
  if (e.scrollBarsDirty_) {
    e.scrollBarsDirty_ = false;
    e.UpdateScrollBars();
  }
}

void TKivPainter::PaintRow(TLine* line, CharIndex index, std::int32_t lineNo, bool beginsTextLine) {
  const bool dirty = line == nullptr || (line->Flags & (lfRepaint | lfReparse)) != 0;
  if (gutterBitmap_ != nullptr && dirty) {
    ComposeGutter(line, lineNo, beginsTextLine);
    dc_->DrawBitmap(0, y_, *gutterBitmap_, Bounds(0, 0, gutter_, rowHeight_), TRasterOp::ropCopy);
  }
  if (screen_ && margin_ > 0) dc_->FillRect(Bounds(textStart_ - margin_, y_, margin_, rowHeight_), marginBrush_);
  if (line != nullptr) {
    if (dirty || ed_.store_->NumLines == 1 || !screen_) PaintText(line, index);
    return;
  }
  if (!screen_) return;
  // Past the end of the text: the default background, no line colours.
  x_ = textStart_;
  lineColor_ = -1;
  Fill(false);
  GuideLines();
}

void TKivPainter::ComposeGutter(const TLine* line, std::int32_t lineNo, bool beginsTextLine) {
  TCanvas& g = gutterBitmap_->Canvas();
  g.FillRect(Bounds(0, 0, gutter_, rowHeight_), gutterBrush_);
  if (gutter_ > 9) {
    g.MoveTo(gutter_ - 2, 0);
    g.LineTo(gutter_ - 2, rowHeight_);
  }
  if (line == nullptr) return;
  const std::int32_t glyphTop = rowHeight_ - kGlyphHeight >= 1 ? (rowHeight_ - kGlyphHeight) / 2 : 0;
  std::uint32_t marks = line->Marks;
  if (!showWrapGlyph_) marks &= ~static_cast<std::uint32_t>(lmContinuation);
  if (marks != 0) {
    const int k = HighestBit(marks);
    if (k == 12) {
      g.DrawImage(1, glyphTop, ed_.WrapGlyph(), 0, TRasterOp::ropTransparent);
    } else {
      const TImageList& glyphs = ed_.GutterGlyphs();
      if (k < glyphs.Count()) g.DrawImage(1, glyphTop, glyphs, k, TRasterOp::ropTransparent);
    }
  }
  const std::uint16_t userGlyphs = line->GetGlyphs();
  if (userGlyphs != 0) {
    const int k = HighestBit(userGlyphs);
    const TImageList& glyphs = ed_.GetUserGlyphs();
    if (k < glyphs.Count()) g.DrawImage(17, glyphTop, glyphs, k, TRasterOp::ropTransparent);
  }
  if (lineNumbers_ && line->Marks == 0 && userGlyphs == 0 && beginsTextLine && g.Font() != nullptr) {
    char buffer[12];
    const std::int32_t top = rowHeight_ > 8 ? (rowHeight_ - 8) / 2 : 0;
    g.DrawText(Bounds(2, top, gutter_, rowHeight_ - top), Decimal(lineNo, buffer), TTextAlign::taLeft, false);
  }
}

void TKivPainter::PaintText(TLine* line, CharIndex index) {
  TRow row;
  row.Line = line;
  row.Index = index;
  row.EndMarkX = showAll_ && firstColumn_ == 0 ? textStart_ : -1;
  const TTabExpansion& exp = ed_.ExpandTabs(line, selection_, index);
  row.Exp = &exp;
  const std::int32_t expLength = exp.ExpLength();
  // The store's MaxLength counts stored characters and is kept exact by the edits; the widest
  // expanded row is the painter's own, for the horizontal bar.
  if (expLength > ed_.paintedMaxLength_) ed_.paintedMaxLength_ = expLength;
  const Byte last = exp.ExpBytes() > 0 ? exp.ExpText()[exp.ExpBytes() - 1] : 0;
  row.Length = last == kCR || last == ' ' ? expLength : expLength + 1;
  x_ = textStart_;
  lineColor_ = screen_ ? line->GetLineColor() : -1;
  lineTextColor_ = screen_ ? line->GetLineTextColor() : -1;

  if (ed_.OnDrawLine) {
    TLineDrawData data;
    data.RowText = exp.ExpText();
    data.DrawDC = dc_;
    data.RowRect = TRect{textStart_, y_, textStart_ + right_, y_ + rowHeight_};
    data.RowCharIndex = index;
    data.FirstColumn = firstColumn_;
    data.RowLength = row.Length;
    ed_.OnDrawLine(ed_, &data);
    // The handler drew the row; the walk goes on (its flags are still cleared).
    if (data.Handled) return;
    // The handler may have measured or expanded other lines.
    ed_.ExpandTabs(line, selection_, index);
    dcSet_ = false;
  }

  if (!selectionVisible_ || !screen_) {
    DrawSpan(row, firstColumn_, row.Length - 1, false);
    Fill(false);
  } else {
    PaintSelectionSplit(row);
  }
  EndMark(row);
  if (drawMarks_) RangeMarks(row);
  GuideLines();
}

void TKivPainter::PaintSelectionSplit(TRow& row) {
  const std::int32_t n = row.Length;
  std::int32_t s = row.Exp->ExpSelStart();
  std::int32_t e = row.Exp->ExpSelEnd();
  const bool intersects = (s < 1 && e > 0) || (s >= 0 && s < n);
  if (!intersects) {
    DrawSpan(row, firstColumn_, n - 1, false);
    Fill(false);
    return;
  }
  s = std::max(s, 0);
  e = std::min(e, n);
  std::int32_t c = firstColumn_;
  if (c >= n - 1) {
    // Nothing of the row is in view: the fill shows whether the selection covers its end.
    Fill(c < e || e == n);
    return;
  }
  if (c < s) {
    DrawSpan(row, c, s, false);
    c = s;
  }
  if (e < n && c < e) {
    DrawSpan(row, c, e, true);
    c = e;
  } else if (c < e) {
    // The selection covers the line end: selected to the right edge.
    DrawSpan(row, c, n - 1, true);
    Fill(true);
    return;
  }
  if (x_ < right_) {
    DrawSpan(row, c, n - 1, false);
    Fill(false);
  }
}

void TKivPainter::DrawSpan(TRow& row, std::int32_t from, std::int32_t to, bool selected) {
  const TTabExpansion& exp = *row.Exp;
  to = std::min(to, exp.ExpLength());
  TStyleRuns runs(exp.ExpStyles(), from, to);
  for (TStyleRun run; x_ < right_ && runs.Next(run);) {
    DrawRun(row, run.Start, run.End, run.Style, selected);
    if (showAll_) row.EndMarkX = x_;
  }
}

void TKivPainter::DrawRun(TRow& row, std::int32_t from, std::int32_t to, Byte style, bool selected) {
  if (!row.Exp->SingleByte()) {
    DrawCharacterRun(row, from, to, style, selected);
    return;
  }
  const TShownLook& look = highlighting_ ? looks_[style] : plainLook_;
  RunColors(look, selected);
  const TPlatformFont* font = highlighting_ && look.Font != nullptr ? look.Font : plainLook_.Font;
  std::int32_t count = to - from;
  const Byte* text = row.Exp->ExpText() + from;
  std::int32_t width;
  const std::int32_t* advances = nullptr;
  if (fixedPitch_) {
    width = ed_.AdjustCells(count);
    advances = ed_.CellAdvances();
  } else if (font != nullptr) {
    width = font->TextWidth(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(count))) +
            font->Metrics().Overhang;
  } else {
    width = count * cellWidth_;
  }
  TRect cell{x_, y_, x_ + width, y_ + rowHeight_};
  if (cell.Right > right_) {
    // Only what can show is output: about one and a half times the cells that fit.
    cell.Right = right_;
    std::int32_t k = (right_ - x_) / cellWidth_;
    k = k > 0 ? k * 3 / 2 : 1;
    count = std::min(count, k);
  }
  if (font == nullptr) {
    if (opaque_) dc_->FillRect(cell, dcBack_);
  } else {
    // Control characters kept in the text show as a stand-in, so that nothing is invisible.
    const char* out = reinterpret_cast<const char*>(text);
    for (std::int32_t i = 0; i < count; ++i)
      if (IsControl(text[i])) {
        runText_.assign(out, out + count);
        for (std::int32_t k = i; k < count; ++k)
          if (IsControl(text[k])) runText_[static_cast<std::size_t>(k)] = static_cast<char>(kControlStandIn);
        out = runText_.data();
        break;
      }
    const TPlatformFont* old = dc_->SelectFont(font);
    dc_->TextOut(x_, y_, (opaque_ ? etoOpaque : 0u) | etoClipped, &cell,
                 std::string_view(out, static_cast<std::size_t>(count)), advances);
    if (showAll_ && screen_ && count > 0) {
      if (advances == nullptr) {
        if (placement_.size() < static_cast<std::size_t>(count)) placement_.resize(static_cast<std::size_t>(count));
        font->GetAdvances(std::string_view(out, static_cast<std::size_t>(count)), placement_.data());
        advances = placement_.data();
      }
      ShowAllMarks(row, from, count, advances);
    }
    dc_->SelectFont(old);
  }
  x_ = cell.Right;
}

void TKivPainter::DrawCharacterRun(TRow& row, std::int32_t from, std::int32_t to, Byte style, bool selected) {
  // A row expanded by characters (UTF-8): columns are cells, the canvas gets the characters'
  // bytes with each character's advance on its first byte; control characters and invalid
  // bytes show as stand-ins of their own.
  const TShownLook& look = highlighting_ ? looks_[style] : plainLook_;
  RunColors(look, selected);
  const TPlatformFont* font = highlighting_ && look.Font != nullptr ? look.Font : plainLook_.Font;
  const TTabExpansion& exp = *row.Exp;
  std::int32_t count = to - from;
  std::int32_t width;
  if (fixedPitch_) {
    width = ed_.AdjustCells(count);
  } else {
    width = ed_.ColumnsWidth(font, exp, from, to);
    if (font != nullptr) width += font->Metrics().Overhang;
  }
  TRect cell{x_, y_, x_ + width, y_ + rowHeight_};
  if (cell.Right > right_) {
    cell.Right = right_;
    std::int32_t k = (right_ - x_) / cellWidth_;
    k = k > 0 ? k * 3 / 2 : 1;
    count = std::min(count, k);
    while (from + count < to && exp.TrailColumn(from + count)) ++count;
  }
  if (font == nullptr) {
    dc_->FillRect(cell, dcBack_);
    x_ = cell.Right;
    return;
  }
  charText_.clear();
  placement_.clear();
  columnAdvances_.resize(static_cast<std::size_t>(count));
  std::size_t lead = 0;  // where the advance of the character being laid out is
  const Byte* text = exp.ExpText();
  for (std::int32_t c = from; c < from + count; ++c) {
    const std::int32_t advance = fixedPitch_ ? ed_.CellAdvances()[c - from] : ed_.ColumnAdvance(font, exp, c, c - from);
    columnAdvances_[static_cast<std::size_t>(c - from)] = advance;
    if (exp.TrailColumn(c)) {
      if (c > from) {
        placement_[lead] += advance;
      } else {
        // The run starts inside a wide character: its second cell stays blank.
        lead = placement_.size();
        charText_ += ' ';
        placement_.push_back(advance);
      }
      continue;
    }
    const std::int32_t at = exp.ByteOfCol(c);
    const TUtf8Char ch = DecodeUtf8(text + at, static_cast<std::size_t>(exp.ExpBytes() - at));
    lead = placement_.size();
    if (!ch.Valid) {
      AppendUtf8(charText_, kReplacementChar);
    } else if (ch.CodePoint < 32 || (ch.CodePoint >= 127 && ch.CodePoint < 0xA0)) {
      AppendUtf8(charText_, kControlStandIn);
    } else {
      charText_.append(reinterpret_cast<const char*>(text + at), static_cast<std::size_t>(ch.Length));
    }
    placement_.push_back(advance);
    placement_.resize(charText_.size(), 0);
  }
  const TPlatformFont* old = dc_->SelectFont(font);
  dc_->TextOut(x_, y_, etoOpaque | etoClipped, &cell, std::string_view(charText_.data(), charText_.size()),
               placement_.data());
  if (showAll_ && screen_ && count > 0) ShowAllMarks(row, from, count, columnAdvances_.data());
  dc_->SelectFont(old);
  x_ = cell.Right;
}

void TKivPainter::ShowAllMarks(TRow& row, std::int32_t from, std::int32_t count, const std::int32_t* advances) {
  const TTabExpansion& exp = *row.Exp;
  const Byte* source = row.Line->Text();
  const TColor back = dcBack_;
  const TColor fore = dcFore_;
  dc_->SetTextColor(ColorToRGB(back) ^ 0xFFFFFF);
  std::int32_t cx = x_;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t column = from + i;
    const std::int32_t offset = exp.CharOfCol(column);
    if (source[offset] == kTAB) {
      if (tabMark_ != nullptr && (i == 0 || exp.CharOfCol(column - 1) != offset)) {
        std::int32_t width = 0;
        for (std::int32_t j = i; j < count && exp.CharOfCol(from + j) == offset; ++j) width += advances[j];
        const std::int32_t h = std::min(rowHeight_, tabMark_->Height());
        dc_->DrawBitmap(cx + (width - tabMarkWidth_) / 2, y_, *tabMark_, Bounds(0, 0, tabMarkWidth_, h),
                        TRasterOp::ropInvert);
      }
    } else if (exp.ExpText()[exp.ByteOfCol(column)] == ' ' && !exp.TrailColumn(column)) {
      const std::int32_t top = y_ - rowHeight_ / 4;
      const TRect cell = Bounds(cx, top, advances[i], rowHeight_);
      dc_->TextOut(cx, top, etoClipped, &cell, ".", nullptr);
    }
    cx += advances[i];
  }
  dc_->SetTextColor(fore);
}

void TKivPainter::Fill(bool selected) {
  if (x_ >= right_) return;
  if (!opaque_) {
    x_ = right_;
    return;
  }
  RunColors(plainLook_, selected);
  const TRect cell{x_, y_, right_, y_ + rowHeight_};
  dc_->TextOut(x_, y_, etoOpaque, &cell, std::string_view(), nullptr);
  x_ = right_;
}

void TKivPainter::EndMark(const TRow& row) {
  if (row.EndMarkX < 0 || !(row.EndMarkX < right_ || !screen_)) return;
  TBitmap* mark = nullptr;
  std::int32_t width = 0;
  if (row.Line->EndsWithCR()) {
    mark = eolMark_.get();
    width = eolMarkWidth_;
  } else if (wordWrap_) {
    mark = returnMark_.get();
    width = returnMarkWidth_;
  }
  if (mark == nullptr) return;
  dc_->DrawBitmap(row.EndMarkX, y_, *mark, Bounds(0, 0, width, std::min(rowHeight_, mark->Height())),
                  TRasterOp::ropInvert);
}

void TKivPainter::RangeMarks(const TRow& row) {
  const CharIndex rowStart = row.Index;
  const CharIndex rowEnd = rowStart + row.Line->Length;
  const TTabExpansion& exp = *row.Exp;
  const std::int32_t expLength = exp.ExpLength();
  if (firstColumn_ >= expLength) return;
  // Marks that ended before this row are passed for good; a long one keeps its place.
  while (firstMark_ != nullptr && firstMark_->EndPos <= rowStart && firstMark_->Next != nullptr &&
         firstMark_->Next->StartPos <= rowStart)
    firstMark_ = firstMark_->Next;
  // The columns come from the row's expansion before any handler runs (a handler may expand
  // other lines); the rectangles' x from the pixel conversions, which measure apart.
  rowMarks_.clear();
  for (TRangeMark* m = firstMark_; m != nullptr && m->StartPos < rowEnd; m = m->Next) {
    if (m->EndPos <= rowStart || m->EndPos <= m->StartPos) continue;
    const bool startsInside = m->StartPos > rowStart;
    const std::int32_t startColumn = startsInside ? exp.ColOfChar(m->StartPos - rowStart) : 0;
    const std::int32_t endColumn = m->EndPos < rowEnd ? exp.ColOfChar(m->EndPos - rowStart) : row.Length - 1;
    if (endColumn <= firstColumn_) continue;
    rowMarks_.push_back(TRowMark{m->Id, startsInside && startColumn > firstColumn_ ? startColumn : -1, endColumn});
  }
  for (const TRowMark& f : rowMarks_) {
    TRect rect{textStart_, y_, right_, y_ + rowHeight_ - 1};
    // A printed row's columns start at its own text start.
    if (f.StartColumn >= 0)
      rect.Left = screen_ ? ed_.ColumnToXCoord(f.StartColumn, row.Line) : PrintColumnX(row.Line, f.StartColumn);
    rect.Right = screen_ ? ed_.ColumnToXCoord(f.EndColumn, row.Line) : PrintColumnX(row.Line, f.EndColumn);
    if (ed_.OnDrawMark)
      ed_.OnDrawMark(ed_, *dc_, &rect, f.Id);
    else if (ed_.markDrawHook_ != nullptr)
      ed_.markDrawHook_(*dc_, rect, f.Id);
    else
      ed_.DoSpellHighlight(*dc_, rect);
  }
}

void TKivPainter::PrintRow(TLine* row, CharIndex index, std::int32_t x0, std::int32_t y, std::int32_t right) {
  textStart_ = x0;
  y_ = y;
  right_ = right;
  PaintText(row, index);
}

std::int32_t TKivPainter::PrintColumnX(const TLine* row, std::int32_t column) {
  // Measured in a buffer of its own, as ColumnToXCoord does, so that a mark handler that expands
  // lines leaves the next mark's position right.
  TTabExpansion& e = ed_.measureExpansion_;
  e.ExpandTabs(row, TChRange{}, 0, ed_.TabSettings());
  const Byte* text = e.ExpText();
  const Byte* styles = e.ExpStyles();
  std::int32_t x = textStart_;
  std::int32_t col = 0;
  while (col < e.ExpLength()) {
    const std::int32_t end = TCustomKiv::RunEnd(e, col);
    const TPlatformFont* font = ed_.RunFont(styles != nullptr ? styles[col] : 0);
    if (column < end) return x + ed_.PartWidth(font, text + col, column - col);
    x += ed_.RunWidth(font, text + col, end - col);
    col = end;
  }
  return x + (column - col) * cellWidth_;
}

void TKivPainter::GuideLines() {
  if (!rightMarginShown_ && !wrapColumnShown_) return;
  const TPen old = dc_->Pen();
  if (rightMarginShown_) {
    dc_->SetPen(TPen{clSilver, 1, TPenStyle::psSolid});
    dc_->MoveTo(rightMarginX_, y_);
    dc_->LineTo(rightMarginX_, y_ + rowHeight_);
  }
  if (wrapColumnShown_) {
    dc_->SetPen(TPen{clSilver, 1, TPenStyle::psDot});
    dc_->MoveTo(wrapColumnX_, y_);
    dc_->LineTo(wrapColumnX_, y_ + rowHeight_);
  }
  dc_->SetPen(old);
}

}  // namespace kiv
