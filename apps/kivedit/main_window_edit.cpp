// The editing menus: find and replace through the editor's own dialogs, go to line, bookmarks,
// templates, the view options, the language and theme menus, zoom, and the output (export,
// printing). Each entry hands its work to the editor control.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <limits>
#include <vector>

#include "apps/kivedit/document.hpp"
#include "apps/kivedit/main_window.hpp"
#include "editor/kiv.hpp"
#include "editor/kiv_messages.hpp"
#include "editor/kiv_strings.hpp"
#include "dialogs/options_dialog.hpp"
#include "language/language_table.hpp"
#include "library/theme_library.hpp"
#include "platform/atomic_file.hpp"
#include "platform/config_paths.hpp"
#include "platform/exceptions.hpp"
#include "platform/file_stream.hpp"
#include "platform/virtual_keys.hpp"
#include "qt/qt_canvas.hpp"
#include "qt/qt_code_page.hpp"
#include "qt/qt_platform.hpp"
#include "settings/macro_keywords.hpp"
#include "settings/styles_string.hpp"

namespace kiv {
namespace {

// The numbers 0 to 9 are the valid indexes, and the bookmark loops below rely on this bound.
constexpr int kBookmarkCount = 10;

// The whole text selected for the length of `action`, without scrolling or repainting.
template <typename F>
void WithWholeText(TKiv& e, F&& action) {
  // Kept by value, since the selection it describes is replaced two lines further down and has to
  // be put back on both ways out.
  const TChRange saved = e.Selection();
  TKivSelPair all{0, e.GetNumChars()};
  // The message takes the address of the pair as its parameter, so `all` has to outlive the call.
  // Here, and in both restores, kmQuiet goes with kmSet.
  e.Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&all));
  try {
    action();
  } catch (...) {
    // The selection goes back before the exception travels on, so a failed export leaves the
    // user's selection as it was and the caller still learns of the error.
    TKivSelPair back{saved.Start, saved.End};
    e.Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&back));
    throw;
  }
  TKivSelPair back{saved.Start, saved.End};
  e.Int_Perform(KM_SELECTION, kmSet | kmQuiet, reinterpret_cast<std::intptr_t>(&back));
}

}  // namespace

// ---- Search ---------------------------------------------------------------------------------------

void TMainWindow::Find(bool replace) {
  // The menu's regex switch only decides the flags handed to the dialog call. DoFindText also gets
  // an empty search string.
  const std::uint16_t flags = regexSearch_ ? TCustomKiv::kSearchRegex : 0;
  Run(Current(), [&](TKiv& e) {
    if (replace)
      e.DoReplaceText(flags);
    else
      e.DoFindText(flags, std::string());
  });
}

// Repeats the last search in the given direction. With nothing searched for yet there is nothing
// to repeat, so the find dialog opens instead. A search that fails is reported by the OnSearchFail
// handler that ApplyViewOptions installs.
void TMainWindow::FindNext(bool backward) {
  TDocument* d = Current();
  if (d == nullptr) return;
  if (d->Editor().SearchText.empty()) {
    Find(false);
    return;
  }
  Run(d, [&](TKiv& e) {
    // The direction bit is cleared and then set anew, so going back once does not turn the next
    // forward search around. The other bits, such as the regex one, stay. The cast is needed
    // because the bit operations yield an int.
    e.SearchFlags = static_cast<std::uint16_t>((e.SearchFlags & ~TCustomKiv::kSearchBackward) |
                                               (backward ? TCustomKiv::kSearchBackward : 0));
    CharIndex position = 0;
    // The view moves only after a hit, and the end of the selection is the place brought into
    // view.
    if (e.FindNext(position)) e.CaretInView(e.Selection().End);
  });
}

