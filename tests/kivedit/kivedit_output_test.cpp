// The desktop editor's printing, driven through its menus: the print dialog into a PDF file, the
// print preview's pages, and printing to PDF as an export (the file's text as pdftotext reads it).
#include <gtest/gtest.h>

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QRegularExpression>

#include "kivedit_test_support.hpp"

namespace kiv::test {
namespace {

using KiveditOutput = KiveditTest;

// Prints documents to PDF files through the editor's window and judges the result with pdfinfo and
// pdftotext, run as child processes. A tool that fails gives a marker string instead of stopping
// the test, so the page count becomes -1 and the text searches run on the marker. Tests that open
// a dialog queue its answer with WhenModal before calling Trigger, since the answer has to run
// inside the dialog's own event loop. What the answer learns comes back through captured locals,
// which are checked once Trigger has returned.
QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // A program that cannot be started, or that runs past 30 seconds, makes waitForFinished answer
  // false, so both cases end here together with a non-zero exit code.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(program);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes the digits after "Pages:" in pdfinfo's report. The failure marker has no such line, so a
// missing or broken PDF gives -1, which no expected count equals.
int PdfPages(const QString& pdf) {
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(RunTool(QStringLiteral("pdfinfo"), {pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The final "-" sends the text to standard output, where RunTool reads it. With -layout the
// printed lines stay lines, which searches ending in "\n" depend on.
QString PdfText(const QString& pdf) { return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

// A text of `lines` numbered lines.
std::string Lines(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "line number " + std::to_string(i) + "\n";
  return text;
}

TEST_F(KiveditOutput, ExportAsPdfPrintsTheWholeTextIntoTheFile) {
  WriteBytes(File("p.c"), "int main(void) { return 0; }\n");
  ASSERT_NE(Window().OpenFile(QPath("p.c")), nullptr);
  // The typed text is never saved, so finding it in the PDF shows that printing takes the editor's
  // text and not the file on disk.
  Type(QStringLiteral("/* typed */"));
  // A small selection is set on purpose: the export has to print everything despite it and leave
  // it in place.
  Editor().SetSelection(2, 4);
  Window().ExportTo(&Current(), QPath("p.pdf"), QStringLiteral("pdf"));
  EXPECT_EQ(PdfPages(QPath("p.pdf")), 1);
  const QString text = PdfText(QPath("p.pdf"));
  EXPECT_TRUE(text.contains(QStringLiteral("/* typed */int main(void) { return 0; }"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("p.c"))) << "the header names the document: " << text.toStdString();
  EXPECT_EQ(Editor().Selection().Start, 2) << "the selection is as it was";
  EXPECT_TRUE(Current().Modified()) << "printing is not saving";
}

TEST_F(KiveditOutput, APdfIsNotWrittenOverWhatIsNotAFile) {
  WriteBytes(File("q.txt"), "text\n");
  ASSERT_NE(Window().OpenFile(QPath("q.txt")), nullptr);
  std::filesystem::create_directories(File("folder.pdf") / "inside");
  EXPECT_FALSE(Window().PrintToPdf(&Current(), QPath("folder.pdf")));
  // The window reports errors through OnError, which appends to errors_. The list is cleared after
  // the check because TearDown fails a test that still has errors in it.
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].contains(QPath("folder.pdf"))) << errors_[0].toStdString();
  errors_.clear();
  // The folder has something inside, so it would show here if the export had cleared it away to
  // make room.
  EXPECT_TRUE(std::filesystem::is_directory(File("folder.pdf") / "inside"));
  // The printer goes on printing where it printed before.
  EXPECT_EQ(platform_->Printer.OutputFileName(), "");
}

TEST_F(KiveditOutput, ThePrintDialogPrintsEveryPageOrTheSelection) {
  WriteBytes(File("long.txt"), Lines(150));
  ASSERT_NE(Window().OpenFile(QPath("long.txt")), nullptr);
  const QString pdf = QPath("printed.pdf");
  // With an output file name the printer writes a PDF there. The name stays set for all three
  // prints of this test.
  platform_->Printer.SetOutputFileName(pdf.toStdString());
  bool asked = false;
  // An ASSERT inside the lambda leaves only the lambda, not the test. The `asked` flag, checked
  // after Trigger, shows that a print dialog really came up.
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QPrintDialog*>(w);
    ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
    asked = true;
    EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection)) << "nothing is selected";
    dialog->accept();
  });
  Trigger("print");
  ASSERT_TRUE(asked);
  const int pages = PdfPages(pdf);
  EXPECT_GE(pages, 2) << "150 lines take more than a page";
  const QString all = PdfText(pdf);
  EXPECT_TRUE(all.contains(QStringLiteral("line number 1\n"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("line number 150"))) << all.toStdString();

  // Lines 10..12 selected: the selection's lines alone.
  std::filesystem::remove(File("printed.pdf"));
  const std::string text = Lines(150);
  Editor().SetSelection(static_cast<CharIndex>(text.find("line number 10\n")) + 2,
                        static_cast<CharIndex>(text.find("line number 12\n")) + 3);
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QPrintDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
    // As the user picks it: the dialog reads its buttons when accepted.
    QRadioButton* selection = nullptr;
    // The button is found by its label, without the "&" that marks the shortcut letter, so this
    // relies on Qt's English texts.
    for (QRadioButton* b : dialog->findChildren<QRadioButton*>())
      if (b->text().remove(QLatin1Char('&')) == QStringLiteral("Selection")) selection = b;
    ASSERT_NE(selection, nullptr);
    EXPECT_TRUE(selection->isEnabled());
    selection->click();
    dialog->accept();
  });
  Trigger("print");
  EXPECT_EQ(PdfPages(pdf), 1);
  const QString some = PdfText(pdf);
  EXPECT_TRUE(some.contains(QStringLiteral("line number 10"))) << some.toStdString();
  EXPECT_TRUE(some.contains(QStringLiteral("line number 12"))) << some.toStdString();
  EXPECT_FALSE(some.contains(QStringLiteral("line number 13"))) << some.toStdString();
  EXPECT_FALSE(some.contains(QStringLiteral("line number 9\n"))) << some.toStdString();

