// Qt input as the editor's messages: keys as virtual keys with their characters (through the code
// page) and the modifier state the editor reads, mouse buttons and moves with their key bits and
// points, the wheel, focus, size and timers, and the scroll bars both ways.
#include <QScrollBar>
#include <algorithm>
#include <QWheelEvent>

#include "platform/messages.hpp"
#include "platform/virtual_keys.hpp"
#include "qt_test_support.hpp"

namespace kiv::test {
namespace {

// Sends Qt events to the widget and checks what reaches the editor behind it. The recording editor
// notes each listed input message with the key state its host reports at that moment, then passes
// it on to the normal handling. The key tests turn these notes into text, which also empties the
// list; the others search the list directly, so they clear it before the events they care about.
// The scroll bar tests record nothing and compare the Qt bars with the editor's own position.
struct TSeen {
  std::uint32_t Msg;
  std::uintptr_t WParam;
  std::intptr_t LParam;
  bool Shift, Ctrl, Alt, LButton;
};

// An editor that notes the input messages it receives before handling them.
class TRecordingKiv : public TKiv {
 public:
  using TKiv::TKiv;
  void WndProc(TMessage& m) override {
    switch (m.Msg) {
      case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_SYSCHAR:
      case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
      case WM_MOUSEMOVE: case WM_MOUSEWHEEL: case WM_SETFOCUS: case WM_KILLFOCUS: case WM_SIZE: case WM_TIMER:
      case WM_VSCROLL: case WM_HSCROLL: {
        TWindowHost& h = Host();
        // The key state is sampled on arrival, because the keys are usually up again by the time a
        // test looks at the list.
        Seen.push_back(TSeen{m.Msg, m.WParam, m.LParam, h.IsKeyDown(VK_SHIFT), h.IsKeyDown(VK_CONTROL),
                             h.IsKeyDown(VK_MENU), h.IsKeyDown(VK_LBUTTON)});
        break;
      }
      default: break;
    }
    // Thrown after the message is noted and before the base class sees it, so the character is
    // recorded but not handled.
    if (Raise && m.Msg == WM_CHAR) throw EKiv("raised by the editor");
    TKiv::WndProc(m);
  }
  // Grows until a test or Keys() clears it.
  std::vector<TSeen> Seen;
  bool Raise = false;
  // The call is qualified because a plain Host() would call this method again without end.
  TWindowHost& Host() { return TCustomKiv::Host(); }
};

class QtInputTest : public QtWidgetTest {
 protected:
  // The fixture's editor is created here as a TRecordingKiv, which the unchecked cast in
  // Recorder() relies on.
  TKivWidget::TEditorFactory Factory() override {
    return [](const TPlatformServices& s) { return std::make_unique<TRecordingKiv>(s); };
  }
  TRecordingKiv& Recorder() { return static_cast<TRecordingKiv&>(Editor()); }
  // The key and character messages seen since the last call, as text: "down 41 char 61 up 41".
  std::string Keys() {
    std::string out;
    for (const TSeen& s : Recorder().Seen) {
      const char* name = nullptr;
      switch (s.Msg) {
        case WM_KEYDOWN: name = "down"; break;
        case WM_KEYUP: name = "up"; break;
        case WM_CHAR: name = "char"; break;
        case WM_SYSKEYDOWN: name = "sysdown"; break;
        case WM_SYSKEYUP: name = "sysup"; break;
        case WM_SYSCHAR: name = "syschar"; break;
        // Continues the outer loop, so mouse, focus, size and timer messages leave no trace in the
        // text.
        default: continue;
      }
      char buf[32];
      // Just the low byte is shown, as two hexadecimal digits: a WM_KEYDOWN with 0x41 gives "down
      // 41", and a WM_CHAR with 0x61 after it adds " char 61".
      std::snprintf(buf, sizeof buf, "%s%s %02X", out.empty() ? "" : " ", name, static_cast<unsigned>(s.WParam & 0xFF));
      out += buf;
    }
    Recorder().Seen.clear();
    return out;
  }
};

TEST_F(QtInputTest, KeysArriveAsVirtualKeysAndTheirCharacters) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString text;
    const char* expected;
  };
  // Control turns a letter into its control code: A is 0x41, its low five bits are 1, hence "char
  // 01". With Alt held, the same kinds of message arrive in their system forms.
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), "down 41 char 61 up 41"},
      // The modifiers go down and up around the key, each with messages of its own.
      {Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"), "down 11 down 41 char 01 up 41 up 11"},
      {Qt::Key_Exclam, Qt::ShiftModifier, QStringLiteral("!"), "down 10 down 31 char 21 up 31 up 10"},
      {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), "down 0D char 0D up 0D"},
      {Qt::Key_Return, Qt::ControlModifier, QString(), "down 11 down 0D char 0A up 0D up 11"},
      {Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), "down 08 char 08 up 08"},
      {Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"), "down 2E up 2E"},  // types nothing
      {Qt::Key_Left, Qt::NoModifier, QString(), "down 25 up 25"},
      {Qt::Key_PageDown, Qt::NoModifier, QString(), "down 22 up 22"},
      {Qt::Key_F5, Qt::NoModifier, QString(), "down 74 up 74"},
      {Qt::Key_X, Qt::AltModifier, QStringLiteral("x"), "sysdown 12 sysdown 58 syschar 78 sysup 58 sysup 12"},
      {Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"), "down 65 char 35 up 65"},
      {Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"), "char E9"},  // no key of the layout
      {Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u20ac"), "char 80"},  // the euro in Windows-1252
      {Qt::Key_BracketLeft, Qt::NoModifier, QStringLiteral("["), "down DB char 5B up DB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Drops what was recorded before this case, so the comparison covers its own press and release
    // alone.
    Keys();
    // The text is passed beside the key, so a row can pair Key_unknown with the euro sign.
    QTest::sendKeyEvent(QTest::Press, &Widget(), c.key, c.text, c.mods);
    QTest::sendKeyEvent(QTest::Release, &Widget(), c.key, c.text, c.mods);
    EXPECT_EQ(Keys(), c.expected);
  }
}

TEST_F(QtInputTest, TheEditorReadsTheModifiersHeldWithAKey) {
  Recorder().Seen.clear();
  QTest::keyClick(&Widget(), Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);
  // Searched for rather than taken by position, since the modifiers' own key-down messages come
  // first.
  const auto home = std::find_if(Recorder().Seen.begin(), Recorder().Seen.end(),
                                 [](const TSeen& s) { return s.Msg == WM_KEYDOWN && s.WParam == VK_HOME; });
  ASSERT_NE(home, Recorder().Seen.end());
  // Copied, because clearing the list below invalidates the iterator.
  const TSeen down = *home;
  EXPECT_TRUE(down.Shift);
  EXPECT_TRUE(down.Ctrl);
  EXPECT_FALSE(down.Alt);
  // Released with the key.
  Recorder().Seen.clear();
  QTest::keyClick(&Widget(), Qt::Key_Home);
  EXPECT_FALSE(Recorder().Seen.front().Shift);
}

TEST_F(QtInputTest, TabGoesToTheEditorOnlyWhenItWantsTab) {
  Keys();
  QTest::keyClick(&Widget(), Qt::Key_Tab);
  EXPECT_EQ(Keys(), "down 09 char 09 up 09");
  Editor().WantTab = false;
  QTest::keyClick(&Widget(), Qt::Key_Tab);
  // The earlier Keys() emptied the list, so an empty text means the second Tab sent no key
  // message.
  EXPECT_EQ(Keys(), "");
}

TEST_F(QtInputTest, MouseMessagesCarryTheirButtonsKeysAndPoint) {
  Recorder().Seen.clear();
  QTest::mousePress(&Viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(40, 20));
  QTest::mouseMove(&Viewport(), QPoint(50, 25));
  QTest::mouseRelease(&Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 25));
  EXPECT_EQ(Widget().CursorPos(), (TPoint{50, 25}));
  QTest::mouseDClick(&Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 30));
  std::vector<TSeen> mouse;
  // Moves and the left and right button messages have neighbouring numbers, so a range test keeps
  // them and leaves out keys, focus and the wheel.
  for (const TSeen& s : Recorder().Seen)
    if (s.Msg >= WM_MOUSEMOVE && s.Msg <= WM_RBUTTONUP) mouse.push_back(s);
  // Guards the fixed indexes below. The count is a minimum because a simulated double click also
  // sends ordinary presses and releases.
  ASSERT_GE(mouse.size(), 4u);
  EXPECT_EQ(mouse[0].Msg, static_cast<std::uint32_t>(WM_LBUTTONDOWN));
  EXPECT_EQ(mouse[0].WParam, 0x01u | 0x04u);  // left button and Shift
  // The point is packed with y in the high 16 bits and x in the low: (40, 20) becomes 20 * 65536 +
  // 40 = 1310760.
  EXPECT_EQ(mouse[0].LParam, (20 << 16) | 40);
  EXPECT_TRUE(mouse[0].LButton);
  EXPECT_EQ(mouse[1].Msg, static_cast<std::uint32_t>(WM_MOUSEMOVE));
  EXPECT_EQ(mouse[1].LParam, (25 << 16) | 50);
  EXPECT_EQ(mouse[2].Msg, static_cast<std::uint32_t>(WM_LBUTTONUP));
  // The host must already report the button as up while the editor handles the release.
  EXPECT_FALSE(mouse[2].LButton);
  bool doubleClick = false;
  for (const TSeen& s : mouse) doubleClick |= s.Msg == WM_LBUTTONDBLCLK && s.LParam == ((30 << 16) | 60);
  EXPECT_TRUE(doubleClick);
}

TEST_F(QtInputTest, WheelNotchesScrollTheView) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\r\n";
  SetText(text);
  ASSERT_EQ(Editor().TopLineNo(), 0);
  // Qt counts 120 units to a wheel notch and negative values scroll down, so -240 is two notches
  // and the top line goes from 0 to 2.
  QWheelEvent down(QPointF(10, 10), Viewport().mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -240),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&Viewport(), &down);
  EXPECT_EQ(Editor().TopLineNo(), 2);
}

