// The form service on Qt, driven through its widgets with QTest as a user would: every control
// kind as a real widget reporting what the user does, Return, Escape and the close box, anchors
// on resizing, handlers that raise, and the options, key assignment and script dialogs run
// through their Qt forms (OK applies, Cancel changes nothing). Pictures of the dialogs go to
// build/qt_forms/ for a reviewer to look at.
#include "qt/qt_forms.hpp"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialogs/edit_script_dlg.hpp"
#include "dialogs/key_assign_dialog.hpp"
#include "dialogs/options_dialog.hpp"
#include "editor/kiv.hpp"
#include "editor/kiv_messages.hpp"
#include "language/kiv_parser.hpp"
#include "library/bundled_parsers.hpp"
#include "platform/memory_registry_store.hpp"
#include "platform/memory_stream.hpp"
#include "platform/registry.hpp"
#include "platform/shortcut.hpp"
#include "platform/string_table.hpp"
#include "platform/virtual_keys.hpp"
#include "qt/kiv_widget.hpp"
#include "qt/qt_platform.hpp"
#include "settings/keyboard_action_controller.hpp"

namespace kiv::test {
namespace {

// ---- Acting on widgets --------------------------------------------------------------------------

template <typename T>
T& W(TQtForm& f, const char* name) {
  // Throws instead of returning null, so a script that names a wrong widget stops there; RunScript
  // catches the exception and records it as a failure of that form's script.
  auto* w = qobject_cast<T*>(f.Widget(name));
  if (w == nullptr) throw std::runtime_error(std::string("no widget of that kind for ") + name);
  return *w;
}

// A check box is clicked on its box, not in the empty part of its width.
void ClickCheck(QCheckBox& box) { QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2)); }

void ClickTab(QTabWidget& tabs, int index) {
  // The rectangle of a tab is given in the tab bar's own coordinates, so the click goes to the bar
  // and not to the tab widget around it.
  QTabBar* bar = tabs.tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void ClickTab(TQtForm& f, const char* pages, const char* page) {
  auto& tabs = W<QTabWidget>(f, pages);
  // The tab is found by its page widget, so tests name pages and don't depend on their order.
  ClickTab(tabs, tabs.indexOf(f.Widget(page)));
}

// Selects the whole text (as a double click would) and types over it.
void TypeOver(QAbstractSpinBox& box, const char* text) {
  // Taking the focus first makes the box left behind report its exit, which is when the options
  // dialog applies some values. The text then goes in as key presses, through the key filter. An
  // empty text types nothing and just leaves the old one selected.
  box.setFocus(Qt::MouseFocusReason);
  box.findChild<QLineEdit*>()->selectAll();
  QTest::keyClicks(&box, QString::fromLatin1(text));
}

// Walks a closed combo box with the keys to the item, as a user picks with the keyboard.
void ChooseWithKeys(QComboBox& combo, const QString& item) {
  combo.setFocus(Qt::TabFocusReason);
  const int target = combo.findText(item);
  // A failed assertion leaves this helper only; the calling script goes on.
  ASSERT_GE(target, 0) << item.toStdString();
  // Home is needed when the current item lies past the target or none is chosen, because the loop
  // below only steps down. Every step is a change of its own: going from "one" to "three" reports
  // "two" on the way.
  if (combo.currentIndex() > target || combo.currentIndex() < 0) QTest::keyClick(&combo, Qt::Key_Home);
  while (combo.currentIndex() < target) QTest::keyClick(&combo, Qt::Key_Down);
}

void ClickItem(QListWidget& list, const QString& text) {
  const auto found = list.findItems(text, Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty()) << text.toStdString();
  // Scrolled into view first, as an item outside the viewport could not be hit; the item's
  // rectangle is in viewport coordinates, hence the click on the viewport.
  list.scrollToItem(found.front());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(found.front()).center());
}

// Runs `act` on the next pop-up menu or modal dialog of type T as soon as it shows; a test
// fails when none showed within 10 seconds.
template <typename T>
void WhenShown(std::function<void(T&)> act) {
  // Timer and clock are on the heap since they outlive this call. The test must arm this before
  // the step that opens the window, because that step may block until the window closes.
  auto* poll = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(poll, &QTimer::timeout, [poll, clock, act] {
    // An open menu is a pop-up and not a modal widget, so both places are looked at, the pop-up
    // first.
    T* w = qobject_cast<T*>(QApplication::activePopupWidget());
    if (w == nullptr) w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (w == nullptr && clock->elapsed() < 10000) return;
    // Stopped before acting: `act` may run events itself, even arm another WhenShown, and must not
    // be entered a second time by this timer.
    poll->stop();
    poll->deleteLater();
    // Deleted after the last reading of the elapsed time; no later tick can use it, because the
    // timer has stopped.
    delete clock;
    if (w == nullptr) {
      ADD_FAILURE() << "the expected window never showed";
      return;
    }
    act(*w);
  });
  poll->start(5);
}

// Gives `w`'s window the keyboard back after a menu or another dialog closed, as the window
// manager of a desktop does (the offscreen platform leaves no window active then); focus moves
// before that would not reach the form, as they would not on a desktop either.
void WaitActive(QWidget& w) {
  // Lets the closing of the other window finish first, so that the check below sees the window
  // that is active afterwards.
  QApplication::processEvents();
  if (QApplication::activeWindow() != w.window()) w.window()->activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w.window(); }, 5000));
}

// Picks a colour from a colour button's menu by its name.
void ChooseColor(QToolButton& button, const char* name) {
  // A disabled button would open no menu, and the failure would come as a 10 second wait; this
  // stops at once and names the colour.
  ASSERT_TRUE(button.isEnabled()) << name;
  // The menu's answer is armed before the click that opens it.
  WhenShown<QMenu>([name](QMenu& menu) {
    for (QAction* a : menu.actions())
      if (a->text() == QLatin1String(name)) {
        // Clicked with the mouse at the entry's place, in menu coordinates, so that the menu
        // closes and reports as it does for a user.
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(a).center());
        return;
      }
    ADD_FAILURE() << "no colour " << name;
    // Without this an unknown colour name would leave the menu open and holding the input.
    menu.close();
  });
  QTest::mouseClick(&button, Qt::LeftButton);
  WaitActive(button);
}

void AnswerMessageBox(QMessageBox::StandardButton answer, QString* text = nullptr) {
  WhenShown<QMessageBox>([answer, text](QMessageBox& box) {
    // Read before the click, which closes the box. `text` is written when the box shows, after
    // this helper has returned, so the caller's string must live until then.
    if (text != nullptr) *text = box.text();
    box.button(answer)->click();
  });
}

