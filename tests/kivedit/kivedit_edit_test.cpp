// The desktop editor's editing menus, driven through QTest: find and replace through their
// dialogs, regular expressions, go to line, bookmarks, templates, the keys the key map takes
// before the menus, the status bar, the view options, the language menu, and a theme that shows
// in the grabbed picture.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

#include "kivedit_test_support.hpp"
#include "qt/qt_dialogs.hpp"

namespace kiv::test {
namespace {

using KiveditEdit = KiveditTest;

// The find or replace dialog that is showing.
QDialog* FindDialog(bool replace) {
  // A dialog that was closed may still exist as a top-level widget, so visibility is checked as
  // well as type and kind. The result is null when no such dialog is showing.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* d = dynamic_cast<TQtFindDialog*>(w);
    if (d != nullptr && d->isVisible() && d->IsReplaceDialog() == replace) return d;
  }
  return nullptr;
}

// A failed ASSERT leaves only this helper, not the test that called it, so the test would go on
// with whatever document was current before.
void OpenText(KiveditTest& t, TMainWindow& w, const std::string& name, const std::string& text) {
  WriteBytes(t.File(name), text);
  ASSERT_NE(w.OpenFile(t.QPath(name)), nullptr);
}

TEST_F(KiveditEdit, FindThroughItsDialogThenFindNext) {
  OpenText(*this, Window(), "f.txt", "alpha beta alpha gamma alpha\n");
  // The find dialog is not modal: the key click returns while it is open, and the test can then
  // look it up and work it directly. Modal dialogs need WhenModal instead.
  QTest::keyClick(&Current().Widget(), Qt::Key_F, Qt::ControlModifier);
  Settle();
  QDialog* dialog = FindDialog(false);
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>(QStringLiteral("findText"))->setText(QStringLiteral("alpha"));
  dialog->findChild<QPushButton*>(QStringLiteral("findNext"))->click();
  Settle();
  // The three matches start at 0, 11 and 23: "alpha beta " takes 11 characters and "alpha gamma "
  // another 12. The first search includes a match right at the caret.
  EXPECT_EQ(Editor().Selection().Start, 0);
  EXPECT_EQ(Editor().Selection().End, 5);
  // The second click searches on from the end of the first match, so it does not find that one
  // again.
  dialog->findChild<QPushButton*>(QStringLiteral("findNext"))->click();
  Settle();
  EXPECT_EQ(Editor().Selection().Start, 11);
  dialog->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
  // F3 goes on with the same search: the menu's key, not the editor's.
  Window().activateWindow();
  // Menu shortcuts work only in the active window, and the dialog had the focus until now.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
  Current().Widget().setFocus();
  QTest::keyClick(&Current().Widget(), Qt::Key_F3);
  Settle();
  EXPECT_EQ(Editor().Selection().Start, 23);
  QTest::keyClick(&Current().Widget(), Qt::Key_F3, Qt::ShiftModifier);
  Settle();
  EXPECT_EQ(Editor().Selection().Start, 11) << "Shift+F3 searches backwards";
}

TEST_F(KiveditEdit, ReplaceAllThroughItsDialog) {
  OpenText(*this, Window(), "r.txt", "one two one three one\n");
  Trigger("replace");
  QDialog* dialog = FindDialog(true);
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>(QStringLiteral("findText"))->setText(QStringLiteral("one"));
  dialog->findChild<QLineEdit*>(QStringLiteral("replaceText"))->setText(QStringLiteral("1"));
  dialog->findChild<QPushButton*>(QStringLiteral("replaceAll"))->click();
  Settle();
  // The file was written with LF, but the editor hands its text out with CRLF, so expected texts
  // in these tests end in \r\n.
  EXPECT_EQ(Text(), "1 two 1 three 1\r\n");
  // One undo step takes every replacement back.
  Trigger("undo");
  EXPECT_EQ(Text(), "one two one three one\r\n");
}

TEST_F(KiveditEdit, RegularExpressionsWhenTheMenuSaysSo) {
  OpenText(*this, Window(), "re.txt", "item12 item7 other item345\n");
  // The option belongs to the window's menu, not to the dialog, and is switched on before the
  // dialog opens.
  Trigger("regex");
  Trigger("replace");
  QDialog* dialog = FindDialog(true);
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>(QStringLiteral("findText"))->setText(QStringLiteral("item[0-9]+"));
  dialog->findChild<QLineEdit*>(QStringLiteral("replaceText"))->setText(QStringLiteral("N"));
  dialog->findChild<QPushButton*>(QStringLiteral("replaceAll"))->click();
  Settle();
  // The pattern takes as many digits as it can, so item345 becomes N and not N45. Searched for
  // literally, it would match nothing here.
  EXPECT_EQ(Text(), "N N other N\r\n");
}

TEST_F(KiveditEdit, GoToLineMovesTheCaret) {
  OpenText(*this, Window(), "g.txt", "l1\nl2\nl3\nl4\nl5\n");
  // The handler has to be set before the command is triggered, because the modal dialog holds up
  // Trigger until it is closed.
  WhenModal([](QWidget* w) {
    auto* input = qobject_cast<QInputDialog*>(w);
    ASSERT_NE(input, nullptr);
    input->setIntValue(4);
    input->accept();
  });
  Trigger("goToLine");
  // Three lines of 2 characters, each with a line end that counts as one, put the start of line
  // four at 9.
  EXPECT_EQ(Editor().Selection().End, 9);
  EXPECT_TRUE(Window().StatusText().startsWith(QStringLiteral("Ln 4, Col 1")));
}

TEST_F(KiveditEdit, BookmarksToggleJumpAndList) {
  OpenText(*this, Window(), "b.txt", "a\nb\nc\nd\ne\n");
  Window().GoToLine(&Current(), 2);
  Trigger("toggleBookmark");
  Window().GoToLine(&Current(), 4);
  Trigger("toggleBookmark");
  Window().GoToLine(&Current(), 1);
  Trigger("nextBookmark");
  EXPECT_EQ(Editor().GetCPos().Y, 2);
  Trigger("nextBookmark");
  EXPECT_EQ(Editor().GetCPos().Y, 4);
  Trigger("nextBookmark");
  EXPECT_EQ(Editor().GetCPos().Y, 2) << "round to the first";
  Trigger("previousBookmark");
  EXPECT_EQ(Editor().GetCPos().Y, 4);
  // Toggled off on its line.
  Trigger("toggleBookmark");
  Window().GoToLine(&Current(), 1);
  Trigger("nextBookmark");
  EXPECT_EQ(Editor().GetCPos().Y, 2);
  // The list shows what is left and jumps to the one chosen.
  Window().GoToLine(&Current(), 5);
  // Starting at -1 makes the count check fail if the list dialog never appears.
  int listed = -1;
  WhenModal([&](QWidget* w) {
    auto* list = w->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    listed = list->count();
    EXPECT_TRUE(list->item(0)->text().contains(QStringLiteral("line 2")));
    static_cast<QDialog*>(w)->accept();
  });
  Trigger("listBookmarks");
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(Editor().GetCPos().Y, 2);
}

TEST_F(KiveditEdit, TheKeyMapTakesItsKeysBeforeTheMenus) {
  OpenText(*this, Window(), "k.txt", "text\n");
  // The typed letter gives the undo below something to take back.
  Type(QStringLiteral("a"));
  // Ctrl+Z is the key map's undo; Ctrl+K 1 a two-stroke bookmark sequence (no menu has Ctrl+K).
  QTest::keyClick(&Current().Widget(), Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(Text(), "text\r\n");
  QTest::keyClick(&Current().Widget(), Qt::Key_K, Qt::ControlModifier);
  QTest::keyClick(&Current().Widget(), Qt::Key_1);
  Settle();
  std::int32_t line = 0;
  std::int32_t column = 0;
  // The call fills in `line` and `column` by reference; only its result matters here.
  EXPECT_TRUE(Editor().IsBookmarkSet(1, line, column));
  EXPECT_EQ(Text(), "text\r\n") << "the second stroke was not typed";
  // The menus show the key map's keys.
  QAction* undo = Window().findChild<QAction*>(QStringLiteral("undo"));
  EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  QAction* indent = Window().findChild<QAction*>(QStringLiteral("indent"));
  // A two-stroke sequence is shown as a shortcut of two chords: Ctrl+K and then a plain I.
  EXPECT_EQ(indent->shortcut(), QKeySequence(QKeyCombination(Qt::CTRL, Qt::Key_K), QKeyCombination(Qt::Key_I)));
}

TEST_F(KiveditEdit, MenuCommandsReachTheEditor) {
  OpenText(*this, Window(), "m.txt", "line one\nline two\n");
  Trigger("selectAll");
  // Everything is selected, so the command works on both lines, and the unindent below relies on
  // the selection still covering them.
  Trigger("indent");
  EXPECT_TRUE(Text()[0] == '\t' || Text()[0] == ' ') << Text();
  EXPECT_NE(Text().find("\n\t"), std::string::npos) << "both lines: " << Text();
  Trigger("unindent");
  EXPECT_EQ(Text(), "line one\r\nline two\r\n");
  Editor().SetSelection(0, 0);
  // With only a caret and no selection, the whole line goes, its line end included.
  Trigger("deleteLine");
  EXPECT_EQ(Text(), "line two\r\n");
  Trigger("undo");
  EXPECT_EQ(Text(), "line one\r\nline two\r\n");
  Trigger("redo");
  EXPECT_EQ(Text(), "line two\r\n");
}

TEST_F(KiveditEdit, TheStatusBarShowsWhereAndWhat) {
  OpenText(*this, Window(), "s.c", "int a;\n\tint bb;\n");
  Settle();
  // The last field is empty while the text is unmodified, which is why the expected string ends in
  // a separator and a space. LF is the line end of the file, although the editor's own text uses
  // CRLF.
  EXPECT_EQ(Window().StatusText(), QStringLiteral("Ln 1, Col 1 | C | UTF-8 | LF | INS | "));
  Key(Qt::Key_Down);
  Key(Qt::Key_End);
  // The column counts cells, not characters: the tab fills columns 1 to 4, the seven characters of
  // "int bb;" take 5 to 11, and the caret stands at 12.
  EXPECT_TRUE(Window().StatusText().startsWith(QStringLiteral("Ln 2, Col 12"))) << Window().StatusText().toStdString();
  Key(Qt::Key_Insert);
  Type(QStringLiteral("x"));
  // In overwrite mode there is nothing to replace at the end of a line, so the letter is added and
  // the column moves on to 13.
  EXPECT_EQ(Window().StatusText(), QStringLiteral("Ln 2, Col 13 | C | UTF-8 | LF | OVR | Modified"));
}

TEST_F(KiveditEdit, TheColumnOfALongLineCountsOnAcrossItsPieces) {
  OpenText(*this, Window(), "long.txt", std::string(5000, 'x') + "\nshort\n");
  // A line of 5000 characters is stored in pieces. The status bar must add up the pieces before
  // the caret, so offset 4500 is column 4501 and not a column within the last piece.
  Editor().SetSelection(4500, 4500);
  Settle();
  EXPECT_TRUE(Window().StatusText().startsWith(QStringLiteral("Ln 1, Col 4501"))) << Window().StatusText().toStdString();
  // The long line and its end take offsets 0 to 5000, so line two starts at 5001 and 5003 is its
  // column 3. The pieces must not count as lines of their own.
  Editor().SetSelection(5003, 5003);
  Settle();
  EXPECT_TRUE(Window().StatusText().startsWith(QStringLiteral("Ln 2, Col 3"))) << Window().StatusText().toStdString();
}

TEST_F(KiveditEdit, ViewOptionsReachEveryDocumentAndAreRemembered) {
  OpenText(*this, Window(), "v1.c", "int a;\n");
  OpenText(*this, Window(), "v2.txt", "plain\n");
  // Line numbers are on from the start.
  for (int i = 0; i < Window().DocumentCount(); ++i)
    EXPECT_TRUE(Window().Document(i)->Editor().GetOptions().Has(kivoLineNumbers));
  // These commands are toggles: wrapping and the special characters go on, while the line numbers,
  // on by default, go off.
  Trigger("wordWrap");
  Trigger("showAll");
  Trigger("lineNumbers");
  for (int i = 0; i < Window().DocumentCount(); ++i) {
    // Checking each document shows that an option belongs to the window, not only to the document
    // in front.
    EXPECT_TRUE(Window().Document(i)->Editor().GetWordWrap());
    EXPECT_TRUE(Window().Document(i)->Editor().GetOptions().Has(kivoShowAllChars));
    EXPECT_FALSE(Window().Document(i)->Editor().GetOptions().Has(kivoLineNumbers));
  }
  // The current document is the plain text one, so this checks the zoom of an editor without a
  // highlighter; the C file is checked separately below.
  const int before = Editor().CurrentSettings().FontSize;
  Trigger("zoomIn");
  Trigger("zoomIn");
  EXPECT_EQ(Editor().CurrentSettings().FontSize, before + 2);
  // The C document takes its font size from the highlighter shared by its language, so the two
  // must agree after a zoom.
  EXPECT_EQ(Window().Document(0)->Editor().CurrentSettings().FontSize,
            Window().Highlighters().Get("c")->Settings().FontSize);
  // A new window stands for the next start: it has to take the options from what was stored, not
  // from the old window.
  MakeWindow();
  EXPECT_TRUE(Window().findChild<QAction*>(QStringLiteral("wordWrap"))->isChecked());
  EXPECT_FALSE(Window().findChild<QAction*>(QStringLiteral("lineNumbers"))->isChecked());
  OpenText(*this, Window(), "v3.txt", "plain\n");
  EXPECT_FALSE(Editor().GetOptions().Has(kivoLineNumbers));
  EXPECT_EQ(Window().Zoom(), 2);
  Trigger("zoomReset");
  EXPECT_EQ(Window().Zoom(), 0);
}

TEST_F(KiveditEdit, TheLanguageMenuChangesTheHighlighter) {
  OpenText(*this, Window(), "lang.txt", "def f(): pass\n");
  // The content looks like Python, but a .txt name gives no language, so the menu makes the whole
  // difference below.
  EXPECT_EQ(Current().Language(), "");
  QMenu* menu = Window().findChild<QMenu*>(QStringLiteral("languages"));
  ASSERT_NE(menu, nullptr);
  QAction* python = nullptr;
  for (QAction* a : menu->actions())
    if (a->data().toString() == QStringLiteral("python")) python = a;
  ASSERT_NE(python, nullptr);
  // The language is found by the id in the action's data, which does not depend on the text shown
  // in the menu.
  python->trigger();
  Settle();
  EXPECT_EQ(Current().Language(), "python");
  // This flag tells a language picked by the user from one that was detected; the shebang test
  // expects false.
  EXPECT_TRUE(Current().LanguageChosen());
  // The editor uses the very object held by the window's set, not a copy, so changes to that
  // highlighter reach it.
  EXPECT_EQ(Editor().GetCurrentParser(), Window().Highlighters().Get("python"));
  EXPECT_TRUE(Window().StatusText().contains(QStringLiteral("Python")));
}

TEST_F(KiveditEdit, ALanguageFromTheShebang) {
  // The name has no extension, so only the first line can give the language away.
  OpenText(*this, Window(), "script", "#!/usr/bin/env python3\nprint(1)\n");
  EXPECT_EQ(Current().Language(), "python");
  EXPECT_FALSE(Current().LanguageChosen());
}

TEST_F(KiveditEdit, TemplatesFireFromTheMenu) {
  OpenText(*this, Window(), "t.c", "\n");
  Type(QStringLiteral("for"));
  Trigger("insertTemplate");
  // The template takes the place of the typed word. Had the word stayed in front, the text would
  // begin with "forfor".
  EXPECT_EQ(Text().substr(0, 8), "for (int") << Text();
}

TEST_F(KiveditEdit, TheLanguagesAutoReplaceMendsWhatIsTyped) {
  OpenText(*this, Window(), "auto.c", "\n");
  Editor().SetSelection(0, 0);
  // Each misspelt word is followed by a character that ends it, a space after the first and a
  // semicolon after the second. Both words must be mended with the text around them left alone.
  Type(QStringLiteral("viod f(void) { retrun;"));
  EXPECT_EQ(Text(), "void f(void) { return;\r\n");
}

TEST_F(KiveditEdit, AThemeShowsInTheGrabbedPicture) {
  OpenText(*this, Window(), "theme.c", "int main(void) { return 0; }\n");
  Settle();
  // A point 20 pixels in from the bottom right corner lies well clear of the single short line, so
  // its pixel shows the background and no glyph.
  const QPoint inside(Current().Widget().viewport()->width() - 20, Current().Widget().viewport()->height() - 20);
  const QColor before = Current().Widget().viewport()->grab().toImage().pixelColor(inside);
  QMenu* themes = Window().findChild<QMenu*>(QStringLiteral("themes"));
  ASSERT_NE(themes, nullptr);
  QAction* dark = nullptr;
  for (QAction* a : themes->actions())
    if (a->data().toString() == QStringLiteral("one-dark")) dark = a;
  ASSERT_NE(dark, nullptr);
  dark->trigger();
  Settle();
  const QColor after = Current().Widget().viewport()->grab().toImage().pixelColor(inside);
  // The colour is read from the settings in use rather than written here as a number, so the test
  // holds if the theme's shade is adjusted.
  const TColor wanted = Editor().CurrentSettings().GetFormatEntry(0).Background;
  EXPECT_NE(before, after);
  EXPECT_EQ(after, QColor(GetRValue(wanted), GetGValue(wanted), GetBValue(wanted)));
  EXPECT_LT(after.lightness(), 80) << "a dark background";
  EXPECT_EQ(Window().ThemeName(), "one-dark");
  // Remembered for the next start; "Language colours" takes it off.
  MakeWindow();
  EXPECT_EQ(Window().ThemeName(), "one-dark");
  // An empty name stands for no theme.
  Window().ApplyThemeByName("");
  EXPECT_EQ(Window().ThemeName(), "");
}

TEST_F(KiveditEdit, ExportWritesHtmlAndRtfOfTheWholeText) {
  OpenText(*this, Window(), "e.c", "/* note */\nint x;\n");
  // The selection covers only the first two letters of "note". Finding the full word and "int" in
  // the export shows that the whole text was written, not the selection.
  Editor().SetSelection(3, 5);
  Window().ExportTo(&Current(), QPath("e.html"), QStringLiteral("html"));
  Window().ExportTo(&Current(), QPath("e.rtf"), QStringLiteral("rtf"));
  const std::string html = ReadBytes(File("e.html"));
  EXPECT_NE(html.find("note"), std::string::npos);
  EXPECT_NE(html.find("int"), std::string::npos);
  // rfind with position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(ReadBytes(File("e.rtf")).rfind("{\\rtf", 0), 0u);
  EXPECT_EQ(Editor().Selection().Start, 3) << "the selection is as it was";
  EXPECT_EQ(Editor().Selection().End, 5);
}

TEST_F(KiveditEdit, CopyGivesOtherProgramsTextHtmlAndRtfAndPasteTakesThemBack) {
  OpenText(*this, Window(), "clip.c", "int x = 1; /* one */\nint y;\n");
  // Emptying the clipboard first makes sure that what is read below comes from this copy.
  QApplication::clipboard()->clear();
  // The first line is exactly 20 characters long, so its line end is not part of the selection.
  Editor().SetSelection(0, 20);
  Current().Widget().setFocus();
  Key(Qt::Key_C, Qt::ControlModifier);
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->text(), QStringLiteral("int x = 1; /* one */"));
  ASSERT_TRUE(copied->hasHtml()) << copied->formats().join(' ').toStdString();
  // The HTML is copied into a string, as the clipboard's data object should not be relied on once
  // the contents change, which the cut below does.
  const QString html = copied->html();
  EXPECT_TRUE(html.contains(QStringLiteral("/* one */"))) << html.toStdString();
  EXPECT_FALSE(html.contains(QStringLiteral("int y"))) << "the selection alone: " << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("color"), Qt::CaseInsensitive)) << "the colours go with it";
  EXPECT_TRUE(copied->data(QStringLiteral("text/rtf")).startsWith("{\\rtf")) << copied->formats().join(' ').toStdString();

  // Cut from the menu: the text goes to the clipboard and out of the document, as one undo step.
  Editor().SetSelection(21, 27);
  Trigger("cut");
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("int y;"));
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasHtml());
  EXPECT_EQ(Text(), "int x = 1; /* one */\r\n\r\n");
  Editor().SetSelection(0, 0);
  Trigger("paste");
  EXPECT_EQ(Text(), "int y;int x = 1; /* one */\r\n\r\n");
  // The first undo takes back the paste and the second the cut; together they restore the loaded
  // text.
  Trigger("undo");
  Trigger("undo");
  EXPECT_EQ(Text(), "int x = 1; /* one */\r\nint y;\r\n");

  // What a browser copies (text and HTML) arrives as its text.
  auto* other = new QMimeData;
  other->setHtml(QStringLiteral("<html><body><b>bold</b> words</body></html>"));
  other->setText(QStringLiteral("bold words"));
  QApplication::clipboard()->setMimeData(other);
  Editor().SetSelection(0, 0);
  Key(Qt::Key_V, Qt::ControlModifier);
  // The markup must not show up in the document: the plain form is inserted although HTML is
  // offered as well.
  EXPECT_EQ(Text().rfind("bold words", 0), 0u) << Text();
}

}  // namespace
}  // namespace kiv::test