TEST_F(QtInputTest, SizeFocusAndTimersReachTheEditor) {
  Recorder().Seen.clear();
  Widget().resize(300, 200);
  QApplication::processEvents();
  bool sized = false;
  // Compared with the viewport, which can be smaller than the 300 by 200 widget. One matching
  // message is enough, as several sizes may arrive.
  for (const TSeen& s : Recorder().Seen)
    sized |= s.Msg == WM_SIZE && (s.LParam & 0xFFFF) == Viewport().width() && (s.LParam >> 16) == Viewport().height();
  EXPECT_TRUE(sized);
  EXPECT_EQ(Widget().ClientSize(), (TSize{Viewport().width(), Viewport().height()}));

  Recorder().Seen.clear();
  Widget().SetTimer(7, 10);
  // Waits with the event loop running, without which the timer could not fire.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    for (const TSeen& s : Recorder().Seen)
      if (s.Msg == WM_TIMER && s.WParam == 7) return true;
    return false;
  }));
  Widget().KillTimer(7);
  // Lets events already queued arrive first, so the clear below removes them and they don't count
  // as ticks after the kill.
  QApplication::processEvents();
  Recorder().Seen.clear();
  // Four periods of the 10 ms timer, long enough for one still running to show itself.
  QTest::qWait(40);
  for (const TSeen& s : Recorder().Seen) EXPECT_NE(s.Msg, static_cast<std::uint32_t>(WM_TIMER));
}

