// The desktop editor's files, driven as a user drives them: open, type, save and the bytes on
// disk; the unsaved-changes prompt; save as; revert; a change on disk and its bar; a large file
// loaded on a thread with its progress bar; the session; recent files; dropped files; recovery
// after the editor was killed.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>
#include <csignal>

#include "kivedit_test_support.hpp"
#include "qt/app/document_loader.hpp"

namespace kiv::test {
namespace {

namespace fs = std::filesystem;

using KiveditFiles = KiveditTest;

// Down and End put the caret at the end of the second line, so the typed text lands before its
// line end and the last LF stays last. The modified flag is checked on the document and on the
// window, before and after the save, because the two have to change together.
TEST_F(KiveditFiles, OpenTypeSaveWritesTheBytes) {
  WriteBytes(File("a.txt"), "first line\nsecond line\n");
  ASSERT_NE(Window().OpenFile(QPath("a.txt")), nullptr);
  EXPECT_EQ(Window().DocumentCount(), 1);
  Key(Qt::Key_Down);
  Key(Qt::Key_End);
  Type(QStringLiteral(" typed"));
  EXPECT_TRUE(Current().Modified());
  EXPECT_TRUE(Window().isWindowModified());
  QTest::keyClick(&Current().Widget(), Qt::Key_S, Qt::ControlModifier);
  Settle();
  // The file keeps its LF line ends.
  EXPECT_EQ(ReadBytes(File("a.txt")), "first line\nsecond line typed\n");
  EXPECT_FALSE(Current().Modified());
  EXPECT_FALSE(Window().isWindowModified());
}

// One typed character makes the document changed, so the save has something to write. The expected
// bytes differ from the old ones by that character alone: both CR LF pairs come back.
TEST_F(KiveditFiles, CrLfFilesKeepTheirLineEnds) {
  WriteBytes(File("dos.txt"), "one\r\ntwo\r\n");
  ASSERT_NE(Window().OpenFile(QPath("dos.txt")), nullptr);
  Type(QStringLiteral("x"));
  Trigger("save");
  EXPECT_EQ(ReadBytes(File("dos.txt")), "xone\r\ntwo\r\n");
  EXPECT_TRUE(Window().StatusText().contains(QStringLiteral("CR LF")));
}

TEST_F(KiveditFiles, AFileKeepsItsLineEndsCodePageAndMark) {
  // Mixed line ends and a UTF-8 byte-order mark come back as they were; the status bar names
  // the code page and the most frequent line end.
  const std::string utf8 = "\xEF\xBB\xBF" "caf\xC3\xA9\nt\xC3\xA9\r\nthree\n";
  // The mark and "caf" are two literals because c, a and f are hex digits: joined, they would be
  // read as part of the \xBF escape. The text has two LF ends and one CR LF, so LF is the most
  // frequent and the status bar adds "(mixed)".
  WriteBytes(File("u.txt"), utf8);
  ASSERT_NE(Window().OpenFile(QPath("u.txt")), nullptr);
  Settle();
  EXPECT_TRUE(Window().StatusText().contains(QStringLiteral("UTF-8 BOM | LF (mixed)"))) << Window().StatusText().toStdString();
  Type(QStringLiteral("x"));
  Trigger("save");
  // The caret starts after the mark, so x follows the three mark bytes instead of coming before
  // them. The one CR LF stays on its own line and is not evened out to LF.
  EXPECT_EQ(ReadBytes(File("u.txt")), "\xEF\xBB\xBFxcaf\xC3\xA9\nt\xC3\xA9\r\nthree\n");
  // Bytes that are not UTF-8 are Windows-1252 and stay as they are.
  WriteBytes(File("w.txt"), "caf\xE9\r\n");
  ASSERT_NE(Window().OpenFile(QPath("w.txt")), nullptr);
  Settle();
  EXPECT_TRUE(Window().StatusText().contains(QStringLiteral("Windows-1252 | CR LF"))) << Window().StatusText().toStdString();
  Type(QStringLiteral("y"));
  Trigger("save");
  // The single byte E9 must come back as it was. Written as UTF-8 it would become the two bytes C3
  // A9.
  EXPECT_EQ(ReadBytes(File("w.txt")), "ycaf\xE9\r\n");
}

// Goes through the three answers in turn. Each WhenModal comes before its Trigger, because the
// action returns only after the box has been answered; set up afterwards, the answer would come
// too late.
TEST_F(KiveditFiles, ClosingAskUnsavedChanges) {
  WriteBytes(File("b.txt"), "kept\n");
  ASSERT_NE(Window().OpenFile(QPath("b.txt")), nullptr);
  Type(QStringLiteral("new "));
  // Cancel: the document stays as it is.
  WhenModal([](QWidget* w) { PressBoxButton(w, QMessageBox::Cancel); });
  Trigger("close");
  ASSERT_EQ(Window().DocumentCount(), 1);
  // Text() gives line ends as CR LF even for a file that has LF, so the same content reads "\r\n"
  // here and "\n" in the saved bytes below.
  EXPECT_EQ(Text(), "new kept\r\n");
  // Save: written, then closed.
  WhenModal([](QWidget* w) { PressBoxButton(w, QMessageBox::Save); });
  Trigger("close");
  EXPECT_EQ(Window().DocumentCount(), 0);
  EXPECT_EQ(ReadBytes(File("b.txt")), "new kept\n");
  // Discard: closed, the file as it was.
  ASSERT_NE(Window().OpenFile(QPath("b.txt")), nullptr);
  // The file now holds "new kept" from the save above, so this text would show up in the last
  // check if Discard wrote anything.
  Type(QStringLiteral("lost "));
  WhenModal([](QWidget* w) { PressBoxButton(w, QMessageBox::Discard); });
  Trigger("close");
  EXPECT_EQ(Window().DocumentCount(), 0);
  EXPECT_EQ(ReadBytes(File("b.txt")), "new kept\n");
}

TEST_F(KiveditFiles, ClosingTheWindowAsksForEveryChangedDocument) {
  WriteBytes(File("c1.txt"), "1\n");
  WriteBytes(File("c2.txt"), "2\n");
  Window().OpenFile(QPath("c1.txt"));
  Type(QStringLiteral("a"));
  Window().OpenFile(QPath("c2.txt"));
  Type(QStringLiteral("b"));
  // The first box is cancelled: the window stays with both.
  WhenModal([](QWidget* w) { PressBoxButton(w, QMessageBox::Cancel); });
  // close() answers false when the window refuses to close, so one Cancel is enough to keep the
  // window and both documents, including the one not yet asked about.
  EXPECT_FALSE(Window().close());
  EXPECT_EQ(Window().DocumentCount(), 2);
  int asked = 0;
  // A std::function and not a plain lambda, because the handler hands itself on for the second
  // box. It does so before pressing Save, since that press lets the closing go on to the next box.
  // With asked at 1 it sets itself up again; at 2 it does not, so no handler is left waiting for a
  // third box.
  std::function<void(QWidget*)> save = [&](QWidget* w) {
    ++asked;
    if (asked < 2) WhenModal(save);
    PressBoxButton(w, QMessageBox::Save);
  };
  WhenModal(save);
  EXPECT_TRUE(Window().close());
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(ReadBytes(File("c1.txt")), "a1\n");
  EXPECT_EQ(ReadBytes(File("c2.txt")), "b2\n");
}

TEST_F(KiveditFiles, SaveAllWritesEveryChangedFileAndCloseAllAsksForTheRest) {
  WriteBytes(File("s1.txt"), "1\n");
  WriteBytes(File("s2.txt"), "2\n");
  WriteBytes(File("s3.txt"), "3\n");
  Window().OpenFile(QPath("s1.txt"));
  Type(QStringLiteral("a"));
  Window().OpenFile(QPath("s2.txt"));
  Window().OpenFile(QPath("s3.txt"));
  Type(QStringLiteral("c"));
  // Taken while s2.txt is open but unchanged. Comparing the time, not just the bytes, shows a
  // needless write too, which would leave the same content behind.
  const auto s2Time = std::filesystem::last_write_time(File("s2.txt"));
  Trigger("saveAll");
  EXPECT_EQ(ReadBytes(File("s1.txt")), "a1\n");
  EXPECT_EQ(ReadBytes(File("s3.txt")), "c3\n");
  EXPECT_EQ(std::filesystem::last_write_time(File("s2.txt")), s2Time) << "an unchanged file is not written";
  for (int i = 0; i < Window().DocumentCount(); ++i) EXPECT_FALSE(Window().Document(i)->Modified());
  // Close All: only the changed document asks; Discard closes it without writing.
  Window().SetCurrent(Window().Document(1));
  Type(QStringLiteral("b"));
  int asked = 0;
  WhenModal([&](QWidget* w) {
    ++asked;
    PressBoxButton(w, QMessageBox::Discard);
  });
  Trigger("closeAll");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Window().DocumentCount(), 0);
  EXPECT_EQ(ReadBytes(File("s2.txt")), "2\n");
}

TEST_F(KiveditFiles, TheOpenAndSaveAsDialogsNameTheFiles) {
  WriteBytes(File("d1.txt"), "one\n");
  // Makes a handler that answers a file dialog with the given path. The path is captured by value
  // because the handler runs later, when the argument of this call is gone. The ASSERT inside
  // leaves just the handler, not the test.
  auto choose = [](const QString& path) {
    return [path](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
      // The dialog reads its folder on a thread of its own: until it has, a selected file may
      // not yet count, and its Open button leaves the dialog open. The user types the name into
      // the dialog's name box and tries again, as a user would.
      const QFileInfo file(path);
      dialog->setDirectory(file.absolutePath());
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      // At most 200 tries with 25 ms between them, about 5 seconds, so a dialog that never accepts
      // ends in a failure and not in a hang. The name box is filled only if it was found;
      // selectFile is called either way.
      for (int tries = 0; tries < 200 && dialog->isVisible(); ++tries) {
        if (name != nullptr) name->setText(file.fileName());
        dialog->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. It is
        // virtual, so the file dialog's own checks still run and may leave it open.
        static_cast<QDialog*>(dialog)->accept();  // as its Open or Save button does
        // qWait runs the event loop, which lets the folder's contents reach the dialog before the
        // next try. A plain sleep would hold them back.
        if (dialog->isVisible()) QTest::qWait(25);
      }
      // The dialog is closed even after a failure, since the action that opened it would otherwise
      // not return.
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the file dialog did not take " << path.toStdString();
        dialog->reject();
      }
    };
  };
  WhenModal(choose(QPath("d1.txt")));
  Trigger("open");
  ASSERT_NE(Window().FindDocument(QPath("d1.txt")), nullptr);
  EXPECT_EQ(Text(), "one\r\n");
  Type(QStringLiteral("x = "));
  // The new name ends in .py, so the save has to change the document's path and its language
  // together. The document stays the same one: at the end the count is still 1.
  WhenModal(choose(QPath("d2.py")));
  Trigger("saveAs");
  EXPECT_EQ(Current().Path(), QPath("d2.py"));
  EXPECT_EQ(Current().Language(), "python");
  EXPECT_EQ(ReadBytes(File("d2.py")), "x = one\n");
  EXPECT_EQ(ReadBytes(File("d1.txt")), "one\n") << "the old file stays as it was";
  // A cancelled dialog opens nothing.
  WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  Trigger("open");
  EXPECT_EQ(Window().DocumentCount(), 1);
}