std::string PicturePath(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(KIV_BUILD_DIR) / "qt_forms";
  // Does nothing when the directory is there already, so tests can call this in whatever order
  // they run.
  std::filesystem::create_directories(dir);
  return (dir / (name + ".png")).string();
}

// A picture of the dialog's window as it shows now.
void Picture(TQtForm& f, const std::string& name) {
  // Handles pending layout and paint events, so the picture shows the state after the script's
  // last step.
  QApplication::processEvents();
  // A picture that can't be written fails the test; what it shows is compared with nothing.
  EXPECT_TRUE(f.Dialog().grab().save(QString::fromStdString(PicturePath(name)))) << name;
}

std::string FileText(const QString& path) {
  QFile file(path);
  // A marker instead of an empty string, so that a missing file is not taken for an empty one in a
  // comparison.
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll().toStdString();
}

// ---- The fixture: Qt services, a script per form shown -------------------------------------------

class QtFormsTest : public ::testing::Test {
 protected:
  using TScript = std::function<void(TQtForm&)>;

  void SetUp() override {
    // The platform works on the in-memory registry, so settings written by a test stay within it.
    platform_ = std::make_unique<TQtPlatform>(registry_);
    platform_->Forms.OnError = [this](const std::string& m) { errors_.push_back(m); };
    // ShowModal blocks the test body, so the user's part has to run from inside it: the form
    // service calls this hook when a form is up, and the hook plays the next script.
    platform_->Forms.OnShown = [this](TQtForm& f) { RunScript(f); };
  }
  void TearDown() override {
    // A script left in the queue means that a dialog the test counted on did not open, which its
    // other checks might not notice.
    EXPECT_TRUE(scripts_.empty()) << "a scripted form was never shown";
    platform_.reset();
  }

  // What the user does with the next form of that name when it shows.
  void Expect(const std::string& form, TScript script) { scripts_.push_back({form, std::move(script)}); }

  void RunScript(TQtForm& f) {
    // Noted before the check, so unscripted forms appear in the list too.
    shown_.push_back(f.Name());
    // Scripts are matched strictly in the order they were queued. A form with another name is
    // closed at once, as ShowModal would otherwise wait for a user who isn't there.
    if (scripts_.empty() || scripts_.front().first != f.Name()) {
      ADD_FAILURE() << "unscripted form " << f.Name();
      ForceClose(f);
      return;
    }
    // Taken off the queue before it runs: a script may queue and open a second form, which enters
    // this method again and must find its own script at the front. The options test does so with
    // the key assignment dialog.
    TScript script = std::move(scripts_.front().second);
    scripts_.pop_front();
    // The user acts once the window is active and has given the focus out.
    // (A dialog counts as active while its parent window is; the focus window is what counts.)
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == f.Dialog().windowHandle(); }, 5000))
        << f.Name();
    // Caught here so that a failed lookup in a script doesn't unwind through Qt's event loop,
    // which does not support exceptions passing through it.
    try {
      script(f);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the script of " << f.Name() << " failed: " << e.what();
    }
    // An open form would keep ShowModal from returning, so a script that forgets to close it fails
    // here instead of hanging the run.
    if (f.Showing()) {
      ADD_FAILURE() << "the script left " << f.Name() << " open";
      ForceClose(f);
    }
  }
  static void ForceClose(TQtForm& f) {
    // The query is removed first, because a form that refuses to close would refuse this too.
    f.OnCloseQuery = nullptr;
    f.Close(mrCancel);
  }
  std::string Errors() const {
    std::string s;
    for (const auto& e : errors_) s += e + "; ";
    return s;
  }

  // Declared before the platform that uses it, so it is destroyed after it.
  TMemoryRegistryStore registry_;
  std::unique_ptr<TQtPlatform> platform_;
  std::deque<std::pair<std::string, TScript>> scripts_;
  std::vector<std::string> shown_;
  std::vector<std::string> errors_;
};

// ---- The controls -------------------------------------------------------------------------------

