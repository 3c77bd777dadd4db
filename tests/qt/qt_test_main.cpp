// The Qt tests' main: the offscreen platform, a private runtime folder and a private config
// folder (so that no test reads or writes the user's own registry file), then one QApplication
// for every test, its caret kept from blinking.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleHints>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string MakeTempFolder(const char* pattern) {
  std::string path = (std::filesystem::temp_directory_path() / pattern).string();
  if (mkdtemp(path.data()) == nullptr) std::abort();
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string runtime = MakeTempFolder("kiv-qt-runtime-XXXXXX");
  const std::string config = MakeTempFolder("kiv-qt-config-XXXXXX");
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  int rc = 0;
  {
    QApplication app(argc, argv);
    // A caret that does not blink, so that what a grab shows does not depend on the time.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    ::testing::InitGoogleTest(&argc, argv);
    rc = RUN_ALL_TESTS();
  }
  std::error_code ec;
  std::filesystem::remove_all(runtime, ec);
  std::filesystem::remove_all(config, ec);
  return rc;
}