TEST_F(KiveditFiles, SaveAsNamesTheDocumentAndChoosesItsLanguage) {
  Window().NewDocument();
  // Typed without a line end; the bytes checked below show that saving adds none.
  Type(QStringLiteral("int main(void) { return 0; }"));
  EXPECT_TRUE(Window().StatusText().contains(QStringLiteral("Plain text")));
  ASSERT_TRUE(Window().SaveTo(&Current(), QPath("new.c")));
  EXPECT_EQ(Current().Path(), QPath("new.c"));
  EXPECT_EQ(Current().Language(), "c");
  Settle();
  EXPECT_TRUE(Window().StatusText().contains(QStringLiteral(" C ")) || Window().StatusText().contains(QStringLiteral("| C |")));
  EXPECT_EQ(ReadBytes(File("new.c")), "int main(void) { return 0; }");
  EXPECT_EQ(Window().Tabs().tabText(0), QStringLiteral("new.c"));
}

// The target is an existing folder. The save must answer false, report one error, leave the text
// marked as modified so that it can be saved elsewhere, and leave the folder in place.
TEST_F(KiveditFiles, SavingOverSomethingThatIsNotAFileIsRefused) {
  Window().NewDocument();
  Type(QStringLiteral("text"));
  fs::create_directories(File("folder"));
  EXPECT_FALSE(Window().SaveTo(&Current(), QPath("folder")));
  ASSERT_EQ(errors_.size(), 1);
  // The error was expected and has been counted, so it is taken off the list.
  errors_.clear();
  EXPECT_TRUE(Current().Modified());
  EXPECT_TRUE(fs::is_directory(File("folder")));
}

