// The page layout. A page starts with its header and footer, which give the text area; rows are
// placed one under the other while they fit above the area's bottom (a page takes at least one),
// then the page ends: on the printer a new page starts, in a page render the page number counts
// on and, once the wanted page is done, output stops. With a line range the walk ends after the
// last text line of the range; the request then tells where the last row ended and, in a page
// render, that no page follows (PageNo -1).
#include "render/kiv_print_layout.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "editor/custom_kiv.hpp"
#include "render/discard_canvas.hpp"
#include "render/kiv_painter.hpp"
#include "render/print_wrap.hpp"
#include "text/object_list.hpp"

namespace kiv {
namespace {

// Printed line numbers take this many cells left of the text.
constexpr std::int32_t kLineNumberCells = 10;

}  // namespace

TKivPrintLayout::TKivPrintLayout(TCustomKiv& editor, TKivPainter& painter, TRenderData& request)
    : ed_(editor), painter_(painter), request_(request), dc_(request.RenderCanvas) {}

TKivPrintLayout::~TKivPrintLayout() = default;

std::string TKivPrintLayout::CurrentDateText() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  char date[64] = {};
  char time[64] = {};
  if (local == nullptr || std::strftime(date, sizeof date, "%x", local) == 0 ||
      std::strftime(time, sizeof time, "%H:%M", local) == 0)
    return {};
  return std::string(date) + " - " + time;
}

bool TKivPrintLayout::Drawing() const { return !request_.SinglePage || request_.PageNo == request_.RangeStart; }

TPrinter* TKivPrintLayout::PagePrinter() const {
  TPrinter* printer = ed_.services_.Printer;
  if (pageRender_ || printer == nullptr || !printer->Printing() || &printer->Canvas() != dc_) return nullptr;
  return printer;
}

void TKivPrintLayout::CutLine(const TLine* line, std::int32_t from) {
  rows_.clear();
  const std::int32_t length = line->Length;
  if (!wrap_ || length == 0) {
    rows_.push_back(TPrintRow{from, length - from});
    return;
  }
  const Byte* text = line->Text();
  const bool hasTab = std::memchr(text, kTAB, static_cast<std::size_t>(length)) != nullptr;
  const std::int32_t width = (right_ - x0_) / cell_ - 1;
  const TTabSettings tabs = ed_.TabSettings();
  std::int32_t at = from;
  // A remainder that is only the line end is no row of its own (an empty line is one row).
  while (at < length && (at == from || text[at] != kCR)) {
    const std::int32_t n = PrintRowLength(text + at, length - at, width, hasTab, tabs);
    rows_.push_back(TPrintRow{at, n});
    at += n;
  }
}

void TKivPrintLayout::DrawRow(const TLine* line, CharIndex index, const TPrintRow& row) {
  if (row.Length <= 0) {
    painter_.PrintRow(const_cast<TLine*>(line), index, x0_, y_, right_);
    return;
  }
  // The row's own characters and style bytes, so that it expands and draws as a line, and so
  // that a handler that changes the text while the row is drawn frees no line it is drawn from.
  TLine* piece = NewLine(line->Text() + row.Offset, row.Length);
  struct TFree {
    TLine* Line;
    ~TFree() { FreeLine(Line); }
  } free{piece};
  if (const Byte* styles = line->Styles())
    std::memcpy(AllocLineStyles(piece), styles + row.Offset, static_cast<std::size_t>(row.Length));
  painter_.PrintRow(piece, index + row.Offset, x0_, y_, right_);
}