void TMainWindow::GoToLineDialog() {
  TDocument* d = Current();
  if (d == nullptr || d->Loading()) return;
  // Both start at 1 so that the prompt has a valid range whatever the call below finds.
  int lines = 1;
  int current = 1;
  d->Widget().Call([&] {
    // A document that counts 0 lines still gives the range 1 to 1, so the input box never has a
    // maximum below its minimum.
    lines = std::max(1, d->Editor().Lines().Count());
    current = d->Editor().GetCPos().Y;
  });
  bool ok = false;
  // The starting value is held to the last line. With 0 lines counted, `lines` is 1 and the box
  // starts at 1 even if the caret reports more.
  const int line = QInputDialog::getInt(this, tr("Go to Line"), tr("Line (1 - %1):").arg(lines), std::min(current, lines),
                                        1, lines, 1, &ok);
  if (ok) GoToLine(d, line);
}

void TMainWindow::GoToLine(TDocument* d, std::int32_t line) {
  // Lines count from 1 here. A smaller number is raised to 1, while the upper end is limited by
  // GoToLineDialog and not in this method.
  Run(d, [&](TKiv& e) {
    const CharIndex index = e.UnwrappedCharOffset(std::max(line, 1), 1);
    // Equal ends give an empty selection, which leaves just the caret at the start of the line.
    // This has to come first, because the row used for scrolling is read back from the caret.
    e.SetSelection(index, index);
    // The line in the middle of the view, as far as the text allows.
    const std::int32_t row = e.GetCPos().Y - 1;
    // Half a view of rows is kept above the caret: row 99 with 40 visible rows puts row 79 on top.
    // Near the start, row 4 would give -16, which is raised to 0.
    e.Int_Perform(KM_TOPLINE, kmSet, std::max(0, row - e.VisibleRows() / 2));
    // Setting the top line takes no account of the column, so the caret is brought into view once
    // more at the end.
    e.CaretInView(index);
  });
}

// ---- Bookmarks (the numbered bookmarks 0..9) -------------------------------------------------------------

void TMainWindow::ToggleBookmark() {
  // One pass looks both for a bookmark on the caret's line and for a free number. Finding the
  // first ends the method at once, so a new bookmark is set only after all ten have been checked
  // and none is on this line.
  Run(Current(), [this](TKiv& e) {
    const std::int32_t caretLine = e.GetCPos().Y;
    int free = -1;
    // 1..9 first, then 0, as the keys are laid out.
    for (int k = 1; k <= kBookmarkCount; ++k) {
      // The remainder turns 1..10 into 1..9 and then 0.
      const int i = k % kBookmarkCount;
      std::int32_t line = 0;
      std::int32_t column = 0;
      if (e.IsBookmarkSet(i, line, column)) {
        if (line == caretLine) {
          e.ClearBookmark(i);
          return;
        }
      } else if (free < 0) {
        // Only the first free number is kept. With 1 and 2 in use and 3 and 5 free, the new
        // bookmark gets 3.
        free = i;
      }
    }
    if (free < 0) {
      statusBar()->showMessage(tr("All ten bookmarks are in use."), 6000);
      return;
    }
    e.SetBookmark(free, -1, 0);
  });
}

void TMainWindow::NextBookmark(bool backward) {
  Run(Current(), [&](TKiv& e) {
    const std::int32_t caretLine = e.GetCPos().Y;
    int best = -1;
    std::int32_t bestLine = 0;
    int wrap = -1;
    std::int32_t wrapLine = 0;
    for (int i = 0; i < kBookmarkCount; ++i) {
      std::int32_t line = 0;
      std::int32_t column = 0;
      if (!e.IsBookmarkSet(i, line, column)) continue;
      // The comparison is strict: a bookmark on the caret's own line is not ahead, otherwise
      // repeating the command would stay on it.
      const bool ahead = backward ? line < caretLine : line > caretLine;
      if (ahead && (best < 0 || (backward ? line > bestLine : line < bestLine))) {
        best = i;
        bestLine = line;
      }
      // Going forward this collects the topmost bookmark, going backward the bottom one, wherever
      // the caret is.
      if (wrap < 0 || (backward ? line > wrapLine : line < wrapLine)) {
        wrap = i;
        wrapLine = line;
      }
    }
    // `wrap` is set as soon as one bookmark exists, so a `best` that is still negative afterwards
    // means there are none. A single bookmark on the caret's line is reached again through this
    // step.
    if (best < 0) best = wrap;
    if (best < 0) {
      statusBar()->showMessage(tr("There are no bookmarks."), 4000);
      return;
    }
    e.JumpToBookmark(best);
    e.CaretInView(e.Selection().End);
  });
}

