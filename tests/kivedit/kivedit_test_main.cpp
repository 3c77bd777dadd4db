// The desktop editor tests' main: the offscreen platform and private runtime, config and state
// folders, one QApplication. The program is also its own child for the tests that kill a
// running editor: `--child-type STATE FILE TEXT` opens FILE in a window whose state folder is
// STATE, types TEXT, waits for the recovery file, prints "ready" and runs until it is killed
// (`--child-type-signal` the same with a recovery timer too long to run: the end signal writes it);
// `--child-recovery FOLDER ID TEXT` writes one recovery file and ends without cleaning up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleHints>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "apps/kivedit/document.hpp"
#include "apps/kivedit/ending_signals.hpp"
#include "apps/kivedit/main_window.hpp"
#include "platform/memory_registry_store.hpp"
#include "qt/app/document_loader.hpp"
#include "qt/app/recovery_store.hpp"
#include "qt/qt_platform.hpp"

namespace {

std::string MakeTempFolder(const char* pattern) {
  std::string path = (std::filesystem::temp_directory_path() / pattern).string();
  if (mkdtemp(path.data()) == nullptr) std::abort();
  return path;
}

// Without `bySignal` the recovery file is awaited; with it the timer is too long to run, and the
// signal that ends the child must write it.
int ChildType(const char* state, const char* file, const char* text, bool bySignal) {
  kiv::TMemoryRegistryStore registry;
  kiv::TQtPlatform platform(registry);
  kiv::TEditorOptions options;
  options.StateFolder = state;
  options.RecoveryDelayMs = bySignal ? 600000 : 50;
  options.UseSession = false;
  kiv::TMainWindow window(platform, options);
  if (bySignal) kiv::WriteRecoveryOnEndingSignals(window);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 3;
  kiv::TDocument* d = window.OpenFile(QString::fromLocal8Bit(file));
  if (d == nullptr) return 4;
  d->Widget().setFocus();
  QTest::keyClicks(&d->Widget(), QString::fromLatin1(text));
  // The recovery file is there once the document's change was written.
  if (!bySignal) {
    for (int i = 0; i < 500 && !window.RecoveryWritten(d); ++i) QTest::qWait(10);
    if (!window.RecoveryWritten(d)) return 5;
  } else if (window.RecoveryWritten(d)) {
    return 6;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) QTest::qWait(100);
}

int ChildRecovery(const char* folder, const char* id, const char* text) {
  // Left as a crash leaves it: no destructor runs.
  auto* store = new kiv::TRecoveryStore(folder);
  kiv::TRecoveryInfo info;
  info.Path = "/tmp/some file.txt";
  info.Title = "some file.txt";
  info.SelStart = 3;
  info.SelEnd = 5;
  const std::string bytes = text;
  store->Write(std::stoull(id), info, [&](kiv::TStream& s) {
    s.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  });
  std::fflush(stdout);
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc == 5 && std::strcmp(argv[1], "--child-recovery") == 0) return ChildRecovery(argv[2], argv[3], argv[4]);
  const std::string runtime = MakeTempFolder("kivedit-runtime-XXXXXX");
  const std::string config = MakeTempFolder("kivedit-config-XXXXXX");
  const std::string state = MakeTempFolder("kivedit-state-XXXXXX");
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  int rc = 0;
  {
    QApplication app(argc, argv);
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    if (argc == 5 && std::strcmp(argv[1], "--child-type") == 0) return ChildType(argv[2], argv[3], argv[4], false);
    if (argc == 5 && std::strcmp(argv[1], "--child-type-signal") == 0)
      return ChildType(argv[2], argv[3], argv[4], true);
    ::testing::InitGoogleTest(&argc, argv);
    rc = RUN_ALL_TESTS();
  }
  kiv::TDocumentLoader::WaitForAll();
  std::error_code ec;
  std::filesystem::remove_all(runtime, ec);
  std::filesystem::remove_all(config, ec);
  std::filesystem::remove_all(state, ec);
  return rc;
}
