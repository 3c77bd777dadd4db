// The editor's coordinates: index walks from the reference line, columns and tab stops of the
// settings in use, pixels measured with the fonts of the styles, text lines across wrapped
// pieces, word tests and moves, the font metrics, and the tab and wrap properties.
#include <algorithm>
#include <cstdint>

#include "editor/custom_kiv.hpp"
#include "editor/kiv_caret_control.hpp"
#include "language/custom_kiv_parser.hpp"
#include "platform/code_page.hpp"
#include "platform/exceptions.hpp"

namespace kiv {
namespace {

// A fixed-pitch run places its first characters in CellWidth cells and the rest in the wide
// cell (as painting lays them out).
constexpr std::int32_t kNarrowCells = 300;
// Without style bytes text is measured in pieces of at most this many characters.
constexpr std::int32_t kUnstyledPiece = 5;

}  // namespace

// ---- Reference line and index walks -------------------------------------------------------------

void TCustomKiv::FixRefPoint() {
  // A reference line set by another editor of a shared store does not go with our TopLineNo.
  if (store_->TopLine != nullptr && store_->TopLineOwner != this) store_->SetTopLine(nullptr);
  kiv::FixRefPoint(*store_, refPoint_);
  store_->TopLineOwner = this;
}

TLineInfo TCustomKiv::InfoFromIndex(CharIndex index) {
  FixRefPoint();
  return kiv::InfoFromIndex(*store_, refPoint_, index);
}

void TCustomKiv::InfoFromIndex(CharIndex index, TLine*& line, LineNumber& lineNo, CharIndex& lineStart) {
  const TLineInfo info = InfoFromIndex(index);
  line = info.Line;
  lineNo = info.LineNo;
  lineStart = info.LineStart;
}

TLine* TCustomKiv::LineFromIndex(CharIndex index, CharIndex& lineStart) {
  FixRefPoint();
  return kiv::LineFromIndex(*store_, refPoint_, index, lineStart);
}

TLine* TCustomKiv::LineFromLineIndex(std::int32_t n, CharIndex& start, std::int32_t& count) const {
  // From the reference line when it lies on the way: the same line as walking from the first.
  TLine* top = TopLine();
  if (top == nullptr || n < refPoint_.TopLineNo || refPoint_.TopLineNo <= 0)
    return kiv::LineFromLineIndex(*store_, n, start, count);
  TLine* line = top;
  start = refPoint_.TopCharIndex;
  count = refPoint_.TopLineNo;
  while (count < n && line->Next != nullptr) {
    start += line->Length;
    line = line->Next;
    ++count;
  }
  return line;
}

std::int32_t TCustomKiv::OffsetIntoLine(CharIndex index) {
  FixRefPoint();
  return kiv::OffsetIntoLine(*store_, refPoint_, index);
}

std::int32_t TCustomKiv::GetLongestLineLength() const { return kiv::GetLongestLineLength(*store_); }

// ---- Columns and tabs ---------------------------------------------------------------------------

std::int32_t TCustomKiv::NextTabStop(std::int32_t column) const {
  return kiv::NextTabStop(TabSettings(), column);
}

std::int32_t TCustomKiv::CharOffsetToColumn(std::int32_t offset, const TLine* line) const {
  return kiv::CharOffsetToColumn(TabSettings(), line, offset);
}

std::int32_t TCustomKiv::ColumnToCharOffset(std::int32_t column, const TLine* line) const {
  return kiv::ColumnToCharOffset(TabSettings(), line, column);
}

std::int32_t TCustomKiv::CharOffsetToCurrentViewColumn(std::int32_t offset, std::int32_t row) const {
  CharIndex start = 0;
  std::int32_t count = 0;
  return CharOffsetToColumn(offset, LineFromLineIndex(std::max(row - 1, 0), start, count));
}

std::int32_t TCustomKiv::CurrentViewColumnToCharOffset(std::int32_t column, std::int32_t row) const {
  CharIndex start = 0;
  std::int32_t count = 0;
  return ColumnToCharOffset(column - 1, LineFromLineIndex(std::max(row - 1, 0), start, count));
}

void TCustomKiv::UnwrappedToCurrentView(std::int32_t textLine, std::int32_t offset, std::int32_t& column,
                                        std::int32_t& row) const {
  column = 1;
  row = 1;
  TLine* line = store_->Buffer;
  if (line == nullptr) return;
  std::int32_t rowNo = 0;
  std::int32_t text = 1;
  while (text < textLine && line->Next != nullptr) {
    line = line->Next;
    ++rowNo;
    if (!line->IsContinuation()) ++text;
  }
  if (text < textLine) {
    // Past the last text line: the empty line after a final CR, else the end of the last one.
    if (line->EndsWithCR()) {
      row = rowNo + 2;
      return;
    }
    offset = 0x7FFFFFFF;
  }
  std::int32_t r = std::max(offset, 1) - 1;
  while (r >= line->Length && line->Next != nullptr && line->Next->IsContinuation()) {
    r -= line->Length;
    line = line->Next;
    ++rowNo;
  }
  r = std::min<std::int32_t>(r, line->EndsWithCR() ? line->Length - 1 : line->Length);
  column = CharOffsetToColumn(r, line) + 1;
  row = rowNo + 1;
}

void TCustomKiv::CurrentViewToUnwrapped(std::int32_t row, std::int32_t column, std::int32_t& offset,
                                        std::int32_t& textLine) const {
  offset = 1;
  textLine = 1;
  TLine* line = store_->Buffer;
  if (line == nullptr) return;
  std::int32_t closed = 0;  // text lines before the current one
  CharIndex earlier = 0;    // characters of the current text line in earlier pieces
  for (std::int32_t steps = std::max(row - 1, 0); steps > 0; --steps) {
    if (line->Next == nullptr) {
      // Below the last stored line: the empty line after a final CR, if there is one.
      if (line->EndsWithCR()) {
        textLine = closed + 2;
        return;
      }
      break;
    }
    if (line->Next->IsContinuation()) {
      earlier += line->Length;
    } else {
      ++closed;
      earlier = 0;
    }
    line = line->Next;
  }
  offset = static_cast<std::int32_t>(earlier) + ColumnToCharOffset(column - 1, line) + 1;
  textLine = closed + 1;
}

CharIndex TCustomKiv::UnwrappedCharOffset(std::int32_t textLine, std::int32_t column) const {
  TLine* line = store_->Buffer;
  if (line == nullptr) return 0;
  CharIndex index = 0;
  for (std::int32_t text = 1; text < textLine;) {
    if (line->Next == nullptr) return store_->NumChars;  // past the last text line
    index += line->Length;
    line = line->Next;
    if (!line->IsContinuation()) ++text;
  }
  // Columns run on from piece to piece: the text line is measured as if it were one line.
  const TTabSettings tabs = TabSettings();
  const std::int32_t target = std::max(column - 1, 0);
  std::int32_t col = 0;
  for (const TLine* piece = line;;) {
    for (std::int32_t off = 0; off < piece->Length; ++off, ++index) {
      const Byte c = piece->Text()[off];
      if (c == kCR || col >= target) return index;
      col = c == kTAB ? kiv::NextTabStop(tabs, col) : col + 1;
    }
    if (piece->Next == nullptr || !piece->Next->IsContinuation()) return index;
    piece = piece->Next;
  }
}

bool TCustomKiv::IsLineWrapped(std::int32_t lineNo) const {
  if (lineNo < 0 || lineNo >= store_->NumLines) return false;
  CharIndex start = 0;
  std::int32_t count = 0;
  const TLine* line = LineFromLineIndex(lineNo, start, count);
  return line != nullptr && count == lineNo && line->IsContinuation();
}

const TTabExpansion& TCustomKiv::ExpandTabs(const TLine* line, TChRange selection, CharIndex lineStart) {
  expansion_.ExpandTabs(line, selection, lineStart, TabSettings());
  return expansion_;
}

// ---- Pixels -------------------------------------------------------------------------------------

std::int32_t TCustomKiv::LeftRefPoint() const {
  const TKiv_Settings& s = CurrentSettings();
  return s.HasOption(kivoShowGutter) ? s.Gutter + s.Margin : s.Margin;
}

const TPlatformFont* TCustomKiv::RunFont(Byte style) const {
  const TKiv_Settings& s = CurrentSettings();
  // Painting draws every run in the default style's font while highlighting is off.
  const TPlatformFont* font = s.HasOption(kivoSyntaxHighlight) ? s.FormatOfToken(style).FontHandle : nullptr;
  return font != nullptr ? font : s.GetFormatEntry(0).FontHandle;
}

std::int32_t TCustomKiv::CharAdvance(const TPlatformFont* font, Byte c, std::int32_t indexInRun) const {
  if (fixedPitch_) return indexInRun < kNarrowCells ? cellWidth_ : wideCellWidth_;
  return font != nullptr ? font->CharWidth(c) : cellWidth_;
}

std::int32_t TCustomKiv::PartWidth(const TPlatformFont* font, const Byte* text, std::int32_t count) const {
  if (count <= 0) return 0;
  if (fixedPitch_)
    return std::min(count, kNarrowCells) * cellWidth_ + std::max(count - kNarrowCells, 0) * wideCellWidth_;
  if (font == nullptr) return count * cellWidth_;
  std::int32_t w = 0;
  for (std::int32_t i = 0; i < count; ++i) w += font->CharWidth(text[i]);
  return w;
}

std::int32_t TCustomKiv::RunWidth(const TPlatformFont* font, const Byte* text, std::int32_t count) const {
  // A whole run, as painting outputs it: a proportional font's run also takes its overhang.
  const std::int32_t w = PartWidth(font, text, count);
  return fixedPitch_ || font == nullptr ? w : w + font->Metrics().Overhang;
}

std::int32_t TCustomKiv::RunEnd(const TTabExpansion& e, std::int32_t column) {
  const std::int32_t length = e.ExpLength();
  const Byte* styles = e.ExpStyles();
  if (styles == nullptr) {
    std::int32_t end = std::min(length, column + kUnstyledPiece);
    // A piece never ends inside a wide character.
    while (end < length && e.TrailColumn(end)) ++end;
    return end;
  }
  std::int32_t end = column + 1;
  while (end < length && styles[end] == styles[column]) ++end;
  return end;
}

std::int32_t TCustomKiv::ColumnAdvance(const TPlatformFont* font, const TTabExpansion& e, std::int32_t column,
                                       std::int32_t indexInRun) const {
  if (fixedPitch_) return indexInRun < kNarrowCells ? cellWidth_ : wideCellWidth_;
  if (font == nullptr) return cellWidth_;
  // A wide character's width is its first column's.
  if (e.TrailColumn(column)) return 0;
  const Byte* text = e.ExpText() + e.ByteOfCol(column);
  if (*text < 0x80) return font->CharWidth(*text);
  const TUtf8Char c = DecodeUtf8(text, static_cast<std::size_t>(e.ExpBytes() - e.ByteOfCol(column)));
  return font->CodePointWidth(c.Valid ? c.CodePoint : kReplacementChar);
}

std::int32_t TCustomKiv::ColumnsWidth(const TPlatformFont* font, const TTabExpansion& e, std::int32_t from,
                                      std::int32_t to) const {
  if (e.SingleByte()) return PartWidth(font, e.ExpText() + from, to - from);
  std::int32_t w = 0;
  for (std::int32_t k = from; k < to; ++k) w += ColumnAdvance(font, e, k, k - from);
  return w;
}

std::int32_t TCustomKiv::ColumnToXCoord(std::int32_t column, const TLine* line) {
  if (line == nullptr) return LeftRefPoint();
  if (column < leftColumn_) return -1;
  const TTabExpansion& e = measureExpansion_;
  measureExpansion_.ExpandTabs(line, TChRange{}, 0, TabSettings());
  const Byte* text = e.ExpText();
  const Byte* styles = e.ExpStyles();
  std::int32_t x = LeftRefPoint();
  std::int32_t col = leftColumn_;
  while (col < e.ExpLength()) {
    const std::int32_t end = RunEnd(e, col);
    const TPlatformFont* font = RunFont(styles != nullptr ? styles[col] : 0);
    if (e.SingleByte()) {
      if (column < end) return x + PartWidth(font, text + col, column - col);
      x += RunWidth(font, text + col, end - col);
    } else {
      if (column < end) return x + ColumnsWidth(font, e, col, column);
      const std::int32_t w = ColumnsWidth(font, e, col, end);
      x += fixedPitch_ || font == nullptr ? w : w + font->Metrics().Overhang;
    }
    col = end;
  }
  // Past the text every column is a cell.
  const std::int64_t past = x + static_cast<std::int64_t>(column - col) * cellWidth_;
  return static_cast<std::int32_t>(std::min<std::int64_t>(past, INT32_MAX));
}

std::int32_t TCustomKiv::XCoordToColumn(std::int32_t x, const TLine* line) {
  const std::int32_t left = LeftRefPoint();
  // Left of the text (margin, gutter): the first visible column, so never a negative one.
  if (x < left) return leftColumn_;
  const std::int32_t cell = std::max(cellWidth_, 1);
  if (line == nullptr) return leftColumn_ + (x - left + cell / 2) / cell;
  const TTabExpansion& e = measureExpansion_;
  measureExpansion_.ExpandTabs(line, TChRange{}, 0, TabSettings());
  const Byte* text = e.ExpText();
  const Byte* styles = e.ExpStyles();
  std::int32_t runX = left;
  std::int32_t col = leftColumn_;
  while (col < e.ExpLength()) {
    const std::int32_t end = RunEnd(e, col);
    const TPlatformFont* font = RunFont(styles != nullptr ? styles[col] : 0);
    if (!e.SingleByte()) {
      // By characters: the right half of a (wide) character belongs to the column after it.
      const std::int32_t w = ColumnsWidth(font, e, col, end);
      const std::int32_t width = fixedPitch_ || font == nullptr ? w : w + font->Metrics().Overhang;
      if (x < runX + width) {
        std::int32_t cx = runX;
        for (std::int32_t k = col; k < end;) {
          std::int32_t next = k + 1;
          while (next < end && e.TrailColumn(next)) ++next;
          std::int32_t advance = 0;
          for (std::int32_t j = k; j < next; ++j) advance += ColumnAdvance(font, e, j, j - col);
          if (x < cx + advance) return (x - cx) * 2 >= advance ? next : k;
          cx += advance;
          k = next;
        }
        return end;
      }
      runX += width;
      col = end;
      continue;
    }
    const std::int32_t width = RunWidth(font, text + col, end - col);
    if (x < runX + width) {
      std::int32_t cx = runX;
      for (std::int32_t k = col; k < end; ++k) {
        const std::int32_t advance = CharAdvance(font, text[k], k - col);
        // The right half of a character's cell belongs to the column after it.
        if (x < cx + advance) return (x - cx) * 2 >= advance ? k + 1 : k;
        cx += advance;
      }
      return end;  // in the run's overhang
    }
    runX += width;
    col = end;
  }
  return std::max(e.ExpLength(), leftColumn_);
}

CharIndex TCustomKiv::IndexFromPos(TPoint point) {
  FixRefPoint();
  TLine* line = store_->TopLine;
  if (line == nullptr) return 0;
  CharIndex start = refPoint_.TopCharIndex;
  const std::int32_t height = std::max(lineHeight_, 1);
  // A point above the view counts as its first row.
  for (std::int32_t y = std::max(point.Y, 0); y >= height; y -= height) {
    if (line->Next == nullptr) return store_->NumChars;  // below the last line
    start += line->Length;
    line = line->Next;
  }
  return start + ColumnToCharOffset(XCoordToColumn(point.X, line), line);
}

void TCustomKiv::PosFromIndex(CharIndex index, TPoint& point) {
  point = TPoint{LeftRefPoint(), 0};
  FixRefPoint();
  posLine_ = store_->TopLine;
  if (index < refPoint_.TopCharIndex) {
    point = TPoint{-1, -1};
    return;
  }
  const std::int32_t clientHeight = Host().ClientSize().cy;
  TLine* line = store_->TopLine;
  CharIndex offset = index - refPoint_.TopCharIndex;
  while (line != nullptr && offset >= line->Length) {
    // The end of a text without a final CR is on its last line.
    if (line->Next == nullptr && !line->EndsWithCR()) break;
    offset -= line->Length;
    line = line->Next;
    point.Y += lineHeight_;
    if (point.Y >= clientHeight) break;
  }
  posLine_ = line;
  point.X = ColumnToXCoord(CharOffsetToColumn(offset, line), line);
}

// ---- Metrics ------------------------------------------------------------------------------------

void TCustomKiv::RecomputeMetrics() {
  TFontFactory* factory = services_.Fonts;
  if (factory == nullptr) {
    // Nothing to measure with: the fixed cell of a control without a device.
    cellWidth_ = 7;
    baseLineHeight_ = 17;
    lhExtra_ = 0;
    fixedPitch_ = false;
    wideCellWidth_ = 8;
  } else {
    const TKiv_Settings& s = CurrentSettings();
    const std::int32_t ppi = s.ReferencePixelsPerInch();
    // Rows and cells must hold the widest style, bold italic; fixed-pitch columns are then laid
    // out in the plain font's cells.
    const auto plain = MakeFont(*factory, s.FontName, s.FontSize, 0, s.FontCharSet, ppi);
    const auto boldItalic = MakeFont(*factory, s.FontName, s.FontSize, fbBold | fbItalic, s.FontCharSet, ppi);
    const TTextMetrics& m = boldItalic->Metrics();
    lhExtra_ = m.ExternalLeading + 1;
    baseLineHeight_ = m.Height < 1 ? 17 : m.Height;
    cellWidth_ = m.AveCharWidth < 1 ? 7 : m.AveCharWidth;
    fixedPitch_ = boldItalic->CharWidth('i') == boldItalic->CharWidth('W');
    if (fixedPitch_) {
      wideCellWidth_ = plain->CharWidth('W');
      cellWidth_ = std::max<std::int32_t>(plain->Metrics().AveCharWidth, 1);
    } else {
      wideCellWidth_ = 8;
    }
  }
  lineHeight_ = baseLineHeight_ + lhExtra_;
  RecomputeVisibleArea();
}

// ---- Words --------------------------------------------------------------------------------------

// As TWordTests tests (without copying the handlers).
bool TCustomKiv::IsWordChar(Byte c) const {
  if (c >= 0x80 && Utf8()) return true;
  return fn_CharIsInWord ? fn_CharIsInWord(c) : DefaultIsWordChar(c);
}

bool TCustomKiv::IsWordStart(Byte c) const {
  if (c >= 0x80 && Utf8()) return true;
  return fn_CharStartsWord ? fn_CharStartsWord(c) : DefaultIsWordStart(c);
}

CharIndex TCustomKiv::WordBefore() {
  const CharIndex caret = std::clamp(selection_.End, 0, store_->NumChars);
  const TLineInfo info = InfoFromIndex(caret);
  if (info.Line == nullptr) return caret;
  // Placed from the reference line, so that the word move does not walk from the first line.
  TEdStream stream(store_.get());
  stream.UseBuffer(info.Line, std::min<std::int32_t>(caret - info.LineStart, info.Line->Length),
                   info.LineStart);
  return kiv::WordBefore(stream, WordTests(), caret);
}

CharIndex TCustomKiv::WordAfter() {
  const CharIndex caret = std::clamp(selection_.End, 0, store_->NumChars);
  const TLineInfo info = InfoFromIndex(caret);
  if (info.Line == nullptr) return caret;
  TEdStream stream(store_.get());
  stream.UseBuffer(info.Line, std::min<std::int32_t>(caret - info.LineStart, info.Line->Length),
                   info.LineStart);
  return kiv::WordAfter(stream, WordTests(), caret);
}

std::int32_t TCustomKiv::DoWordBreakTest(const Byte* text, std::int32_t position, std::int32_t code,
                                         std::int32_t length) const {
  if (OnWordBreakProc) return OnWordBreakProc(text, position, length, code);
  return DefaultWordBreak(text, position, length, code, Utf8());
}

void TCustomKiv::SetToCursor(TCursor cursor) {
  const TCursor current = Host().Cursor();
  // Only a cursor the editor set itself (or the hyperlink cursor) is replaced; an
  // application's own cursor stays.
  const bool ours = current == crDefault || current == crIBeam || current == crHSplit ||
                    (current >= 22 && current <= 30) || current == HyperCursor;
  if (ours) Host().SetCursor(cursor);
}

// ---- Tab and wrap properties ----------------------------------------------------------------------

std::string TCustomKiv::GetTabColumns() const { return TabColumnsAsText(CurrentSettings().TabStops()); }

void TCustomKiv::SetTabColumns(const std::string& text) {
  TTabStops stops{};
  TextToTabColumns(text, stops);  // raises before anything changes
  CurrentSettings().SetTabStops(stops);
  // While a highlighter is being read its settings are not yet the ones in use.
  if (TCustomKivParser* parser = GetCurrentParser();
      parser != nullptr && &parser->Settings() != currentSettings_)
    parser->Settings().SetTabStops(stops);
  DesignerModified();
  ShowChangesInUI(false, false);
}

std::int32_t TCustomKiv::GetDefTabStop() const { return CurrentSettings().GetDefTabStop(); }

void TCustomKiv::SetDefTabStop(std::int32_t value) {
  if (value <= 0) throw EKiv("=Illegal default tab stop value, must be > 0");
  CurrentSettings().SetDefTabStop(value);
  DesignerModified();
  ShowChangesInUI(false, false);
}

std::uint16_t TCustomKiv::GetWrapColumn() const {
  return static_cast<std::uint16_t>(std::clamp(CurrentSettings().WrapAtColumn, 0, 0xFFFF));
}

void TCustomKiv::SetWrapColumn(std::uint16_t value) {
  TKiv_Settings& s = CurrentSettings();
  const bool changed = s.WrapAtColumn != value;
  s.WrapAtColumn = value;
  if (changed && GetWordWrap()) {
    ReformatAllLines();
    rememberedWrapColumn_ = value;
    CaretIntoView();
    AddChangeReason(kivrcOPTIONS);
    DoChange();
    Repaint();
  }
  DesignerModified();
}

}  // namespace kiv