void TKivPrintLayout::BuiltInHeaderFooter(bool draw) {
  const TRect& r = request_.RenderRect;
  const TKiv_Settings& s = ed_.CurrentSettings();
  const std::int32_t h = rowHeight_;
  y_ = r.Top;
  const bool title = s.HasOption(kivoPrintFilename);
  const bool date = s.HasOption(kivoPrintDate);
  const bool pageNos = s.HasOption(kivoPrintPageNos);
  if (!title && !date && !pageNos) return;
  draw = draw && plainFont_ != nullptr;
  if (draw) {
    dc_->SelectFont(plainFont_);
    dc_->SetTextColor(clBlack);
    dc_->SetBkColor(clWhite);
    painter_.dcSet_ = false;
  }
  const TRect top{r.Left, r.Top, r.Right, r.Top + h};
  if (title && draw) dc_->DrawText(top, ed_.DocumentTitle, TTextAlign::taLeft, false);
  if (date && draw) {
    if (!dateMade_) {
      dateText_ = ed_.PrintDateText ? ed_.PrintDateText() : CurrentDateText();
      dateMade_ = true;
    }
    dc_->DrawText(top, dateText_, TTextAlign::taRight, false);
  }
  if (title || date) {
    if (draw) {
      dc_->MoveTo(r.Left, r.Top + 2 * h);
      dc_->LineTo(r.Right, r.Top + 2 * h);
    }
    y_ = r.Top + 3 * h;
  }
  if (pageNos) {
    if (draw) {
      const TPrinter* printer = PagePrinter();
      const std::int32_t page = printer != nullptr ? printer->PageNumber() : request_.PageNo;
      char text[32];
      std::snprintf(text, sizeof text, "- %d -", static_cast<int>(page));
      const std::int32_t footerTop = r.Bottom - 5 * h / 2;
      dc_->DrawText(TRect{r.Left, footerTop, r.Right, footerTop + h}, text, TTextAlign::taCenter, false);
      dc_->MoveTo(r.Left, r.Bottom - 3 * h);
      dc_->LineTo(r.Right, r.Bottom - 3 * h);
    }
    bottom_ = r.Bottom - 4 * h;
  }
}

void TKivPrintLayout::HandlerHeaderFooter(bool draw) {
  TCanvas* canvas = dc_;
  if (!draw) {
    if (discard_ == nullptr) discard_ = std::make_unique<TDiscardCanvas>(dc_->PixelsPerInch());
    canvas = discard_.get();
  }
  TRect area = request_.RenderRect;
  bool transparentText = false;
  ed_.OnPrintHeaderFooter(ed_, *canvas, area, transparentText);
  y_ = area.Top;
  bottom_ = area.Bottom;
  right_ = area.Right;
  x0_ = area.Left + (lineNumbers_ ? kLineNumberCells * cell_ : 0);
  // The handler may have left any colours and font in the canvas.
  painter_.dcSet_ = false;
  if (transparentText) painter_.opaque_ = false;
}

void TKivPrintLayout::TopOfPage() {
  const TRect& r = request_.RenderRect;
  x0_ = r.Left + (lineNumbers_ ? kLineNumberCells * cell_ : 0);
  right_ = r.Right;
  bottom_ = r.Bottom;
  const bool draw = Drawing();
  if (ed_.OnPrintHeaderFooter)
    HandlerHeaderFooter(draw);
  else
    BuiltInHeaderFooter(draw);
  if (draw && !painter_.highlighting_) dc_->SelectFont(plainFont_);
}

void TKivPrintLayout::DrawLineNumber(std::int32_t number) {
  if (plainFont_ == nullptr) return;
  char text[16];
  std::snprintf(text, sizeof text, "%6d:", static_cast<int>(number));
  const TPlatformFont* old = dc_->SelectFont(plainFont_);
  dc_->SetTextColor(clBlack);
  dc_->SetBkColor(clWhite);
  painter_.dcSet_ = false;
  // With the text area: a header handler that moves it moves the numbers too.
  const std::int32_t left = x0_ - kLineNumberCells * cell_;
  dc_->DrawText(TRect{left, y_, x0_, y_ + rowHeight_}, text, TTextAlign::taLeft, false);
  dc_->SelectFont(old);
}

bool TKivPrintLayout::NextPage() {
  y_ = 0;
  ++request_.PageNo;
  if (request_.SinglePage && request_.PageNo > request_.RangeStart) return false;
  if (TPrinter* printer = PagePrinter()) printer->NewPage();
  return true;
}

