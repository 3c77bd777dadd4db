// Files: new documents, opening (the language from the detector, large files on a thread),
// saving, reverting, closing with the unsaved-changes prompt, recent files, files changed on
// disk, recovery files and the session.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>
#include <fstream>

#include "apps/kivedit/document.hpp"
#include "apps/kivedit/main_window.hpp"
#include "editor/kiv.hpp"
#include "editor/kiv_messages.hpp"
#include "language/language_table.hpp"
#include "platform/exceptions.hpp"
#include "qt/app/document_loader.hpp"
#include "qt/qt_code_page.hpp"
#include "qt/qt_platform.hpp"
#include "text/line.hpp"
#include "text/line_end_scanner.hpp"

namespace kiv {
namespace {

// Also the number of preference slots and of menu digits: RebuildRecentMenu numbers the entries
// modulo 10, so a longer list would repeat a digit.
constexpr int kMaxRecent = 10;
// What the detector and the line-end guess read of a file.
constexpr std::size_t kHeadBytes = 64 * 1024;

// Returns at most kHeadBytes bytes. A file of 100 bytes makes read() fail at its end, but gcount()
// still says 100 and the buffer is cut to that. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadHead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(kHeadBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
  return head;
}

QString ErrorText(const std::exception& e) { return BytesToQString(e.what()); }

}  // namespace

// ---- New and open -----------------------------------------------------------------------------------

TDocument* TMainWindow::NewDocument() {
  // One more than the highest untitled number in use, so gaps are not filled: with 1 and 3 open
  // the next is 4, with none open it is 1. Documents that have a path do not count.
  int number = 1;
  for (int i = 0; i < DocumentCount(); ++i)
    if (Document(i)->Path().isEmpty()) number = std::max(number, Document(i)->UntitledNumber() + 1);
  auto* d = new TDocument(platform_, nextId_++, tabs_);
  d->SetUntitledNumber(number);
  AddDocument(d);
  InstallLanguage(d);
  d->Widget().setFocus();
  return d;
}

void TMainWindow::OpenWithDialog() {
  QString folder;
  // For a document without a path the folder stays empty and the dialog chooses where to start. A
  // cancelled dialog gives an empty list, which OpenFiles turns into no work.
  if (TDocument* d = Current(); d != nullptr && !d->Path().isEmpty()) folder = QFileInfo(d->Path()).absolutePath();
  const QStringList files = QFileDialog::getOpenFileNames(this, tr("Open"), folder);
  OpenFiles(files);
}

void TMainWindow::OpenFiles(const QStringList& paths) {
  for (const QString& p : paths) OpenFile(p);
}

// Returns the document that already has the path, leaving its language and selection as they are,
// or null when the file cannot be opened. A path where nothing exists yet gives an empty document
// bound to it, which a save then creates. After a large file the returned document may still be
// loading.
TDocument* TMainWindow::OpenFile(const QString& path, const std::string& language, CharIndex selStart,
                                 CharIndex selEnd, std::int32_t topLine) {
  const QFileInfo info(path);
  const QString absolute = info.absoluteFilePath();
  if (TDocument* open = FindDocument(absolute)) {
    SetCurrent(open);
    return open;
  }
  // Folders and devices stop here. A missing file passes both checks, as each of them starts with
  // exists().
  if (info.exists() && !info.isFile()) {
    ShowError(tr("%1 is not a file that can be opened.").arg(absolute));
    return nullptr;
  }
  if (info.exists() && !info.isReadable()) {
    ShowError(tr("The file %1 cannot be read.").arg(absolute));
    return nullptr;
  }
  // An untouched empty document makes way for the file, as it was never used.
  TDocument* unused = nullptr;
  if (DocumentCount() == 1 && Current()->Path().isEmpty() && !Current()->Modified() && !Current()->Loading() &&
      Current()->Editor().GetNumChars() == 0)
    unused = Current();

  auto* d = new TDocument(platform_, nextId_++, tabs_);
  d->SetPath(absolute);
  const std::string native = d->NativePath();
  const std::string head = info.exists() ? ReadHead(native) : std::string();
  // A language passed in counts as chosen, so SaveTo will not detect another one later; a name the
  // table does not know becomes the empty language. Without one, the detector decides from the
  // name and the head, and the result stays open to change.
  if (!language.empty()) {
    d->SetLanguage(FindLanguageByName(language) != nullptr ? language : std::string(), true);
  } else {
    const TDetection detected = DetectLanguage(native, head);
    d->SetLanguage(detected.Language != nullptr ? detected.Language->Name : "", false);
  }
  // A save writes the line ends (and byte-order mark) the file was loaded with.
  d->Editor().SaveFormat = sfKEEP;
  AddDocument(d);
  // Removed after the new document was added, so that the window is not without a document in
  // between. The test for it had to come earlier, while it was still the single one.
  if (unused != nullptr) RemoveDocument(unused);
  // Before the load, because LoadInto passes the document's language on to a background loader.
  InstallLanguage(d);
  if (info.exists()) {
    LoadInto(d, absolute, selStart, selEnd, topLine);
    // LoadInto returns nothing, so the missing tab is the sign of failure. A background load is
    // still under way here; if it fails, FinishLoading removes the document later, and
    // RemoveDocument then ends the watch begun below.
    if (tabs_->indexOf(d) < 0) return nullptr;  // the load failed and the document went
  }
  watcher_.Watch(absolute);
  AddRecent(absolute);
  d->Widget().setFocus();
  return d;
}

