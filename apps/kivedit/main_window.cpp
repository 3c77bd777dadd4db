// The window's frame: menus (editor commands show the keys of the key map in use), the status bar,
// the tabs, the preferences kept in the per-user registry, the keys the editor's key map takes
// before the menus' shortcuts, and drops of files.
#include "apps/kivedit/main_window.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTabBar>
#include <QUrl>

#include "apps/kivedit/document.hpp"
#include "editor/kiv.hpp"
#include "language/language_table.hpp"
#include "library/theme_library.hpp"
#include "platform/config_paths.hpp"
#include "platform/registry.hpp"
#include "platform/virtual_keys.hpp"
#include "qt/qt_code_page.hpp"
#include "qt/qt_keys.hpp"
#include "qt/qt_platform.hpp"
#include "settings/keyboard_action_controller.hpp"
#include "settings/macro_keywords.hpp"
#include "text/line.hpp"

namespace kiv {
namespace {

// Builds the window around a tab widget whose pages are the documents, and brings menu entries,
// keys and drops to the current one. The constructor reads the preferences before it builds the
// menus, which copy them into their check marks, and builds the menus before the status bar, which
// borrows the language menu. The menu builders collect their actions in two lists; a change of tab
// uses these to enable the entries and to show the keys of that document's key map. Changes in an
// editor are gathered into one queued status update, which also refreshes the tab and the window
// title.
constexpr const char* kPreferencesKey = "Software\\Kiv\\Editor";

// The Qt key of a virtual key, for showing a key map's strokes in the menus; 0 when there is none.
int QtKeyOf(Byte vk) {
  // For digits and capital letters the virtual key, the character code and the Qt key are the same
  // number: '5' is 0x35 in all three.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
  // The function keys are consecutive in both numberings, so VK_F5, four after VK_F1, becomes
  // Qt::Key_F1 + 4, which is Key_F5.
  if (vk >= VK_F1 && vk <= VK_F24) return Qt::Key_F1 + (vk - VK_F1);
  switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: return 0;
  }
}

// A stroke holds the virtual key in its low byte and Shift, Ctrl and Alt as flag bits outside it.
// A key that Qt cannot name would give key 0 here, so SequenceOf tests QtKeyOf first.
QKeyCombination CombinationOf(TStroke stroke) {
  Qt::KeyboardModifiers m;
  if (stroke & scShift) m |= Qt::ShiftModifier;
  if (stroke & scCtrl) m |= Qt::ControlModifier;
  if (stroke & scAlt) m |= Qt::AltModifier;
  return QKeyCombination(m, static_cast<Qt::Key>(QtKeyOf(static_cast<Byte>(stroke & 0xFF))));
}

// The first sequence the key map binds to `code`, as Qt shows it; empty when it binds none that
// Qt can name.
QKeySequence SequenceOf(const TKeyboardActionContoller& keys, ActionCode code) {
  TStroke first = 0;
  TStroke second = 0;
  keys.GetFirstKeyPair(code, first, second);
  while (first != 0 || second != 0) {
    // A second stroke of 0 means a binding of a single key, while a pair of two zeros ends the
    // walk. A pair with a stroke that Qt cannot name is passed over and the next binding is tried.
    if (QtKeyOf(static_cast<Byte>(first & 0xFF)) != 0 && (second == 0 || QtKeyOf(static_cast<Byte>(second & 0xFF)) != 0))
      return second == 0 ? QKeySequence(CombinationOf(first)) : QKeySequence(CombinationOf(first), CombinationOf(second));
    keys.GetNextKeyPair(code, first, second);
  }
  return {};
}

// The opposite way to CombinationOf: from a Qt key event to the form the key map stores, so that
// the two can be compared with ==. The result is 0 when the key has no virtual key, whatever
// modifiers are held.
TStroke StrokeOf(const QKeyEvent& event) {
  const Byte vk = VirtualKeyOf(event.key(), event.modifiers());
  if (vk == 0) return 0;
  TStroke s = vk;
  if (event.modifiers() & Qt::ShiftModifier) s |= scShift;
  if (event.modifiers() & Qt::ControlModifier) s |= scCtrl;
  if (event.modifiers() & Qt::AltModifier) s |= scAlt;
  return s;
}

}  // namespace