TEST_F(KiveditFiles, RevertReadsTheFileAgain) {
  WriteBytes(File("r.txt"), "disk\n");
  Window().OpenFile(QPath("r.txt"));
  Type(QStringLiteral("changed "));
  // Reverting throws typed text away, so it asks first; Yes lets it go on.
  WhenModal([](QWidget* w) { PressBoxButton(w, QMessageBox::Yes); });
  Trigger("revert");
  EXPECT_EQ(Text(), "disk\r\n");
  EXPECT_FALSE(Current().Modified());
}

TEST_F(KiveditFiles, AChangeOnDiskShowsTheBarAndReloadReadsIt) {
  WriteBytes(File("d.txt"), "before\n");
  Window().OpenFile(QPath("d.txt"));
  Type(QStringLiteral("mine "));
  // The document already has typed text when the file changes, which is what leads to the bar
  // instead of a silent reload. The new content also has another length, so the change shows in
  // the file's size as well as in its time.
  WriteBytes(File("d.txt"), "changed by another program\n");
  ASSERT_TRUE(WaitFor([&] { return Current().DiskBarShown(); }));
  EXPECT_EQ(Text(), "mine before\r\n") << "a changed document is not replaced without asking";
  QPushButton* reload = Current().findChild<QPushButton*>(QStringLiteral("reload"));
  ASSERT_NE(reload, nullptr);
  // Reloading gives up "mine " and takes the disk's text, after which the document counts as
  // unmodified and the bar goes away.
  reload->click();
  Settle();
  EXPECT_EQ(Text(), "changed by another program\r\n");
  EXPECT_FALSE(Current().DiskBarShown());
  EXPECT_FALSE(Current().Modified());
}