void TKivPrintLayout::Run() {
  TCustomKiv& e = ed_;
  TKiv_Settings& s = e.CurrentSettings();
  TRenderData& r = request_;
  pageRender_ = e.pageRender_.Canvas != nullptr;
  lineNumbers_ = s.HasOption(kivoPrintLineNos);
  wrap_ = s.HasOption(kivoPrintWrap);
  cell_ = std::max(e.cellWidth_, 1);
  rowHeight_ = std::max(e.lineHeight_, 1);
  plainFont_ = s.GetFormatEntry(0).FontHandle;

  const TRect& rect = r.RenderRect;
  x0_ = rect.Left + (lineNumbers_ ? kLineNumberCells * cell_ : 0);
  right_ = rect.Right;
  bottom_ = rect.Bottom;
  y_ = std::max(r.YPos, 0);
  bool freshPage = y_ == 0;
  if (freshPage) TopOfPage();

  // The first printed line: the first stored line of text line RangeStart, or of the text.
  TTextStore& store = *e.store_;
  TLine* line = store.Buffer;
  CharIndex index = 0;  // where `line` starts
  const std::int32_t firstLine = r.LineRange ? std::max(r.RangeStart, 1) : 1;
  for (std::int32_t textLine = 1; line != nullptr && textLine < firstLine;) {
    const bool ends = line->EndsWithCR();
    index += line->Length;
    line = line->Next;
    if (ends) ++textLine;
  }
  std::int32_t counter = firstLine;
  const std::int64_t lastLines = static_cast<std::int64_t>(r.RangeEnd) - firstLine;

  const auto findMarks = [&](CharIndex from) {
    painter_.drawMarks_ = false;
    painter_.firstMark_ = nullptr;
    TObjectList* marks = store.RangeMarks.get();
    if (!e.PrintMarks || marks == nullptr || marks->First == nullptr) return;
    painter_.firstMark_ = marks->FindFirst(TChRange{from, store.NumChars});
    painter_.drawMarks_ = painter_.firstMark_ != nullptr;
  };
  if (line != nullptr) findMarks(index);

  // Handlers (header and footer, rows, marks) may change the text; the walk then goes on from
  // the first character not yet printed, in the lines as they are now.
  std::uint32_t generation = store.Generation;
  std::int32_t offset = 0;  // where the next row starts in `line`
  const auto relocate = [&](CharIndex at) {
    generation = store.Generation;
    rows_.clear();
    line = nullptr;
    if (at < 0 || at >= store.NumChars) return;
    CharIndex start = 0;
    line = e.LineFromIndex(at, start);
    if (line == nullptr) return;
    index = start;
    offset = at - start;
    findMarks(at);
  };

  std::size_t next = 0;  // the next row of the current line
  std::int64_t linesDone = 0;
  std::int32_t lastRowY = -1;
  bool more = true;
  while (line != nullptr) {
    // A row goes on the page only when it fits above the bottom; a fresh page takes one anyway.
    if (!freshPage && y_ + rowHeight_ > bottom_) {
      if (!NextPage()) {
        more = false;
        break;
      }
      TopOfPage();
      if (store.Generation != generation) {
        relocate(index + offset);
        if (line == nullptr) break;
      }
    }
    freshPage = false;
    // Cut at the width of the page the line starts on.
    if (rows_.empty()) {
      CutLine(line, offset);
      next = 0;
    }
    const TPrintRow row = rows_[next];
    const bool draw = Drawing();
    if (lineNumbers_ && row.Offset == 0 && (line->Prev == nullptr || line->Prev->EndsWithCR())) {
      if (draw) DrawLineNumber(counter);
      ++counter;
    }
    if (draw) DrawRow(line, index, row);
    lastRowY = y_;
    y_ += rowHeight_;
    offset = row.Offset + row.Length;
    bool endsTextLine = false;
    if (store.Generation != generation) {
      relocate(index + offset);
      if (line == nullptr) break;
      // Where a stored line begins, the one before it is done.
      if (offset != 0) continue;
      endsTextLine = line->Prev == nullptr || line->Prev->EndsWithCR();
    } else {
      if (++next < rows_.size()) continue;
      // The stored line is done.
      endsTextLine = line->EndsWithCR() || line->Next == nullptr;
      index += line->Length;
      line = line->Next;
      offset = 0;
      rows_.clear();
    }
    if (r.LineRange && endsTextLine && ++linesDone > lastLines) break;
  }
  if (!more) return;
  r.YPos = lastRowY >= 0 ? lastRowY + rowHeight_ : y_;
  if (pageRender_) r.PageNo = -1;
}

}  // namespace kiv
