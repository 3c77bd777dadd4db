// The dialogs driven as a user would: message boxes answered by their buttons, the file dialogs
// with the converted filters, the colour dialog, and the find and replace dialogs' requests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "platform/exceptions.hpp"
#include "qt/qt_dialogs.hpp"

namespace kiv::test {
namespace {

// Runs `answer` on the modal dialog of type T as soon as it shows.
template <typename T>
void WhenShown(std::function<void(T&)> answer) {
  // The timer lives on the heap because it must outlast this call: a test arms the answer first,
  // then makes the dialog call, which blocks until the dialog closes. Its event loop is what fires
  // the timer.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    // With no modal window up, or one of another class, the cast gives null and the timer tries
    // again 5 ms later.
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      // Stopped before the answer runs, so events handled meanwhile cannot answer twice;
      // deleteLater because the timer is still emitting its own signal.
      poll->stop();
      poll->deleteLater();
      answer(*dialog);
    }
  });
  poll->start(5);
}

// The pattern half decides what stands in the brackets: "Scripts (*.kvs; *.txt)" loses its own
// list and gets "(*.kvs *.txt)" back. "*.*" turns into "*", a filter without a bar serves as both
// name and pattern, and a bar with nothing after it adds "Files (*)".
TEST(QtFileFilter, PipeSeparatedFiltersBecomeQtFilters) {
  struct Case {
    const char* filter;
    const char* expected;
  };
  const Case cases[] = {
      {"Scripts (*.kvs; *.txt)|*.kvs;*.txt|All files (*.*)|*.*", "Scripts (*.kvs *.txt);;All files (*)"},
      {"Text files|*.txt", "Text files (*.txt)"},
      {"*.c", "*.c (*.c)"},
      {"C sources|*.c; *.h ;|", "C sources (*.c *.h);;Files (*)"},
  };
  for (const Case& c : cases) EXPECT_EQ(QtFileFilter(c.filter).toStdString(), c.expected) << c.filter;
}