void TMainWindow::ListBookmarks() {
  TDocument* d = Current();
  if (d == nullptr || d->Loading()) return;
  // A copy of what the list shows, so the dialog can run without going back to the editor for each
  // row.
  struct TMark {
    int Index;
    std::int32_t Line;
    QString Text;
  };
  std::vector<TMark> marks;
  // All reading from the editor happens in this one call. The dialog and the jump come after it.
  d->Widget().Call([&] {
    TKiv& e = d->Editor();
    for (int i = 0; i < kBookmarkCount; ++i) {
      std::int32_t line = 0;
      std::int32_t column = 0;
      if (!e.IsBookmarkSet(i, line, column)) continue;
      CharIndex start = 0;
      std::int32_t count = 0;
      // Bookmark lines count from 1 and line indexes from 0, hence the minus one. The call also
      // fills `start`, the offset from which the line's text is fetched.
      const TLine* l = e.LineFromLineIndex(line - 1, start, count);
      std::string text;
      // At most 120 characters are fetched, enough for a row in the list however long the line is.
      // If no line is found the text stays empty, and the bookmark is still listed.
      if (l != nullptr) text = e.GetTextRange(start, start + std::min<std::int32_t>(l->Length, 120));
      while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
      marks.push_back(TMark{i, line, BytesToQString(text).trimmed()});
    }
  });
  // The bookmarks were gathered by number, but the list reads from the top of the document down.
  std::sort(marks.begin(), marks.end(), [](const TMark& a, const TMark& b) { return a.Line < b.Line; });
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("bookmarkList"));
  dialog.setWindowTitle(tr("Bookmarks"));
  auto* column = new QVBoxLayout(&dialog);
  auto* list = new QListWidget(&dialog);
  for (const TMark& m : marks) {
    // The list owns the item. The line's text is the last argument filled in, so a "%1" in the
    // document itself is shown and not taken for a placeholder.
    auto* item = new QListWidgetItem(tr("%1   line %2   %3").arg(m.Index).arg(m.Line).arg(m.Text), list);
    item->setData(Qt::UserRole, m.Index);
  }
  if (list->count() > 0) list->setCurrentRow(0);
  column->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  column->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Activating a row, by double click or Enter for instance, does the same as OK.
  connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
  dialog.resize(520, 300);
  // An empty list has no current item, so OK on it ends here as Cancel does.
  if (dialog.exec() != QDialog::Accepted || list->currentItem() == nullptr) return;
  const int index = list->currentItem()->data(Qt::UserRole).toInt();
  Run(d, [&](TKiv& e) {
    e.JumpToBookmark(index);
    e.CaretInView(e.Selection().End);
  });
}

// ---- Templates ----------------------------------------------------------------------------------------

void TMainWindow::InsertTemplate() {
  TDocument* d = Current();
  if (d == nullptr || d->Loading()) return;
  // The templates fire on their activation key, which the editor reads as any key: it is sent.
  const TStroke key = d->Editor().CurrentSettings().Templates().ActivationKey;
  // A stroke of zero has no key in it, so there is nothing to send.
  if (key == 0) return;
  Qt::KeyboardModifiers m;
  // The stroke packs the modifiers as bits above the key code, and each one is translated to Qt's
  // flag by itself.
  if (key & scShift) m |= Qt::ShiftModifier;
  if (key & scCtrl) m |= Qt::ControlModifier;
  if (key & scAlt) m |= Qt::AltModifier;
  const Byte vk = static_cast<Byte>(key & 0xFF);
  // For letters and digits the virtual key code, the ASCII code and Qt's key value are the same
  // number: 'J' is 0x4A in all three. Other keys have no such match and give 0, which ends the
  // method without sending a key.
  const int qtKey = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') ? vk : 0;
  if (qtKey == 0) return;
  // The focus goes to the editor before the stroke, so that typing continues there after the menu
  // closes.
  d->Widget().setFocus();
  QKeyEvent press(QEvent::KeyPress, qtKey, m);
  QKeyEvent release(QEvent::KeyRelease, qtKey, m);
  // sendEvent delivers directly and returns once the event has been handled, which is why both
  // events can live on the stack.
  QApplication::sendEvent(&d->Widget(), &press);
  QApplication::sendEvent(&d->Widget(), &release);
}

