// The desktop editor's settings dialogs as the program shows them: on the Qt platform's own forms,
// real dialogs over the main window, with a change made through their widgets reaching the
// document's highlighter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>

#include "dialogs/options_dialog.hpp"
#include "kivedit_test_support.hpp"
#include "qt/qt_forms.hpp"
#include "settings/kiv_settings.hpp"

namespace kiv::test {
namespace {

class KiveditQtDialogs : public KiveditTest {
 protected:
  // What the user does with the next dialog once it shows and has the focus.
  void WhenShown(std::function<void(TQtForm&)> act) {
    platform_->Forms.OnShown = [this, act = std::move(act)](TQtForm& f) {
      shown_.push_back(f.Name());
      parented_ = f.Dialog().parentWidget() != nullptr && f.Dialog().parentWidget()->window() == &Window();
      EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == f.Dialog().windowHandle(); }, 5000));
      act(f);
      if (f.Showing()) {
        ADD_FAILURE() << f.Name() << " was left open";
        f.OnCloseQuery = nullptr;
        f.Close(mrCancel);
      }
    };
  }
  std::vector<std::string> shown_;
  bool parented_ = false;
};

TEST_F(KiveditQtDialogs, OptionsOpenAsAQtDialogOverTheWindowAndCancelChangesNothing) {
  WriteBytes(File("c.c"), "int c;\n");
  ASSERT_NE(Window().OpenFile(QPath("c.c")), nullptr);
  const std::int32_t before = Window().Highlighters().Get("c")->Settings().FontSize;
  WhenShown([](TQtForm& f) {
    EXPECT_NE(f.Dialog().findChild<QTabWidget*>(), nullptr) << "the options pages";
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &f.Dialog();
    QTest::keyClick(target, Qt::Key_Escape);
  });
  Trigger("options");
  ASSERT_EQ(shown_, std::vector<std::string>{TOptionsDialog::kFormName});
  EXPECT_TRUE(parented_) << "the dialog belongs to the main window";
  EXPECT_EQ(Window().Highlighters().Get("c")->Settings().FontSize, before);
}

TEST_F(KiveditQtDialogs, AnOptionConfirmedWithOkReachesTheDocumentsHighlighter) {
  WriteBytes(File("g.c"), "int g;\n");
  ASSERT_NE(Window().OpenFile(QPath("g.c")), nullptr);
  // The first option bit is the line numbers' check box on the options page.
  const std::uint32_t before = Window().Highlighters().Get("c")->Settings().OptionFlags & 1;
  WhenShown([](TQtForm& f) {
    auto* numbers = f.Dialog().findChild<QCheckBox*>(QStringLiteral("line_numbers"));
    ASSERT_NE(numbers, nullptr);
    numbers->click();
    auto* ok = f.Dialog().findChild<QPushButton*>(QStringLiteral("ok"));
    ASSERT_NE(ok, nullptr);
    ok->click();
  });
  Trigger("options");
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_NE(Window().Highlighters().Get("c")->Settings().OptionFlags & 1, before);
}

}  // namespace
}  // namespace kiv::test
