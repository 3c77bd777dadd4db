// Headless dialogs answer from a script the test writes beforehand: each modal dialog takes the
// next queued answer, which must be meant for that kind of dialog. A dialog with no answer
// queued, or with an answer for another kind, raises EUnscriptedDialog naming what was shown,
// so the test fails with the dialog's text instead of hanging. Every dialog shown is logged:
//   message confirmation [Yes,No,Cancel] at 10,20 "Replace this occurence ..." -> mrYes
//   open "Open" dir "/tmp" file "a.kvs" filter "..." -> "/tmp/b.kvs" | cancelled
//   color #ff0000 -> #00ff00 | cancelled
//   find show / find close / replace show
// Find and replace dialogs are live objects: the test presses their buttons.
#pragma once
#pragma GCC visibility push(default)

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dialogs.hpp"

namespace kiv {

// Deliberately outside the platform's exception family, so that editor code which turns
// platform failures into its own messages cannot swallow a scripting mistake.
class EUnscriptedDialog : public std::logic_error {
  using std::logic_error::logic_error;
};

class TScriptedDialogs;

class THeadlessFindDialog : public TFindDialog {
 public:
  THeadlessFindDialog(TScriptedDialogs& owner, bool replace);
  ~THeadlessFindDialog() override;

  bool IsReplaceDialog() const override { return replace_; }
  std::string FindText() const override { return findText_; }
  void SetFindText(const std::string& text) override { findText_ = text; }
  std::string ReplaceText() const override { return replaceText_; }
  void SetReplaceText(const std::string& text) override { replaceText_ = text; }
  TFindOptions Options() const override { return options_; }
  void SetOptions(const TFindOptions& options) override { options_ = options; }
  TPoint Position() const override { return position_; }
  void Show() override;
  void Close() override;
  bool Showing() const override { return showing_; }

  void SetPosition(TPoint p) { position_ = p; }
  // The user presses "Find next" (find dialog) or one of the replace dialog's buttons: the
  // options' FindNext, Replace and ReplaceAll say which. Raises EUnscriptedDialog while hidden.
  void PressFind(const std::string& findText, TFindOptions options);
  void PressReplace(const std::string& findText, const std::string& replaceText, TFindOptions options);

 private:
  TScriptedDialogs& owner_;
  bool replace_;
  bool showing_ = false;
  std::string findText_;
  std::string replaceText_;
  TFindOptions options_;
  TPoint position_{200, 150};
};

class TScriptedDialogs : public TDialogs {
 public:
  // Queue the answer of the next dialog of that kind (none = the user cancelled).
  void AnswerMessageBox(TModalResult result);
  void AnswerOpenFile(std::optional<std::string> fileName);
  void AnswerSaveFile(std::optional<std::string> fileName);
  void AnswerColor(std::optional<TColor> color);

  TModalResult MessageBox(const TMessageBoxRequest& request) override;
  std::optional<std::string> OpenFile(const TFileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const TFileDialogRequest& request) override;
  std::optional<TColor> ChooseColor(TColor initial) override;
  std::unique_ptr<TFindDialog> CreateFindDialog(bool replace) override;

  const std::vector<std::string>& Calls() const { return calls_; }
  std::string CallsText() const;
  void ClearCalls() { calls_.clear(); }
  // Every unscripted dialog so far (also those whose exception something caught).
  const std::vector<std::string>& Failures() const { return failures_; }
  // Answers queued and not yet used.
  std::size_t PendingAnswers() const { return answers_.size(); }
  // The find and replace dialogs that exist now, oldest first.
  const std::vector<THeadlessFindDialog*>& FindDialogs() const { return findDialogs_; }
  THeadlessFindDialog* LastFindDialog() const { return findDialogs_.empty() ? nullptr : findDialogs_.back(); }

  static std::string ResultName(TModalResult r);
  static std::string ButtonsText(TMsgDlgButtons buttons);

 private:
  friend class THeadlessFindDialog;
  enum class Kind { Message, Open, Save, Color };
  struct Answer {
    Kind kind;
    TModalResult result = mrNone;
    std::optional<std::string> file;
    std::optional<TColor> color;
  };
  Answer Take(Kind kind, const std::string& shown);
  std::optional<std::string> FileDialog(Kind kind, const char* word, const TFileDialogRequest& request);
  void Record(std::string line) { calls_.push_back(std::move(line)); }

  [[noreturn]] void Fail(const std::string& message);
  std::deque<Answer> answers_;
  std::vector<std::string> failures_;
  std::vector<std::string> calls_;
  std::vector<THeadlessFindDialog*> findDialogs_;
};

}  // namespace kiv

#pragma GCC visibility pop