TEST_F(QtInputTest, WhatTheCoreRaisesIsReportedNotThrownIntoQt) {
  Recorder().Raise = true;
  QTest::keyClick(&Widget(), Qt::Key_B);
  // Exactly one report: the click sends a single WM_CHAR, and the key-down and key-up messages
  // don't raise.
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_EQ(errors_.front(), QStringLiteral("raised by the editor"));
  errors_.clear();
}

// ---- Scroll bars ----------------------------------------------------------------------------------

class QtScrollTest : public QtWidgetTest {};

TEST_F(QtScrollTest, TheVerticalBarFollowsTheCaret) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "line number " + std::to_string(i) + "\r\n";
  SetText(text);
  QScrollBar* bar = Widget().verticalScrollBar();
  EXPECT_TRUE(bar->isVisible());
  const int rows = Editor().VisibleRows();
  EXPECT_EQ(bar->pageStep(), rows);
  // The last position leaves one empty row below the text. With 301 lines and 20 rows the maximum
  // is 282, which shows rows 282 to 301, while the last line has index 300.
  EXPECT_EQ(bar->maximum(), Editor().TextStore().NumLines - rows + 1);
  // The caret far down the text: the view follows it and the bar shows where the view is.
  CharIndex start = 0;
  std::int32_t count = 0;
  Editor().LineFromLineIndex(200, start, count);
  Editor().SetSelection(start, start);
  Settle();
  // A loose bound, as the exact top line depends on how many rows fit.
  EXPECT_GT(Editor().TopLineNo(), 150);
  EXPECT_EQ(bar->value(), Editor().TopLineNo());
  // The bar's actions scroll the editor, with the codes of the scroll messages.
  const int top = Editor().TopLineNo();
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  Settle();
  // A page is the number of whole lines that fit: a viewport 320 high with lines of 16 moves up by
  // 20.
  EXPECT_EQ(Editor().TopLineNo(), top - Viewport().height() / Editor().LineHeight());
  EXPECT_EQ(bar->value(), Editor().TopLineNo());
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  Settle();
  EXPECT_EQ(bar->value(), Editor().TopLineNo());
  bar->setSliderPosition(40);  // dragging the thumb
  Settle();
  // One bar unit is one line, so the thumb position becomes the top line itself.
  EXPECT_EQ(Editor().TopLineNo(), 40);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  Settle();
  EXPECT_EQ(Editor().TopLineNo(), 0);
  EXPECT_EQ(bar->value(), 0);
}