// ---- View -----------------------------------------------------------------------------------------------

void TMainWindow::ApplyViewOptions(TDocument* d) {
  // A document that is still loading is left out.
  if (d->Loading()) return;
  d->Widget().Call([&] {
    TKiv& e = d->Editor();
    e.SearchFlags = static_cast<std::uint16_t>(regexSearch_ ? (e.SearchFlags | TCustomKiv::kSearchRegex) : e.SearchFlags);
    // Wrapping is set only when it differs, as this method runs for every open document whenever
    // one of the view options changes.
    if (e.GetWordWrap() != wordWrap_) e.SetWordWrap(wordWrap_);
    TKivOptions o = e.GetOptions();
    // The options are compared as a whole at the end, so both switches go to the editor in one
    // call, or in none when nothing changed.
    const TKivOptions was = o;
    for (const auto& [option, on] : {std::pair{kivoShowAllChars, showAllChars_}, std::pair{kivoLineNumbers, lineNumbers_}}) {
      if (on)
        o.Include(option);
      else
        o.Exclude(option);
    }
    if (o != was) e.SetOptions(o);
    // The handler turns a failed search into a status bar message. It is set again on each pass,
    // which only replaces the same handler.
    e.OnSearchFail = [this](TCustomKiv&, const std::string& text) {
      statusBar()->showMessage(tr("\"%1\" was not found.").arg(BytesToQString(text)), 6000);
    };
  });
}

void TMainWindow::SetWordWrap(bool on) {
  // The member comes first, because ApplyViewOptions reads the value from there and not from a
  // parameter.
  wordWrap_ = on;
  // The action pointers start out null, so the setter also works before the menus are built.
  if (wordWrapAction_ != nullptr) wordWrapAction_->setChecked(on);
  SavePreference("Word Wrap", on ? 1 : 0);
  for (int i = 0; i < DocumentCount(); ++i) ApplyViewOptions(Document(i));
  ScheduleStatus();
}

void TMainWindow::SetShowAllChars(bool on) {
  showAllChars_ = on;
  if (showAllAction_ != nullptr) showAllAction_->setChecked(on);
  SavePreference("Show All Characters", on ? 1 : 0);
  for (int i = 0; i < DocumentCount(); ++i) ApplyViewOptions(Document(i));
}

void TMainWindow::SetLineNumbers(bool on) {
  lineNumbers_ = on;
  if (lineNumbersAction_ != nullptr) lineNumbersAction_->setChecked(on);
  SavePreference("Line Numbers", on ? 1 : 0);
  for (int i = 0; i < DocumentCount(); ++i) ApplyViewOptions(Document(i));
}

int TMainWindow::Zoom() const { return highlighters_.Zoom(); }

void TMainWindow::SetZoom(int points) {
  // The clamped value is the one used and stored: a request for 50 is saved as 40.
  points = std::clamp(points, -6, 40);
  // This covers the documents with a language. Those without one carry their look in their own
  // settings, so the loop below dresses them one by one.
  highlighters_.SetZoom(points);
  for (int i = 0; i < DocumentCount(); ++i)
    if (Document(i)->Language().empty()) DressPlainText(Document(i));
  SavePreference("Zoom", points);
}