void TMainWindow::InstallLanguage(TDocument* d) {
  TKivParser* parser = nullptr;
  try {
    parser = highlighters_.Get(d->Language());
  } catch (const Exception& e) {
    statusBar()->showMessage(ErrorText(e), 6000);
    // Falls back to plain text but keeps the chosen flag, so a language set by choice is not
    // replaced by detection at the next save under another name.
    d->SetLanguage("", d->LanguageChosen());
  }
  d->Widget().Call([&] { d->Editor().InstallNewParser(1, parser); });
  if (parser == nullptr) DressPlainText(d);
  ApplyViewOptions(d);
  UpdateCommandKeys();
  ScheduleStatus();
}

// Two routes to one end: small files are read here and now, large ones by a TDocumentLoader, and
// both finish in FinishLoading, which restores the selection. Opening and reverting share this
// method.
void TMainWindow::LoadInto(TDocument* d, const QString& path, CharIndex selStart, CharIndex selEnd,
                           std::int32_t topLine) {
  const std::string native = QFile::encodeName(path).toStdString();
  // The limit itself counts as large: a file of exactly BackgroundLoadBytes takes the loader's
  // route.
  if (QFileInfo(path).size() >= options_.BackgroundLoadBytes) {
    auto loader = std::make_unique<TDocumentLoader>(native, d->Language());
    TDocumentLoader* l = loader.get();
    // Connected before StartLoading, so that a quick load cannot finish unheard. The values are
    // captured by copy, since this method has returned by the time the signal comes.
    connect(l, &TDocumentLoader::finished, this, [=, this](bool ok, const QString& error) {
      FinishLoading(d, ok, error, selStart, selEnd, topLine);
    });
    d->StartLoading(std::move(loader));
    ScheduleStatus();
    return;
  }
  try {
    d->Editor().LoadFromFile(native);
  } catch (const std::exception& e) {
    ShowError(tr("The file %1 could not be opened: %2").arg(path, ErrorText(e)));
    // A failed first load leaves the editor empty and its tab goes. After a failed revert the
    // editor may still hold text, and then the document stays.
    if (d->Editor().GetNumChars() == 0) RemoveDocument(d);
    return;
  }
  FinishLoading(d, true, {}, selStart, selEnd, topLine);
}