// The counterpart of the test above: nothing was typed, so nothing can be lost and the new text is
// taken without a bar.
TEST_F(KiveditFiles, AnUnchangedDocumentFollowsItsFile) {
  WriteBytes(File("f.txt"), "v1\n");
  Window().OpenFile(QPath("f.txt"));
  WriteBytes(File("f.txt"), "v2, longer\n");
  ASSERT_TRUE(WaitFor([&] { return Text() == "v2, longer\r\n"; }));
  EXPECT_FALSE(Current().DiskBarShown());
}

TEST_F(KiveditFiles, IgnoringAChangeKeepsTheTextAndSavingIsNotAChange) {
  WriteBytes(File("i.txt"), "v1\n");
  Window().OpenFile(QPath("i.txt"));
  Type(QStringLiteral("x"));
  WriteBytes(File("i.txt"), "v2 on disk\n");
  ASSERT_TRUE(WaitFor([&] { return Current().DiskBarShown(); }));
  Current().findChild<QPushButton*>(QStringLiteral("ignore"))->click();
  Trigger("save");
  // That something does not happen cannot be polled for, so the test waits a fixed 400 ms, giving
  // a late notice of the save time to arrive, and then looks.
  QTest::qWait(400);
  EXPECT_FALSE(Current().DiskBarShown()) << "our own save is not a change on disk";
  // After Ignore the editor's text wins: "v2 on disk" is overwritten by the text from before that
  // change plus the typed x.
  EXPECT_EQ(ReadBytes(File("i.txt")), "xv1\n");
}