void TMainWindow::DressPlainText(TDocument* d) {
  d->Widget().Call([&] {
    TKiv& e = d->Editor();
    // What follows writes straight into the editor's current settings, so it is done only where
    // those are the editor's own.
    if (!e.UsesOwnSettings()) return;
    TKiv_Settings& s = e.CurrentSettings();
    // The plain editor's own look is kept before the first theme, so that each dressing starts
    // from it (and "Language colours" brings it back).
    if (d->PlainStyles.empty()) {
      // Taken once, while the settings are still undressed. The font size is recorded at the same
      // moment, so that it is the unzoomed size.
      d->PlainStyles = TStylesString::Write(s);
      d->SetBaseFontSize(s.FontSize);
    }
    // Back to the kept look first, then the theme and zoom on top. Zooming to 2 and then to 4
    // therefore works from the base size both times, and the steps do not add up.
    TStylesString::Read(d->PlainStyles).ApplyTo(s);
    highlighters_.Dress(s, d->BaseFontSize());
    e.ShowChangesInUI(true, false);
  });
}

// ---- Language and theme -----------------------------------------------------------------------------------

void TMainWindow::SetLanguage(TDocument* d, const std::string& language, bool chosen) {
  if (d == nullptr || d->Loading()) return;
  // The document has to know its language first: InstallLanguage is given only the document. The
  // menu comes last, so that its check mark follows the new state.
  d->SetLanguage(language, chosen);
  InstallLanguage(d);
  RebuildLanguageMenu();
}

void TMainWindow::RebuildLanguageMenu() {
  if (languageMenu_ == nullptr) return;
  languageMenu_->clear();
  TDocument* d = Current();
  // An empty name stands for plain text, both here and in the document.
  const std::string current = d != nullptr ? d->Language() : std::string();
  auto add = [&](const QString& text, const std::string& name) {
    QAction* a = languageMenu_->addAction(text);
    a->setCheckable(true);
    // Without a document `current` is empty as well and would match "Plain text", so the document
    // is tested too.
    a->setChecked(d != nullptr && name == current);
    a->setEnabled(d != nullptr);
    a->setData(QString::fromStdString(name));
    languageGroup_->addAction(a);
    // The name is copied into the handler, while the document is looked up at the click, so the
    // entry acts on the tab that is current then.
    connect(a, &QAction::triggered, this, [this, name] { SetLanguage(Current(), name, true); });
  };
  add(tr("Plain text"), "");
  languageMenu_->addSeparator();
  std::vector<const TLanguageInfo*> languages;
  for (const TLanguageInfo& l : BundledLanguages()) languages.push_back(&l);
  std::sort(languages.begin(), languages.end(), [](const TLanguageInfo* a, const TLanguageInfo* b) {
    // Sorted by the name the user reads, ignoring case. The entry still passes on the language's
    // internal name.
    return QString::fromLatin1(a->DisplayName).compare(QString::fromLatin1(b->DisplayName), Qt::CaseInsensitive) < 0;
  });
  for (const TLanguageInfo* l : languages) add(QString::fromLatin1(l->DisplayName), l->Name);
}

void TMainWindow::RebuildThemeMenu() {
  if (themeMenu_ == nullptr) return;
  themeMenu_->clear();
  auto add = [&](const QString& text, const std::string& name, bool enabled) {
    QAction* a = themeMenu_->addAction(text);
    a->setCheckable(true);
    a->setChecked(name == themeName_);
    a->setEnabled(enabled);
    a->setData(QString::fromStdString(name));
    themeGroup_->addAction(a);
    connect(a, &QAction::triggered, this, [this, name] { ApplyThemeByName(name); });
  };
  add(tr("Language colours"), "", true);
  themeMenu_->addSeparator();
  for (const TThemeListing& t : ListThemes(UserThemesFolder())) {
    if (t.Shadowed) continue;
    QString text = BytesToQString(t.Title.empty() ? t.Name : t.Title);
    // A theme that cannot be used stays in the list, greyed out and with the reason beside it, so
    // the user can see why it is not offered.
    if (!t.Problem.empty()) text += QStringLiteral(" (%1)").arg(BytesToQString(t.Problem));
    add(text, t.Name, t.Problem.empty());
  }
}

