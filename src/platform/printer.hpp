// The printer service: one print job at a time, pages of a fixed size in the printer's pixels,
// and the printer's canvas, whose resolution the printing fonts are made for.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

#include "platform/canvas.hpp"

namespace kiv {

class TPrinter {
 public:
  virtual ~TPrinter() = default;

  // False when no printer answers; the page size is then the letter page at 300 dpi.
  virtual bool Available() const = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual std::string Title() const = 0;
  // Starts a job on page 1. Raises Exception while a job runs.
  virtual void BeginDoc() = 0;
  // Ends the job. Raises Exception when none runs.
  virtual void EndDoc() = 0;
  virtual void NewPage() = 0;
  virtual bool Printing() const = 0;
  virtual std::int32_t PageWidth() const = 0;
  virtual std::int32_t PageHeight() const = 0;
  // The current page, 1-based; 0 outside a job.
  virtual std::int32_t PageNumber() const = 0;
  virtual TCanvas& Canvas() = 0;
};

}  // namespace kiv

#pragma GCC visibility pop
