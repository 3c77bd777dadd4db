// The dialogs as Qt dialogs: message boxes (QMessageBox with the button set), the file dialogs
// (QFileDialog, the "Name|patterns|..." filters converted to Qt's form), the colour dialog
// (QColorDialog) and the non-modal find and replace dialogs (TQtFindDialog, a QDialog). What a
// find handler raises is reported through OnError, never let into Qt's event loop.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <functional>

#include "platform/dialogs.hpp"

namespace kiv {

// "Scripts (*.kvs; *.txt)|*.kvs;*.txt|All files (*.*)|*.*" as Qt's
// "Scripts (*.kvs *.txt);;All files (*)".
QString QtFileFilter(const std::string& filter);

class TQtFindDialog : public QDialog, public TFindDialog {
  Q_OBJECT

 public:
  // `report` receives the text of what a handler raised.
  TQtFindDialog(bool replace, QWidget* anchor, std::function<void(const std::string&)> report);

  bool IsReplaceDialog() const override { return replace_; }
  std::string FindText() const override;
  void SetFindText(const std::string& text) override;
  std::string ReplaceText() const override;
  void SetReplaceText(const std::string& text) override;
  TFindOptions Options() const override;
  void SetOptions(const TFindOptions& options) override;
  TPoint Position() const override;
  void Show() override;
  void Close() override { hide(); }
  bool Showing() const override { return isVisible(); }

 private:
  void Request(bool findNext, bool replace, bool replaceAll);
  void UpdateButtons();

  bool replace_;
  QPointer<QWidget> anchor_;
  std::function<void(const std::string&)> report_;
  QLineEdit* findEdit_ = nullptr;
  QLineEdit* replaceEdit_ = nullptr;
  QCheckBox* wholeWord_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
  QRadioButton* up_ = nullptr;
  QRadioButton* down_ = nullptr;
  QPushButton* findNext_ = nullptr;
  QPushButton* replaceButton_ = nullptr;
  QPushButton* replaceAll_ = nullptr;
  bool findNextRequest_ = false;
  bool replaceRequest_ = false;
  bool replaceAllRequest_ = false;
};

class TQtDialogs : public TDialogs {
 public:
  // `parent` (may be null) is the window the modal dialogs belong to.
  explicit TQtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  QWidget* Parent() const { return parent_; }

  TModalResult MessageBox(const TMessageBoxRequest& request) override;
  std::optional<std::string> OpenFile(const TFileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const TFileDialogRequest& request) override;
  std::optional<TColor> ChooseColor(TColor initial) override;
  std::unique_ptr<TFindDialog> CreateFindDialog(bool replace) override;

  // What a find dialog's handler raised; by default a warning box shows it.
  std::function<void(const std::string&)> OnError;

 private:
  std::optional<std::string> FileDialog(const TFileDialogRequest& request, bool save);
  QPointer<QWidget> parent_;
};

}  // namespace kiv
