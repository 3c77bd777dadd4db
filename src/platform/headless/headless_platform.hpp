// Everything a headless host offers, owned in one place: make one per test (or per window of a
// headless program) and hand Services() to the editor. Several can live side by side, and they
// can share one clipboard or registry by pointing their services at the same object.
#pragma once
#pragma GCC visibility push(default)

#include "platform/headless/headless_drag_drop.hpp"
#include "platform/headless/headless_font_factory.hpp"
#include "platform/headless/headless_forms.hpp"
#include "platform/headless/headless_host.hpp"
#include "platform/headless/memory_clipboard.hpp"
#include "platform/memory_registry_store.hpp"
#include "platform/headless/recording_printer.hpp"
#include "platform/headless/scripted_dialogs.hpp"
#include "platform/platform_services.hpp"

namespace kiv {

class THeadlessPlatform {
 public:
  explicit THeadlessPlatform(TSize clientSize = TSize{400, 300}) : Host(clientSize) {}
  THeadlessPlatform(const THeadlessPlatform&) = delete;
  THeadlessPlatform& operator=(const THeadlessPlatform&) = delete;

  TPlatformServices Services() {
    return TPlatformServices{&Host, &Fonts, &Clipboard, &Registry, &Dialogs, &Printer, &DragDrop, &Forms};
  }

  THeadlessHost Host;
  THeadlessFontFactory Fonts;
  TMemoryClipboard Clipboard;
  TMemoryRegistryStore Registry;
  TScriptedDialogs Dialogs;
  TRecordingPrinter Printer;
  THeadlessDragDrop DragDrop;
  THeadlessForms Forms;
};

}  // namespace kiv

#pragma GCC visibility pop