TEST_F(KiveditFiles, RecentFilesAreRemembered) {
  WriteBytes(File("one.txt"), "1");
  WriteBytes(File("two.txt"), "2");
  Window().OpenFile(QPath("one.txt"));
  Window().OpenFile(QPath("two.txt"));
  // The newest file comes first. The size is asserted because the two lines below index the list.
  ASSERT_GE(Window().RecentFiles().size(), 2);
  EXPECT_EQ(Window().RecentFiles()[0], QPath("two.txt"));
  EXPECT_EQ(Window().RecentFiles()[1], QPath("one.txt"));
  // A new window reads them from the registry.
  MakeWindow();
  EXPECT_EQ(Window().RecentFiles()[0], QPath("two.txt"));
  QMenu* recent = Window().findChild<QMenu*>(QStringLiteral("recent"));
  ASSERT_NE(recent, nullptr);
  // The menu follows the order of the list, so action 1 is the older file, one.txt.
  recent->actions()[1]->trigger();
  Settle();
  EXPECT_EQ(Current().Path(), QPath("one.txt"));
}

TEST_F(KiveditFiles, OpeningAnOpenFileShowsItsTab) {
  WriteBytes(File("same.txt"), "x");
  TDocument* first = Window().OpenFile(QPath("same.txt"));
  Window().NewDocument();
  // The same pointer must come back, not a second document on the same file. The count of 2 is
  // this file and the new document.
  EXPECT_EQ(Window().OpenFile(QPath("same.txt")), first);
  EXPECT_EQ(Window().DocumentCount(), 2);
  EXPECT_EQ(Window().Current(), first);
}

TEST_F(KiveditFiles, DroppedTextGoesInWhereItIsDropped) {
  WriteBytes(File("t.txt"), "hello world\nsecond\n");
  ASSERT_NE(Window().OpenFile(QPath("t.txt")), nullptr);
  Settle();
  // The drag events do not take ownership of the data, so it has to outlive all three of them and
  // is deleted at the end.
  auto* data = new QMimeData;
  data->setText(QStringLiteral(" (dropped)"));
  QWidget* target = Current().Widget().viewport();
  // Past the end of the first line: the drop goes to its end.
  const QPoint at(target->width() / 2, 3);
  // Enter, move and drop are sent to the viewport in the order Qt sends them in a real drag, as a
  // widget may refuse a drop whose enter it has not accepted.
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  Settle();
  EXPECT_EQ(Text(), "hello world (dropped)\r\nsecond\r\n");
  EXPECT_EQ(Window().DocumentCount(), 1) << "text is not a file to open";
  // One undo takes out the whole dropped text, not one character of it.
  Trigger("undo");
  EXPECT_EQ(Text(), "hello world\r\nsecond\r\n");
  delete data;
}

TEST_F(KiveditFiles, DroppedFilesOpen) {
  WriteBytes(File("dropped.c"), "int x;\n");
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(QPath("dropped.c"))});
  // Gives the window an editor to drop on, since the files have to be dropped on a viewport.
  Window().NewDocument();
  QWidget* target = Current().Widget().viewport();
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  Settle();
  ASSERT_TRUE(WaitFor([&] { return Window().FindDocument(QPath("dropped.c")) != nullptr; }));
  EXPECT_EQ(Current().Language(), "c");
  delete data;
}

