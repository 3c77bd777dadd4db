// Shared helpers of the desktop editor's tests: a window with its own services (a registry in
// memory, a state folder of its own), files in a temporary folder, the answers a test gives to
// the modal boxes the window opens, and waiting for what happens on the event loop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "apps/kivedit/document.hpp"
#include "apps/kivedit/main_window.hpp"
#include "editor/kiv.hpp"
#include "platform/memory_registry_store.hpp"
#include "qt/qt_platform.hpp"

// QStrings in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kiv::test {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs the event loop until `done` answers true or `ms` pass; answers `done()`.
inline bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(5);
  }
  return true;
}

// Answers the next modal box or dialog: `answer` gets it once it is up (it runs on the loop the
// box opened).
inline void WhenModal(std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    QWidget* w = QApplication::activeModalWidget();
    if (w == nullptr) return;
    timer->stop();
    timer->deleteLater();
    answer(w);
  });
  timer->start();
}

// Presses the message box's button of that role.
inline void PressBoxButton(QWidget* w, QMessageBox::StandardButton which) {
  auto* box = qobject_cast<QMessageBox*>(w);
  ASSERT_NE(box, nullptr) << "not a message box: " << w->metaObject()->className();
  QAbstractButton* b = box->button(which);
  ASSERT_NE(b, nullptr);
  b->click();
}

class KiveditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("kivedit-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "state");
    MakeWindow();
  }
  void TearDown() override {
    window_.reset();
    platform_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QStringLiteral("; ")).toStdString();
  }

  virtual TEditorOptions Options() {
    TEditorOptions o;
    o.StateFolder = (folder_ / "state").string();
    o.RecoveryDelayMs = 50;
    o.OnError = [this](const QString& text) { errors_ << text; };
    return o;
  }
  void MakeWindow() {
    window_.reset();
    platform_ = std::make_unique<TQtPlatform>(registry_);
    window_ = std::make_unique<TMainWindow>(*platform_, Options());
    window_->resize(800, 600);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->activateWindow();
    QApplication::processEvents();
  }

 public:
  TMainWindow& Window() { return *window_; }
  std::filesystem::path File(const std::string& name) const { return folder_ / name; }
  QString QPath(const std::string& name) const { return QString::fromStdString(File(name).string()); }
 protected:
  TDocument& Current() { return *window_->Current(); }
  TKiv& Editor() { return Current().Editor(); }
  std::string Text() { return Editor().GetText(); }
  void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    if (window_->Current() != nullptr) window_->Current()->Widget().PaintPending();
    QApplication::processEvents();
  }
  // Types into the current editor as a user would.
  void Type(const QString& text) {
    Current().Widget().setFocus();
    QTest::keyClicks(&Current().Widget(), text);
    Settle();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&Current().Widget(), key, modifiers);
    Settle();
  }
  // Triggers the menu entry of that object name.
  void Trigger(const char* name) {
    QAction* a = window_->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
    Settle();
  }

  static inline int counter_ = 0;
  std::filesystem::path folder_;
  TMemoryRegistryStore registry_;
  std::unique_ptr<TQtPlatform> platform_;
  std::unique_ptr<TMainWindow> window_;
  QStringList errors_;
};

}  // namespace kiv::test
