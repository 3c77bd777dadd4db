// The scripted dialogs.
#include "platform/headless/scripted_dialogs.hpp"

#include <algorithm>

#include "platform/headless/recording_canvas.hpp"

namespace kiv {
namespace {

// Answers dialogs from a queue that the test fills in advance. A modal call describes its request
// in a line, takes the front answer, which must be of the same kind, and records the line with the
// outcome. Find dialogs do not use the queue: they are objects that register with their owner
// while they exist, and the test presses their buttons directly. Misuse on either path ends in
// Fail, which throws.
const char* KindName(int k) {
  static const char* const names[] = {"message box", "open dialog", "save dialog", "colour dialog"};
  return names[k];
}

// k indexes the table unchecked, so the entries must follow the order of Kind's values; a new kind
// needs an entry here and in KindName.
const char* KindWithArticle(int k) {
  static const char* const names[] = {"a message box", "an open dialog", "a save dialog", "a colour dialog"};
  return names[k];
}

const char* TypeName(TMsgDlgType t) {
  switch (t) {
    case TMsgDlgType::mtWarning: return "warning";
    case TMsgDlgType::mtError: return "error";
    case TMsgDlgType::mtInformation: return "information";
    case TMsgDlgType::mtConfirmation: return "confirmation";
    case TMsgDlgType::mtCustom: return "custom";
  }
  return "?";
}

// The button that gives each result.
TMsgDlgButtons ButtonOf(TModalResult r) {
  switch (r) {
    case mrOk: return mbOK;
    case mrCancel: return mbCancel;
    case mrAbort: return mbAbort;
    case mrRetry: return mbRetry;
    case mrIgnore: return mbIgnore;
    case mrYes: return mbYes;
    case mrNo: return mbNo;
    case mrAll: return mbAll;
    case mrNoToAll: return mbNoToAll;
    case mrYesToAll: return mbYesToAll;
    // Zero shares no bit with any button set, so MessageBox refuses such a result, mrNone
    // included.
    default: return 0;
  }
}

std::string Q(const std::string& s) { return TRecordingCanvas::QuoteText(s); }

}  // namespace

std::string TScriptedDialogs::ResultName(TModalResult r) {
  static const char* const names[] = {"mrNone", "mrOk", "mrCancel", "mrAbort",   "mrRetry",   "mrIgnore",
                                      "mrYes",  "mrNo", "mrAll",    "mrNoToAll", "mrYesToAll"};
  // Depends on the results being numbered without gaps from zero in the table's order. Values
  // outside the range are shown as numbers.
  if (r >= mrNone && r <= mrYesToAll) return names[r];
  return std::to_string(static_cast<int>(r));
}

std::string TScriptedDialogs::ButtonsText(TMsgDlgButtons buttons) {
  static const char* const names[] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                      "Ignore", "All", "NoToAll", "YesToAll", "Help"};
  std::string s = "[";
  // Bit i belongs to names[i], so a set with bits 0 and 2 gives [Yes,OK]. A length above 1 means a
  // name already follows the bracket and a comma is due.
  for (int i = 0; i < 11; ++i)
    if (buttons & (1u << i)) s += (s.size() > 1 ? "," : "") + std::string(names[i]);
  return s + "]";
}

std::string TScriptedDialogs::CallsText() const {
  std::string s;
  for (const auto& c : calls_) s += c + "\n";
  return s;
}

void TScriptedDialogs::AnswerMessageBox(TModalResult result) {
  answers_.push_back(Answer{Kind::Message, result, {}, {}});
}

// An empty optional scripts a cancelled dialog; the same holds for the save and colour answers.
void TScriptedDialogs::AnswerOpenFile(std::optional<std::string> fileName) {
  answers_.push_back(Answer{Kind::Open, mrNone, std::move(fileName), {}});
}

void TScriptedDialogs::AnswerSaveFile(std::optional<std::string> fileName) {
  answers_.push_back(Answer{Kind::Save, mrNone, std::move(fileName), {}});
}

void TScriptedDialogs::AnswerColor(std::optional<TColor> color) {
  answers_.push_back(Answer{Kind::Color, mrNone, {}, color});
}

void TScriptedDialogs::Fail(const std::string& message) {
  // Stored before the throw, so the message remains even if the code under test catches the
  // exception.
  failures_.push_back(message);
  throw EUnscriptedDialog(message);
}

