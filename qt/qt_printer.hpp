// The printer over QPrinter: a PDF file when one is named, else the system's default printer when
// there is one. Pages are the printable area in the printer's pixels (300 dpi unless set), and
// the canvas draws on the page with QPainter. Print preview renders pages into images.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <functional>
#include <memory>
#include <vector>

#include "platform/printer.hpp"
#include "qt/qt_canvas.hpp"

namespace kiv {

class TQtPrinter : public TPrinter {
 public:
  TQtPrinter();
  ~TQtPrinter() override;

  // Prints into this PDF file from the next job on; an empty name goes back to the system printer.
  void SetOutputFileName(const std::string& fileName);
  std::string OutputFileName() const;
  void SetResolution(int dotsPerInch);
  // The QPrinter, for a print dialog or page setup of the application's own.
  QPrinter& Printer() { return *printer_; }

  // True when a PDF file is named or the system has a default printer.
  bool Available() const override;
  void SetTitle(const std::string& title) override { title_ = title; }
  std::string Title() const override { return title_; }
  void BeginDoc() override;
  void EndDoc() override;
  void NewPage() override;
  bool Printing() const override { return printing_; }
  std::int32_t PageWidth() const override;
  std::int32_t PageHeight() const override;
  std::int32_t PageNumber() const override { return printing_ ? page_ : 0; }
  TCanvas& Canvas() override { return canvas_; }

 private:
  std::unique_ptr<QPrinter> printer_;
  QPainter painter_;
  TQtCanvas canvas_;
  std::string title_;
  bool printing_ = false;
  std::int32_t page_ = 0;
};

// Renders pages for a preview: `renderPage` draws page n (from 1) into the page rectangle of a
// canvas and answers whether the text goes on after it. Stops after the page that answers false,
// or after `maxPages`.
using TRenderPageFunction = std::function<bool(TCanvas& canvas, const TRect& page, std::int32_t pageNo)>;
std::vector<QImage> RenderPreviewPages(QSize pagePixels, int dotsPerInch, const TRenderPageFunction& renderPage,
                                       int maxPages = 1000);

}  // namespace kiv
