// The set of services a host hands to the editor when it makes one. Every pointer is used, not
// owned: the host keeps the services alive longer than the editors it gives them to. Services a
// host does not offer stay null (a host without a printer, a build without drag and drop).
#pragma once
#pragma GCC visibility push(default)

#include "platform/clipboard.hpp"
#include "platform/dialogs.hpp"
#include "platform/drag_drop.hpp"
#include "platform/font_factory.hpp"
#include "platform/forms.hpp"
#include "platform/printer.hpp"
#include "platform/registry_store.hpp"
#include "platform/window_host.hpp"

namespace kiv {

struct TPlatformServices {
  TWindowHost* Host = nullptr;
  TFontFactory* Fonts = nullptr;
  TClipboard* Clipboard = nullptr;
  TRegistryStore* Registry = nullptr;
  TDialogs* Dialogs = nullptr;
  TPrinter* Printer = nullptr;
  TDragDropService* DragDrop = nullptr;
  // ---- Forms (forms.hpp): the options, key assignment and script dialogs are built on it ----
  TFormService* Forms = nullptr;
};

}  // namespace kiv

#pragma GCC visibility pop