TEST_F(QtScrollTest, TheHorizontalBarFollowsTheCaretAlongALongLine) {
  SetText(std::string(400, 'x') + "\r\nshort\r\n");
  QScrollBar* bar = Widget().horizontalScrollBar();
  EXPECT_TRUE(bar->isVisible());
  Editor().SetSelection(300, 300);
  Settle();
  EXPECT_GT(Editor().LeftColumn(), 0);
  // The horizontal bar counts in columns, not pixels.
  EXPECT_EQ(bar->value(), Editor().LeftColumn());
  // The caret stays in the view it scrolled to.
  const TPoint p = PosOf(300);
  // In pixels: right of where the text area begins and left of the viewport's edge.
  EXPECT_GE(p.X, Editor().LeftRefPoint());
  EXPECT_LT(p.X, Viewport().width());
}

TEST_F(QtScrollTest, AShortTextHasNoBars) {
  SetText("one\r\ntwo\r\n");
  EXPECT_FALSE(Widget().verticalScrollBar()->isVisible());
  EXPECT_FALSE(Widget().horizontalScrollBar()->isVisible());
  // The widget's own query must agree with the Qt bar.
  EXPECT_FALSE(Widget().ScrollBarVisible(TScrollBarKind::sbVertical));
}

}  // namespace
}  // namespace kiv::test