TEST_F(QtFormsTest, EveryControlKindIsAWidgetThatReportsWhatTheUserDoes) {
  std::unique_ptr<TForm> form = platform_->Forms.CreateForm("sample");
  TForm& f = *form;
  // The handlers below write what they hear into one log, and the comparison at the end checks
  // both the events and their order across the controls.
  std::vector<std::string> log;
  f.SetCaption("Sample & co");
  f.SetClientSize(TSize{360, 300});
  f.AddLabel("label", nullptr, Bounds(8, 8, 200, 13), "A <plain> label & text");
  TFormGroup& group = f.AddGroup("group", nullptr, Bounds(8, 26, 170, 48), "Group");
  TFormCheckBox& check = f.AddCheckBox("check", &group, Bounds(8, 18, 150, 17), "Check me");
  check.OnClick = [&](TFormCheckBox& b) {
    log.push_back(std::string("click ") + (b.Checked() ? "on" : "off"));
  };
  TFormEdit& edit = f.AddEdit("edit", nullptr, Bounds(190, 30, 80, 21));
  edit.SetSpin(true);
  // The text is set before OnChange is assigned, so "ab" is not logged. The combo box's first
  // index and the colour button's navy are set ahead of their handlers in the same way.
  edit.SetText("ab");
  // Digits are refused; everything else is taken.
  edit.OnKeyDown = [&](TFormEdit&, std::uint16_t& key, TShiftState) {
    // Setting the key to zero swallows it: of "c1d" typed after "ab" the box keeps "abcd", and the
    // refused 1 leaves no entry in the log.
    if (key >= '0' && key <= '9') key = 0;
  };
  edit.OnChange = [&](TFormEdit& e) { log.push_back("text " + e.Text()); };
  edit.OnSpin = [&](TFormEdit&, int delta) { log.push_back("spin " + std::to_string(delta)); };
  edit.OnEnter = [&](TFormControl&) { log.push_back("enter edit"); };
  edit.OnExit = [&](TFormControl&) { log.push_back("exit edit"); };
  TFormComboBox& combo = f.AddComboBox("combo", nullptr, Bounds(190, 56, 120, 21));
  combo.SetItems({"one", "two", "three"});
  combo.SetItemIndex(0);
  combo.OnChange = [&](TFormComboBox& c) { log.push_back("combo " + c.SelectedText()); };
  TFormPageSet& pages = f.AddPageSet("pages", nullptr, Bounds(8, 82, 344, 170));
  TFormPage& first = f.AddPage("first", pages, "First");
  TFormPage& second = f.AddPage("second", pages, "Second");
  pages.OnChange = [&](TFormPageSet& s) { log.push_back("page " + s.ActivePage()->Name()); };
  TFormList& list = f.AddList("list", &first, Bounds(4, 4, 200, 90));
  list.SetTwoColumns(true);
  // The tab character divides the two columns; it stays part of the item's text, which is why the
  // item is later looked up with it.
  list.SetItems({"Undo\tCtrl+Z", "Redo\tShift+Ctrl+Z", "Cut\tCtrl+X"});
  list.OnSelect = [&](TFormList& l) { log.push_back("select " + l.SelectedText()); };
  TFormColorButton& color = f.AddColorButton("color", &second, Bounds(4, 4, 100, 25));
  color.SetColor(clNavy);
  color.OnChange = [&](TFormColorButton& c) { log.push_back("color " + std::to_string(c.Color())); };
  TFormHotKey& hot = f.AddHotKey("hot", &second, Bounds(4, 40, 120, 21));
  hot.OnKeyDown = [&](TFormHotKey& h, std::uint16_t key, TShiftState shift) {
    // The box shows what the handler writes, not the typed character: Ctrl with K becomes the text
    // "Ctrl+K".
    h.SetText(ShortCutToText(ShortCut(key, shift)));
  };
  TFormEditorBox& box = f.AddEditorBox("editor", &first, Bounds(210, 4, 120, 90));
  // A copy of the platform's services with host and drag-drop replaced by the box's own, so that
  // this editor lives in the box's window.
  TPlatformServices services = platform_->Services();
  services.Host = &box.Host();
  services.DragDrop = box.DragDrop();
  auto editor = std::make_unique<TKiv>(services);
  editor->SetTextBuf("hello");
  // The test keeps ownership of the editor. It is declared after the form and so dies before it,
  // which is why it is detached once the form has closed.
  box.SetClient(editor.get());
  box.OnMouseDown = [&](TFormEditorBox&, TMouseButton b, TShiftState, TPoint) {
    log.push_back(std::string("mouse ") + (b == TMouseButton::mbLeft ? "left" : "other"));
  };
  TFormButton& ok = f.AddButton("ok", nullptr, Bounds(196, 266, 75, 25), "OK", mrOk);
  ok.SetDefault(true);
  TFormButton& cancel = f.AddButton("cancel", nullptr, Bounds(277, 266, 75, 25), "Cancel", mrCancel);
  cancel.SetCancel(true);
  TFormButton& raiser = f.AddButton("raise", nullptr, Bounds(8, 266, 75, 25), "Raise");
  raiser.OnClick = [](TFormButton&) { throw std::runtime_error("the handler failed"); };

  // The cast holds because the form came from the Qt form service.
  auto& qf = static_cast<TQtForm&>(f);
  EXPECT_EQ(W<QLabel>(qf, "label").text(), QStringLiteral("A <plain> label & text"));
  // As plain text the angle brackets are shown as they are, not read as markup.
  EXPECT_EQ(W<QLabel>(qf, "label").textFormat(), Qt::PlainText);
  EXPECT_EQ(W<QGroupBox>(qf, "group").title(), QStringLiteral("Group"));
  // A control created with a group as its parent must sit inside the group's widget, since its
  // bounds count from there.
  EXPECT_EQ(W<QCheckBox>(qf, "check").parentWidget(), qf.Widget("group"));
  EXPECT_EQ(W<QComboBox>(qf, "combo").count(), 3);
  EXPECT_EQ(W<QTabWidget>(qf, "pages").count(), 2);
  EXPECT_EQ(W<QListWidget>(qf, "list").count(), 3);
  EXPECT_NE(qobject_cast<TKivWidget*>(qf.Widget("editor")), nullptr);
  EXPECT_EQ(W<QPushButton>(qf, "ok").isDefault(), true);

  std::string caption;
  // Queued here, played when ShowModal below shows the form; the captured locals live until it
  // returns.
  Expect("sample", [&](TQtForm& q) {
    caption = q.Dialog().windowTitle().toStdString();
    // The check box.
    ClickCheck(W<QCheckBox>(q, "check"));
    EXPECT_TRUE(check.Checked());
    EXPECT_TRUE(W<QCheckBox>(q, "check").isChecked());
    // The edit box: through the key filter, with the spin arrows and their keys.
    auto& spin = W<QAbstractSpinBox>(q, "edit");
    spin.setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(edit.Focused());
    // Puts the cursor at the end without selecting, so the typed letters are added to "ab" instead
    // of replacing it.
    spin.findChild<QLineEdit*>()->end(false);
    QTest::keyClicks(&spin, QStringLiteral("c1d"));
    EXPECT_EQ(edit.Text(), "abcd");
    EXPECT_EQ(spin.text(), QStringLiteral("abcd"));
    // In a box with spin arrows the Up and Down keys report +1 and -1 through OnSpin; the text
    // itself does not change.
    QTest::keyClick(&spin, Qt::Key_Up);
    QTest::keyClick(&spin, Qt::Key_Down);
    // The combo box with the keys, the page set and the list with the mouse.
    ChooseWithKeys(W<QComboBox>(q, "combo"), QStringLiteral("three"));
    EXPECT_EQ(combo.ItemIndex(), 2);
    ClickItem(W<QListWidget>(q, "list"), QStringLiteral("Redo\tShift+Ctrl+Z"));
    EXPECT_EQ(list.ItemIndex(), 1);
    Picture(q, "sample_first_page");
    // The click goes to the viewport inside the editor widget, where the text is and the mouse is
    // heard.
    QTest::mouseClick(q.EditorWidget("editor").viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(box.Focused());
    ClickTab(q, "pages", "second");
    EXPECT_EQ(pages.ActivePage(), &second);
    // The colour button's menu and the hot-key box, which takes Tab and Return as keys.
    ChooseColor(W<QToolButton>(q, "color"), "Red");
    EXPECT_EQ(color.Color(), clRed);
    auto& hotBox = W<QLineEdit>(q, "hot");
    hotBox.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&hotBox, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(hot.Text(), "Ctrl+K");
    EXPECT_EQ(hotBox.text(), QStringLiteral("Ctrl+K"));
    QTest::keyClick(&hotBox, Qt::Key_Tab);
    EXPECT_EQ(hot.Text(), "Tab");
    // Tab was taken as a key to assign, so the focus has not moved on.
    EXPECT_TRUE(hotBox.hasFocus());
    QTest::keyClick(&hotBox, Qt::Key_Escape);
    EXPECT_EQ(hot.Text(), "Esc");
    // Here Escape is a key as well: it becomes the text "Esc" and does not press Cancel, unlike in
    // the edit box further down.
    EXPECT_TRUE(q.Showing());
    Picture(q, "sample_second_page");
    // A handler that raises is reported; the form goes on.
    QTest::mouseClick(&W<QPushButton>(q, "raise"), Qt::LeftButton);
    EXPECT_TRUE(q.Showing());
    // Escape from an edit box presses the cancel button.
    ClickTab(q, "pages", "first");
    // Focus returns to the edit box, which gives the last "enter edit" of the log; Escape from
    // there presses the cancel button and ends the run with mrCancel.
    spin.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&spin, Qt::Key_Escape);
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
  // The form outlives the editor, so its pointer to it is cleared before both go.
  box.SetClient(nullptr);
  EXPECT_EQ(caption, "Sample & co");
  // Exactly one entry: the exception from the "raise" button ended in OnError and stopped neither
  // the form nor the script.
  EXPECT_EQ(errors_, (std::vector<std::string>{"the handler failed"}));
  const std::vector<std::string> expected = {"click on",
                                             "enter edit",
                                             "text abc",
                                             "text abcd",
                                             "spin 1",
                                             "spin -1",
                                             "exit edit",
                                             "combo two",
                                             "combo three",
                                             "select Redo\tShift+Ctrl+Z",
                                             "mouse left",
                                             "page second",
                                             "color " + std::to_string(clRed),
                                             "page first",
                                             "enter edit"};
  EXPECT_EQ(log, expected);
}

TEST_F(QtFormsTest, ReturnPressesTheDefaultButtonAndTheCloseBoxAsksTheForm) {
  std::unique_ptr<TForm> form = platform_->Forms.CreateForm("buttons");
  TForm& f = *form;
  f.SetClientSize(TSize{200, 80});
  TFormEdit& edit = f.AddEdit("edit", nullptr, Bounds(8, 8, 100, 21));
  f.AddButton("ok", nullptr, Bounds(8, 44, 75, 25), "OK", mrOk).SetDefault(true);
  f.AddButton("other", nullptr, Bounds(100, 44, 75, 25), "Other", mrRetry);
  // Captured by reference, so the script can turn the refusal into consent while the form is open.
  // It stays true for the two later runs.
  bool mayClose = false;
  int queries = 0;
  f.OnCloseQuery = [&](TForm&, TModalResult, bool& canClose) {
    ++queries;
    canClose = mayClose;
  };
  Expect("buttons", [&](TQtForm& q) {
    W<QAbstractSpinBox>(q, "edit").setFocus(Qt::TabFocusReason);
    // Return in the edit box presses the default button, whose mrOk goes through the close query
    // first; the refusal keeps the form open.
    QTest::keyClick(&W<QAbstractSpinBox>(q, "edit"), Qt::Key_Return);
    EXPECT_EQ(queries, 1);  // refused: still open
    EXPECT_TRUE(q.Showing());
    q.Dialog().close();  // the close box
    EXPECT_EQ(queries, 2);
    EXPECT_TRUE(q.Dialog().isVisible());
    mayClose = true;
    // The close box carries no result of its own, so the run ends as cancelled.
    q.Dialog().close();
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
  // A focused button takes Return itself.
  Expect("buttons", [&](TQtForm& q) {
    W<QPushButton>(q, "other").setFocus(Qt::TabFocusReason);
    // "ok" is still the default button, but the focused one wins: the result is mrRetry and not
    // mrOk.
    QTest::keyClick(&W<QPushButton>(q, "other"), Qt::Key_Return);
  });
  EXPECT_EQ(f.ShowModal(), mrRetry);
  Expect("buttons", [&](TQtForm& q) {
    W<QAbstractSpinBox>(q, "edit").setFocus(Qt::TabFocusReason);
    // The Enter key of the number pad has a key code of its own in Qt and must press the default
    // button too.
    QTest::keyClick(&W<QAbstractSpinBox>(q, "edit"), Qt::Key_Enter, Qt::KeypadModifier);
  });
  EXPECT_EQ(f.ShowModal(), mrOk);
  // Neither Return nor Enter has left a character in the text.
  EXPECT_EQ(edit.Text(), "");
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(QtFormsTest, AnchoredControlsFollowTheWindowTheUserResizes) {
  std::unique_ptr<TForm> form = platform_->Forms.CreateForm("resizable");
  TForm& f = *form;
  f.SetResizable(true);
  f.SetBounds(Bounds(40, 30, 300, 200));
  TFormLabel& fixed = f.AddLabel("fixed", nullptr, Bounds(8, 8, 60, 13), "Fixed");
  TFormButton& corner = f.AddButton("corner", nullptr, Bounds(217, 167, 75, 25), "Corner", mrOk);
  // Anchored to the far edges alone, the button moves with the corner and keeps its size. The
  // group below, anchored on all sides, grows instead.
  corner.SetAnchors(akRight | akBottom);
  TFormGroup& wide = f.AddGroup("wide", nullptr, Bounds(8, 30, 284, 120), "Wide");
  wide.SetAnchors(akAll);
  // Placed relative to the group, not the form; it moves in the window test because the group
  // grows by the same amount as the window.
  TFormCheckBox& inner = f.AddCheckBox("inner", &wide, Bounds(150, 90, 120, 17), "Inner");
  inner.SetAnchors(akRight | akBottom);
  // Form units times this factor give pixels; with a factor of 1.5 the left edge at 40 would land
  // on pixel 60.
  const double scale = platform_->Forms.Scale();
  Expect("resizable", [&](TQtForm& q) {
    const QRect cornerBefore = q.Widget("corner")->geometry();
    const QRect innerBefore = q.Widget("inner")->geometry();
    const QRect fixedBefore = q.Widget("fixed")->geometry();
    const QRect window = q.Dialog().geometry();
    EXPECT_EQ(window.topLeft(),
              QPoint(static_cast<int>(std::lround(40 * scale)), static_cast<int>(std::lround(30 * scale))));
    // Grown by 100 and 60 in pixels, not form units, so the shifts expected below need no scaling.
    q.Dialog().resize(window.width() + 100, window.height() + 60);
    // The resize has to be delivered before the children's places are read.
    QApplication::processEvents();
    EXPECT_EQ(f.ClientSize().cx, platform_->Forms.ToUnits(window.width() + 100));
    EXPECT_EQ(q.Widget("fixed")->geometry(), fixedBefore);
    // Moved with the corner, within a pixel of rounding.
    const QPoint moved = q.Widget("corner")->geometry().topLeft() - cornerBefore.topLeft();
    EXPECT_NEAR(moved.x(), 100, 2);
    EXPECT_NEAR(moved.y(), 60, 2);
    EXPECT_EQ(q.Widget("corner")->size(), cornerBefore.size());
    const QPoint innerMoved = q.Widget("inner")->geometry().topLeft() - innerBefore.topLeft();
    // One pixel more leeway than for the button, as this box sits in a group that is itself being
    // resized.
    EXPECT_NEAR(innerMoved.x(), 100, 3);
    EXPECT_NEAR(innerMoved.y(), 60, 3);
    QTest::mouseClick(&W<QPushButton>(q, "corner"), Qt::LeftButton);
  });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(fixed.Bounds(), Bounds(8, 8, 60, 13));  // the form's own layout is untouched
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(QtFormsTest, TextIsMeasuredInFormUnitsThatFitTheWidgets) {
  std::unique_ptr<TForm> form = platform_->Forms.CreateForm("measure");
  const std::string text = "Press the new shortcut key combination for the command";
  // A width of zero measures the text on one line; 120 in the third call makes it wrap.
  const TSize one = form->MeasureText(text, 0, false);
  const TSize bold = form->MeasureText(text, 0, true);
  const TSize wrapped = form->MeasureText(text, 120, false);
  EXPECT_GT(bold.cx, one.cx);
  // The wrapped width may pass the limit of 120 by one unit, and the height must exceed two lines,
  // so the text fills at least a third.
  EXPECT_LE(wrapped.cx, 121);
  EXPECT_GT(wrapped.cy, 2 * one.cy);
  // A label of the measured size shows the text whole.
  TFormLabel& label = form->AddLabel("label", nullptr, Bounds(0, 0, wrapped.cx, wrapped.cy), text);
  label.SetWordWrap(true);
  auto& q = static_cast<TQtForm&>(*form);
  QLabel& widget = W<QLabel>(q, "label");
  // Qt's own figure for the height this text needs at this width; a smaller label would cut off
  // the last line.
  EXPECT_GE(widget.height(), widget.heightForWidth(widget.width()));
  EXPECT_GE(platform_->Forms.Scale(), 1.0);
}

// ---- The dialogs ----------------------------------------------------------------------------------

class QtOptionsDialogTest : public QtFormsTest {
 protected:
  void SetUp() override {
    // The base goes first, since the widget and the dialogs below are built on the platform it
    // creates.
    QtFormsTest::SetUp();
    LoadBundledLanguage("c", parser_);
    parser_.Registry = &registry_;
    parser_.RegistryKey = "Software\\Test\\C";
    parser_.UseRegistry = true;
    widget_ = std::make_unique<TKivWidget>(*platform_);
    widget_->resize(400, 200);
    widget_->show();
    // The window has to be on screen before a dialog can open over it and the activation checks
    // can work.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget_.get()));
    // Forms and message boxes open over the editor's window, as they would in an application.
    platform_->Forms.SetParent(widget_.get());
    platform_->Dialogs.SetParent(widget_.get());
    App().SetParser1(&parser_);
    App().SetTextBuf("int x; /* note */\r");
    // The services a Qt host hands out carry the Qt forms.
    ASSERT_EQ(platform_->Services().Forms, &platform_->Forms);
    // Ties the options dialog to this parser, so that ModifySelectedProperties in the tests opens
    // the Qt form.
    UseOptionsDialog(parser_, platform_->Services());
  }
  void TearDown() override {
    // The order matters: the editor lets go of the parser, then the widget goes, and the platform
    // it was built on goes last in the base.
    App().SetParser1(nullptr);
    widget_.reset();
    QtFormsTest::TearDown();
  }
  TKiv& App() { return widget_->Editor(); }
  // The settings in their saved form; two equal strings mean that nothing which is saved differs.
  std::string Stream(const TKiv_Settings& s) {
    TMemoryStream m;
    s.SaveToStream(m);
    return m.AsString();
  }

  TKivParser parser_;
  std::unique_ptr<TKivWidget> widget_;
};

TEST_F(QtOptionsDialogTest, OkAppliesWhatTheUserChangedOnEveryPage) {
  // The entry before the dialog runs, kept to show afterwards that only the bold bit of its style
  // was added.
  const TFormatEntry comment = parser_.Settings().GetFormatEntry(1);
  Expect(TOptionsDialog::kFormName, [&](TQtForm& f) {
    // Highlighting first: the comment red and bold, a larger font.
    EXPECT_EQ(W<QTabWidget>(f, "pages").currentWidget(), f.Widget("highlighting_page"));
    // "Comment" is the element with index 1, the entry read before and after the run.
    ClickItem(W<QListWidget>(f, "elements"), QStringLiteral("Comment"));
    ChooseColor(W<QToolButton>(f, "foreground"), "Red");
    ClickCheck(W<QCheckBox>(f, "bold"));
    ChooseWithKeys(W<QComboBox>(f, "font_size"), QStringLiteral("12"));
    Picture(f, "options_highlighting");
    // Options: line numbers, a right margin and an indent step, applied on leaving the box.
    ClickTab(f, "pages", "options_page");
    ClickCheck(W<QCheckBox>(f, "line_numbers"));
    TypeOver(W<QAbstractSpinBox>(f, "right_margin"), "72");
    TypeOver(W<QAbstractSpinBox>(f, "indent_step"), "a3");  // the letter is refused
    EXPECT_EQ(W<QAbstractSpinBox>(f, "indent_step").text(), QStringLiteral("3"));
    // The typed step counts once the box is left, so the focus goes to another box before the page
    // is left.
    W<QAbstractSpinBox>(f, "wrap_column").setFocus(Qt::TabFocusReason);
    Picture(f, "options_options");
    // Keys: Ctrl+Q U for Undo as well, through the key assignment wizard.
    ClickTab(f, "pages", "keys_page");
    ClickItem(W<QListWidget>(f, "commands"), QStringLiteral("Undo"));
    Picture(f, "options_keys");
    // Queued from within a running script, whose own entry has been removed already, and before
    // the click on "add_key" that opens the wizard.
    Expect(TKeyAssignDialog::kFormName, [&](TQtForm& k) {
      EXPECT_EQ(k.Dialog().windowTitle(), QStringLiteral("Add new key pair for: Undo"));
      auto& first = W<QLineEdit>(k, "hotkey1");
      EXPECT_TRUE(first.hasFocus());
      QTest::keyClick(&first, Qt::Key_Q, Qt::ControlModifier);
      // The same button leads to the second step and then, pressed again, finishes the wizard.
      QTest::mouseClick(&W<QPushButton>(k, "next"), Qt::LeftButton);
      auto& second = W<QLineEdit>(k, "hotkey2");
      EXPECT_TRUE(second.hasFocus());
      QTest::keyClick(&second, Qt::Key_U);
      QTest::mouseClick(&W<QPushButton>(k, "next"), Qt::LeftButton);
    });
    QTest::mouseClick(&W<QPushButton>(f, "add_key"), Qt::LeftButton);
    // The wizard took the activation with it when it closed; without this the focus changes that
    // follow would not reach the form.
    WaitActive(f.Dialog());
    auto& pairs = W<QListWidget>(f, "key_pairs");
    // Undo already had one key pair, so the new one is second. The assertion guards the access to
    // item 1 below.
    ASSERT_EQ(pairs.count(), 2);
    EXPECT_EQ(pairs.item(1)->text(), QStringLiteral("[Ctrl+Q]  [U]"));
    // Auto correct: a new entry.
    ClickTab(f, "pages", "autocorrect_page");
    TypeOver(W<QAbstractSpinBox>(f, "replace_name"), "teh");
    TypeOver(W<QAbstractSpinBox>(f, "replace_with"), "the");
    QTest::mouseClick(&W<QPushButton>(f, "replace_add"), Qt::LeftButton);
    Picture(f, "options_autocorrect");
    // Templates: a new one, its text typed into the template editor.
    ClickTab(f, "pages", "templates_page");
    TypeOver(W<QAbstractSpinBox>(f, "template_name"), "todo");
    TypeOver(W<QAbstractSpinBox>(f, "template_description"), "a note");
    TKivWidget& text = f.EditorWidget("template_editor");
    // The click gives the template editor the focus, so that the keys below reach it.
    QTest::mouseClick(text.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    // Over what the selected template showed.
    QTest::keyClick(&text, Qt::Key_End, Qt::ControlModifier);
    // From the end of the text back to its start with Shift held: this selects everything, and
    // Delete then empties the editor for the new text.
    QTest::keyClick(&text, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&text, Qt::Key_Delete);
    QTest::keyClicks(&text, QStringLiteral("// TODO: |"));
    QTest::mouseClick(&W<QPushButton>(f, "template_add"), Qt::LeftButton);
    Picture(f, "options_templates");
    QTest::mouseClick(&W<QPushButton>(f, "ok"), Qt::LeftButton);
  });
  EXPECT_TRUE(parser_.ModifySelectedProperties(kAllPropEdPages));
  // The options form comes first because the wizard opened while it was still running.
  EXPECT_EQ(shown_, (std::vector<std::string>{TOptionsDialog::kFormName, TKeyAssignDialog::kFormName}));
  TKiv_Settings& s = parser_.Settings();
  const TFormatEntry e = s.GetFormatEntry(1);
  EXPECT_EQ(e.Foreground, clRed);
  EXPECT_EQ(e.Style & 1, 1);
  // With the bold bit masked out the style must equal the old one, which also means that comments
  // were not bold before the click.
  EXPECT_EQ(e.Style & ~1, comment.Style);
  EXPECT_EQ(s.FontSize, 12);
  EXPECT_NE(s.OptionFlags & 1, 0u);
  EXPECT_EQ(s.RightMargin, 72);
  EXPECT_EQ(s.IndentStep, 3);
  // A start value that is not an action's code, so a lookup that fills in nothing can't pass for
  // Undo.
  ActionCode code = -1;
  // The modifier is part of the first stroke's number; the second stroke is the plain letter U.
  EXPECT_TRUE(s.KeyController().IsKeyActionDefined(scCtrl | 'Q', 'U', code));
  EXPECT_EQ(code, caUNDO);
  // Asserted, since the next line uses the index to read the entry.
  ASSERT_GE(s.AutoReplace().IndexOf("teh"), 0);
  EXPECT_EQ(s.AutoReplace().EntryAt(s.AutoReplace().IndexOf("teh")).Body, "the");
  std::string body;
  EXPECT_TRUE(s.Templates().IsTemplateKnown("todo", body));
  EXPECT_EQ(body, "// TODO: |");
  // The application's editor took them, and the registry keeps the styles.
  EXPECT_EQ(App().GetRightMargin(), 72);
  EXPECT_EQ(App().GetFont().Size, 12);
  EXPECT_EQ(App().GetFormatEntry(1).Foreground, clRed);
  TRegistry reg(registry_);
  ASSERT_TRUE(reg.OpenKey("Software\\Test\\C", false));
  // The registry must hold the same text the parser gives for its styles now, after the change.
  EXPECT_EQ(reg.ReadString("Highlighting - C"), parser_.StylesAsString());
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(QtOptionsDialogTest, CancelChangesNothing) {
  // Taken before the dialog opens and compared three times: while changes are pending, and after
  // both ways of cancelling.
  const std::string before = Stream(parser_.Settings());
  const std::uint32_t optionsBefore = App().Int_Perform(KM_OPTIONS, 0, 0);
  Expect(TOptionsDialog::kFormName, [&](TQtForm& f) {
    ClickCheck(W<QCheckBox>(f, "bold"));
    ChooseColor(W<QToolButton>(f, "foreground"), "Yellow");
    ClickTab(f, "pages", "options_page");
    ClickCheck(W<QCheckBox>(f, "word_wrap"));
    TypeOver(W<QAbstractSpinBox>(f, "gutter_width"), "50");
    TypeOver(W<QAbstractSpinBox>(f, "indent_step"), "7");
    // Leaves the step box so that its 7 is taken by the dialog; cancelling has to undo applied
    // values too, not just text still in a box.
    W<QAbstractSpinBox>(f, "wrap_column").setFocus(Qt::TabFocusReason);
    ClickTab(f, "pages", "autocorrect_page");
    TypeOver(W<QAbstractSpinBox>(f, "replace_name"), "teh");
    TypeOver(W<QAbstractSpinBox>(f, "replace_with"), "the");
    QTest::mouseClick(&W<QPushButton>(f, "replace_add"), Qt::LeftButton);
    // Nothing of it reached the highlighter's own settings yet.
    EXPECT_EQ(Stream(parser_.OwnSettings()), before);
    // Up to here the changes lived in the dialog's working copy alone; cancelling drops it.
    QTest::mouseClick(&W<QPushButton>(f, "cancel"), Qt::LeftButton);
  });
  EXPECT_FALSE(parser_.ModifySelectedProperties(kAllPropEdPages));
  // Escape cancels too.
  Expect(TOptionsDialog::kFormName, [&](TQtForm& f) {
    ClickCheck(W<QCheckBox>(f, "italic"));
    // Sent to the list, which has no use for Escape, so it reaches the form and presses Cancel.
    QTest::keyClick(&W<QListWidget>(f, "elements"), Qt::Key_Escape);
  });
  EXPECT_FALSE(parser_.ModifySelectedProperties(kAllPropEdPages));
  EXPECT_EQ(Stream(parser_.Settings()), before);
  // Once a run has ended the parser must no longer count its settings as lent to the dialog,
  // whichever way it closed.
  EXPECT_FALSE(parser_.SettingsLent());
  EXPECT_EQ(static_cast<std::uint32_t>(App().Int_Perform(KM_OPTIONS, 0, 0)), optionsBefore);
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(QtOptionsDialogTest, AnEmptyStepBoxShowsTheErrorInAMessageBoxAndKeepsTheValue) {
  QString message;
  Expect(TOptionsDialog::kFormName, [&](TQtForm& f) {
    ClickTab(f, "pages", "options_page");
    auto& step = W<QAbstractSpinBox>(f, "indent_step");
    const QString shown = step.text();
    // Typing an empty text just selects the old one; the Backspace after it removes the selection.
    TypeOver(step, "");
    QTest::keyClick(&step, Qt::Key_Backspace);
    EXPECT_EQ(step.text(), QString());
    // Armed before the focus moves, because leaving the empty box is what brings up the message,
    // and that waits for its answer.
    AnswerMessageBox(QMessageBox::Ok, &message);
    W<QAbstractSpinBox>(f, "wrap_column").setFocus(Qt::TabFocusReason);
    WaitActive(f.Dialog());
    // The refused entry is replaced by the number the box showed before.
    EXPECT_EQ(step.text(), shown);
    QTest::mouseClick(&W<QPushButton>(f, "ok"), Qt::LeftButton);
  });
  EXPECT_TRUE(parser_.ModifySelectedProperties(kAllPropEdPages));
  EXPECT_FALSE(message.isEmpty());
  // The error went to the user in the message box, so none was reported to the form service.
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(QtOptionsDialogTest, ReturnInAStepBoxTakesItsValueAndConfirms) {
  Expect(TOptionsDialog::kFormName, [&](TQtForm& f) {
    ClickTab(f, "pages", "options_page");
    auto& step = W<QAbstractSpinBox>(f, "indent_step");
    TypeOver(step, "6");
    // No click on OK follows: this one key both takes the 6 that is still being edited and presses
    // the default button.
    QTest::keyClick(&step, Qt::Key_Return);
  });
  EXPECT_TRUE(parser_.ModifySelectedProperties(kAllPropEdPages));
  EXPECT_EQ(parser_.Settings().IndentStep, 6);
  EXPECT_EQ(App().GetIndentStep(), 6);
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(QtOptionsDialogTest, OnlyThePagesAskedForHaveTabs) {
  Expect(TOptionsDialog::kFormName, [&](TQtForm& f) {
    auto& tabs = W<QTabWidget>(f, "pages");
    EXPECT_EQ(tabs.currentWidget(), f.Widget("keys_page"));
    std::vector<bool> shown;
    for (int i = 0; i < tabs.count(); ++i) shown.push_back(tabs.isTabVisible(i));
    // The five tabs exist in each run; pages not asked for are hidden and keep their index, which
    // leaves the keys page visible at index 2.
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false}));
    Picture(f, "options_keys_only");
    QTest::mouseClick(&W<QPushButton>(f, "cancel"), Qt::LeftButton);
  });
  EXPECT_FALSE(parser_.ModifySelectedProperties(TKiv_PropEdPages{ppKEYS}));
  // The next run shows every page again, the highlighting page first.
  Expect(TOptionsDialog::kFormName, [&](TQtForm& f) {
    // Hidden tabs and the page chosen by the earlier run must not carry over.
    auto& tabs = W<QTabWidget>(f, "pages");
    for (int i = 0; i < tabs.count(); ++i) EXPECT_TRUE(tabs.isTabVisible(i)) << i;
    EXPECT_EQ(tabs.currentWidget(), f.Widget("highlighting_page"));
    QTest::mouseClick(&W<QPushButton>(f, "cancel"), Qt::LeftButton);
  });
  EXPECT_FALSE(parser_.ModifySelectedProperties(kAllPropEdPages));
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(QtFormsTest, AColourButtonOffersTheSystemChooserToo) {
  std::unique_ptr<TForm> form = platform_->Forms.CreateForm("colour");
  form->SetClientSize(TSize{200, 60});
  TFormColorButton& color = form->AddColorButton("color", nullptr, Bounds(8, 8, 100, 25));
  form->AddButton("ok", nullptr, Bounds(117, 30, 75, 25), "OK", mrOk);
  int changes = 0;
  color.OnChange = [&](TFormColorButton&) { ++changes; };
  Expect("colour", [&](TQtForm& f) {
    WhenShown<QMenu>([](QMenu& menu) {
      // Armed inside the menu's answer and before the entry is triggered, since the chooser opens
      // from that entry and would otherwise wait for a user.
      WhenShown<QColorDialog>([](QColorDialog& chooser) {
        chooser.setCurrentColor(QColor(0x12, 0x34, 0x56));
        chooser.accept();
      });
      for (QAction* a : menu.actions())
        if (a->text().startsWith(QStringLiteral("Other"))) a->trigger();
      menu.close();
    });
    QTest::mouseClick(&W<QToolButton>(f, "color"), Qt::LeftButton);
    // The colour may be reported after the click has returned, so the test waits up to 5 seconds
    // for the change.
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 5000));
    WaitActive(f.Dialog());
    QTest::mouseClick(&W<QPushButton>(f, "ok"), Qt::LeftButton);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(color.Color(), RGB(0x12, 0x34, 0x56));
  // Going through the chooser reports one change, not one for the menu and another for the dialog.
  EXPECT_EQ(changes, 1);
}

// The window of an editor box: a widget that hosts an editor made elsewhere and lets it go.
TEST_F(QtFormsTest, AClientOnlyWidgetHostsAnEditorUntilItIsDetached) {
  TKivWidget widget(TKivWidget::TClientOnly{}, nullptr);
  widget.resize(200, 100);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  TPlatformServices services = platform_->Services();
  // The editor draws and listens through the widget, yet is not owned by it: the test makes it,
  // attaches it and later takes it away.
  services.Host = &widget;
  services.DragDrop = &widget.DragDrop();
  auto editor = std::make_unique<TKiv>(services);
  widget.SetClient(editor.get());
  EXPECT_EQ(widget.Client(), editor.get());
  widget.activateWindow();
  widget.setFocus();
  QTest::keyClicks(&widget, QStringLiteral("hi"));
  EXPECT_EQ(editor->GetText(), "hi");
  // Paints now instead of waiting for the event loop, so that there is an image to check.
  widget.PaintPending();
  EXPECT_FALSE(widget.ViewportImage().isNull());
  // Detached before it is destroyed; the widget would otherwise keep a pointer to a dead editor,
  // and the typing and resizing below would use it.
  widget.SetClient(nullptr);
  editor.reset();
  // Nothing reaches the editor that went.
  QTest::keyClicks(&widget, QStringLiteral("x"));
  widget.resize(220, 120);
  QApplication::processEvents();
  EXPECT_EQ(widget.Client(), nullptr);
}

class QtKeyAssignDialogTest : public QtFormsTest {};

TEST_F(QtKeyAssignDialogTest, FinishGivesTheKeysPressedInTheBoxesAndCancelAnswersFalse) {
  // One dialog object serves the three runs, so its boxes and steps must be set up anew each time.
  TKeyAssignDialog dialog(platform_->Forms);
  TStroke key1 = 0;
  TStroke key2 = 0;
  Expect(TKeyAssignDialog::kFormName, [&](TQtForm& f) {
    auto& next = W<QPushButton>(f, "next");
    // There is nothing to go on with until a key has been pressed in the first box.
    EXPECT_FALSE(next.isEnabled());
    auto& first = W<QLineEdit>(f, "hotkey1");
    EXPECT_TRUE(first.hasFocus());
    // Ctrl alone first, as the keyboard sends it, then Ctrl+Shift+F5.
    QTest::keyPress(&first, Qt::Key_Control);
    EXPECT_EQ(first.text(), QStringLiteral("Ctrl+Ctrl"));  // its own key with Ctrl held
    QTest::keyClick(&first, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(&first, Qt::Key_Control);
    // The later stroke replaces the earlier one, and releasing Ctrl afterwards does not change it.
    EXPECT_EQ(first.text(), QStringLiteral("Shift+Ctrl+F5"));
    EXPECT_TRUE(next.isEnabled());
    Picture(f, "key_assign_step1");
    QTest::mouseClick(&next, Qt::LeftButton);
    // The button is the same one under a new caption, which is why `next` also finishes the
    // wizard.
    EXPECT_EQ(next.text(), QStringLiteral("Finish"));
    EXPECT_TRUE(f.Widget("hotkey2")->isVisible());
    EXPECT_FALSE(f.Widget("hotkey1")->isVisible());
    auto& second = W<QLineEdit>(f, "hotkey2");
    QTest::keyClick(&second, Qt::Key_Return);  // a key like any other here
    EXPECT_EQ(second.text(), QStringLiteral("Enter"));
    Picture(f, "key_assign_step2");
    // Going back and forward again keeps both strokes: the first of the two clicks returns to step
    // two, the second finishes.
    QTest::mouseClick(&W<QPushButton>(f, "back"), Qt::LeftButton);
    EXPECT_TRUE(f.Widget("hotkey1")->isVisible());
    QTest::mouseClick(&next, Qt::LeftButton);
    QTest::mouseClick(&next, Qt::LeftButton);
  });
  EXPECT_TRUE(dialog.Execute(key1, key2, kpeADD, LoadStr(4334), LoadStr(4333), "Undo"));
  // F5 is the fourth key after F1, hence the 4; the modifiers are added as flag bits.
  EXPECT_EQ(key1, scShift | scCtrl | (VK_F1 + 4));
  EXPECT_EQ(key2, VK_RETURN);
  // Editing shows the pair; Cancel and the close box answer false.
  Expect(TKeyAssignDialog::kFormName, [&](TQtForm& f) {
    // In edit mode the wizard starts from the strokes passed in, here those of the first run.
    EXPECT_EQ(W<QLineEdit>(f, "hotkey1").text(), QStringLiteral("Shift+Ctrl+F5"));
    QTest::mouseClick(&W<QPushButton>(f, "cancel"), Qt::LeftButton);
  });
  EXPECT_FALSE(dialog.Execute(key1, key2, kpeEDIT, LoadStr(4334), LoadStr(4333), "Undo"));
  Expect(TKeyAssignDialog::kFormName, [&](TQtForm& f) { f.Dialog().close(); });
  // The close box must answer like the Cancel button, with false.
  EXPECT_FALSE(dialog.Execute(key1, key2, kpeEDIT, LoadStr(4334), LoadStr(4333), "Undo"));
  EXPECT_TRUE(errors_.empty()) << Errors();
}

class QtEditScriptDlgTest : public QtFormsTest {
 protected:
  void SetUp() override {
    QtFormsTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("lang.kvs"));
    // A local object: the file is closed, and its text written out, when SetUp returns and before
    // a dialog reads it.
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("// a script\r\n");
  }
  QTemporaryDir dir_;
  QString path_;
};

TEST_F(QtEditScriptDlgTest, OkSavesTheTypedTextAndCancelKeepsTheFile) {
  TEditScriptDlg dialog(platform_->Services());
  std::string name = path_.toStdString();
  QString question;
  Expect(TEditScriptDlg::kFormName, [&](TQtForm& f) {
    TKivWidget& editor = f.EditorWidget("editor");
    EXPECT_TRUE(editor.hasFocus());
    // The cursor starts at the beginning, so these letters end up in front of the script's text.
    QTest::keyClicks(&editor, QStringLiteral("abc"));
    // Return and Tab are the editor's, not the dialog's.
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClick(&editor, Qt::Key_Tab);
    EXPECT_TRUE(f.Showing());
    EXPECT_TRUE(editor.hasFocus());
    // The star at the end of the title marks text that has not been saved.
    EXPECT_TRUE(f.Dialog().windowTitle().endsWith(QLatin1Char('*')));
    Picture(f, "edit_script");
    // OK on changed text asks whether to save before it closes; the answer is armed ahead of the
    // click, and the question is kept for the check below.
    AnswerMessageBox(QMessageBox::Yes, &question);
    QTest::mouseClick(&W<QPushButton>(f, "ok"), Qt::LeftButton);
  });
  EXPECT_TRUE(dialog.Execute("Script", name));
  EXPECT_TRUE(question.contains(QStringLiteral("has been modified")));
  const std::string saved = FileText(path_);
  EXPECT_EQ(saved.substr(0, 3), "abc");
  EXPECT_NE(saved.find("// a script"), std::string::npos);
  // The old text with "abc" comes to 16 characters; more than that shows that Return and Tab went
  // into the text as well.
  EXPECT_GT(saved.size(), std::string("abc// a script\r\n").size());  // the line break and the tab
  // Cancel, and No to saving: the file stays as it was.
  Expect(TEditScriptDlg::kFormName, [&](TQtForm& f) {
    QTest::keyClicks(&f.EditorWidget("editor"), QStringLiteral("xyz"));
    // Cancel asks about changed text too. No drops "xyz", so the file must still equal what the
    // first run saved.
    AnswerMessageBox(QMessageBox::No);
    QTest::mouseClick(&W<QPushButton>(f, "cancel"), Qt::LeftButton);
  });
  EXPECT_FALSE(dialog.Execute("Script", name));
  EXPECT_EQ(FileText(path_), saved);
  // The placement the window had is kept in the registry.
  TRegistry reg(registry_);
  ASSERT_TRUE(reg.OpenKey(TEditScriptDlg::kRegistryKey, false));
  // The width is stored as text and in form units, so it is compared with the form's client width
  // and not with pixels.
  EXPECT_EQ(reg.ReadString("Width"), std::to_string(dialog.Form().ClientSize().cx));
  EXPECT_TRUE(errors_.empty()) << Errors();
}

}  // namespace
}  // namespace kiv::test