  // Page 2 alone.
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QPrintDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    QRadioButton* range = nullptr;
    for (QRadioButton* b : dialog->findChildren<QRadioButton*>())
      if (b->text().remove(QLatin1Char('&')) == QStringLiteral("Pages from")) range = b;
    ASSERT_NE(range, nullptr);
    range->click();
    const QList<QSpinBox*> boxes = dialog->findChildren<QSpinBox*>();
    // The range button is clicked before this loop because boxes that are still disabled are
    // skipped. Setting both "from" and "to" to 2 gives the range 2 to 2.
    for (QSpinBox* b : boxes)
      if (b->isEnabled() && (b->objectName() == QStringLiteral("from") || b->objectName() == QStringLiteral("to")))
        b->setValue(2);
    dialog->accept();
  });
  Trigger("print");
  EXPECT_EQ(PdfPages(pdf), 1);
  const QString second = PdfText(pdf);
  EXPECT_FALSE(second.contains(QStringLiteral("line number 1\n"))) << second.toStdString();
  // The page keeps the number it has in the whole document. The selection's print was also one
  // page long, so this mark tells the two results apart.
  EXPECT_TRUE(second.contains(QStringLiteral("- 2 -"))) << second.toStdString();
  EXPECT_FALSE(second.contains(QStringLiteral("line number 150"))) << second.toStdString();
}

TEST_F(KiveditOutput, ACancelledPrintDialogPrintsNothing) {
  WriteBytes(File("c.txt"), "abc\n");
  ASSERT_NE(Window().OpenFile(QPath("c.txt")), nullptr);
  // The output file is named before the dialog opens, so a print that went ahead in spite of the
  // cancel would leave none.pdf behind.
  platform_->Printer.SetOutputFileName(QPath("none.pdf").toStdString());
  WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  Trigger("print");
  EXPECT_FALSE(std::filesystem::exists(File("none.pdf")));
}

TEST_F(KiveditOutput, ThePreviewShowsThePagesThePrinterWouldPrint) {
  WriteBytes(File("long.txt"), Lines(150));
  ASSERT_NE(Window().OpenFile(QPath("long.txt")), nullptr);
  // The PDF made here supplies the page count that the preview has to match.
  ASSERT_TRUE(Window().PrintToPdf(&Current(), QPath("all.pdf")));
  const int pages = PdfPages(QPath("all.pdf"));
  ASSERT_GE(pages, 2);
  int shown = -1;
  QImage first;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(w);
    ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
    EXPECT_TRUE(dialog->windowTitle().contains(QStringLiteral("long.txt")));
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    // Lets the event loop run so that the preview can lay out its pages before they are counted
    // and grabbed.
    QTest::qWait(50);
    shown = preview->pageCount();
    first = preview->grab().toImage();
    dialog->reject();
  });
  Trigger("printPreview");
  // `shown` starts at -1 and `pages` is at least 2, so this also fails if the preview never
  // opened.
  EXPECT_EQ(shown, pages);
  // Ink on the paper the preview shows: the page is not blank.
  ASSERT_FALSE(first.isNull());
  // Looks at every second pixel in both directions, a quarter of the picture, and counts those
  // with a grey value below 60.
  int dark = 0;
  for (int y = 0; y < first.height(); y += 2)
    for (int x = 0; x < first.width(); x += 2) dark += qGray(first.pixel(x, y)) < 60 ? 1 : 0;
  EXPECT_GT(dark, 50);
}

}  // namespace
}  // namespace kiv::test