TMainWindow::TMainWindow(TQtPlatform& platform, TEditorOptions options, QWidget* parent)
    : QMainWindow(parent), platform_(platform), options_(std::move(options)), highlighters_(&platform.Registry()) {
  // Filled in before the recovery store below, whose folder is built from it.
  if (options_.StateFolder.empty()) options_.StateFolder = KivStateFolder();
  // Without recovery both pointers stay null; the change handler in WireDocument tests recovery_
  // before it starts a timer.
  if (options_.UseRecovery) {
    recovery_ = std::make_unique<TRecoveryStore>(options_.StateFolder + "/recovery");
    recoveryWriter_ = std::make_unique<TRecoveryWriter>(*recovery_);
  }
  platform_.Dialogs.SetParent(this);
  setObjectName(QStringLiteral("kivedit"));
  setAcceptDrops(true);
  resize(900, 640);

  tabs_ = new QTabWidget(this);
  tabs_->setDocumentMode(true);
  tabs_->setTabsClosable(true);
  tabs_->setMovable(true);
  tabs_->setUsesScrollButtons(true);
  setCentralWidget(tabs_);
  connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) { CloseDocument(Document(index)); });
  // Whatever depends on the current document is brought up to date here: title, enabled entries,
  // shown keys, language menu and status. The constructor adds no tab, so this first runs when the
  // menus already exist.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int) {
    UpdateTitle();
    UpdateActions();
    UpdateCommandKeys();
    RebuildLanguageMenu();
    ScheduleStatus();
    if (TDocument* d = Current()) d->Widget().setFocus();
  });
  connect(&watcher_, &TFileWatcher::changedOnDisk, this, &TMainWindow::OnDiskChange);

  LoadPreferences();
  BuildMenus();
  BuildStatusBar();
  UpdateTitle();
  UpdateActions();
}

// Takes the window down in a fixed order: the tabs, then any other documents, then the recovery
// writer. The loop relies on RemoveDocument taking the tab out, as it always asks for the first
// one.
TMainWindow::~TMainWindow() {
  // Documents go before the highlighters they use (the set is a member, destroyed after).
  closing_ = true;
  while (tabs_->count() > 0) RemoveDocument(Document(0));
  // Documents that are in no tab any more but are still children of the window would otherwise
  // live until the QObject base is destroyed, which is after the members they use.
  qDeleteAll(findChildren<TDocument*>());
  // The writer was built on the store in recovery_, so it is ended explicitly while the store
  // still exists, whatever the order of the members.
  recoveryWriter_.reset();
}

// ---- Documents ------------------------------------------------------------------------------------

int TMainWindow::DocumentCount() const { return tabs_->count(); }

// Null when the index is out of range, because the tab widget then has no page to cast.
TDocument* TMainWindow::Document(int index) const { return qobject_cast<TDocument*>(tabs_->widget(index)); }

TDocument* TMainWindow::Current() const { return qobject_cast<TDocument*>(tabs_->currentWidget()); }

// Compares absolute paths, so "notes.txt" opened from /home/u is found as /home/u/notes.txt.
// Symbolic links are not resolved: two links to one file count as two documents. Documents without
// a path are never a match.
TDocument* TMainWindow::FindDocument(const QString& path) const {
  const QString wanted = QFileInfo(path).absoluteFilePath();
  for (int i = 0; i < tabs_->count(); ++i) {
    TDocument* d = Document(i);
    if (!d->Path().isEmpty() && QFileInfo(d->Path()).absoluteFilePath() == wanted) return d;
  }
  return nullptr;
}

void TMainWindow::SetCurrent(TDocument* document) {
  if (document != nullptr) tabs_->setCurrentWidget(document);
}

// The wiring comes first because adding or selecting a tab can emit currentChanged at once, and
// its handler already works with the document. UpdateTab then adds the mark and the tooltip, which
// addTab does not set.
void TMainWindow::AddDocument(TDocument* document) {
  WireDocument(document);
  const int index = tabs_->addTab(document, document->Title());
  tabs_->setCurrentIndex(index);
  UpdateTab(document);
}

void TMainWindow::WireDocument(TDocument* document) {
  TKivWidget& w = document->Widget();
  // Two filters, because eventFilter expects key events from the widget itself but context menus
  // from its viewport.
  w.installEventFilter(this);
  w.viewport()->installEventFilter(this);
  connect(&w, &TKivWidget::coreError, this, [this](const QString& message) { statusBar()->showMessage(message, 6000); });
  connect(document, &TDocument::reloadRequested, this, [this, document] { Revert(document, false); });
  connect(document, &TDocument::loadCancelled, this, [this, document] {
    // The text read so far is given up; a document that had a text (a reload) keeps it.
    document->EndLoading();
    // No text and no changes means that the first load gave nothing to keep, so its tab goes. The
    // message is built before the removal, and the document is not touched after it.
    if (document->Editor().GetNumChars() == 0 && !document->Modified()) {
      statusBar()->showMessage(tr("Loading %1 was cancelled.").arg(document->Title()), 6000);
      RemoveDocument(document);
    }
    ScheduleStatus();
  });
  connect(document, &TDocument::diskChangeIgnored, this, [this, document] { watcher_.Acknowledge(document->Path()); });
  connect(&document->RecoveryTimer(), &QTimer::timeout, this, [this, document] { WriteRecovery(document); });
  document->RecoveryTimer().setInterval(options_.RecoveryDelayMs);
  TKiv& editor = document->Editor();
  editor.OnChange = [this, document](TCustomKiv& sender) {
    // Other changes reach this handler too; only a change of the text makes a recovery copy due,
    // while each of them refreshes the status bar.
    if (sender.ChangeReasons().Contains(kivrcTEXT)) {
      document->RecoveryDue = true;
      // Starting a running timer begins its interval again, so the copy is written once the text
      // has been left alone for RecoveryDelayMs, not after each key.
      if (recovery_ != nullptr) document->RecoveryTimer().start();
    }
    ScheduleStatus();
  };
  ApplyViewOptions(document);
}

