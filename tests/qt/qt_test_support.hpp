// Shared helpers of the Qt tests: a shown, focused widget with its own services (a registry in
// memory), the bundled C highlighter, and pixel look-ups in the editor's coordinates.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/kiv.hpp"
#include "language/kiv_parser.hpp"
#include "library/bundled_parsers.hpp"
#include "platform/memory_registry_store.hpp"
#include "qt/kiv_widget.hpp"
#include "qt/qt_platform.hpp"

namespace kiv::test {

class QtWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = std::make_unique<TQtPlatform>(registry_);
    widget_ = std::make_unique<TKivWidget>(*platform_, Factory());
    QObject::connect(widget_.get(), &TKivWidget::coreError, [this](const QString& m) { errors_ << m; });
    widget_->resize(480, 320);
    widget_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget_.get()));
    widget_->activateWindow();
    widget_->setFocus();
    QApplication::processEvents();
  }
  void TearDown() override {
    if (parserInstalled_) Editor().InstallNewParser(1, nullptr);
    widget_.reset();
    platform_.reset();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QStringLiteral("; ")).toStdString();
  }

  // The editor the widget makes; the default one unless a test asks for another.
  virtual TKivWidget::TEditorFactory Factory() { return {}; }

  TKiv& Editor() { return widget_->Editor(); }
  TKivWidget& Widget() { return *widget_; }
  QWidget& Viewport() { return *widget_->viewport(); }

  void UseLanguage(const char* name) {
    LoadBundledLanguage(name, parser_);
    Editor().InstallNewParser(1, &parser_);
    parserInstalled_ = true;
  }
  void SetText(const std::string& text) {
    Editor().SetTextBuf(text.c_str());
    Settle();
  }
  // Lets queued paints and timers run, then paints what is still pending.
  void Settle() {
    QApplication::processEvents();
    widget_->PaintPending();
    QApplication::processEvents();
  }
  TPoint PosOf(CharIndex index) {
    TPoint p;
    Editor().PosFromIndex(index, p);
    return p;
  }

  TMemoryRegistryStore registry_;
  std::unique_ptr<TQtPlatform> platform_;
  std::unique_ptr<TKivWidget> widget_;
  TKivParser parser_;
  bool parserInstalled_ = false;
  QStringList errors_;
};

// How many pixels of `rect` in `image` have the colour `rgb` (0x00BBGGRR) exactly.
inline int CountColour(const QImage& image, const QRect& rect, TColor rgb) {
  const QRgb want = qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
  int n = 0;
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) ++n;
  return n;
}

// How many pixels of `rect` are within `tolerance` of `rgb` in each channel (antialiased ink).
inline int CountNear(const QImage& image, const QRect& rect, TColor rgb, int tolerance = 40) {
  int n = 0;
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - GetRValue(rgb)) <= tolerance && std::abs(qGreen(p) - GetGValue(rgb)) <= tolerance &&
          std::abs(qBlue(p) - GetBValue(rgb)) <= tolerance)
        ++n;
    }
  return n;
}

// Pixels that differ from `rgb` in `rect`.
inline int CountOther(const QImage& image, const QRect& rect, TColor rgb) {
  const QRect r = rect.intersected(image.rect());
  return r.width() * r.height() - CountColour(image, r, rgb);
}

}  // namespace kiv::test
