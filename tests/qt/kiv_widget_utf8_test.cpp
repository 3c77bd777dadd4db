// UTF-8 text on the Qt backend: drawn as its characters (the same picture as the character in
// Windows-1252 where both have it, wide characters in two cells of a fixed-pitch face), typed
// and committed by input methods as whole characters, and copied and pasted as Unicode text.
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>

#include "platform/code_page.hpp"
#include "qt_test_support.hpp"

namespace kiv::test {
namespace {

class QtUtf8Test : public QtWidgetTest {
 protected:
  void SetUp() override {
    QtWidgetTest::SetUp();
    Editor().SetCodePage(cpUTF8);
  }
  // What the widget shows of characters [from, to) of the first row.
  QImage Shown(CharIndex from, CharIndex to) {
    const TPoint a = PosOf(from);
    const TPoint b = PosOf(to);
    return Widget().ViewportImage().copy(QRect(a.X, a.Y, b.X - a.X, Editor().LineHeight()));
  }
  std::string Text() { return Editor().GetTextRange(0, Editor().GetNumChars()); }
  // Key presses that type `text`, one character a key (QTest knows only ASCII keys).
  void TypeKeys(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
      const QString typed = QString::fromUcs4(&c, 1);
      const int key = c < 0x80 ? QKeySequence(typed)[0].key() : Qt::Key_unknown;
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
      QApplication::sendEvent(&Widget(), &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
      QApplication::sendEvent(&Widget(), &release);
    }
  }
};

TEST_F(QtUtf8Test, ACharacterIsDrawnAsInWindows1252AndNotAsItsBytes) {
  // e acute is one byte in Windows-1252 and two in UTF-8: the same character in the same place.
  SetText("a\xC3\xA9" "b");
  const QImage utf8 = Shown(1, 3);
  ASSERT_FALSE(utf8.isNull());
  EXPECT_EQ(PosOf(3).X - PosOf(1).X, PosOf(1).X - PosOf(0).X) << "one cell, as the other characters";
  Editor().SetCodePage(cpWindows1252);
  SetText("a\xE9" "b");
  EXPECT_EQ(Shown(1, 2), utf8);
  // Its bytes read as Windows-1252 characters ("\xC3\xA9") look otherwise.
  SetText("a\xC3\xA9" "b");
  EXPECT_NE(Shown(1, 3).copy(utf8.rect()), utf8);
}

TEST_F(QtUtf8Test, WideCharactersTakeTwoCellsAndShowInk) {
  SetText("x\xE6\x97\xA5\xE6\x9C\xAC" "y\xEF\xBF\xBD");
  const std::int32_t cell = PosOf(1).X - PosOf(0).X;
  ASSERT_GT(cell, 0);
  EXPECT_EQ(PosOf(4).X - PosOf(1).X, 2 * cell);
  EXPECT_EQ(PosOf(7).X - PosOf(4).X, 2 * cell);
  const TColor ink = Editor().CurrentSettings().GetFormatEntry(0).Foreground;
  // Each ideograph has ink of its own (a fallback face draws it when the text face lacks it).
  EXPECT_GT(CountNear(Widget().ViewportImage(), QRect(PosOf(1).X, PosOf(1).Y, 2 * cell, Editor().LineHeight()), ink), 2);
  EXPECT_GT(CountNear(Widget().ViewportImage(), QRect(PosOf(4).X, PosOf(4).Y, 2 * cell, Editor().LineHeight()), ink), 2);
}

TEST_F(QtUtf8Test, KeysAndInputMethodsTypeWholeCharacters) {
  SetText("");
  TypeKeys(QStringLiteral("caf\u00e9 \u20ac"));
  EXPECT_EQ(Text(), "caf\xC3\xA9 \xE2\x82\xAC");
  // Committed after a movement key (which types nothing), the text goes in whole.
  QTest::keyClick(&Widget(), Qt::Key_End);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral(" \u65e5\u672c\U0001F600"));
  QApplication::sendEvent(&Widget(), &commit);
  EXPECT_EQ(Text(), "caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC\xF0\x9F\x98\x80");
  // Backspace takes the face whole.
  QTest::keyClick(&Widget(), Qt::Key_Backspace);
  EXPECT_EQ(Text(), "caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC");
  // In Windows-1252 the characters it has go in as its bytes.
  Editor().SetCodePage(cpWindows1252);
  SetText("");
  TypeKeys(QStringLiteral("\u00e9\u20ac"));
  EXPECT_EQ(Text(), "\xE9\x80");
}

TEST_F(QtUtf8Test, CopyAndPasteCarryUnicodeText) {
  QGuiApplication::clipboard()->clear();
  SetText("caf\xC3\xA9 \xE6\x97\xA5\xF0\x9F\x98\x80\r\nend");
  Editor().SetSelection(0, 14);
  Editor().DoCopySelection();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("caf\u00e9 \u65e5\U0001F600\n"));
  // Another program's text comes in as the same characters.
  QGuiApplication::clipboard()->setText(QStringLiteral("\u00fcber \u4e2d\u6587 \u20ac"));
  Editor().SetSelection(0, 0);
  Editor().DoPasteSelection();
  EXPECT_EQ(Text().substr(0, 16), "\xC3\xBC" "ber \xE4\xB8\xAD\xE6\x96\x87 \xE2\x82\xAC");
}

}  // namespace
}  // namespace kiv::test