void TMainWindow::UpdateTab(TDocument* document) {
  const int index = tabs_->indexOf(document);
  // The document may not be in a tab, or no longer be in one; then there is nothing to update.
  if (index < 0) return;
  const bool modified = document->Modified();
  // Tabs have no counterpart to the window's modified flag, so the star is part of the text and is
  // put on or left off each time.
  tabs_->setTabText(index, modified ? document->Title() + QStringLiteral(" *") : document->Title());
  tabs_->setTabToolTip(index, document->Path().isEmpty() ? document->Title() : document->Path());
  if (document == Current()) UpdateTitle();
}

void TMainWindow::UpdateTitle() {
  TDocument* d = Current();
  if (d == nullptr) {
    setWindowTitle(QStringLiteral("Kiv"));
    // Clears the flag that the last document may have left behind.
    setWindowModified(false);
    return;
  }
  // Qt shows "[*]" as a star only while the window is marked as modified. The title is set first
  // because setWindowModified warns when it is set to true and the title lacks this placeholder.
  setWindowTitle(d->Title() + QStringLiteral("[*] - Kiv"));
  setWindowModified(d->Modified());
}

// The way from a menu entry to the current editor. Without a document, or while one is still
// loading, the action is dropped silently, so entries may call this without checking first. The
// action runs inside the widget's Call, followed by the painting it left pending and a status
// update.
void TMainWindow::Run(TDocument* document, const std::function<void(TKiv&)>& action) {
  if (document == nullptr || document->Loading()) return;
  document->Widget().Call([&] { action(document->Editor()); });
  document->Widget().PaintPending();
  ScheduleStatus();
}

// With OnError set, no message box opens, so nothing waits for a user. Otherwise the box is modal
// and this returns after it is closed.
void TMainWindow::ShowError(const QString& text) {
  if (options_.OnError)
    options_.OnError(text);
  else
    QMessageBox::warning(this, QStringLiteral("Kiv"), text);
}

// ---- Menus ------------------------------------------------------------------------------------------

QAction* TMainWindow::AddAction(QMenu* menu, const QString& text, const QKeySequence& keys,
                                const std::function<void()>& run, const QString& name) {
  auto* action = menu->addAction(text);
  // The name is more than a label: eventFilter finds the entries of the context menu by it, so
  // renaming "undo" or "copy" would drop that entry there.
  action->setObjectName(name);
  if (!keys.isEmpty()) action->setShortcut(keys);
  // What an entry raises is told, never let out into Qt's event loop.
  connect(action, &QAction::triggered, this, [this, run] {
    try {
      run();
    } catch (const std::exception& e) {
      ShowError(BytesToQString(e.what()));
    } catch (...) {
      ShowError(tr("Unknown error"));
    }
  });
  return action;
}

// An entry that runs an editor command. It gets no shortcut here; UpdateCommandKeys sets one from
// the key map later, by way of commandActions_. Being in documentActions_ as well, it is disabled
// while there is no document.
QAction* TMainWindow::AddCommand(QMenu* menu, const QString& text, int command, const QString& name) {
  QAction* action = AddAction(
      menu, text, {},
      [this, command] { Run(Current(), [command](TKiv& e) { e.ExecuteCommand(command, 0, false); }); }, name);
  commandActions_.emplace_back(action, command);
  documentActions_.push_back(action);
  return action;
}

void TMainWindow::BuildMenus() {
  BuildFileMenu();
  BuildEditMenu();
  BuildSearchMenu();
  BuildViewMenu();
  BuildToolsMenu();
  QMenu* help = menuBar()->addMenu(tr("&Help"));
  AddAction(help, tr("&About Kiv"), {}, [this] {
    QMessageBox::about(this, tr("About Kiv"),
                       tr("<b>Kiv</b> %1<br>A syntax-highlighting editor built on the Kiv editor control.")
                           .arg(BytesToQString(TCustomKiv::Version())));
  }, QStringLiteral("about"));
  // Runs last because it has to see the shortcuts of all the menus to know which sequences are
  // already taken.
  UpdateCommandKeys();
}