void TMainWindow::FinishLoading(TDocument* d, bool ok, const QString& error, CharIndex selStart, CharIndex selEnd,
                                std::int32_t topLine) {
  // True just for the background route. The direct route arrives with its text already in the
  // editor and skips this block.
  if (d->Loading()) {
    TDocumentLoader* loader = d->Loader();
    if (ok) {
      // The text must be taken from the loader before EndLoading, while the document is still in
      // its loading state.
      d->Widget().Call([&] { loader->HandOver(d->Editor()); });
      // The view options are the editor's settings; a word wrap wants the new lines cut.
      ApplyViewOptions(d);
    }
    d->EndLoading();
  }
  if (!ok) {
    ShowError(tr("The file %1 could not be opened: %2").arg(d->Path(), error));
    if (d->Editor().GetNumChars() == 0) RemoveDocument(d);
    return;
  }
  d->Widget().Call([&] {
    TKiv& e = d->Editor();
    e.DocumentTitle = d->Title().toStdString();
    const CharIndex n = e.GetNumChars();
    // Two zeros mean there is no position to restore. Otherwise the positions are clamped, as the
    // file may have shrunk since they were noted: 500 to 600 in a text of 550 characters becomes
    // 500 to 550, and in one of 100 characters a caret at 100.
    if (selStart != 0 || selEnd != 0) {
      e.SetSelection(std::clamp(selStart, 0, n), std::clamp(selEnd, 0, n));
      if (topLine > 0) e.Int_Perform(KM_TOPLINE, kmSet, topLine);
      e.CaretInView(std::clamp(selEnd, 0, n));
    }
  });
  watcher_.Acknowledge(d->Path());
  d->HideDiskBar();
  d->Widget().PaintPending();
  UpdateTab(d);
  ScheduleStatus();
}

// ---- Saving -----------------------------------------------------------------------------------------

bool TMainWindow::Save(TDocument* d) {
  // False covers a missing document, a cancelled dialog and a failed write alike. ConfirmClose
  // returns it unchanged, so cancelling Save As also cancels the closing.
  if (d == nullptr) return false;
  if (d->Path().isEmpty()) return SaveAs(d);
  return SaveTo(d, d->Path());
}

bool TMainWindow::SaveAs(TDocument* d) {
  // Tested before the dialog, so that no name is asked for a text that cannot be saved yet.
  if (d == nullptr || d->Loading()) return false;
  const QString start = d->Path().isEmpty() ? d->Title() : d->Path();
  const QString path = QFileDialog::getSaveFileName(this, tr("Save As"), start);
  if (path.isEmpty()) return false;
  return SaveTo(d, path);
}

// The file is written first. The path, the watch, the language and the recovery file change after
// that has succeeded, so a failed save leaves the document bound to its old file with its recovery
// copy intact.
bool TMainWindow::SaveTo(TDocument* d, const QString& requested) {
  if (d == nullptr || d->Loading()) return false;
  const QString path = QFileInfo(requested).absoluteFilePath();
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) {
    ShowError(tr("%1 is not a regular file; the text was not saved there.").arg(path));
    return false;
  }
  const std::string native = QFile::encodeName(path).toStdString();
  try {
    d->Editor().SaveToFile(native);
  } catch (const std::exception& e) {
    ShowError(tr("The file %1 could not be saved: %2").arg(path, ErrorText(e)));
    UpdateTab(d);
    return false;
  }
  // Under a new name the watch moves from the old file to the new one. A language that was not
  // chosen is detected again from the new name and the bytes just written, and the parser is
  // replaced if the result differs.
  if (path != d->Path()) {
    if (!d->Path().isEmpty()) watcher_.Unwatch(d->Path());
    d->SetPath(path);
    watcher_.Watch(path);
    if (!d->LanguageChosen()) {
      const TDetection detected = DetectLanguage(native, ReadHead(native));
      const std::string language = detected.Language != nullptr ? detected.Language->Name : "";
      if (language != d->Language()) {
        d->SetLanguage(language, false);
        InstallLanguage(d);
      }
    }
  } else {
    // The watch on this path goes on, so the watcher is told that the new state of the file is
    // known; it is the program's own write.
    watcher_.Acknowledge(path);
  }
  d->Editor().DocumentTitle = d->Title().toStdString();
  d->HideDiskBar();
  // The text is in its file now, so the recovery copy has served its purpose.
  DropRecovery(d);
  AddRecent(path);
  UpdateTab(d);
  ScheduleStatus();
  statusBar()->showMessage(tr("Saved %1").arg(path), 4000);
  return true;
}

