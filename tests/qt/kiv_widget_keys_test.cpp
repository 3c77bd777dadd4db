// Typing and command keys through QTest change the text as the same strokes do on the headless
// host: each case is played twice, as Qt key events on the widget (the key sequence read by Qt
// from its text) and as strokes on a headless editor (read by the core's shortcut parser), and
// the two editors must agree on the text and the selection. The template pop-up opens as a Qt
// list box and fires from it.
#include <QKeySequence>
#include <QListWidget>

#include "platform/headless/headless_keys.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/shortcut.hpp"
#include "qt_test_support.hpp"
#include "settings/code_templates.hpp"

namespace kiv::test {
namespace {

// Steps are shortcuts in the core's key names ("Ctrl+Right", "Enter", "BkSp") or, after a quote,
// characters to type. Qt reads the same keys under its own names.
QString QtKeyText(const std::string& core) {
  QString s = QString::fromStdString(core);
  s.replace(QStringLiteral("Enter"), QStringLiteral("Return"));
  s.replace(QStringLiteral("BkSp"), QStringLiteral("Backspace"));
  s.replace(QStringLiteral("PgDn"), QStringLiteral("PgDown"));
  return s;
}

class QtKeysTest : public QtWidgetTest {
 protected:
  void PlayQt(const std::vector<std::string>& steps) {
    for (const std::string& s : steps) {
      if (s[0] == '"') {
        QTest::keyClicks(&Widget(), QString::fromLatin1(s.substr(1)));
      } else {
        const QKeyCombination k = QKeySequence::fromString(QtKeyText(s), QKeySequence::PortableText)[0];
        ASSERT_NE(k.key(), Qt::Key_unknown) << s;
        QTest::keyClick(&Widget(), k.key(), k.keyboardModifiers());
      }
    }
    Settle();
  }
  static void PlayHeadless(THeadlessPlatform& p, const std::vector<std::string>& steps) {
    for (const std::string& s : steps) {
      if (s[0] == '"') {
        for (std::size_t i = 1; i < s.size(); ++i) TypeCharacter(p.Host, static_cast<Byte>(s[i]));
      } else {
        const TStroke stroke = TextToShortCut(s);
        ASSERT_NE(stroke, 0) << s;
        PressStroke(p.Host, stroke);
      }
    }
  }
};

TEST_F(QtKeysTest, KeysChangeTheTextAsOnTheHeadlessHost) {
  struct Case {
    const char* text;
    CharIndex caret;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"", 0, {"\"hello, world"}},
      {"one two three", 0, {"Ctrl+Right", "\"X"}},
      {"one two three", 13, {"Ctrl+Left", "Ctrl+Left", "Shift+Ctrl+Right", "\"Y"}},
      {"first\rsecond", 0, {"End", "Enter", "\"new"}},
      {"  indented", 10, {"Enter", "\"next"}},  // auto-indent
      {"abc", 3, {"BkSp", "Left", "Del", "\"Z"}},
      {"abc\rdef\rghi", 0, {"Down", "Down", "End", "Shift+Home", "\"line"}},
      {"abc\rdef", 0, {"Ctrl+End", "\"!", "Ctrl+Home", "\"^"}},
      {"text", 4, {"\" more", "Ctrl+Z"}},
      {"tab", 0, {"Tab", "\"x"}},
      {"overwrite", 0, {"Ins", "\"OVER", "Ins", "\"in"}},
      {"a\rb\rc\rd", 0, {"Shift+Down", "Shift+Down", "Ctrl+Shift+I"}},  // block indent
      {"copy me", 0, {"Shift+End", "Ctrl+C", "End", "Ctrl+V"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + std::string(" / ") + c.steps.front());
    SetText(c.text);
    Editor().SetSelection(c.caret, c.caret);
    PlayQt(c.steps);

    THeadlessPlatform headless(TSize{480, 320});
    TKiv reference(headless.Services());
    headless.Host.Attach(&reference);
    headless.Host.Resize(TSize{480, 320});
    headless.Host.SetFocused(true);
    reference.SetTextBuf(c.text);
    reference.SetSelection(c.caret, c.caret);
    PlayHeadless(headless, c.steps);

    EXPECT_EQ(Editor().GetText(), reference.GetText());
    EXPECT_EQ(Editor().Selection(), reference.Selection());
    headless.Host.Attach(nullptr);
  }
}

TEST_F(QtKeysTest, TheTemplatePopUpIsAQtListBoxThatFires) {
  TCodeTemplates& t = Editor().GetTemplates();
  t.Define("while", "Loop", "while (|) {\n}");
  t.Define("with", "", "with | do");
  SetText("wh");
  Editor().SetSelection(2, 2);
  QTest::keyClick(&Widget(), Qt::Key_J, Qt::ControlModifier);
  Settle();
  auto* list = Viewport().findChild<QListWidget*>();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Loop\twhile"));
  // The client draws the items: the grabbed list shows the selected row in the selection colour.
  const QImage shot = list->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->currentRow(), 1);
  QTest::keyClick(list, Qt::Key_Up);
  QTest::keyClick(list, Qt::Key_Return);
  Settle();
  std::string expected = "while () {\r\n}";
  EXPECT_EQ(Editor().GetText(), expected);
  EXPECT_FALSE(list->isVisible());
}

}  // namespace
}  // namespace kiv::test