// Switches the theme in two stages. Loading may fail, and then nothing has changed yet. After that
// the highlighters take the theme, the name is stored, and plain documents are dressed again,
// since they do not get their look through a language.
void TMainWindow::ApplyThemeByName(const std::string& name) {
  std::optional<TTheme> theme;
  if (!name.empty()) {
    try {
      theme = LoadTheme(name, UserThemesFolder());
    } catch (const std::exception& e) {
      ShowError(tr("The theme %1 cannot be used: %2").arg(QString::fromStdString(name), BytesToQString(e.what())));
      // Clicking the entry has already moved the check mark. Rebuilding puts it back on the theme
      // still in use, as `themeName_` has not changed.
      RebuildThemeMenu();
      return;
    }
  }
  try {
    // For an empty name `theme` holds no value, which brings back the languages' own colours.
    highlighters_.SetTheme(std::move(theme));
  } catch (const std::exception& e) {
    // An exception at this stage is shown in the status bar only, and the new name is still kept
    // and saved.
    statusBar()->showMessage(BytesToQString(e.what()), 6000);
  }
  themeName_ = name;
  SavePreference("Theme", name);
  for (int i = 0; i < DocumentCount(); ++i) {
    TDocument* d = Document(i);
    if (!d->Language().empty()) continue;
    DressPlainText(d);
  }
  RebuildThemeMenu();
  // This loop covers every document, as those with a language were skipped above.
  for (int i = 0; i < DocumentCount(); ++i) Document(i)->Widget().PaintPending();
}

// ---- Settings dialogs -------------------------------------------------------------------------------------

void TMainWindow::OpenOptionsDialog() { OpenSettingsDialog(kAllPropEdPages); }

void TMainWindow::OpenKeyAssignmentDialog() { OpenSettingsDialog(TKiv_PropEdPages{ppKEYS}); }

void TMainWindow::OpenSettingsDialog(TKiv_PropEdPages pages) {
  TDocument* d = Current();
  if (d == nullptr || d->Loading()) return;
  TPlatformServices services = platform_.Services();
  // The platform's own forms come first. The ones from the options only fill the gap, and
  // `services` is a local copy, so the fallback is written nowhere else.
  if (services.Forms == nullptr) services.Forms = options_.Forms;
  if (services.Forms == nullptr) {
    QMessageBox::information(this, tr("Options"), tr("The options dialog is not available in this build yet."));
    return;
  }
  // EditStyles finds what to edit by the language's name, which a plain text document does not
  // have.
  if (d->Language().empty()) {
    QMessageBox::information(this, tr("Options"),
                             tr("The options and keys belong to a language: choose one for %1 from View > Language "
                                "first.")
                                 .arg(d->Title()));
    return;
  }
  try {
    const bool taken = highlighters_.EditStyles(d->Language(), [&](TKivParser& parser) {
      // The dialog is attached to the parser before the parser is asked to show it. The result of
      // the second call tells EditStyles whether the user accepted.
      UseOptionsDialog(parser, services);
      return parser.ModifySelectedProperties(pages);
    });
    if (taken) {
      // The keys are among the pages, so the shortcuts shown in the menus may be out of date.
      // Other documents may use the same language, hence the repaint of all of them.
      UpdateCommandKeys();
      for (int i = 0; i < DocumentCount(); ++i) Document(i)->Widget().PaintPending();
    }
  } catch (const std::exception& e) {
    ShowError(tr("The options of %1 could not be changed: %2").arg(d->Title(), BytesToQString(e.what())));
  }
}

// ---- Output ---------------------------------------------------------------------------------------------

