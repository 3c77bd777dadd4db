// The application-wide services of the Qt backend, owned in one place: fonts, the clipboard, the
// per-user registry file ($XDG_CONFIG_HOME/kiv/registry, shared with the `kiv` tools), the
// dialogs, the forms and the printer. Every TKivWidget adds its own window host and drag service. Make one
// after the QApplication and keep it while editors live, or use Default(), which lives until
// the application object is destroyed.
#pragma once

#include <memory>

#include "platform/platform_services.hpp"
#include "qt/qt_clipboard.hpp"
#include "qt/qt_dialogs.hpp"
#include "qt/qt_font_factory.hpp"
#include "qt/qt_forms.hpp"
#include "qt/qt_printer.hpp"

namespace kiv {

class TQtPlatform {
 public:
  // The registry store is the per-user file; when it cannot be read (a damaged file), the store
  // lives in memory for this run and nothing is written over the file.
  TQtPlatform();
  // With a registry store of the caller's (used, not owned).
  explicit TQtPlatform(TRegistryStore& registry);
  ~TQtPlatform();
  TQtPlatform(const TQtPlatform&) = delete;
  TQtPlatform& operator=(const TQtPlatform&) = delete;

  // The instance editors use when they are given none; made on first use.
  static TQtPlatform& Default();

  // The shared part of a widget's services (no host, no drag service).
  TPlatformServices Services();

  TQtFontFactory Fonts;
  TQtClipboard Clipboard;
  TQtDialogs Dialogs;
  // The options, key assignment and script dialogs' forms (qt_forms.hpp).
  TQtForms Forms;
  TQtPrinter Printer;
  TRegistryStore& Registry() { return *registry_; }
  // Why the registry file could not be used, or "" when it is.
  const std::string& RegistryError() const { return registryError_; }

 private:
  std::unique_ptr<TRegistryStore> ownRegistry_;
  TRegistryStore* registry_ = nullptr;
  std::string registryError_;
};

}  // namespace kiv
