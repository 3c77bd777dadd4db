// The QPrinter service and the preview pages.
#include "qt/qt_printer.hpp"

#include <QPageLayout>
#include <QPrinterInfo>

#include "platform/exceptions.hpp"
#include "qt/qt_code_page.hpp"

namespace kiv {
namespace {

constexpr int kDefaultResolution = 300;

}  // namespace

TQtPrinter::TQtPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  printer_->setResolution(kDefaultResolution);
  // Without a default printer the native format has no device to work with, so the printer starts
  // out as PDF.
  if (QPrinterInfo::defaultPrinter().isNull()) printer_->setOutputFormat(QPrinter::PdfFormat);
  // The resolution is read back, since the printer may settle on another value than the one asked
  // for, and the canvas has to match the real one.
  canvas_.SetPixelsPerInch(printer_->resolution());
}

TQtPrinter::~TQtPrinter() {
  // A job still open is ended here, while the QPrinter it paints on exists.
  if (painter_.isActive()) painter_.end();
}

void TQtPrinter::SetOutputFileName(const std::string& fileName) {
  if (printing_) throw Exception("Printing in progress");
  printer_->setOutputFileName(BytesToQString(fileName));
  // An empty name sends QPrinter back to the native format, so without a default printer PDF has
  // to be chosen again, as in the constructor.
  if (fileName.empty() && QPrinterInfo::defaultPrinter().isNull()) printer_->setOutputFormat(QPrinter::PdfFormat);
}

std::string TQtPrinter::OutputFileName() const { return QStringToBytes(printer_->outputFileName()); }

void TQtPrinter::SetResolution(int dotsPerInch) {
  if (printing_) throw Exception("Printing in progress");
  if (dotsPerInch <= 0) return;
  printer_->setResolution(dotsPerInch);
  canvas_.SetPixelsPerInch(printer_->resolution());
}

// A file name is enough by itself. Without one, the PDF format has nowhere to write, so only a
// valid native printer counts.
bool TQtPrinter::Available() const {
  if (!printer_->outputFileName().isEmpty()) return true;
  return printer_->outputFormat() == QPrinter::NativeFormat && printer_->isValid();
}

void TQtPrinter::BeginDoc() {
  if (printing_) throw Exception("Printing in progress");
  if (!Available()) throw Exception("There is no default printer currently selected");
  // The title is read here, before the painter starts the job, so a SetTitle during the job
  // applies to the next one.
  printer_->setDocName(BytesToQString(title_));
  if (!painter_.begin(printer_.get())) throw Exception("Printer is not currently printing");
  canvas_.Begin(painter_, printer_->resolution());
  // Set only after the painter has started, so a failed start leaves the object idle and BeginDoc
  // can be tried again.
  printing_ = true;
  page_ = 1;
}

void TQtPrinter::EndDoc() {
  if (!printing_) throw Exception("Printer is not currently printing");
  // The canvas draws through the painter, so it has to finish before the painter does.
  canvas_.End();
  painter_.end();
  printing_ = false;
}

void TQtPrinter::NewPage() {
  if (!printing_) throw Exception("Printer is not currently printing");
  // The page number goes up only after the printer has really moved on; on failure it still names
  // the current page.
  if (!printer_->newPage()) throw Exception("Cannot start a new page");
  canvas_.ForgetSurface();
  ++page_;
}

std::int32_t TQtPrinter::PageWidth() const {
  // Without a printer or file a fixed size is returned instead of raising, so a caller can still
  // work out a layout; PageHeight does the same.
  if (!Available()) return 2550;
  return printer_->pageLayout().paintRectPixels(printer_->resolution()).width();
}

std::int32_t TQtPrinter::PageHeight() const {
  if (!Available()) return 3300;
  return printer_->pageLayout().paintRectPixels(printer_->resolution()).height();
}

std::vector<QImage> RenderPreviewPages(QSize pagePixels, int dotsPerInch, const TRenderPageFunction& renderPage,
                                       int maxPages) {
  std::vector<QImage> pages;
  // Each page gets a canvas of its own, so nothing drawn or set on one carries over to the next.
  // The page that answers false is kept as the last. A `maxPages` of 0 gives no pages.
  for (int page = 1; page <= maxPages; ++page) {
    TQtImageCanvas canvas(pagePixels.width(), pagePixels.height(), dotsPerInch);
    const bool more = renderPage(canvas, TRect{0, 0, pagePixels.width(), pagePixels.height()}, page);
    pages.push_back(canvas.TakeImage());
    if (!more) break;
  }
  return pages;
}

}  // namespace kiv
