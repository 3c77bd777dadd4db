// The widget's picture: the text in the style colours at the places the editor computes, the
// image kept between paints with only flagged rows drawn again, and a screenshot to look at.
#include <QDir>

#include "editor/style_runs.hpp"
#include "qt_test_support.hpp"

namespace kiv::test {
namespace {

constexpr const char* kSample =
    "/* A comment */\r\n"
    "int main(void) {\r\n"
    "  return 42; // done\r\n"
    "}\r\n";

class QtPaintTest : public QtWidgetTest {
 protected:
  // The shown look of the token value at character `index`.
  TShownLook LookAt(CharIndex index) {
    CharIndex start = 0;
    const TLine* line = Editor().LineFromIndex(index, start);
    std::array<TShownLook, kTokenValueCount> looks{};
    ShownRunLooks(Editor().CurrentSettings(), looks);
    const Byte token = line->Styles() != nullptr ? line->Styles()[index - start] : 0;
    return looks[token];
  }
  // The cells of characters [from, to) of one row, from the editor's own positions.
  QRect Cells(CharIndex from, CharIndex to) {
    const TPoint a = PosOf(from);
    const TPoint b = PosOf(to);
    return QRect(a.X, a.Y, b.X - a.X, Editor().LineHeight());
  }
};

TEST_F(QtPaintTest, TextShowsInTheStyleColoursWhereTheEditorPutsIt) {
  UseLanguage("c");
  SetText(kSample);
  const QImage image = Widget().ViewportImage();
  ASSERT_FALSE(image.isNull());
  // Character indexes count a line end as one character.
  std::string stored;
  for (const char c : Editor().GetText())
    if (c != '\n') stored += c;
  for (const char* word : {"A comment", "int", "main", "return", "42", "// done"}) {
    SCOPED_TRACE(word);
    const auto at = static_cast<CharIndex>(stored.find(word));
    ASSERT_NE(at, static_cast<CharIndex>(std::string::npos));
    const CharIndex end = at + static_cast<CharIndex>(std::string(word).size());
    const TShownLook look = LookAt(at);
    const QRect cells = Cells(at, end);
    ASSERT_GT(cells.width(), 0);
    // Every character that has ink shows it in the foreground colour inside its own cell.
    for (CharIndex i = at; i < end; ++i) {
      if (stored[static_cast<std::size_t>(i)] == ' ') continue;
      EXPECT_GE(CountNear(image, Cells(i, i + 1), ColorToRGB(look.Foreground)), 2) << "character " << i;
    }
    // The cells are filled with the background.
    EXPECT_GT(CountColour(image, cells, ColorToRGB(look.Background)), cells.width() * cells.height() / 3);
    // Nothing of this word's ink lies in the empty cells after the line's end.
    const TPoint eol = PosOf(at);
    const QRect pastEnd(Widget().viewport()->width() - 40, eol.Y, 30, Editor().LineHeight());
    if (ColorToRGB(look.Foreground) != ColorToRGB(Editor().CurrentSettings().GetFormatEntry(0).Background)) {
      EXPECT_EQ(CountColour(image, pastEnd, ColorToRGB(look.Foreground)), 0);
    }
  }
  // Different tokens are drawn in different colours: the comment and the keyword differ.
  EXPECT_NE(ColorToRGB(LookAt(3).Foreground), ColorToRGB(LookAt(17).Foreground));
}

TEST_F(QtPaintTest, TheWidgetShowsTheImageAndTheCaret) {
  UseLanguage("c");
  SetText(kSample);
  Editor().SetSelection(17, 17);
  Settle();
  ASSERT_TRUE(Widget().CaretShown());
  const QRect caret = Widget().CaretRect();
  const TPoint p = PosOf(17);
  EXPECT_EQ(caret.topLeft(), QPoint(p.X, p.Y));
  EXPECT_EQ(caret.height(), Editor().LineHeight());
  // What the widget shows is the image, with the caret inverted over it (when the blink shows it).
  const QImage shown = Widget().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage image = Widget().ViewportImage();
  const QRect away(caret.right() + 20, 0, 100, 40);
  for (int y = away.top(); y <= away.bottom(); ++y)
    for (int x = away.left(); x <= away.right(); ++x) ASSERT_EQ(shown.pixel(x, y), image.pixel(x, y)) << x << "," << y;
}

TEST_F(QtPaintTest, AnEditRepaintsItsRowsOnly) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "row number " + std::to_string(i) + "\r\n";
  SetText(text);
  CharIndex start = 0;
  std::int32_t count = 0;
  Editor().LineFromLineIndex(8, start, count);
  Editor().SetSelection(start + 3, start + 3);
  Settle();
  const QImage before = Widget().ViewportImage();
  Widget().Send(KM_REPLACESEL, 0, reinterpret_cast<std::intptr_t>("x"));
  Settle();
  const QImage after = Widget().ViewportImage();
  const int row = Editor().LineHeight();
  const TPoint p = PosOf(start);
  const int textLeft = Editor().LeftRefPoint();
  // The edited row was drawn again and shows the change; the rows above it were not drawn (the
  // editor draws the thin margin strip of every row, and the rows past the text's end).
  const QRegion painted = Widget().LastPaintedArea();
  EXPECT_TRUE(painted.intersects(QRect(textLeft, p.Y, 50, row)));
  EXPECT_NE(before.copy(textLeft, p.Y, 200, row), after.copy(textLeft, p.Y, 200, row));
  for (int r = 0; r < 8; ++r) EXPECT_FALSE(painted.intersects(QRect(textLeft, r * row, 50, row))) << "row " << r;
  EXPECT_EQ(before.copy(0, 0, before.width(), 8 * row), after.copy(0, 0, after.width(), 8 * row));
}

TEST_F(QtPaintTest, TheOverwriteCaretIsABlock) {
  SetText("overwrite\r\n");
  Editor().SetSelection(2, 2);
  Settle();
  EXPECT_EQ(Widget().CaretRect().width(), 2);
  Editor().SetOptions(Editor().GetOptions() | TKivOptions{kivoBlockOverwriteCursor});
  QTest::keyClick(&Widget(), Qt::Key_Insert);
  Settle();
  ASSERT_FALSE(Editor().InsMode());
  const TPoint a = PosOf(2);
  const TPoint b = PosOf(3);
  EXPECT_EQ(Widget().CaretRect(), QRect(a.X, a.Y, b.X - a.X, Editor().LineHeight()));
  // The widget shows it inverted over the character.
  const QImage shown = Widget().viewport()->grab().toImage();
  const QImage image = Widget().ViewportImage();
  ASSERT_TRUE(Widget().CaretShown());
  const QPoint inside(a.X + 1, a.Y + 1);
  EXPECT_EQ(shown.pixel(inside) & 0xFFFFFF, ~image.pixel(inside) & 0xFFFFFF);
}

TEST_F(QtPaintTest, ADisabledWidgetPaintsTheDisabledColours) {
  SetText("disabled\r\n");
  Widget().setEnabled(false);
  Settle();
  EXPECT_FALSE(Editor().GetEnabled());
  const TPoint p = PosOf(0);
  // The default disabled background is silver.
  EXPECT_GT(CountColour(Widget().ViewportImage(), QRect(p.X, p.Y, 60, Editor().LineHeight()), clSilver), 100);
  Widget().setEnabled(true);
  Settle();
  EXPECT_TRUE(Editor().GetEnabled());
  EXPECT_EQ(CountColour(Widget().ViewportImage(), QRect(p.X, p.Y, 60, Editor().LineHeight()), clSilver), 0);
}

TEST_F(QtPaintTest, CursorShapesAndCaptureReachTheViewport) {
  Widget().SetCursor(crIBeam);
  EXPECT_EQ(Viewport().cursor().shape(), Qt::IBeamCursor);
  Widget().SetCursor(crHandPoint);
  EXPECT_EQ(Viewport().cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(Widget().Cursor(), crHandPoint);
  Widget().SetCapture();
  EXPECT_TRUE(Widget().HasCapture());
  EXPECT_EQ(QWidget::mouseGrabber(), &Viewport());
  Widget().ReleaseCapture();
  EXPECT_FALSE(Widget().HasCapture());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(QtPaintTest, ScreenshotOfTheBundledCSample) {
  UseLanguage("c");
  Editor().LoadFromFile(KIV_TEST_DATA_DIR "/highlight/c/sample.c");
  Editor().SetSelection(0, 0);
  Settle();
  const QString out = QStringLiteral(KIV_BUILD_DIR "/qt_widget_c_sample.png");
  ASSERT_TRUE(Widget().grab().save(out));
}

}  // namespace
}  // namespace kiv::test