TEST(QtDialogs, MessageBoxesAnswerWithTheButtonPressed) {
  TQtDialogs dialogs;
  WhenShown<QMessageBox>([](QMessageBox& box) {
    EXPECT_EQ(box.text(), QStringLiteral("Save the changes?"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Confirm"));
    // Cancel is not pressed, but its presence shows that the whole button set reached the box.
    EXPECT_NE(box.button(QMessageBox::Cancel), nullptr);
    box.button(QMessageBox::No)->click();
  });
  EXPECT_EQ(dialogs.MessageDlg("Save the changes?", TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel), mrNo);
  WhenShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
  EXPECT_EQ(dialogs.MessageDlg("Done", TMsgDlgType::mtInformation, mbOK), mrOk);
}

TEST(QtDialogs, FileDialogsReturnTheChosenFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("chosen.kvs"));
  QFile f(path);
  // The file has to exist, if only empty, so that the open dialog has something to accept.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  TQtDialogs dialogs;
  TFileDialogRequest request;
  request.Title = "Open a script";
  request.InitialDir = dir.path().toStdString();
  request.Filter = "Scripts (*.kvs)|*.kvs|All files (*.*)|*.*";
  WhenShown<QFileDialog>([&](QFileDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Open a script"));
    EXPECT_EQ(d.nameFilters(), QStringList({QStringLiteral("Scripts (*.kvs)"), QStringLiteral("All files (*)")}));
    d.selectFile(path);
    // QFileDialog declares accept as protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(&d, "accept");
  });
  EXPECT_EQ(dialogs.OpenFile(request), path.toStdString());
  WhenShown<QFileDialog>([](QFileDialog& d) { d.reject(); });
  // A dismissed dialog gives no value at all, not an empty name.
  EXPECT_EQ(dialogs.OpenFile(request), std::nullopt);
  request.DefaultExt = "kvs";
  WhenShown<QFileDialog>([&](QFileDialog& d) {
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
    // The name is chosen without an extension; DefaultExt "kvs" makes the result "new.kvs".
    d.selectFile(dir.filePath(QStringLiteral("new")));
    QMetaObject::invokeMethod(&d, "accept");
  });
  EXPECT_EQ(dialogs.SaveFile(request), dir.filePath(QStringLiteral("new.kvs")).toStdString());
}

TEST(QtDialogs, TheColourDialogReturnsTheChosenColour) {
  TQtDialogs dialogs;
  WhenShown<QColorDialog>([](QColorDialog& d) {
    EXPECT_EQ(d.currentColor(), QColor(0, 0, 0x80));  // clNavy
    d.setCurrentColor(QColor(10, 20, 30));
    QMetaObject::invokeMethod(&d, "accept");
  });
  EXPECT_EQ(dialogs.ChooseColor(clNavy), RGB(10, 20, 30));
  WhenShown<QColorDialog>([](QColorDialog& d) { d.reject(); });
  // Rejecting gives no value, so the colour passed in is not mistaken for a choice.
  EXPECT_EQ(dialogs.ChooseColor(clRed), std::nullopt);
}

TEST(QtDialogs, FindAndReplaceDialogsReportTheUsersRequests) {
  TQtDialogs dialogs;
  std::vector<std::string> errors;
  dialogs.OnError = [&](const std::string& m) { errors.push_back(m); };
  auto dialog = dialogs.CreateFindDialog(true);
  ASSERT_TRUE(dialog->IsReplaceDialog());
  std::vector<std::string> requests;
  dialog->OnFind = [&](TFindDialog& d) { requests.push_back("find " + d.FindText()); };
  dialog->OnReplace = [&](TFindDialog& d) {
    const TFindOptions o = d.Options();
    requests.push_back(std::string(o.ReplaceAll ? "all " : "one ") + d.FindText() + ">" + d.ReplaceText() +
                       (o.MatchCase ? " case" : ""));
  };
  dialog->SetFindText("old");
  dialog->Show();
  EXPECT_TRUE(dialog->Showing());
  // A cast across to the QDialog side of the same object, which lets the test reach the inner
  // widgets by their object names.
  auto* window = dynamic_cast<QDialog*>(dialog.get());
  ASSERT_NE(window, nullptr);
  window->findChild<QLineEdit*>(QStringLiteral("replaceText"))->setText(QStringLiteral("new"));
  window->findChild<QCheckBox*>(QStringLiteral("matchCase"))->setChecked(true);
  window->findChild<QPushButton*>(QStringLiteral("findNext"))->click();
  window->findChild<QPushButton*>(QStringLiteral("replace"))->click();
  window->findChild<QPushButton*>(QStringLiteral("replaceAll"))->click();
  // The find entry omits the case flag because its handler does not log it; both replace entries
  // show it.
  EXPECT_EQ(requests, (std::vector<std::string>{"find old", "one old>new case", "all old>new case"}));
  EXPECT_TRUE(dialog->Options().ReplaceAll);
  // Nothing to find: the buttons are off.
  window->findChild<QLineEdit*>(QStringLiteral("findText"))->clear();
  EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("findNext"))->isEnabled());
  // What a handler raises is reported, not thrown into Qt.
  dialog->SetFindText("x");
  // Replaces the recording handler, so this click adds an error and no request.
  dialog->OnFind = [](TFindDialog&) { throw EKiv("Search string not found"); };
  window->findChild<QPushButton*>(QStringLiteral("findNext"))->click();
  EXPECT_EQ(errors, (std::vector<std::string>{"Search string not found"}));
  // Cancel hides the dialog but the test still owns it, so its state can be asked afterwards.
  window->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
  EXPECT_FALSE(dialog->Showing());
}

TEST(QtDialogs, TheFindDialogHasADirection) {
  TQtDialogs dialogs;
  auto dialog = dialogs.CreateFindDialog(false);
  EXPECT_FALSE(dialog->IsReplaceDialog());
  TFindOptions o;
  // Options set from code must show in the widgets and read back the same.
  o.Down = false;
  o.WholeWord = true;
  dialog->SetOptions(o);
  auto* window = dynamic_cast<QDialog*>(dialog.get());
  EXPECT_TRUE(window->findChild<QRadioButton*>(QStringLiteral("directionUp"))->isChecked());
  EXPECT_FALSE(dialog->Options().Down);
  EXPECT_TRUE(dialog->Options().WholeWord);
  EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("replaceText")), nullptr);
}

}  // namespace
}  // namespace kiv::test
