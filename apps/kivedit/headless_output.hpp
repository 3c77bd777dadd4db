// The editor without a display: the window showing a file rendered offscreen into a PNG, and a
// file printed to a PDF. Both use the user's languages and themes but none of their saved state:
// the preferences come from an empty registry in memory, there is no session and no recovery.
#pragma once

#include <QSize>
#include <QString>
#include <string>

namespace kiv {

struct THeadlessRequest {
  QString File;
  QString Output;
  QSize Size{1000, 700};
  std::string Theme;  // a theme name or file; "" for the languages' own colours
};

// Writes the window as a PNG; returns the process status (0, or 1 after printing the error).
int WriteScreenshot(const THeadlessRequest& request);
// Prints the file to a PDF; the same status.
int WritePrintedPdf(const THeadlessRequest& request);

}  // namespace kiv
