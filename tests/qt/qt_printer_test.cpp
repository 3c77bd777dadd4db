// The printer writing PDF: pages and their text as pdftotext reads them, the inversion the PDF
// engine lacks (emulated), and preview pages rendered into images.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/exceptions.hpp"
#include "qt/qt_font_factory.hpp"
#include "qt/qt_printer.hpp"

namespace kiv::test {
namespace {

// Runs a command-line tool and returns its standard output read as UTF-8. A tool that cannot
// start, overruns 30 seconds or exits with a nonzero code yields a marker such as "<pdfinfo
// failed>" instead, so the caller's contains check fails with the marker in its message.
QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(program);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Members are destroyed in reverse order, so the printer is gone before dir_ removes the folder
// holding its output file.
class QtPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    pdf_ = dir_.filePath(QStringLiteral("out.pdf"));
    printer_.SetOutputFileName(pdf_.toStdString());
  }
  // The resolution must be that of the canvas drawn on: 12 points is 50 pixels at 300 ppi (12 *
  // 300 / 72) but about 17 at 100.
  std::unique_ptr<TPlatformFont> Font(std::int32_t ppi) {
    TFontDesc d;
    d.Name = "Courier New";
    d.Size = 12;
    d.PixelsPerInch = ppi;
    return fonts_.CreateFont(d);
  }
  QTemporaryDir dir_;
  QString pdf_;
  TQtPrinter printer_;
  TQtFontFactory fonts_;
};

TEST_F(QtPrinterTest, WritesAPdfWhosePagesHoldTheirText) {
  EXPECT_TRUE(printer_.Available());
  printer_.SetTitle("kiv print test");
  printer_.BeginDoc();
  EXPECT_TRUE(printer_.Printing());
  EXPECT_EQ(printer_.PageNumber(), 1);
  TCanvas& c = printer_.Canvas();
  EXPECT_EQ(c.PixelsPerInch(), 300);
  // Lower bounds only, as margins and paper may vary: 8.5 by 11 inches at 300 ppi is 2550 by 3300
  // pixels before margins.
  EXPECT_GT(printer_.PageWidth(), 2000);
  EXPECT_GT(printer_.PageHeight(), 2800);
  const auto font = Font(c.PixelsPerInch());
  c.SelectFont(font.get());
  c.SetTextColor(clBlack);
  c.TextOut(100, 100, 0, nullptr, "int main(void) { return 0; }", nullptr);
  c.TextOut(100, 200, 0, nullptr, "second line on page one", nullptr);
  printer_.NewPage();
  EXPECT_EQ(printer_.PageNumber(), 2);
  // The same canvas reference serves page two, with neither font nor colour selected again. The
  // byte E9 is e acute in Latin-1, and pdftotext must return it as U+00E9.
  c.TextOut(100, 100, 0, nullptr, "caf\xE9 on page two", nullptr);
  // The canvas was given a raw pointer to a font this test owns, so it is deselected before the
  // font is destroyed.
  c.SelectFont(nullptr);
  printer_.EndDoc();
  EXPECT_FALSE(printer_.Printing());
  EXPECT_THROW(printer_.EndDoc(), Exception);

  const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf_});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("kiv print test"))) << info.toStdString();
  // -f and -l limit the output to one page, and the final "-" sends the text to standard output,
  // where RunTool collects it.
  const QString one = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                       QStringLiteral("1"), pdf_, QStringLiteral("-")});
  EXPECT_TRUE(one.contains(QStringLiteral("int main(void) { return 0; }"))) << one.toStdString();
  EXPECT_TRUE(one.contains(QStringLiteral("second line on page one")));
  EXPECT_FALSE(one.contains(QStringLiteral("page two")));
  const QString two = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                       QStringLiteral("2"), pdf_, QStringLiteral("-")});
  EXPECT_TRUE(two.contains(QStringLiteral("caf\u00e9 on page two"))) << two.toStdString();
}

TEST_F(QtPrinterTest, InversionIsEmulatedOnThePdfPage) {
  printer_.BeginDoc();
  TCanvas& c = printer_.Canvas();
  c.FillRect(TRect{0, 0, 600, 300}, clBlack);
  c.InvertRect(TRect{0, 0, 300, 300});    // black becomes white
  c.InvertRect(TRect{0, 150, 150, 300});  // and back to black
  printer_.EndDoc();
  const QString base = dir_.filePath(QStringLiteral("page"));
  // The result is not looked at here: if the tool fails there is no image file, and the null check
  // below stops the test.
  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), pdf_, base});
  QImage page(base + QStringLiteral("-1.png"));
  ASSERT_FALSE(page.isNull());
  // At 30 dpi the page's pixels are a tenth of the printer's; the printable area starts at the margin.
  const QPoint origin = printer_.Printer().pageLayout().paintRectPixels(30).topLeft();
  // Takes printer pixels and samples the rendered page: (200, 50) is read 20 right of and 5 below
  // the printable origin. The limits 200 and 50 leave slack around pure white (255) and black (0).
  auto grey = [&](int x, int y) { return qGray(page.pixel(origin.x() + x / 10, origin.y() + y / 10)); };
  EXPECT_GT(grey(200, 50), 200);  // inverted once
  EXPECT_LT(grey(450, 50), 50);   // not inverted
  EXPECT_LT(grey(50, 250), 50);   // inverted twice
}

TEST_F(QtPrinterTest, WithoutAFileOrAPrinterNothingStarts) {
  TQtPrinter none;
  if (none.Available()) GTEST_SKIP() << "this machine has a printer";
  // With no printer the page falls back to 8.5 by 11 inches at 300 ppi.
  EXPECT_EQ(none.PageWidth(), 2550);
  EXPECT_EQ(none.PageHeight(), 3300);
  EXPECT_THROW(none.BeginDoc(), Exception);
  EXPECT_FALSE(none.Printing());
}

TEST_F(QtPrinterTest, PreviewPagesAreRenderedIntoImages) {
  const auto font = Font(100);
  std::vector<TRect> rects;
  // Pages are numbered from 1 and the callback's result says whether another follows: true for 1
  // and 2, false for 3, hence three images.
  const std::vector<QImage> pages = RenderPreviewPages(QSize(850, 1100), 100, [&](TCanvas& c, const TRect& r, int page) {
    rects.push_back(r);
    c.SelectFont(font.get());
    c.SetTextColor(clBlue);
    c.TextOut(50, 50 + 100 * page, 0, nullptr, "page " + std::to_string(page), nullptr);
    c.SelectFont(nullptr);
    return page < 3;
  });
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(rects[0], (TRect{0, 0, 850, 1100}));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pages[i].size(), QSize(850, 1100));
    EXPECT_EQ(pages[i].pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);  // white paper
    int blue = 0;
    // Image i holds page i + 1, so its text starts at y = 150, 250 or 350, and 40 rows cover a
    // line about 17 pixels high. The red limit keeps white paper, whose blue is also 255, out of
    // the count.
    for (int y = 50 + 100 * (i + 1); y < 50 + 100 * (i + 1) + 40; ++y)
      for (int x = 50; x < 300; ++x) blue += qBlue(pages[i].pixel(x, y)) > 200 && qRed(pages[i].pixel(x, y)) < 60 ? 1 : 0;
    EXPECT_GT(blue, 20);
  }
}

}  // namespace
}  // namespace kiv::test
