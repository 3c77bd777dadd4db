// One document of the editor's window: the page of a tab, holding the editor widget, the bar that
// says the file changed on disk (with Reload and Ignore), and the bar that shows a large file's
// loading progress (with Cancel). What a document is (its file, its language, its recovery file's
// number) is kept here; what is done with it is the main window's.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "apps/kivedit/html_copy_clipboard.hpp"
#include "qt/kiv_widget.hpp"

namespace kiv {

class TQtPlatform;
class TDocumentLoader;

class TDocument : public QWidget {
  Q_OBJECT

 public:
  TDocument(TQtPlatform& platform, std::uint64_t id, QWidget* parent = nullptr);
  ~TDocument() override;

  TKivWidget& Widget() { return *widget_; }
  TKiv& Editor() { return widget_->Editor(); }
  std::uint64_t Id() const { return id_; }

  // The file, as the system names it (empty for a document never saved).
  const QString& Path() const { return path_; }
  void SetPath(const QString& path) { path_ = path; }
  std::string NativePath() const;
  // "Untitled 2" for a document without a file.
  void SetUntitledNumber(int n) { untitled_ = n; }
  int UntitledNumber() const { return untitled_; }
  QString Title() const;

  // The bundled language's short name ("" for plain text), and whether the user chose it from
  // the menu (then a new name does not change it).
  const std::string& Language() const { return language_; }
  bool LanguageChosen() const { return languageChosen_; }
  void SetLanguage(const std::string& language, bool chosen) {
    language_ = language;
    languageChosen_ = chosen;
  }

  // Modified, as the editor says; false while the text is still loading.
  bool Modified();
  // The size its text font had before any zoom (plain text only; highlighters keep their own).
  int BaseFontSize() const { return baseFontSize_; }
  void SetBaseFontSize(int size) { baseFontSize_ = size; }

  // A file too large to load at once is read by a loader; the document shows its progress.
  void StartLoading(std::unique_ptr<TDocumentLoader> loader);
  TDocumentLoader* Loader() const { return loader_.get(); }
  bool Loading() const { return loader_ != nullptr; }
  // Ends the loading state (the loader goes).
  void EndLoading();

  // The bar about the file on disk: changed (or deleted) by someone else.
  void ShowDiskBar(bool deleted);
  void HideDiskBar();
  bool DiskBarShown() const { return diskBar_->isVisible(); }

  // The plain editor's own style string, kept before a theme dresses it.
  std::string PlainStyles;

  // The recovery file is written this long after the last change.
  QTimer& RecoveryTimer() { return recoveryTimer_; }
  // The text changed since the recovery file was last written (or removed).
  bool RecoveryDue = false;

 signals:
  void reloadRequested();
  void diskChangeIgnored();
  void loadCancelled();

 private:
  void OnProgress(qint64 done, qint64 total);

  THtmlCopyClipboard clipboard_;  // the editor's; outlives it
  std::unique_ptr<TKivWidget> widgetOwner_;
  TKivWidget* widget_ = nullptr;
  std::uint64_t id_;
  QString path_;
  int untitled_ = 0;
  std::string language_;
  bool languageChosen_ = false;
  int baseFontSize_ = 10;

  QFrame* diskBar_ = nullptr;
  QLabel* diskLabel_ = nullptr;
  QPushButton* reloadButton_ = nullptr;
  QFrame* loadBar_ = nullptr;
  QLabel* loadLabel_ = nullptr;
  QProgressBar* loadProgress_ = nullptr;
  std::unique_ptr<TDocumentLoader> loader_;
  QTimer recoveryTimer_;
};

}  // namespace kiv