TEST_F(KiveditFiles, ALargeFileLoadsOnAThreadWithProgress) {
  std::string text;
  for (int i = 0; i < 60000; ++i) text += "int value_" + std::to_string(i) + " = " + std::to_string(i) + "; /* c */\n";
  WriteBytes(File("large.c"), text);
  // Any file is large for this window.
  auto options = Options();
  // With a limit of one byte the file goes the background way whatever its size. The option is
  // read by a new window, so the fixture's window is replaced.
  options.BackgroundLoadBytes = 1;
  window_ = std::make_unique<TMainWindow>(*platform_, options);
  window_->show();
  TDocument* d = Window().OpenFile(QPath("large.c"), {}, 20, 25, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->Loading());
  EXPECT_TRUE(d->findChild<QProgressBar*>() != nullptr);
  EXPECT_FALSE(d->Widget().isEnabled()) << "no typing into a text that is not there yet";
  ASSERT_TRUE(WaitFor([&] { return !d->Loading(); }, 60000));
  EXPECT_TRUE(d->Widget().isEnabled());
  // The text is plain ASCII and a line end counts as one character here, so the number of
  // characters equals the number of bytes in the file.
  EXPECT_EQ(d->Editor().GetNumChars(), static_cast<CharIndex>(text.size()));
  EXPECT_EQ(d->Editor().Selection().Start, 20) << "the caret the session asked for";
  EXPECT_FALSE(d->Modified());
  // It edits and saves as any document: typing replaces the selection.
  QTest::keyClicks(&d->Widget(), QStringLiteral("// "));
  ASSERT_TRUE(Window().Save(d));
  // The typed "// " stands in place of characters 20 to 24, and all the rest, before and after, is
  // as it was on disk.
  EXPECT_EQ(ReadBytes(File("large.c")), text.substr(0, 20) + "// " + text.substr(25));
}

TEST_F(KiveditFiles, ALargeFileLoadCanBeCancelled) {
  std::string text;
  // Many lines, so that the load has real work left when Cancel is clicked.
  for (int i = 0; i < 400000; ++i) text += "line " + std::to_string(i) + " of a long file\n";
  WriteBytes(File("cancel.txt"), text);
  auto options = Options();
  options.BackgroundLoadBytes = 1;
  window_ = std::make_unique<TMainWindow>(*platform_, options);
  window_->show();
  TDocument* d = Window().OpenFile(QPath("cancel.txt"));
  ASSERT_NE(d, nullptr);
  QPushButton* cancel = d->findChild<QPushButton*>(QStringLiteral("cancelLoad"));
  ASSERT_NE(cancel, nullptr);
  // Cancelling closes the document, so d must not be used after this click.
  cancel->click();
  Settle();
  EXPECT_EQ(Window().DocumentCount(), 0);
  // The document is gone, but its loading thread may still be finishing; waiting here keeps it
  // from running on past the test.
  TDocumentLoader::WaitForAll();
}

TEST_F(KiveditFiles, TheSessionComesBack) {
  WriteBytes(File("s1.txt"), "first file\nline two\n");
  WriteBytes(File("s2.py"), "print('x')\n");
  Window().OpenFile(QPath("s1.txt"));
  // "first file" and its line end take 11 characters, so 12 to 15 is "ine" in the second line.
  // Both ends have to come back, not just the caret.
  Editor().SetSelection(12, 15);
  Window().OpenFile(QPath("s2.py"));
  // The name s2.py would give Python. Choosing C makes it possible to tell a restored language
  // from one worked out again from the name.
  Window().SetLanguage(&Current(), "c", true);
  // The first document is made current although the second was opened last, so the check after the
  // restore shows that the current tab was stored.
  Window().SetCurrent(Window().Document(0));
  Window().SaveSession();
  MakeWindow();
  EXPECT_EQ(Window().DocumentCount(), 0);
  Window().RestoreSession();
  ASSERT_EQ(Window().DocumentCount(), 2);
  EXPECT_EQ(Current().Path(), QPath("s1.txt"));
  EXPECT_EQ(Editor().Selection().Start, 12);
  EXPECT_EQ(Editor().Selection().End, 15);
  EXPECT_EQ(Window().Document(1)->Language(), "c") << "a language chosen from the menu is kept";
}