void TMainWindow::BuildFileMenu() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  // New, Open and Quit are left out of documentActions_, so they stay enabled in an empty window.
  AddAction(file, tr("&New"), QKeySequence::New, [this] { NewDocument(); }, QStringLiteral("new"));
  AddAction(file, tr("&Open..."), QKeySequence::Open, [this] { OpenWithDialog(); }, QStringLiteral("open"));
  recentMenu_ = file->addMenu(tr("Open &Recent"));
  recentMenu_->setObjectName(QStringLiteral("recent"));
  RebuildRecentMenu();
  file->addSeparator();
  documentActions_.push_back(
      AddAction(file, tr("&Save"), QKeySequence::Save, [this] { Save(Current()); }, QStringLiteral("save")));
  documentActions_.push_back(AddAction(file, tr("Save &As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                                       [this] { SaveAs(Current()); }, QStringLiteral("saveAs")));
  documentActions_.push_back(AddAction(file, tr("Save A&ll"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S),
                                       [this] { SaveAll(); }, QStringLiteral("saveAll")));
  documentActions_.push_back(
      AddAction(file, tr("Re&vert"), {}, [this] { Revert(Current()); }, QStringLiteral("revert")));
  file->addSeparator();
  documentActions_.push_back(AddAction(file, tr("&Print..."), QKeySequence::Print, [this] { PrintDialog(false); },
                                       QStringLiteral("print")));
  documentActions_.push_back(
      AddAction(file, tr("Print Pre&view..."), {}, [this] { PrintDialog(true); }, QStringLiteral("printPreview")));
  QMenu* exportMenu = file->addMenu(tr("&Export"));
  documentActions_.push_back(AddAction(exportMenu, tr("&HTML..."), {}, [this] { ExportDialog(QStringLiteral("html")); },
                                       QStringLiteral("exportHtml")));
  documentActions_.push_back(AddAction(exportMenu, tr("&RTF..."), {}, [this] { ExportDialog(QStringLiteral("rtf")); },
                                       QStringLiteral("exportRtf")));
  documentActions_.push_back(AddAction(exportMenu, tr("&PDF..."), {}, [this] { ExportDialog(QStringLiteral("pdf")); },
                                       QStringLiteral("exportPdf")));
  file->addSeparator();
  documentActions_.push_back(AddAction(file, tr("&Close"), QKeySequence(Qt::CTRL | Qt::Key_W),
                                       [this] { CloseDocument(Current()); }, QStringLiteral("close")));
  documentActions_.push_back(AddAction(file, tr("Clos&e All"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W),
                                       [this] { CloseAll(); }, QStringLiteral("closeAll")));
  // Ctrl+Q starts a two-stroke sequence of the bundled key maps (go to bookmark): no shortcut.
  AddAction(file, tr("&Quit"), {}, [this] { close(); }, QStringLiteral("quit"));
}

void TMainWindow::BuildEditMenu() {
  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  AddCommand(edit, tr("&Undo"), caUNDO, QStringLiteral("undo"));
  AddCommand(edit, tr("&Redo"), caREDO, QStringLiteral("redo"));
  edit->addSeparator();
  AddCommand(edit, tr("Cu&t"), caCUT, QStringLiteral("cut"));
  AddCommand(edit, tr("&Copy"), caCOPY, QStringLiteral("copy"));
  AddCommand(edit, tr("&Paste"), caPASTE, QStringLiteral("paste"));
  // Unlike its neighbours this entry has a shortcut of its own and calls the editor directly. It
  // is therefore not in commandActions_, and its keys count as taken when the commands get theirs.
  documentActions_.push_back(AddAction(edit, tr("Select &All"), QKeySequence::SelectAll,
                                       [this] { Run(Current(), [](TKiv& e) { e.SelectAll(); }); },
                                       QStringLiteral("selectAll")));
  edit->addSeparator();
  AddCommand(edit, tr("&Indent"), caBLOCKIND, QStringLiteral("indent"));
  AddCommand(edit, tr("U&nindent"), caBLOCKUND, QStringLiteral("unindent"));
  AddCommand(edit, tr("&Delete Line"), caDELETELINE, QStringLiteral("deleteLine"));
  AddCommand(edit, tr("&Overwrite Mode"), caINSTOGGLE, QStringLiteral("overwrite"));
  edit->addSeparator();
  documentActions_.push_back(
      AddAction(edit, tr("Insert &Template"), {}, [this] { InsertTemplate(); }, QStringLiteral("insertTemplate")));
}

void TMainWindow::BuildSearchMenu() {
  QMenu* search = menuBar()->addMenu(tr("&Search"));
  documentActions_.push_back(
      AddAction(search, tr("&Find..."), QKeySequence::Find, [this] { Find(false); }, QStringLiteral("find")));
  documentActions_.push_back(AddAction(search, tr("Find &Next"), QKeySequence(Qt::Key_F3), [this] { FindNext(false); },
                                       QStringLiteral("findNext")));
  documentActions_.push_back(AddAction(search, tr("Find &Previous"), QKeySequence(Qt::SHIFT | Qt::Key_F3),
                                       [this] { FindNext(true); }, QStringLiteral("findPrevious")));
  documentActions_.push_back(AddAction(search, tr("&Replace..."), QKeySequence(Qt::CTRL | Qt::Key_H),
                                       [this] { Find(true); }, QStringLiteral("replace")));
  regexAction_ = AddAction(search, tr("Regular E&xpressions"), {}, [this] {
    // Qt switches a checkable action before it emits triggered, so isChecked() already gives the
    // new state.
    regexSearch_ = regexAction_->isChecked();
    SavePreference("Regular Expressions", regexSearch_ ? 1 : 0);
  }, QStringLiteral("regex"));
  regexAction_->setCheckable(true);
  // setChecked emits toggled but not triggered, so showing the stored preference does not write it
  // back.
  regexAction_->setChecked(regexSearch_);
  search->addSeparator();
  documentActions_.push_back(AddAction(search, tr("&Go to Line..."), QKeySequence(Qt::CTRL | Qt::Key_G),
                                       [this] { GoToLineDialog(); }, QStringLiteral("goToLine")));
  QMenu* bookmarks = search->addMenu(tr("&Bookmarks"));
  documentActions_.push_back(AddAction(bookmarks, tr("&Toggle Bookmark"), QKeySequence(Qt::CTRL | Qt::Key_B),
                                       [this] { ToggleBookmark(); }, QStringLiteral("toggleBookmark")));
  documentActions_.push_back(AddAction(bookmarks, tr("&Next Bookmark"), QKeySequence(Qt::ALT | Qt::Key_PageDown),
                                       [this] { NextBookmark(false); }, QStringLiteral("nextBookmark")));
  documentActions_.push_back(AddAction(bookmarks, tr("&Previous Bookmark"), QKeySequence(Qt::ALT | Qt::Key_PageUp),
                                       [this] { NextBookmark(true); }, QStringLiteral("previousBookmark")));
  documentActions_.push_back(AddAction(bookmarks, tr("&List Bookmarks..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B),
                                       [this] { ListBookmarks(); }, QStringLiteral("listBookmarks")));
}

void TMainWindow::BuildViewMenu() {
  QMenu* view = menuBar()->addMenu(tr("&View"));
  // This and the two entries below are window settings, not commands of a document: they are not
  // in documentActions_ and can be switched with no tab open. The lambdas read the member when
  // they run, by which time it has been assigned.
  wordWrapAction_ = AddAction(view, tr("&Word Wrap"), {}, [this] { SetWordWrap(wordWrapAction_->isChecked()); },
                              QStringLiteral("wordWrap"));
  wordWrapAction_->setCheckable(true);
  wordWrapAction_->setChecked(wordWrap_);
  showAllAction_ = AddAction(view, tr("Show &All Characters"), {}, [this] { SetShowAllChars(showAllAction_->isChecked()); },
                             QStringLiteral("showAll"));
  showAllAction_->setCheckable(true);
  showAllAction_->setChecked(showAllChars_);
  lineNumbersAction_ = AddAction(view, tr("&Line Numbers"), {}, [this] { SetLineNumbers(lineNumbersAction_->isChecked()); },
                                 QStringLiteral("lineNumbers"));
  lineNumbersAction_->setCheckable(true);
  lineNumbersAction_->setChecked(lineNumbers_);
  view->addSeparator();
  // setShortcuts replaces the single shortcut passed in with both forms, because on many keyboards
  // the plus sign is Shift with the equals key.
  AddAction(view, tr("Zoom &In"), QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { SetZoom(Zoom() + 1); },
            QStringLiteral("zoomIn"))->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
  AddAction(view, tr("Zoom &Out"), QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { SetZoom(Zoom() - 1); },
            QStringLiteral("zoomOut"));
  AddAction(view, tr("&Reset Zoom"), QKeySequence(Qt::CTRL | Qt::Key_0), [this] { SetZoom(0); },
            QStringLiteral("zoomReset"));
  view->addSeparator();
  // BuildStatusBar gives this same menu object to the language button, so it has to exist by then,
  // and a rebuild of its entries shows in both places.
  languageMenu_ = view->addMenu(tr("&Language"));
  languageMenu_->setObjectName(QStringLiteral("languages"));
  languageGroup_ = new QActionGroup(this);
  RebuildLanguageMenu();
  themeMenu_ = view->addMenu(tr("&Theme"));
  themeMenu_->setObjectName(QStringLiteral("themes"));
  themeGroup_ = new QActionGroup(this);
  RebuildThemeMenu();
}

void TMainWindow::BuildToolsMenu() {
  QMenu* tools = menuBar()->addMenu(tr("&Tools"));
  documentActions_.push_back(
      AddAction(tools, tr("&Options..."), {}, [this] { OpenOptionsDialog(); }, QStringLiteral("options")));
  documentActions_.push_back(AddAction(tools, tr("&Key Assignments..."), {}, [this] { OpenKeyAssignmentDialog(); },
                                       QStringLiteral("keyAssignments")));
}

// Only the presence of a document counts. While one is loading its entries stay enabled, and those
// that go through Run do nothing.
void TMainWindow::UpdateActions() {
  const bool any = Current() != nullptr;
  for (QAction* a : documentActions_) a->setEnabled(any);
}

void TMainWindow::UpdateCommandKeys() {
  // The menus show the keys of the current document's key map; the editor takes them first.
  TDocument* d = Current();
  // The shortcut of each action in the window that is not an editor command. Empty ones are left
  // out, so a command without a binding never matches below.
  std::vector<QKeySequence> taken;
  for (QAction* a : findChildren<QAction*>())
    if (std::find_if(commandActions_.begin(), commandActions_.end(), [a](const auto& c) { return c.first == a; }) ==
            commandActions_.end() &&
        !a->shortcut().isEmpty())
      taken.push_back(a->shortcut());
  for (auto& [action, code] : commandActions_) {
    QKeySequence keys;
    if (d != nullptr) keys = SequenceOf(d->Editor().CurrentSettings().KeyController(), code);
    // Qt triggers neither of two actions that share a shortcut, so the command gives way. If a key
    // map bound Redo to Ctrl+H, the menu would show no key beside Redo and Replace would keep its
    // own; in the editor the stroke would still be Redo, as EditorTakesKey asks the key map and
    // not the menu.
    if (std::find(taken.begin(), taken.end(), keys) != taken.end()) keys = QKeySequence();
    action->setShortcut(keys);
  }
}

// Tells whether a key belongs to the editor rather than to a menu shortcut, by going through the
// bindings of the document's own key map.
bool TMainWindow::EditorTakesKey(TDocument* document, const QKeyEvent& event) {
  const TKeyboardActionContoller& keys = document->Editor().CurrentSettings().KeyController();
  // In the middle of a sequence the next stroke belongs to the editor, bound or not. Otherwise a
  // Ctrl+B meant as the second stroke would toggle a bookmark.
  if (keys.SequencePending()) return true;
  const TStroke stroke = StrokeOf(event);
  // A stroke of 0 must not reach the comparisons below, where it would match an activation key
  // that is 0.
  if (stroke == 0) return false;
  TKiv_Settings& s = document->Editor().CurrentSettings();
  if (s.Templates().ActivationKey == stroke || s.AutoReplace().ActivationKey == stroke) return true;
  // The codes to look up are the built-in ones, 0 to kEditorActionCount - 1, and those the key map
  // has names for. A code in both groups is merely looked up twice.
  std::vector<ActionCode> codes;
  for (int c = 0; c < kEditorActionCount; ++c) codes.push_back(c);
  for (const TActionName& n : keys.ActionNames()) codes.push_back(n.Code);
  for (const ActionCode code : codes) {
    TStroke first = 0;
    TStroke second = 0;
    keys.GetFirstKeyPair(code, first, second);
    while (first != 0 || second != 0) {
      // Comparing the first stroke is enough: a second stroke matters only while a sequence is
      // pending, and that was answered at the top.
      if (first == stroke) return true;
      keys.GetNextKeyPair(code, first, second);
    }
  }
  return false;
}

// ---- Status bar ----------------------------------------------------------------------------------------

void TMainWindow::BuildStatusBar() {
  // Makes one label and adds it to the right of those before it, so the order of the calls is the
  // order on the bar. The minimum width keeps the fields from shifting with each short change of
  // text.
  auto field = [this](const char* name, int minWidth) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(minWidth);
    l->setAlignment(Qt::AlignCenter);
    statusBar()->addPermanentWidget(l);
    return l;
  };
  positionLabel_ = field("position", 120);
  // The language is also a button: its menu is the View menu's language menu.
  languageButton_ = new QToolButton(this);
  languageButton_->setObjectName(QStringLiteral("language"));
  languageButton_->setAutoRaise(true);
  languageButton_->setPopupMode(QToolButton::InstantPopup);
  languageButton_->setMenu(languageMenu_);
  languageButton_->setToolTip(tr("The language that colours the text"));
  statusBar()->addPermanentWidget(languageButton_);
  encodingLabel_ = field("encoding", 90);
  lineEndLabel_ = field("lineEnd", 50);
  modeLabel_ = field("mode", 36);
  modifiedLabel_ = field("modified", 64);
  // Called directly so that the fields have their empty state at once; there is no document yet.
  UpdateStatus();
}

// Gathers requests: the first one queues an update and the rest are dropped until it runs, so ten
// changes in one event cost one UpdateStatus. The flag is a plain bool, so this is for the
// window's own thread. With the window as context, a queued call is discarded if the window is
// destroyed first.
void TMainWindow::ScheduleStatus() {
  if (statusScheduled_) return;
  statusScheduled_ = true;
  QMetaObject::invokeMethod(this, [this] {
    // Cleared before the update, so that a request made during it queues another instead of being
    // lost.
    statusScheduled_ = false;
    UpdateStatus();
  }, Qt::QueuedConnection);
}

void TMainWindow::UpdateStatus() {
  TDocument* d = Current();
  // While a document loads, its editor is not asked for anything; the fields are emptied and the
  // position shows that it is loading.
  if (d == nullptr || d->Loading()) {
    for (QLabel* l : {positionLabel_, encodingLabel_, lineEndLabel_, modeLabel_, modifiedLabel_}) l->clear();
    languageButton_->setText(QString());
    languageButton_->setEnabled(false);
    if (d != nullptr) positionLabel_->setText(tr("Loading..."));
    return;
  }
  TKiv& e = d->Editor();
  d->Widget().Call([&] {
    // The caret's text line and column (a text line may be stored as several lines).
    const TPoint row = e.GetCPos();
    std::int32_t textLine = row.Y;
    std::int32_t column = row.X;
    // Without word wrap and without a line long enough to be cut, rows are text lines (the
    // common case, and the walk below costs a pass over the lines above the caret).
    if (e.GetWordWrap() || e.TextStore().MaxLength >= kLineSplitLength) {
      std::int32_t offset = 0;
      e.CurrentViewToUnwrapped(row.Y, row.X, offset, textLine);
      // The column becomes the offset in the whole text line only if the row is a piece of a
      // longer one: the row before runs on into it, or it runs on into the next. If a text line is
      // stored as rows 7 and 8 and the caret is on row 8, row 7 is wrapped and the offset is
      // shown. On an uncut row, X stays.
      if (e.IsLineWrapped(row.Y - 1) || (row.Y < e.TextStore().NumLines && e.IsLineWrapped(row.Y))) column = offset;
    }
    positionLabel_->setText(tr("Ln %1, Col %2").arg(textLine).arg(column));
    // Null when the name matches no known language; the button then says that the text is plain.
    const TLanguageInfo* language = FindLanguageByName(d->Language());
    languageButton_->setText(language != nullptr ? QString::fromLatin1(language->DisplayName) : tr("Plain text"));
    languageButton_->setEnabled(true);
    // The code page the text is read in (with its byte-order mark), and the line ends a save
    // writes: the text's own with the kept format.
    encodingLabel_->setText(QString::fromLatin1(CodePageName(e.GetCodePage())) +
                            (e.Utf8() && e.GetByteOrderMark() ? QStringLiteral(" BOM") : QString()));
    QString lineEnds;
    if (e.SaveFormat == sfKEEP) {
      static const char* const kNames[] = {"CR LF", "LF", "CR", "LF CR"};
      // The names stand in the order of the line-end style's numbers, and the mask keeps the index
      // within the four: style 1 gives "LF".
      lineEnds = QString::fromLatin1(kNames[e.GetLineEndStyle() & 3]);
      if (e.HasMixedLineEnds()) lineEnds += tr(" (mixed)");
    } else {
      // With a fixed format the text's own line ends do not matter: sfUNIX writes LF, sfTEXT
      // follows the selected line style, and the remaining formats are shown as CR LF.
      const bool lf = e.SaveFormat == sfUNIX || (e.SaveFormat == sfTEXT && e.GetSelLineStyle() == lsLF);
      lineEnds = lf ? QStringLiteral("LF") : QStringLiteral("CR LF");
    }
    lineEndLabel_->setText(lineEnds);
    modeLabel_->setText(e.InsMode() ? tr("INS") : tr("OVR"));
    const bool modified = e.GetModified();
    modifiedLabel_->setText(modified ? tr("Modified") : QString());
  });
  // This keeps the star on the tab and in the title right while typing: each change schedules a
  // status update, and each update with a loaded document ends here.
  UpdateTab(d);
}

// The six fields in the order of the bar. Empty ones are kept, so a field's place in the result is
// fixed: without a document only the separators remain.
QString TMainWindow::StatusText() const {
  QStringList parts;
  parts << positionLabel_->text() << languageButton_->text();
  for (QLabel* l : {encodingLabel_, lineEndLabel_, modeLabel_, modifiedLabel_}) parts << l->text();
  return parts.join(QStringLiteral(" | "));
}

// ---- Preferences (the per-user registry) --------------------------------------------------------------------

std::string TMainWindow::ReadPreference(const std::string& name) const {
  try {
    TRegistry reg(platform_.Registry());
    // The key is opened without being created, so reading leaves the registry as it was. A missing
    // key, a value of another type and a registry error all give an empty string, which callers
    // take as not set.
    if (!reg.KeyExists(kPreferencesKey) || !reg.OpenKey(kPreferencesKey, false)) return {};
    if (reg.GetDataType(name) != TRegDataType::rdString) return {};
    return reg.ReadString(name);
  } catch (const Exception&) {
    return {};
  }
}

// Optional because 0 is a real value here: a stored 0 for "Line Numbers" means off, while a
// missing value means the default, on.
std::optional<std::int32_t> TMainWindow::ReadIntPreference(const std::string& name) const {
  try {
    TRegistry reg(platform_.Registry());
    if (!reg.KeyExists(kPreferencesKey) || !reg.OpenKey(kPreferencesKey, false)) return std::nullopt;
    if (reg.GetDataType(name) != TRegDataType::rdInteger) return std::nullopt;
    return reg.ReadInteger(name);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

void TMainWindow::SavePreference(const std::string& name, const std::string& value) {
  try {
    TRegistry reg(platform_.Registry());
    // true creates the key when it is not there, as on the first save.
    reg.OpenKey(kPreferencesKey, true);
    reg.WriteString(name, value);
  } catch (const Exception& e) {
    // A failed write is only reported for six seconds and is not thrown on, so the change the user
    // made still holds in this window.
    statusBar()->showMessage(BytesToQString(e.what()), 6000);
  }
}

// The type written has to match the reader: ReadIntPreference accepts only integers, and
// ReadPreference only strings.
void TMainWindow::SavePreference(const std::string& name, std::int32_t value) {
  try {
    TRegistry reg(platform_.Registry());
    reg.OpenKey(kPreferencesKey, true);
    reg.WriteInteger(name, value);
  } catch (const Exception& e) {
    statusBar()->showMessage(BytesToQString(e.what()), 6000);
  }
}

void TMainWindow::LoadPreferences() {
  // A value that cannot be read falls back to its default: line numbers are on, the other switches
  // off.
  wordWrap_ = ReadIntPreference("Word Wrap").value_or(0) != 0;
  showAllChars_ = ReadIntPreference("Show All Characters").value_or(0) != 0;
  lineNumbers_ = ReadIntPreference("Line Numbers").value_or(1) != 0;
  regexSearch_ = ReadIntPreference("Regular Expressions").value_or(0) != 0;
  highlighters_.SetZoom(ReadIntPreference("Zoom").value_or(0));
  for (int i = 1; i <= 10; ++i) {
    // Empty slots are skipped, not kept: with only "Recent 1" and "Recent 3" stored, the list has
    // two entries.
    const std::string path = ReadPreference("Recent " + std::to_string(i));
    if (!path.empty()) recent_ << QFile::decodeName(QByteArray::fromStdString(path));
  }
  const std::string theme = ReadPreference("Theme");
  if (!theme.empty()) {
    try {
      highlighters_.SetTheme(LoadTheme(theme, UserThemesFolder()));
      // Set only after the theme was loaded and applied. If either step throws, the name keeps its
      // former value and does not claim a theme that is not in use.
      themeName_ = theme;
    } catch (const Exception&) {
      // A theme that is gone: the languages' own colours.
    }
  }
}

// ---- Window events -------------------------------------------------------------------------------------

void TMainWindow::closeEvent(QCloseEvent* event) {
  // Saved before CloseAll, which takes away the tabs that the session describes. If the closing is
  // then called off, the session has been written all the same, and the next attempt writes it
  // again.
  if (options_.UseSession) SaveSession();
  if (!CloseAll()) {
    // Ignoring the event keeps the window open when a document was not closed.
    event->ignore();
    return;
  }
  event->accept();
}

namespace {

QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    // One address that is not a local file refuses the whole drop, so no part of a mixed selection
    // is opened. Callers read the empty list as a drag that is not theirs.
    if (!url.isLocalFile()) return {};
    files << url.toLocalFile();
  }
  return files;
}

}  // namespace

void TMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers the drop only if the drag was accepted on entering, so other content is turned
  // away here.
  if (!LocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TMainWindow::dropEvent(QDropEvent* event) {
  const QStringList files = LocalFiles(event->mimeData());
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  OpenFiles(files);
}

// Sees the events of each document's widget and viewport before they do. Returning true ends the
// event here; the cases that break leave it to the base class and then to the editor.
bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      // Qt sends this event before it looks for a matching shortcut. Accepting it makes the key
      // arrive as an ordinary key press at the editor, and ignoring it lets the shortcut run.
      auto* key = static_cast<QKeyEvent*>(event);
      TDocument* d = Current();
      if (d == nullptr || watched != &d->Widget()) break;
      // Shift is not counted, so Shift with a letter is still typing.
      const bool modified = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
      const bool function = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
      if (!modified && !function) break;  // typing and moving keys: the widget takes them
      if (EditorTakesKey(d, *key)) {
        event->accept();
        return true;
      }
      // The menus' shortcuts.
      event->ignore();
      // Returning true keeps the widget from accepting the ignored event itself. So Ctrl+F opens
      // Find, unless the key map binds that stroke.
      return true;
    }
    case QEvent::ContextMenu: {
      TDocument* d = Current();
      if (d == nullptr || watched != d->Widget().viewport()) break;
      QMenu menu(this);
      // The object names given in the menu builders; an empty one stands for a separator.
      for (const char* name : {"undo", "redo", "", "cut", "copy", "paste", "", "selectAll"}) {
        if (*name == 0) {
          menu.addSeparator();
          continue;
        }
        // The menu bar's own actions are shown, so their enabled state and keys agree. The local
        // menu does not own them, and they remain when it is destroyed.
        if (QAction* a = findChild<QAction*>(QString::fromLatin1(name))) menu.addAction(a);
      }
      menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Files dropped on an editor open as documents, as on the window.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // A drag without local files, such as selected text, is left to the editor's own handling.
      if (LocalFiles(drag->mimeData()).isEmpty()) break;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList files = LocalFiles(drop->mimeData());
      if (files.isEmpty()) break;
      drop->acceptProposedAction();
      // Opened from the event loop after the drop has been dealt with, because opening can change
      // tabs while the editor is still inside its event. The list is captured by value, since the
      // mime data does not outlive the drag.
      QMetaObject::invokeMethod(this, [this, files] { OpenFiles(files); }, Qt::QueuedConnection);
      return true;
    }
    default: break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Back at the front: a file changed meanwhile is noticed now, whatever the watcher heard.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) watcher_.CheckAll();
}

}  // namespace kiv
