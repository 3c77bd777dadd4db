// The shared services of the Qt backend.
#include "qt/qt_platform.hpp"

#include <QCoreApplication>

#include "platform/config_paths.hpp"
#include "platform/file_registry_store.hpp"
#include "platform/memory_registry_store.hpp"

namespace kiv {
namespace {

TQtPlatform* defaultPlatform = nullptr;

// The pointer is cleared as well, so a later Default(), under a new application object, makes a
// fresh instance and registers this routine again.
void DeleteDefault() {
  delete defaultPlatform;
  defaultPlatform = nullptr;
}

}  // namespace

TQtPlatform::TQtPlatform() {
  try {
    // A failure here must not stop the editor from starting, so its text is kept for
    // RegistryError() and a store in memory takes over.
    ownRegistry_ = std::make_unique<TFileRegistryStore>(UserRegistryFile(), true);
  } catch (const std::exception& e) {
    registryError_ = e.what();
    ownRegistry_ = std::make_unique<TMemoryRegistryStore>();
  }
  registry_ = ownRegistry_.get();
}

// `ownRegistry_` stays empty, so the destructor leaves the caller's store alone.
TQtPlatform::TQtPlatform(TRegistryStore& registry) : registry_(&registry) {}

TQtPlatform::~TQtPlatform() = default;

TQtPlatform& TQtPlatform::Default() {
  if (defaultPlatform == nullptr) {
    defaultPlatform = new TQtPlatform;
    // Gone with the application object, before Qt's own clean-up.
    qAddPostRoutine(DeleteDefault);
  }
  return *defaultPlatform;
}

// The result holds plain pointers into this object, which must therefore outlive whoever uses
// them.
TPlatformServices TQtPlatform::Services() {
  TPlatformServices s;
  s.Fonts = &Fonts;
  s.Clipboard = &Clipboard;
  s.Registry = registry_;
  s.Dialogs = &Dialogs;
  s.Forms = &Forms;
  s.Printer = &Printer;
  return s;
}

}  // namespace kiv
