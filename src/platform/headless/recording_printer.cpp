// The recording printer.
#include "platform/headless/recording_printer.hpp"

#include "platform/exceptions.hpp"

namespace kiv {

// Follows a print job through its states and writes its start, page breaks and end as notes among
// the drawing lines of a single canvas. BeginDoc must come first, since NewPage and EndDoc throw
// outside a job. PageLines splits the lines into pages again by reading those notes.
TRecordingPrinter::TRecordingPrinter(std::int32_t pageWidth, std::int32_t pageHeight,
                                     std::int32_t pixelsPerInch)
    : canvas_(pixelsPerInch), pageWidth_(pageWidth), pageHeight_(pageHeight) {}

void TRecordingPrinter::BeginDoc() {
  if (printing_) throw Exception("Printing in progress");
  if (!available_) throw Exception("There is no default printer currently selected");
  // Clearing at the start of a job, not at its end, keeps the last job readable after EndDoc.
  canvas_.Clear();
  printing_ = true;
  page_ = 1;
  canvas_.Note("begin " + TRecordingCanvas::QuoteText(title_));
}

void TRecordingPrinter::EndDoc() {
  if (!printing_) throw Exception("Printer is not currently printing");
  canvas_.Note("end");
  printing_ = false;
  ++jobs_;
}

void TRecordingPrinter::NewPage() {
  if (!printing_) throw Exception("Printer is not currently printing");
  ++page_;
  canvas_.Note("page " + std::to_string(page_));
}

std::vector<std::string> TRecordingPrinter::PageLines(int page) const {
  std::vector<std::string> out;
  // Counts pages from the notes: "begin" sets 1 and the next "page" note makes it 2. Lines after
  // "end" belong to page 0.
  int current = 0;
  for (const auto& line : canvas_.Lines()) {
    if (line.rfind("begin ", 0) == 0) {
      current = 1;
      continue;
    }
    if (line.rfind("page ", 0) == 0) {
      ++current;
      continue;
    }
    if (line == "end") {
      current = 0;
      continue;
    }
    if (current == page) out.push_back(line);
  }
  return out;
}

}  // namespace kiv
