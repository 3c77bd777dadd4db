// The desktop editor's settings dialogs, driven through its Tools menu: the options dialog and
// the key assignments of the document's language, on headless forms (what the user does is
// scripted), with the change seen in the real widget's picture and kept in the registry.
#include <gtest/gtest.h>

#include <QMessageBox>

#include "dialogs/key_assign_dialog.hpp"
#include "dialogs/options_dialog.hpp"
#include "kivedit_test_support.hpp"
#include "platform/headless/headless_forms.hpp"
#include "platform/virtual_keys.hpp"
#include "settings/kiv_settings.hpp"

inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name().toStdString(); }

namespace kiv::test {
namespace {

class KiveditSettings : public KiveditTest {
 protected:
  TEditorOptions Options() override {
    TEditorOptions o = KiveditTest::Options();
    o.Forms = &forms_;
    return o;
  }
  void TearDown() override {
    EXPECT_EQ(forms_.PendingScripts(), 0u);
    EXPECT_TRUE(forms_.Failures().empty()) << forms_.Failures().front();
    KiveditTest::TearDown();
  }
  // The colour of the widget's picture at a point past the text.
  QColor Blank() {
    Settle();
    QWidget* view = Current().Widget().viewport();
    return view->grab().toImage().pixelColor(view->width() - 20, view->height() - 20);
  }
  // Pixels of the widget's picture in that colour.
  int Ink(QColor c) {
    Settle();
    const QImage image = Current().Widget().viewport()->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == c ? 1 : 0;
    return n;
  }
  THeadlessForms forms_;
};

TEST_F(KiveditSettings, AStyleChangedInTheOptionsDialogShowsInThePicture) {
  WriteBytes(File("o.c"), "int main(void) { return 0; }\n");
  ASSERT_NE(Window().OpenFile(QPath("o.c")), nullptr);
  EXPECT_EQ(Ink(QColor(0, 255, 0)), 0);
  forms_.Expect(TOptionsDialog::kFormName, [](THeadlessForm& f) {
    f.SelectPage("highlighting_page");
    f.Select("elements", "Keyword");
    f.ChooseColor("foreground", clLime);
    f.Click("ok");
  });
  Trigger("options");
  const int keywords = Ink(QColor(0, 255, 0));
  EXPECT_GT(keywords, 20) << "int, void and return in lime";
  // Kept in the registry: a window made anew shows it.
  MakeWindow();
  ASSERT_NE(Window().OpenFile(QPath("o.c")), nullptr);
  EXPECT_EQ(Ink(QColor(0, 255, 0)), keywords);
}

TEST_F(KiveditSettings, ACancelledDialogChangesNothingAndTheZoomIsNotStored) {
  WriteBytes(File("z.c"), "int z;\n");
  ASSERT_NE(Window().OpenFile(QPath("z.c")), nullptr);
  Trigger("zoomIn");
  Trigger("zoomIn");
  const int zoomed = Window().Highlighters().Get("c")->Settings().FontSize;
  const QColor before = Blank();
  forms_.Expect(TOptionsDialog::kFormName, [](THeadlessForm& f) {
    f.SelectPage("highlighting_page");
    f.Select("elements", "Keyword");
    f.ChooseColor("foreground", clRed);
    f.Click("cancel");
  });
  Trigger("options");
  EXPECT_EQ(Ink(QColor(255, 0, 0)), 0);
  EXPECT_EQ(Blank(), before);
  EXPECT_EQ(Window().Highlighters().Get("c")->Settings().FontSize, zoomed) << "the zoom is worn again";
  // Confirmed with the zoom on: the size the user had, not the zoomed one, is kept.
  forms_.Expect(TOptionsDialog::kFormName, [](THeadlessForm& f) { f.Click("ok"); });
  Trigger("options");
  EXPECT_EQ(Window().Highlighters().Get("c")->Settings().FontSize, zoomed);
  // The next start reads the stored size and zooms it as before.
  MakeWindow();
  ASSERT_NE(Window().OpenFile(QPath("z.c")), nullptr);
  EXPECT_EQ(Window().Highlighters().Get("c")->Settings().FontSize, zoomed);
  Trigger("zoomReset");
  EXPECT_EQ(Window().Highlighters().Get("c")->Settings().FontSize, zoomed - 2);
}

TEST_F(KiveditSettings, PlainTextHasNoOptionsToShow) {
  WriteBytes(File("p.txt"), "plain\n");
  ASSERT_NE(Window().OpenFile(QPath("p.txt")), nullptr);
  bool told = false;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    told = box->text().contains(QStringLiteral("View > Language"));
    box->accept();
  });
  Trigger("options");
  EXPECT_TRUE(told);
  EXPECT_TRUE(forms_.Calls().empty());
}

TEST_F(KiveditSettings, AKeyAssignedInTheKeyAssignmentsRunsItsCommandInTheEditor) {
  WriteBytes(File("k.c"), "int one;\nint two;\n");
  ASSERT_NE(Window().OpenFile(QPath("k.c")), nullptr);
  forms_.Expect(TOptionsDialog::kFormName, [this](THeadlessForm& f) {
    f.Select("commands", "Delete current line");
    forms_.Expect(TKeyAssignDialog::kFormName, [](THeadlessForm& w) {
      w.PressStroke("hotkey1", VK_F1 + 6);
      w.Click("next");
      w.Click("next");
    });
    f.Click("add_key");
    f.Click("ok");
  });
  forms_.ClearCalls();
  Trigger("keyAssignments");
  EXPECT_NE(forms_.CallsText().find("close options mrOk"), std::string::npos) << forms_.CallsText();
  Editor().SetSelection(0, 0);
  Key(Qt::Key_F7);
  EXPECT_EQ(Text(), "int two;\r\n");
  // Its other key stays.
  Editor().SetSelection(0, 0);
  Key(Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(Text(), "");
}

}  // namespace
}  // namespace kiv::test