TEST_F(KiveditFiles, ARecoveryFolderThatCannotBeMadeIsToldAndTheTextStays) {
  // A file where the recovery folders would go: the first recovery write cannot make its folder.
  WriteBytes(folder_ / "state" / "recovery", "not a folder");
  WriteBytes(File("r.txt"), "abc\n");
  ASSERT_NE(Window().OpenFile(QPath("r.txt")), nullptr);
  Type(QStringLiteral("123"));
  // The recovery write comes some time after the typing, so its message is waited for. The failure
  // must cost nothing else: the text, the modified flag and a normal save are checked next.
  ASSERT_TRUE(WaitFor([&] { return Window().statusBar()->currentMessage().contains(QStringLiteral("recovery file")); }))
      << Window().statusBar()->currentMessage().toStdString();
  EXPECT_EQ(Text(), "123abc\r\n");
  EXPECT_TRUE(Current().Modified());
  Trigger("save");
  EXPECT_EQ(ReadBytes(File("r.txt")), "123abc\n");
}

TEST_F(KiveditFiles, ChangesAreWrittenToARecoveryFileAndGoWhenSaved) {
  WriteBytes(File("rec.txt"), "abc\n");
  Window().OpenFile(QPath("rec.txt"));
  Type(QStringLiteral("123"));
  ASSERT_TRUE(WaitFor([&] { return Window().RecoveryWritten(&Current()); }));
  Trigger("save");
  // No wait here: the save itself has to remove the recovery file. After the undo below, the
  // removal may come later and is waited for.
  EXPECT_FALSE(Window().RecoveryWritten(&Current()));
  // Undone back to the saved text: nothing to recover.
  Type(QStringLiteral("4"));
  ASSERT_TRUE(WaitFor([&] { return Window().RecoveryWritten(&Current()); }));
  QTest::keyClick(&Current().Widget(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return !Window().RecoveryWritten(&Current()); }));
  EXPECT_FALSE(Current().Modified());
}

// Runs the test program as an editor that opens FILE, types `text` and says "ready", then ends
// it with `signal`; answers the state folder it used.
std::string EndTypingChild(KiveditTest& t, const char* mode, const std::string& file, const QString& text, int signal) {
  // The folder is named after the mode and lies among the test's own files, so the child's state
  // is kept apart from that of the test's window.
  const std::string state = t.File(std::string(mode) + "-state").string();
  QProcess child;
  // The child's errors go to the test's own output, while its standard output stays readable here
  // for the "ready" line.
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {QString::fromLatin1(mode), QString::fromStdString(state), t.QPath(file), text});
  EXPECT_TRUE(child.waitForStarted());
  // Also stops waiting when the child has ended, so a child that fails early is reported at once
  // by the check below. These are EXPECTs because ASSERT cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(WaitFor([&] { return child.canReadLine() || child.state() != QProcess::Running; }, 30000));
  EXPECT_EQ(child.readLine().trimmed().toStdString(), "ready");
  ::kill(static_cast<pid_t>(child.processId()), signal);
  // The child must be gone before the caller opens its state folder, as what it left counts as
  // abandoned only then.
  EXPECT_TRUE(child.waitForFinished(10000));
  return state;
}

// Adds the second half of a recovery test to the fixture: EndTypingChild leaves a state folder
// behind, and RecoverFrom opens a window on that folder and takes the changes back.
class KiveditRecovery : public KiveditTest {
 protected:
  // A new window over `state` offers what was left, and the test answers Recover.
  void RecoverFrom(const std::string& state) {
    auto options = Options();
    options.StateFolder = state;
    window_ = std::make_unique<TMainWindow>(*platform_, options);
    window_->show();
    // Set up before OfferRecovery, which shows the box and waits for its answer.
    WhenModal([](QWidget* w) {
      auto* recover = w->findChild<QPushButton*>(QStringLiteral("recover"));
      ASSERT_NE(recover, nullptr);
      recover->click();
    });
    Window().OfferRecovery();
  }
};

