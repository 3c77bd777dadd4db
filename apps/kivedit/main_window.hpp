// The desktop editor's window: documents in tabs, the menus that drive the editor control's own
// commands, dialogs and output, the status bar, and the files: opening (dialog, arguments,
// drops, recent files), saving, reverting, closing with a prompt, changes on disk, large files
// loaded on a thread, recovery files and the session. The editing itself is the core's.
//
// The implementation is split by concern:
//   main_window.cpp        construction, menus, status bar, tabs, preferences, window events
//   main_window_files.cpp  opening, saving, closing, recent files, changes on disk, recovery,
//                          the session
//   main_window_edit.cpp   edit, search, bookmarks, view, language, theme, zoom, print, export
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTabWidget>
#include <QToolButton>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/kiv_types.hpp"
#include "qt/app/file_watcher.hpp"
#include "qt/app/highlighter_set.hpp"
#include "qt/app/recovery_store.hpp"
#include "qt/app/session_store.hpp"

class QPrinter;

namespace kiv {

class TDocument;
class TQtPlatform;
class TKiv;
class TFormService;

struct TEditorOptions {
  // Restore the session at start (when no file is named) and keep it at the end.
  bool UseSession = true;
  // Write recovery files, and offer what another run left at start.
  bool UseRecovery = true;
  // The state folder (recovery files, the session); KivStateFolder() when empty.
  std::string StateFolder;
  // Files at least this large are read on a thread of their own, with a progress bar.
  std::int64_t BackgroundLoadBytes = std::int64_t{4} << 20;
  // The recovery file of a changed document is written this long after its last change.
  int RecoveryDelayMs = 2000;
  // The forms the options and key assignment dialogs are built on when the platform offers none
  // (the tests give headless ones); used, not owned.
  TFormService* Forms = nullptr;
  // Where errors go; a message box when unset. The headless modes print them.
  std::function<void(const QString&)> OnError;
};

class TMainWindow : public QMainWindow {
  Q_OBJECT

 public:
  TMainWindow(TQtPlatform& platform, TEditorOptions options, QWidget* parent = nullptr);
  ~TMainWindow() override;

  // ---- Documents ----
  int DocumentCount() const;
  TDocument* Document(int index) const;
  TDocument* Current() const;
  TDocument* FindDocument(const QString& path) const;
  void SetCurrent(TDocument* document);
  QTabWidget& Tabs() { return *tabs_; }
  THighlighterSet& Highlighters() { return highlighters_; }
  TRecoveryStore* Recovery() { return recovery_.get(); }
  TFileWatcher& Watcher() { return watcher_; }

  // ---- Files (main_window_files.cpp) ----
  TDocument* NewDocument();
  // Opens the file (or shows it when it is open already). `language` overrides the detector;
  // the selection and top line are restored once the text is there. Null when it failed (the
  // error was shown).
  TDocument* OpenFile(const QString& path, const std::string& language = {}, CharIndex selStart = 0,
                      CharIndex selEnd = 0, std::int32_t topLine = 0);
  void OpenFiles(const QStringList& paths);
  void OpenWithDialog();
  bool Save(TDocument* document);
  bool SaveAs(TDocument* document);
  // Saves under `path` (no dialog); false after showing the error.
  bool SaveTo(TDocument* document, const QString& path);
  bool SaveAll();
  // Reads the file again, giving up the changes (after asking when there are any).
  void Revert(TDocument* document, bool ask = true);
  // Closes after asking about unsaved changes; false when the user cancelled.
  bool CloseDocument(TDocument* document);
  bool CloseAll();
  const QStringList& RecentFiles() const { return recent_; }
  // Offers the documents another run left behind (a crash or a kill), when there are any.
  void OfferRecovery();
  // Restores the session (open files, carets, the window's geometry).
  void RestoreSession();
  void SaveSession();
  // Writes the recovery file of every document whose change is not in one yet, and waits until
  // every file queued is on the disk.
  void WriteRecoveryFilesNow();
  // Whether the document's recovery file is there, once what is queued for it is done.
  bool RecoveryWritten(TDocument* document);

  // ---- Editing and output (main_window_edit.cpp) ----
  void ApplyThemeByName(const std::string& name);  // "" for the languages' own colours
  const std::string& ThemeName() const { return themeName_; }
  void SetLanguage(TDocument* document, const std::string& language, bool chosen);
  void SetZoom(int points);
  int Zoom() const;
  void SetWordWrap(bool on);
  void SetShowAllChars(bool on);
  void SetLineNumbers(bool on);
  void GoToLine(TDocument* document, std::int32_t line);
  // Output to files without dialogs (the headless modes and tests use them).
  void ExportTo(TDocument* document, const QString& path, const QString& format);
  bool PrintToPdf(TDocument* document, const QString& path);

  // The status bar's fields, for tests.
  QString StatusText() const;