void TMainWindow::ExportDialog(const QString& format) {
  TDocument* d = Current();
  if (d == nullptr || d->Loading()) return;
  const QString base = d->Path().isEmpty() ? d->Title() : d->Path();
  const QString filter = format == QStringLiteral("html")  ? tr("HTML files (*.html *.htm)")
                         : format == QStringLiteral("rtf") ? tr("RTF files (*.rtf)")
                                                           : tr("PDF files (*.pdf)");
  // The format is added to the full name and replaces no extension: notes.txt is offered as
  // notes.txt.html.
  const QString path = QFileDialog::getSaveFileName(this, tr("Export"), base + QStringLiteral(".") + format, filter);
  if (!path.isEmpty()) ExportTo(d, path, format);
}

void TMainWindow::ExportTo(TDocument* d, const QString& path, const QString& format) {
  if (d == nullptr || d->Loading()) return;
  // PDF goes through the printer and writes its own file. Of the other names, "rtf" picks RTF and
  // anything else HTML.
  if (format == QStringLiteral("pdf")) {
    PrintToPdf(d, path);
    return;
  }
  const std::string native = QFile::encodeName(path).toStdString();
  try {
    TKiv& e = d->Editor();
    WriteFileAtomically(native, [&](TStream& s) {
      // The selection is widened inside the writer, so it is already restored when the file is
      // finished or the error reaches the handler below.
      WithWholeText(e, [&] {
        if (format == QStringLiteral("rtf"))
          e.DoExportRTF(s);
        else
          e.DoExportHTML(s);
      });
    });
    statusBar()->showMessage(tr("Exported %1").arg(path), 4000);
  } catch (const std::exception& e) {
    ShowError(tr("%1 could not be written: %2").arg(path, BytesToQString(e.what())));
  }
}

void TMainWindow::PrintDialog(bool preview) {
  TDocument* d = Current();
  if (d == nullptr || d->Loading()) return;
  if (preview) {
    PrintPreview(d);
    return;
  }
  TQtPrinter& printer = platform_.Printer;
  QPrintDialog dialog(&printer.Printer(), this);
  dialog.setObjectName(QStringLiteral("printDialog"));
  const TChRange sel = d->Editor().Selection();
  // Printing the selection is offered only when there is one.
  dialog.setOption(QAbstractPrintDialog::PrintSelection, sel.Start != sel.End);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    switch (dialog.printRange()) {
      case QAbstractPrintDialog::Selection:
        PrintJob(d, [](TKiv& e) { e.PrintSelection(); });
        break;
      case QAbstractPrintDialog::PageRange:
        // PrintJob's calls know nothing of a page range. PrintPages reads it from the printer,
        // where the dialog has left it.
        PrintPages(d, printer.Printer());
        break;
      default:
        PrintJob(d, [](TKiv& e) { e.Print(); });
        break;
    }
    statusBar()->showMessage(tr("Printed %1").arg(d->Title()), 4000);
  } catch (const std::exception& e) {
    ShowError(tr("%1 could not be printed: %2").arg(d->Title(), BytesToQString(e.what())));
  }
}

void TMainWindow::PrintJob(TDocument* d, const std::function<void(TKiv&)>& print) {
  TQtPrinter& printer = platform_.Printer;
  TKiv& e = d->Editor();
  // The page the dialog or the PDF chose, not the one the editor was made with.
  e.SetPrintRect(TRect{0, 0, printer.PageWidth(), printer.PageHeight()});
  e.DocumentTitle = d->Title().toStdString();
  print(e);
}