// SIGKILL cannot be caught, so the child has no chance to write anything at its end; what comes
// back must have been on disk already when it said "ready".
TEST_F(KiveditRecovery, AfterTheEditorWasKilled) {
  WriteBytes(File("killed.txt"), "saved text\n");
  const std::string state =
      EndTypingChild(*this, "--child-type", "killed.txt", QStringLiteral("unsaved work "), SIGKILL);
  EXPECT_EQ(ReadBytes(File("killed.txt")), "saved text\n") << "nothing was saved";
  RecoverFrom(state);
  ASSERT_EQ(Window().DocumentCount(), 1);
  EXPECT_EQ(Current().Path(), QPath("killed.txt"));
  EXPECT_EQ(Text(), "unsaved work saved text\r\n");
  // The recovered text differs from the file, so it has to count as unsaved until the save below
  // writes it.
  EXPECT_TRUE(Current().Modified());
  Trigger("save");
  EXPECT_EQ(ReadBytes(File("killed.txt")), "unsaved work saved text\n");
  // Offered once: a third start finds nothing.
  auto options = Options();
  options.StateFolder = state;
  // The old window is destroyed first. Assigning alone would build the new one while the old one
  // still exists and uses the same state folder.
  window_.reset();
  window_ = std::make_unique<TMainWindow>(*platform_, options);
  EXPECT_TRUE(Window().Recovery()->ClaimOrphans().empty());
}

// Unlike SIGKILL, SIGTERM can be handled, so the editor can still write the typed text before it
// ends.
TEST_F(KiveditRecovery, AnEndingSignalWritesWhatTheTimerHadNotYet) {
  WriteBytes(File("termed.txt"), "on disk\n");
  const std::string state =
      EndTypingChild(*this, "--child-type-signal", "termed.txt", QStringLiteral("typed just now "), SIGTERM);
  RecoverFrom(state);
  ASSERT_EQ(Window().DocumentCount(), 1);
  EXPECT_EQ(Text(), "typed just now on disk\r\n");
}

// Three windows in turn use the same state folder. Later opens nothing but keeps the changes, so
// the second window can offer them again; Discard removes them, so the third finds none. The file
// itself is untouched throughout.
TEST_F(KiveditRecovery, DiscardGivesTheChangesUpAndLaterAsksAgain) {
  WriteBytes(File("later.txt"), "disk\n");
  const std::string state = EndTypingChild(*this, "--child-type", "later.txt", QStringLiteral("x"), SIGKILL);
  auto options = Options();
  options.StateFolder = state;
  window_ = std::make_unique<TMainWindow>(*platform_, options);
  WhenModal([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("later"))->click(); });
  Window().OfferRecovery();
  EXPECT_EQ(Window().DocumentCount(), 0);
  window_ = std::make_unique<TMainWindow>(*platform_, options);
  WhenModal([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("discard"))->click(); });
  Window().OfferRecovery();
  EXPECT_EQ(Window().DocumentCount(), 0);
  window_ = std::make_unique<TMainWindow>(*platform_, options);
  EXPECT_TRUE(Window().Recovery()->ClaimOrphans().empty());
  EXPECT_EQ(ReadBytes(File("later.txt")), "disk\n");
}

// A path with no file behind it still gives a document, with its language taken from the name. The
// file comes into being with the first save.
TEST_F(KiveditFiles, ANewFileNamedOnTheCommandLineOpensEmpty) {
  TDocument* d = Window().OpenFile(QPath("not-yet.py"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Language(), "python");
  Type(QStringLiteral("x = 1"));
  Trigger("save");
  EXPECT_EQ(ReadBytes(File("not-yet.py")), "x = 1");
}

}  // namespace
}  // namespace kiv::test