// Both checks rely on Fail not returning: the first protects front() from an empty queue, the
// second leaves an answer of the wrong kind in the queue.
TScriptedDialogs::Answer TScriptedDialogs::Take(Kind kind, const std::string& shown) {
  if (answers_.empty()) Fail(std::string("Unscripted ") + KindName(static_cast<int>(kind)) + ": " + shown);
  if (answers_.front().kind != kind)
    Fail(std::string("The next scripted answer is for ") +
         KindWithArticle(static_cast<int>(answers_.front().kind)) + ", but " +
         KindWithArticle(static_cast<int>(kind)) + " was shown: " + shown);
  Answer a = answers_.front();
  answers_.pop_front();
  return a;
}

TModalResult TScriptedDialogs::MessageBox(const TMessageBoxRequest& request) {
  std::string line = std::string("message ") + TypeName(request.Type) + " " + ButtonsText(request.Buttons);
  if (request.Position)
    line += " at " + std::to_string(request.Position->X) + "," + std::to_string(request.Position->Y);
  line += " " + Q(request.Text);
  const Answer a = Take(Kind::Message, line);
  // By now the answer has left the queue, so an unsuitable one is used up, and the call is not
  // recorded. Scripting mrYes for a box with only OK and Cancel ends here.
  if ((ButtonOf(a.result) & request.Buttons) == 0)
    Fail("The scripted answer " + ResultName(a.result) + " is not a button of the message box: " + line);
  Record(line + " -> " + ResultName(a.result));
  return a.result;
}

// Shared by the open and save dialogs, which differ only in the answer kind and the leading word.
// The file name is returned as scripted, with no look at the disk or the filter.
std::optional<std::string> TScriptedDialogs::FileDialog(Kind kind, const char* word,
                                                        const TFileDialogRequest& r) {
  const std::string line = std::string(word) + " " + Q(r.Title) + " dir " + Q(r.InitialDir) + " file " +
                           Q(r.FileName) + " filter " + Q(r.Filter);
  const Answer a = Take(kind, line);
  Record(line + " -> " + (a.file ? Q(*a.file) : "cancelled"));
  return a.file;
}

std::optional<std::string> TScriptedDialogs::OpenFile(const TFileDialogRequest& request) {
  return FileDialog(Kind::Open, "open", request);
}

std::optional<std::string> TScriptedDialogs::SaveFile(const TFileDialogRequest& request) {
  return FileDialog(Kind::Save, "save", request);
}

std::optional<TColor> TScriptedDialogs::ChooseColor(TColor initial) {
  const std::string line = "color " + TRecordingCanvas::ColorText(initial);
  const Answer a = Take(Kind::Color, line);
  Record(line + " -> " + (a.color ? TRecordingCanvas::ColorText(*a.color) : "cancelled"));
  return a.color;
}

// The caller owns the dialog, but the dialog keeps a reference to this object, which must
// therefore outlive it.
std::unique_ptr<TFindDialog> TScriptedDialogs::CreateFindDialog(bool replace) {
  return std::make_unique<THeadlessFindDialog>(*this, replace);
}

THeadlessFindDialog::THeadlessFindDialog(TScriptedDialogs& owner, bool replace)
    : owner_(owner), replace_(replace) {
  // The owner holds a plain pointer without ownership; the destructor has to take it out again or
  // the list would point to a destroyed dialog.
  owner_.findDialogs_.push_back(this);
}

THeadlessFindDialog::~THeadlessFindDialog() {
  auto& v = owner_.findDialogs_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Records the call even if the dialog is already showing, and so does Close for one already
// closed.
void THeadlessFindDialog::Show() {
  owner_.Record(std::string(replace_ ? "replace" : "find") + " show " + Q(findText_));
  showing_ = true;
}

void THeadlessFindDialog::Close() {
  owner_.Record(std::string(replace_ ? "replace" : "find") + " close");
  showing_ = false;
}

void THeadlessFindDialog::PressFind(const std::string& findText, TFindOptions options) {
  if (!showing_) owner_.Fail("Find pressed on a dialog that is not showing");
  findText_ = findText;
  // Overrides what the caller passed, so a find press reaches the handler with FindNext set and
  // both replace flags off.
  options.FindNext = true;
  options.Replace = options.ReplaceAll = false;
  options_ = options;
  // Called last, so the handler reads the new text and options from the dialog.
  if (OnFind) OnFind(*this);
}

void THeadlessFindDialog::PressReplace(const std::string& findText, const std::string& replaceText,
                                       TFindOptions options) {
  if (!showing_) owner_.Fail("Replace pressed on a dialog that is not showing");
  if (!replace_) owner_.Fail("Replace pressed on a find dialog");
  findText_ = findText;
  replaceText_ = replaceText;
  // Unlike PressFind, passes the options through unchanged; the test itself chooses between
  // Replace and ReplaceAll.
  options_ = options;
  if (OnReplace) OnReplace(*this);
}

}  // namespace kiv