bool TMainWindow::SaveAll() {
  bool all = true;
  for (int i = 0; i < DocumentCount(); ++i) {
    TDocument* d = Document(i);
    // Untitled documents with text are included even when not marked as modified, since they exist
    // nowhere else under a name. Empty, unmodified ones are passed over.
    if (d->Modified() || (d->Path().isEmpty() && d->Editor().GetNumChars() > 0)) {
      SetCurrent(d);
      // Save stands on the left of && so that it runs for the remaining documents after one has
      // failed or was cancelled.
      all = Save(d) && all;
    }
  }
  return all;
}

void TMainWindow::Revert(TDocument* d, bool ask) {
  if (d == nullptr || d->Path().isEmpty() || d->Loading()) return;
  // OnDiskChange passes ask as false, and does so for unmodified documents, where there is nothing
  // to give up.
  if (ask && d->Modified() &&
      QMessageBox::question(this, tr("Revert"),
                            tr("Give up the changes to %1 and read the file again?").arg(d->Title()),
                            QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Yes)
    return;
  if (!QFileInfo::exists(d->Path())) {
    ShowError(tr("The file %1 no longer exists.").arg(d->Path()));
    return;
  }
  // Read before the load replaces the text; FinishLoading puts them back, clamped to the new
  // length.
  const TChRange sel = d->Editor().Selection();
  const std::int32_t top = d->Editor().TopLineNo();
  d->Editor().SaveFormat = sfKEEP;
  DropRecovery(d);
  LoadInto(d, d->Path(), sel.Start, sel.End, top);
}

// ---- Closing ----------------------------------------------------------------------------------------

bool TMainWindow::ConfirmClose(TDocument* d) {
  // A document that is still loading has no changes of its own to lose, so it closes without a
  // question.
  if (d->Loading() || !d->Modified()) return true;
  SetCurrent(d);
  QMessageBox box(QMessageBox::Warning, tr("Unsaved changes"),
                  tr("The document %1 has unsaved changes. Save them before closing?").arg(d->Title()),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("unsavedChanges"));
  box.setDefaultButton(QMessageBox::Save);
  // Escape or closing the box ends in the default case and keeps the document. Discard changes
  // nothing here: RemoveDocument drops the recovery file afterwards.
  switch (box.exec()) {
    case QMessageBox::Save: return Save(d);
    case QMessageBox::Discard: return true;
    default: return false;
  }
}

bool TMainWindow::CloseDocument(TDocument* d) {
  if (d == nullptr) return false;
  if (!ConfirmClose(d)) return false;
  RemoveDocument(d);
  return true;
}

bool TMainWindow::CloseAll() {
  // Goes from the last tab to the first and stops at the first refusal. Documents closed before
  // that stay closed.
  while (DocumentCount() > 0) {
    if (!CloseDocument(Document(DocumentCount() - 1))) return false;
  }
  return true;
}

void TMainWindow::RemoveDocument(TDocument* d) {
  const int index = tabs_->indexOf(d);
  // Makes a second call harmless: the object lives on until its deferred deletion, but it has no
  // tab any more.
  if (index < 0) return;
  if (!d->Path().isEmpty()) watcher_.Unwatch(d->Path());
  DropRecovery(d);
  d->RecoveryTimer().stop();
  // The editor outlives its tab for a moment, and a change in that time must not reach the window.
  d->Editor().OnChange = nullptr;
  // Takes the page out without deleting it, hence the hide and the deferred deletion below.
  tabs_->removeTab(index);
  d->hide();
  // Not at once: the document may be in one of its own handlers (its Cancel button).
  d->deleteLater();
  if (!closing_) {
    UpdateTitle();
    UpdateActions();
    ScheduleStatus();
  }
}

// ---- Recent files -----------------------------------------------------------------------------------

void TMainWindow::AddRecent(const QString& path) {
  // Removing first keeps the list free of duplicates: opening a listed file moves it to the front.
  recent_.removeAll(path);
  recent_.prepend(path);
  while (recent_.size() > kMaxRecent) recent_.removeLast();
  // Writes the unused slots as empty strings too, so old entries do not survive in them: with
  // three files, slots 4 to 10 are cleared.
  for (int i = 0; i < kMaxRecent; ++i)
    SavePreference("Recent " + std::to_string(i + 1),
                   i < recent_.size() ? QFile::encodeName(recent_[i]).toStdString() : std::string());
  RebuildRecentMenu();
}

void TMainWindow::RebuildRecentMenu() {
  if (recentMenu_ == nullptr) return;
  recentMenu_->clear();
  for (int i = 0; i < recent_.size(); ++i) {
    const QString path = recent_[i];
    // The digit after & is the menu's access key: the first entry gets 1, and the tenth gets 0,
    // from 10 % 10.
    QAction* a = recentMenu_->addAction(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(path));
    connect(a, &QAction::triggered, this, [this, path] { OpenFile(path); });
  }
  recentMenu_->setEnabled(!recent_.isEmpty());
}

// ---- Changes on disk --------------------------------------------------------------------------------

void TMainWindow::OnDiskChange(const QString& path, bool exists) {
  for (int i = 0; i < DocumentCount(); ++i) {
    TDocument* d = Document(i);
    if (d->Path() != path || d->Loading()) continue;
    // An unchanged document simply follows its file, as other editors do; a changed one asks.
    if (exists && !d->Modified()) {
      Revert(d, false);
      statusBar()->showMessage(tr("%1 was changed on disk and read again.").arg(d->Title()), 6000);
    } else {
      // Reached when the document has changes or the file is gone. The argument tells the bar
      // which: true for a file that no longer exists.
      d->ShowDiskBar(!exists);
    }
  }
}

// ---- Recovery files ---------------------------------------------------------------------------------

void TMainWindow::WriteRecovery(TDocument* d) {
  if (recovery_ == nullptr || d->Loading()) return;
  // The writer works on its own thread and cannot report there, so an error from an earlier write
  // is picked up and shown here, at the next one.
  if (const std::string failed = recoveryWriter_->TakeError(); !failed.empty())
    statusBar()->showMessage(tr("A recovery file could not be written: %1").arg(BytesToQString(failed)), 8000);
  // The changes may have been undone or saved since this write was scheduled; a copy left behind
  // would be offered for recovery without need.
  if (!d->Modified()) {
    DropRecovery(d);
    return;
  }
  TRecoveryInfo info;
  info.Path = d->NativePath();
  info.Title = d->Title().toStdString();
  // Left empty for a detected language, which makes OfferRecovery detect it again.
  info.Language = d->LanguageChosen() ? d->Language() : std::string();
  // A copy that is handed over to the writer, which therefore does not read the editor while the
  // user goes on typing.
  auto text = std::make_shared<std::string>();
  d->Widget().Call([&] {
    const TKiv& e = d->Editor();
    const TChRange sel = e.Selection();
    info.SelStart = sel.Start;
    info.SelEnd = sel.End;
    // The stored lines as they are (CR line ends, which a load reads back): a copy at memory
    // speed, without the export's work or the save's side effects (the Modified flag). The
    // writer thread puts it on the disk.
    text->reserve(static_cast<std::size_t>(e.GetNumChars()));
    for (const TLine* l = e.TextStore().Buffer; l != nullptr; l = l->Next)
      text->append(reinterpret_cast<const char*>(l->Text()), l->Length);
  });
  try {
    recoveryWriter_->Write(d->Id(), info, std::move(text));
    // Cleared after Write has accepted the text. If it throws, the flag stays set and
    // WriteRecoveryFilesNow tries again.
    d->RecoveryDue = false;
  } catch (const std::exception& e) {
    // The program's recovery folder could not be made.
    statusBar()->showMessage(tr("The recovery file of %1 could not be written: %2").arg(d->Title(), ErrorText(e)),
                             8000);
  }
}

void TMainWindow::DropRecovery(TDocument* d) {
  // The timer stops first, so that a write already scheduled does not bring the removed file back.
  d->RecoveryTimer().stop();
  d->RecoveryDue = false;
  if (recoveryWriter_ != nullptr) recoveryWriter_->Remove(d->Id());
}

void TMainWindow::WriteRecoveryFilesNow() {
  // Does not wait for the timers: documents marked as due are queued at once, and the flush then
  // sees the queue through to the disk.
  for (int i = 0; i < DocumentCount(); ++i)
    if (Document(i)->RecoveryDue) WriteRecovery(Document(i));
  if (recoveryWriter_ != nullptr) recoveryWriter_->Flush();
}

bool TMainWindow::RecoveryWritten(TDocument* d) {
  if (recoveryWriter_ == nullptr) return false;
  // Without the flush the store might be asked while the write is still queued, and would answer
  // no for a copy about to appear.
  recoveryWriter_->Flush();
  return recovery_->Has(d->Id());
}

void TMainWindow::OfferRecovery() {
  if (recovery_ == nullptr) return;
  // The claim has to be settled on each way out: DropClaimed deletes the files after Discard or a
  // recovery, ReleaseClaimed leaves them to be offered again.
  const std::vector<TRecoveredDocument> orphans = recovery_->ClaimOrphans();
  if (orphans.empty()) {
    recovery_->DropClaimed();  // folders left empty
    return;
  }
  QString list;
  for (const TRecoveredDocument& o : orphans)
    list += QStringLiteral("\n  ") +
            (o.Info.Path.empty() ? QString::fromStdString(o.Info.Title) : QFile::decodeName(o.Info.Path.c_str()));
  QMessageBox box(QMessageBox::Question, tr("Recover unsaved changes"),
                  tr("Kiv did not end properly last time. Unsaved changes of %n document(s) can be recovered:", "",
                     static_cast<int>(orphans.size())) +
                      list,
                  QMessageBox::NoButton, this);
  box.setObjectName(QStringLiteral("recovery"));
  QPushButton* recover = box.addButton(tr("&Recover"), QMessageBox::AcceptRole);
  recover->setObjectName(QStringLiteral("recover"));
  QPushButton* discard = box.addButton(tr("&Discard"), QMessageBox::DestructiveRole);
  discard->setObjectName(QStringLiteral("discard"));
  QPushButton* later = box.addButton(tr("&Later"), QMessageBox::RejectRole);
  later->setObjectName(QStringLiteral("later"));
  box.setDefaultButton(recover);
  box.exec();
  if (box.clickedButton() == discard) {
    recovery_->DropClaimed();
    return;
  }
  // Later, and also Escape, which presses the button with the reject role.
  if (box.clickedButton() != recover) {
    recovery_->ReleaseClaimed();
    return;
  }
  for (const TRecoveredDocument& o : orphans) {
    const QString path = QFile::decodeName(o.Info.Path.c_str());
    TDocument* d = nullptr;
    // The file may be open already, for example from the restored session. The recovered text then
    // goes into that document instead of a second one.
    if (!path.isEmpty()) d = FindDocument(path);
    if (d == nullptr) {
      d = new TDocument(platform_, nextId_++, tabs_);
      if (!path.isEmpty()) {
        d->SetPath(path);
        const std::string head = ReadHead(o.Info.Path);
        const TDetection detected = DetectLanguage(o.Info.Path, head);
        d->SetLanguage(detected.Language != nullptr ? detected.Language->Name : "", false);
        d->Editor().SaveFormat = sfKEEP;
      } else {
        int number = 1;
        for (int i = 0; i < DocumentCount(); ++i)
          if (Document(i)->Path().isEmpty()) number = std::max(number, Document(i)->UntitledNumber() + 1);
        d->SetUntitledNumber(number);
      }
      // A language chosen before takes precedence over the detected one, but a name the table no
      // longer knows leaves the detected one in place.
      if (!o.Info.Language.empty() && FindLanguageByName(o.Info.Language) != nullptr)
        d->SetLanguage(o.Info.Language, true);
      AddDocument(d);
      InstallLanguage(d);
      if (!path.isEmpty()) {
        watcher_.Watch(path);
        AddRecent(path);
      }
    }
    // The recovered text takes the place of what a running load would bring, so that load is ended
    // first.
    if (d->Loading()) {
      d->EndLoading();
    }
    try {
      std::unique_ptr<TFileStream> text = TRecoveryStore::OpenText(o);
      TKiv& e = d->Editor();
      e.LoadFromStream(*text);
      // The recovery copy holds the text's own line ends (CR): a save writes those the file
      // has (CR LF for a text without a file or without line ends).
      TLineEndScanner fileEnds;
      if (!o.Info.Path.empty()) {
        const std::string head = ReadHead(o.Info.Path);
        fileEnds.Feed(reinterpret_cast<const Byte*>(head.data()), head.size());
      }
      // Set after the load, which met only the copy's CR line ends. If the file's head has mostly
      // LF, the next save writes LF.
      e.SetLineEndStyle(fileEnds.Dominant(leCRLF));
      // The text differs from its file though it was just loaded. Without the flag, WriteRecovery
      // below would take the document for unchanged and drop its recovery file instead of writing
      // one.
      e.SetModified(true);
      const CharIndex n = e.GetNumChars();
      e.SetSelection(std::clamp(o.Info.SelStart, 0, n), std::clamp(o.Info.SelEnd, 0, n));
      e.CaretInView(std::clamp(o.Info.SelEnd, 0, n));
      e.DocumentTitle = d->Title().toStdString();
    } catch (const std::exception& e) {
      ShowError(tr("%1 could not be recovered: %2").arg(d->Title(), ErrorText(e)));
      continue;
    }
    // Its own recovery file now, before the old one goes.
    WriteRecovery(d);
    UpdateTab(d);
  }
  // The new copies must be on the disk before the claimed ones are deleted, or a crash in between
  // could lose both.
  recoveryWriter_->Flush();
  recovery_->DropClaimed();
  ScheduleStatus();
}

// ---- The session ------------------------------------------------------------------------------------

void TMainWindow::SaveSession() {
  TSession s;
  s.Geometry = saveGeometry().toBase64().toStdString();
  for (int i = 0; i < DocumentCount(); ++i) {
    TDocument* d = Document(i);
    if (d->Path().isEmpty()) continue;
    // An index into the saved list, not the tabs, taken before the document is appended. With the
    // tabs untitled, a.c and b.c, and b.c current, it is 1, as the untitled one is left out.
    if (d == Current()) s.Current = static_cast<std::int32_t>(s.Documents.size());
    TSessionDocument doc;
    doc.Path = d->NativePath();
    doc.Language = d->LanguageChosen() ? d->Language() : std::string();
    // During a load the editor does not have the file's text yet, so its selection and top line
    // would mean nothing.
    if (!d->Loading()) {
      const TChRange sel = d->Editor().Selection();
      doc.SelStart = sel.Start;
      doc.SelEnd = sel.End;
      doc.TopLine = d->Editor().TopLineNo();
    }
    s.Documents.push_back(doc);
  }
  try {
    WriteSession(options_.StateFolder + "/session", s);
  } catch (const std::exception& e) {
    statusBar()->showMessage(tr("The session could not be saved: %1").arg(ErrorText(e)), 6000);
  }
}

void TMainWindow::RestoreSession() {
  const TSession s = ReadSession(options_.StateFolder + "/session");
  if (!s.Geometry.empty()) restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(s.Geometry)));
  TDocument* current = nullptr;
  for (std::size_t i = 0; i < s.Documents.size(); ++i) {
    const TSessionDocument& doc = s.Documents[i];
    const QString path = QFile::decodeName(doc.Path.c_str());
    // A file that has gone is passed over without a message. The index still advances, so the
    // comparison with s.Current below stays right for the files after it.
    if (!QFileInfo(path).isFile()) continue;
    TDocument* d = OpenFile(path, doc.Language, doc.SelStart, doc.SelEnd, doc.TopLine);
    if (static_cast<std::int32_t>(i) == s.Current) current = d;
  }
  // Done after the loop, because opening the later files may bring their own tabs to the front.
  if (current != nullptr) SetCurrent(current);
}

}  // namespace kiv
