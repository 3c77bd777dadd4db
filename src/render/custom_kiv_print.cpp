// The editor's printing members: the print rectangle, print jobs of the whole text, of the
// selection's lines and of a line range, printing into a job the application has open, and page
// renders for a preview. Each call switches metrics and style fonts to its output and, whatever
// happens, back to the screen; the page layout itself is DoPaint's (kiv_print_layout.cpp).
#include <algorithm>

#include "editor/custom_kiv.hpp"
#include "platform/exceptions.hpp"
#include "render/render_data.hpp"

namespace kiv {
namespace {

// The printer service's own texts, for the same failures when the host offers no printer.
constexpr const char* kNoPrinter = "There is no default printer currently selected";
constexpr const char* kNotPrinting = "Printer is not currently printing";
constexpr const char* kPrintingInProgress = "Printing in progress";

// Runs `step`, keeping its exception unless an earlier one is kept already.
template <typename F>
void Attempt(std::exception_ptr& failure, F&& step) {
  try {
    step();
  } catch (...) {
    if (failure == nullptr) failure = std::current_exception();
  }
}

}  // namespace

TRect TCustomKiv::DefaultPrintRect() const {
  const TPrinter* printer = services_.Printer;
  if (printer == nullptr || !printer->Available()) return TRect{0, 0, 2550, 3300};
  return TRect{0, 0, printer->PageWidth(), printer->PageHeight()};
}

void TCustomKiv::Print() { PrintText(true, false, 0, 0, nullptr); }

void TCustomKiv::PrintSelection() {
  std::int32_t first = 0;
  std::int32_t last = 0;
  SelectionLines(first, last);
  PrintText(true, true, first, last, nullptr);
}

void TCustomKiv::PrintLines(std::int32_t first, std::int32_t last) { PrintText(true, true, first, last, nullptr); }

void TCustomKiv::PrintInline(std::int32_t& y) { PrintText(false, false, 0, 0, &y); }

void TCustomKiv::PrintSelectionInLine(std::int32_t& y) {
  if (selection_.Start == selection_.End) return;
  std::int32_t first = 0;
  std::int32_t last = 0;
  SelectionLines(first, last);
  PrintText(false, true, first, last, &y);
}

void TCustomKiv::SelectionLines(std::int32_t& first, std::int32_t& last) {
  // Text lines, not stored ones: with word wrap a selection's lines are printed whole and
  // numbered as the text numbers them.
  const TChRange sel = Normalise(selection_);
  const CharIndex start = std::clamp(sel.Start, 0, store_->NumChars);
  const CharIndex end = std::clamp(sel.End, start, store_->NumChars);
  std::int32_t textLine = 1;
  CharIndex lineStart = 0;  // of the text line being walked
  CharIndex at = 0;
  first = 0;
  last = 0;
  for (const TLine* l = store_->Buffer; l != nullptr; l = l->Next) {
    const CharIndex next = at + l->Length;
    if (first == 0 && start < next) first = textLine;
    if (end < next || (end == next && l->Next == nullptr)) {
      // The last line that holds selected text: not one the selection only reaches the start of.
      last = end == lineStart && sel.Start != sel.End ? textLine - 1 : textLine;
      if (first == 0) first = textLine;
      return;
    }
    at = next;
    if (l->EndsWithCR()) {
      ++textLine;
      lineStart = at;
    }
  }
  // The end of a text whose last line ends with CR: the empty line after it.
  if (first == 0) first = textLine;
  last = end == lineStart && sel.Start != sel.End ? textLine - 1 : textLine;
}

void TCustomKiv::OutputMetrics(std::int32_t width, std::int32_t height, std::int32_t textStart) {
  FontChanged();
  ReleaseFormats();
  RegisterFormats();
  visibleColumns_ = cellWidth_ > 0 ? std::max((width - textStart) / cellWidth_, 0) : 80;
  visibleRows_ = lineHeight_ > 0 ? std::max(height / lineHeight_, 0) : 40;
}

void TCustomKiv::RestoreScreenOutput(std::exception_ptr& failure) {
  Attempt(failure, [this] {
    FontChanged();
    ReleaseFormats();
    RegisterFormats();
  });
  MarkLinesChanged(store_->Buffer);
  AddChangeReason(kivrcUPDATE);
  Attempt(failure, [this] { DoChange(); });
  FullRepaint();
  Attempt(failure, [this] { Repaint(); });
}

void TCustomKiv::PrintText(bool job, bool lineRange, std::int32_t first, std::int32_t last, std::int32_t* y) {
  TPrinter* printer = services_.Printer;
  if (printer == nullptr) throw Exception(kNoPrinter);
  // Not re-entrant: a handler that prints again gets the printer's error, and the call in
  // progress keeps its state.
  if (printing_) throw Exception(kPrintingInProgress);
  if (!job && !printer->Printing()) throw Exception(kNotPrinting);
  TKiv_Settings& s = CurrentSettings();
  TCanvas& canvas = printer->Canvas();
  const TPlatformFont* canvasFont = canvas.Font();
  printing_ = true;
  s.Printing = true;
  s.PrinterPixelsPerInch = canvas.PixelsPerInch();
  bool begun = false;
  std::exception_ptr failure;
  Attempt(failure, [&] {
    if (job) {
      printer->SetTitle(DocumentTitle);
      printer->BeginDoc();
      begun = true;
    } else if (*y < 0) {
      printer->NewPage();
    }
    if (s.HasOption(kivoSyntaxHighlight)) ParseAllRequired();
    OutputMetrics(printer->PageWidth(), printer->PageHeight(), s.Gutter);
    TRenderData request;
    request.RenderRect = printRect_;
    request.RenderCanvas = &canvas;
    request.ToPrinter = true;
    request.Inline = !job;
    request.LineRange = lineRange;
    request.RangeStart = first;
    request.RangeEnd = last;
    request.YPos = job ? 0 : *y;
    DoPaint(request);
    if (!job) *y = request.YPos;
  });
  s.Printing = false;
  // Only a job this call began is ended; a failed start leaves none to end.
  if (begun) Attempt(failure, [printer] { printer->EndDoc(); });
  printing_ = false;
  // The fonts printing selected are about to be freed.
  canvas.SelectFont(canvasFont);
  RestoreScreenOutput(failure);
  if (failure != nullptr) std::rethrow_exception(failure);
}

bool TCustomKiv::RenderPage(TCanvas& canvas, const TRect& rect, std::int32_t page) {
  if (printing_) throw Exception(kPrintingInProgress);
  TKiv_Settings& s = CurrentSettings();
  const TPlatformFont* canvasFont = canvas.Font();
  const std::int32_t outputResolution = s.OutputPixelsPerInch;
  TCanvas* const wrapCanvas = WrapMeasureCanvas();
  pageRender_ = TPageRender{&canvas, rect.Width(), rect.Height()};
  printing_ = true;
  s.OutputPixelsPerInch = canvas.PixelsPerInch();
  // Lines re-wrapped while the page renders are cut as they come out on it.
  SetWrapMeasureCanvas(&canvas);
  bool continues = false;
  std::exception_ptr failure;
  Attempt(failure, [&] {
    if (s.HasOption(kivoSyntaxHighlight)) ParseAllRequired();
    OutputMetrics(pageRender_.Width, pageRender_.Height, LeftRefPoint());
    // The page's own rectangle is its paper, wherever it lies on the canvas.
    canvas.FillRect(rect, clWhite);
    TRenderData request;
    request.RenderRect = rect;
    request.RenderCanvas = &canvas;
    request.SinglePage = true;
    request.ToPrinter = true;
    request.RangeStart = page;
    request.RangeEnd = page;
    DoPaint(request);
    continues = store_->NumChars > 0 && request.PageNo > 0;
  });
  pageRender_ = TPageRender{};
  SetWrapMeasureCanvas(wrapCanvas);
  s.OutputPixelsPerInch = outputResolution;
  printing_ = false;
  canvas.SelectFont(canvasFont);
  RestoreScreenOutput(failure);
  if (failure != nullptr) std::rethrow_exception(failure);
  return continues;
}

}  // namespace kiv
