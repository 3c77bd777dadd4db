// The headless printer: a page of a given size and resolution (the letter page at 300 dpi
// unless told otherwise) and one recording canvas for the whole job. The job's own events go
// into the canvas's lines as notes ("begin "title"", "page 2", "end"), so a test reads the whole
// print out in order; PageLines gives the output of one page.
#pragma once
#pragma GCC visibility push(default)

#include <string>
#include <vector>

#include "platform/headless/recording_canvas.hpp"
#include "platform/printer.hpp"

namespace kiv {

class TRecordingPrinter : public TPrinter {
 public:
  TRecordingPrinter(std::int32_t pageWidth = 2550, std::int32_t pageHeight = 3300,
                    std::int32_t pixelsPerInch = 300);

  bool Available() const override { return available_; }
  void SetTitle(const std::string& title) override { title_ = title; }
  std::string Title() const override { return title_; }
  void BeginDoc() override;
  void EndDoc() override;
  void NewPage() override;
  bool Printing() const override { return printing_; }
  std::int32_t PageWidth() const override { return pageWidth_; }
  std::int32_t PageHeight() const override { return pageHeight_; }
  std::int32_t PageNumber() const override { return printing_ ? page_ : 0; }
  TCanvas& Canvas() override { return canvas_; }

  void SetAvailable(bool available) { available_ = available; }
  TRecordingCanvas& Recording() { return canvas_; }
  int JobsPrinted() const { return jobs_; }
  // The output lines of page `page` (1-based) of the last job, without the job's notes.
  std::vector<std::string> PageLines(int page) const;

 private:
  TRecordingCanvas canvas_;
  std::int32_t pageWidth_;
  std::int32_t pageHeight_;
  bool available_ = true;
  bool printing_ = false;
  std::int32_t page_ = 0;
  int jobs_ = 0;
  std::string title_;
};

}  // namespace kiv

#pragma GCC visibility pop