void TMainWindow::PrintPages(TDocument* d, QPrinter& printer) {
  QPainter painter;
  // Thrown before the canvas is attached, so there is nothing to undo on this path.
  if (!painter.begin(&printer)) throw EKiv("Printer is not currently printing");
  TQtCanvas canvas;
  canvas.Begin(painter, printer.resolution());
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  // The rectangle starts at 0,0 and takes only its size from the printable area, because the
  // painter's origin is already that area's corner.
  const TRect rect{0, 0, area.width(), area.height()};
  // Qt reports 0 when no range was chosen. The loop then starts at page 1 and runs until
  // RenderPage says there is no more.
  const int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
  const int last = printer.toPage() > 0 ? printer.toPage() : std::numeric_limits<int>::max();
  std::exception_ptr failure;
  try {
    TKiv& e = d->Editor();
    e.DocumentTitle = d->Title().toStdString();
    for (int page = first;; ++page) {
      // Starting the painter opens the first sheet, so a new one is asked for only between pages.
      // For the range 3 to 5 that happens twice, before 4 and before 5.
      if (page > first) {
        printer.newPage();
        canvas.ForgetSurface();
      }
      // The page is drawn before the limit is tested, so the last page of the range is included. A
      // document shorter than the range ends the loop through the first test.
      if (!e.RenderPage(canvas, rect, page) || page >= last) break;
    }
  } catch (...) {
    // Held back until the canvas and the painter have been ended, in that order since the canvas
    // draws through the painter, and only then thrown again.
    failure = std::current_exception();
  }
  canvas.End();
  painter.end();
  if (failure != nullptr) std::rethrow_exception(failure);
}

void TMainWindow::PrintPreview(TDocument* d) {
  QPrintPreviewDialog dialog(&platform_.Printer.Printer(), this);
  dialog.setObjectName(QStringLiteral("printPreview"));
  dialog.setWindowTitle(tr("Print Preview - %1").arg(d->Title()));
  // The preview asks for the pages again whenever its layout changes, so this can run many times.
  // No exception may leave the handler, as Qt's signal delivery does not carry them, hence the
  // final catch for all types.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, d](QPrinter* printer) {
    try {
      PrintPages(d, *printer);
    } catch (const std::exception& e) {
      ShowError(tr("%1 could not be printed: %2").arg(d->Title(), BytesToQString(e.what())));
    } catch (...) {
      ShowError(tr("%1 could not be printed").arg(d->Title()));
    }
  });
  // Three quarters of the window's width, but at least 600: a window 1600 wide gives 1200, one 700
  // wide gives 600.
  dialog.resize(std::max(width() * 3 / 4, 600), std::max(height(), 500));
  dialog.exec();
}

bool TMainWindow::PrintToPdf(TDocument* d, const QString& path) {
  if (d == nullptr || d->Loading()) return false;
  // The printer writes into a file of its own first, so that a failure leaves what was at
  // `path`, and the file goes into place as every save does.
  QTemporaryDir scratch;
  // The printer is shared by the whole program, so its output name is remembered here and put back
  // on success and on failure. Otherwise the next print job would go to the scratch file.
  TQtPrinter& printer = platform_.Printer;
  const std::string before = printer.OutputFileName();
  try {
    // Thrown inside the try block, so a missing scratch folder is reported like any other failure.
    if (!scratch.isValid()) throw EKiv(scratch.errorString().toStdString());
    const std::string pdf = QFile::encodeName(scratch.filePath(QStringLiteral("out.pdf"))).toStdString();
    printer.SetOutputFileName(pdf);
    PrintJob(d, [](TKiv& e) { e.Print(); });
    printer.SetOutputFileName(before);
    // Opened once the print job is over. The stream closes at the end of this block, before the
    // scratch folder and the file in it are removed.
    TFileStream in(pdf, fmOpenRead);
    WriteFileAtomically(QFile::encodeName(path).toStdString(), [&](TStream& out) {
      std::vector<char> piece(1 << 16);
      for (;;) {
        // The file is copied in pieces of up to 65536 bytes: 150000 bytes take two full pieces and
        // one of 18928. A count of zero ends the loop.
        const std::int32_t n = in.Read(piece.data(), static_cast<std::int32_t>(piece.size()));
        if (n <= 0) break;
        out.WriteBuffer(piece.data(), n);
      }
    });
    statusBar()->showMessage(tr("Printed %1 to %2").arg(d->Title(), path), 4000);
    return true;
  } catch (const std::exception& e) {
    printer.SetOutputFileName(before);
    ShowError(tr("%1 could not be written: %2").arg(path, BytesToQString(e.what())));
    return false;
  }
}

}  // namespace kiv
