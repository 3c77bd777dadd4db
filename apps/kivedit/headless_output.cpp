// The headless modes: a window of the given size made offscreen, the file opened in it, and the
// window grabbed or the document printed.
#include "apps/kivedit/headless_output.hpp"

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <cstdio>

#include "apps/kivedit/document.hpp"
#include "apps/kivedit/main_window.hpp"
#include "platform/memory_registry_store.hpp"
#include "qt/qt_platform.hpp"

namespace kiv {
namespace {

TEditorOptions HeadlessOptions(bool& failed) {
  TEditorOptions o;
  o.UseSession = false;
  o.UseRecovery = false;
  // One step, so that the output shows the whole file.
  o.BackgroundLoadBytes = std::int64_t{1} << 62;
  o.OnError = [&failed](const QString& text) {
    std::fprintf(stderr, "kivedit: %s\n", qUtf8Printable(text));
    failed = true;
  };
  return o;
}

// The headless modes show a file that exists (the window opens a new one under a missing name).
bool Exists(const QString& file) {
  if (QFileInfo(file).isFile()) return true;
  std::fprintf(stderr, "kivedit: %s is not a file that can be opened\n", qUtf8Printable(file));
  return false;
}

void Settle(TMainWindow& window) {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  if (TDocument* d = window.Current()) d->Widget().PaintPending();
  QApplication::processEvents();
}

}  // namespace

int WriteScreenshot(const THeadlessRequest& request) {
  if (!Exists(request.File)) return 1;
  TMemoryRegistryStore registry;
  TQtPlatform platform(registry);
  bool failed = false;
  TMainWindow window(platform, HeadlessOptions(failed));
  window.resize(request.Size);
  if (!request.Theme.empty()) window.ApplyThemeByName(request.Theme);
  if (failed) return 1;
  window.show();
  TDocument* d = window.OpenFile(request.File);
  if (d == nullptr || failed) return 1;
  Settle(window);
  const QPixmap picture = window.grab();
  if (picture.isNull() || !picture.save(request.Output, "PNG")) {
    std::fprintf(stderr, "kivedit: %s could not be written\n", qUtf8Printable(request.Output));
    return 1;
  }
  return 0;
}

int WritePrintedPdf(const THeadlessRequest& request) {
  if (!Exists(request.File)) return 1;
  TMemoryRegistryStore registry;
  TQtPlatform platform(registry);
  bool failed = false;
  TMainWindow window(platform, HeadlessOptions(failed));
  if (!request.Theme.empty()) window.ApplyThemeByName(request.Theme);
  if (failed) return 1;
  TDocument* d = window.OpenFile(request.File);
  if (d == nullptr || failed) return 1;
  Settle(window);
  return window.PrintToPdf(d, request.Output) && !failed ? 0 : 1;
}

}  // namespace kiv