  // Runs `action` on the document's editor as the widget runs its events: what the core raises
  // is shown in the status bar instead of leaving the handler.
  void Run(TDocument* document, const std::function<void(TKiv&)>& action);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // main_window.cpp
  void BuildMenus();
  void BuildFileMenu();
  void BuildEditMenu();
  void BuildSearchMenu();
  void BuildViewMenu();
  void BuildToolsMenu();
  void BuildStatusBar();
  QAction* AddAction(QMenu* menu, const QString& text, const QKeySequence& keys, const std::function<void()>& run,
                     const QString& name);
  // An editor command from the menu (its key comes from the key map in use).
  QAction* AddCommand(QMenu* menu, const QString& text, int command, const QString& name);
  void AddDocument(TDocument* document);
  void WireDocument(TDocument* document);
  void UpdateTitle();
  void UpdateTab(TDocument* document);
  void UpdateActions();
  void ScheduleStatus();
  void UpdateStatus();
  void UpdateCommandKeys();
  void ShowError(const QString& text);
  void LoadPreferences();
  void SavePreference(const std::string& name, const std::string& value);
  void SavePreference(const std::string& name, std::int32_t value);
  std::string ReadPreference(const std::string& name) const;
  std::optional<std::int32_t> ReadIntPreference(const std::string& name) const;
  // True when the focused editor's key map takes this stroke (or waits for a second one).
  bool EditorTakesKey(TDocument* document, const QKeyEvent& event);

  // main_window_files.cpp
  void AddRecent(const QString& path);
  void RebuildRecentMenu();
  void LoadInto(TDocument* document, const QString& path, CharIndex selStart, CharIndex selEnd,
                std::int32_t topLine);
  void FinishLoading(TDocument* document, bool ok, const QString& error, CharIndex selStart, CharIndex selEnd,
                     std::int32_t topLine);
  void InstallLanguage(TDocument* document);
  void OnDiskChange(const QString& path, bool exists);
  void WriteRecovery(TDocument* document);
  void DropRecovery(TDocument* document);
  void RemoveDocument(TDocument* document);
  // Asks about the document's unsaved changes: true to go on (saved or given up).
  bool ConfirmClose(TDocument* document);

  // main_window_edit.cpp
  void Find(bool replace);
  void FindNext(bool backward);
  void GoToLineDialog();
  void ToggleBookmark();
  void NextBookmark(bool backward);
  void ListBookmarks();
  void InsertTemplate();
  void ExportDialog(const QString& format);
  void PrintDialog(bool preview);
  void PrintPreview(TDocument* document);
  // Runs `print` (one of the editor's print calls) on the platform's printer and its current page.
  void PrintJob(TDocument* document, const std::function<void(TKiv&)>& print);
  // Draws the printer's page range (all pages when none) of the document onto `printer`.
  void PrintPages(TDocument* document, QPrinter& printer);
  void OpenOptionsDialog();
  void OpenKeyAssignmentDialog();
  // The options dialog of the current document's language, with those pages.
  void OpenSettingsDialog(TKiv_PropEdPages pages);
  void RebuildLanguageMenu();
  void RebuildThemeMenu();
  void ApplyViewOptions(TDocument* document);
  void DressPlainText(TDocument* document);

  TQtPlatform& platform_;
  TEditorOptions options_;
  THighlighterSet highlighters_;
  std::unique_ptr<TRecoveryStore> recovery_;
  std::unique_ptr<TRecoveryWriter> recoveryWriter_;  // goes before the store it writes to
  TFileWatcher watcher_;
  QTabWidget* tabs_ = nullptr;
  std::uint64_t nextId_ = 1;
  QStringList recent_;
  std::string themeName_;
  bool wordWrap_ = false;
  bool showAllChars_ = false;
  bool lineNumbers_ = true;
  bool regexSearch_ = false;
  bool statusScheduled_ = false;
  bool closing_ = false;

  QMenu* recentMenu_ = nullptr;
  QMenu* languageMenu_ = nullptr;
  QMenu* themeMenu_ = nullptr;
  QActionGroup* languageGroup_ = nullptr;
  QActionGroup* themeGroup_ = nullptr;
  QAction* wordWrapAction_ = nullptr;
  QAction* showAllAction_ = nullptr;
  QAction* lineNumbersAction_ = nullptr;
  QAction* regexAction_ = nullptr;
  std::vector<std::pair<QAction*, int>> commandActions_;
  std::vector<QAction*> documentActions_;

  QLabel* positionLabel_ = nullptr;
  QToolButton* languageButton_ = nullptr;
  QLabel* encodingLabel_ = nullptr;
  QLabel* lineEndLabel_ = nullptr;
  QLabel* modeLabel_ = nullptr;
  QLabel* modifiedLabel_ = nullptr;
};

}  // namespace kiv
