// Qt's message boxes, file and colour dialogs, and the find and replace dialogs.
#include "qt/qt_dialogs.hpp"

#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include "qt/qt_canvas.hpp"
#include "qt/qt_code_page.hpp"

namespace kiv {
namespace {

// Asks the user through Qt's modal message, file and colour boxes, and builds the modeless find
// and replace dialog. Text is converted from the editor's bytes on the way in and back on the way
// out. One table serves message boxes twice, to add the requested buttons and to turn the clicked
// one into a result. The find dialog stores which request was made and then calls OnFind or
// OnReplace, which can read it back through Options; an exception from a handler ends in the
// report callback.
struct TButtonEntry {
  TMsgDlgButtons Bit;
  QMessageBox::StandardButton Qt;
  TModalResult Result;
};

// mbAll is not in the table because Qt has no standard button for it; MessageBox adds and
// recognises it separately.
constexpr TButtonEntry kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},         {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},            {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},   {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore}, {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
    {mbYesToAll, QMessageBox::YesToAll, mrYesToAll}, {mbHelp, QMessageBox::Help, mrNone},
};

QString Caption(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return QStringLiteral("Warning");
    case TMsgDlgType::mtError: return QStringLiteral("Error");
    case TMsgDlgType::mtInformation: return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation: return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom: break;
  }
  // mtCustom has no caption of its own and takes the application's name.
  return QGuiApplication::applicationDisplayName();
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
  }
  return QMessageBox::NoIcon;
}

// Only spaces are cut, not tabs. A string of nothing but spaces gives an empty one, so the second
// search always finds a character.
std::string Trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

// Fields separated by bars are taken in pairs of name and patterns: "Text files
// (*.txt)|*.txt|All|*.*" becomes "Text files (*.txt);;All (*)".
QString QtFileFilter(const std::string& filter) {
  QStringList parts;
  std::vector<std::string> fields;
  for (std::size_t at = 0;;) {
    const std::size_t bar = filter.find('|', at);
    fields.push_back(filter.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  for (std::size_t i = 0; i < fields.size(); i += 2) {
    std::string name = Trimmed(fields[i]);
    // A name without patterns after it stands for its own pattern.
    const std::string masks = i + 1 < fields.size() ? fields[i + 1] : fields[i];
    QStringList patterns;
    for (std::size_t at = 0;;) {
      const std::size_t semi = masks.find(';', at);
      std::string p = Trimmed(masks.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
      // On the desktop "*.*" means all files, but in Qt it would leave out names without a dot.
      if (p == "*.*") p = "*";
      if (!p.empty()) patterns << BytesToQString(p);
      if (semi == std::string::npos) break;
      at = semi + 1;
    }
    // An empty pattern field shows all files. So a filter ending in a bar gets one more entry,
    // "Files (*)".
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    // A name that lists its own patterns in parentheses keeps the words before them only.
    if (!name.empty() && name.back() == ')') {
      // The last parenthesis is searched for, so "Data (old) (*.dat)" keeps "Data (old)".
      const std::size_t open = name.rfind('(');
      if (open != std::string::npos) name = Trimmed(name.substr(0, open));
    }
    if (name.empty()) name = "Files";
    // Both texts go in with one arg call, so a "%2" inside the name is not taken for a place
    // marker.
    parts << QStringLiteral("%1 (%2)").arg(BytesToQString(name), patterns.join(QLatin1Char(' ')));
  }
  return parts.join(QStringLiteral(";;"));
}

// ---- Find and replace ------------------------------------------------------------------------

TQtFindDialog::TQtFindDialog(bool replace, QWidget* anchor, std::function<void(const std::string&)> report)
    : replace_(replace), anchor_(anchor), report_(std::move(report)) {
  setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
  // The dialog is modeless, so the editor can be used while it stays open.
  setModal(false);
  auto* grid = new QGridLayout;
  findEdit_ = new QLineEdit;
  findEdit_->setObjectName(QStringLiteral("findText"));
  auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"));
  // The buddy makes the label's Alt key move the focus to the field.
  findLabel->setBuddy(findEdit_);
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(findEdit_, 0, 1);
  if (replace) {
    replaceEdit_ = new QLineEdit;
    replaceEdit_->setObjectName(QStringLiteral("replaceText"));
    auto* replaceLabel = new QLabel(QStringLiteral("Re&place with:"));
    replaceLabel->setBuddy(replaceEdit_);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(replaceEdit_, 1, 1);
  }
  wholeWord_ = new QCheckBox(QStringLiteral("Match &whole word only"));
  wholeWord_->setObjectName(QStringLiteral("wholeWord"));
  matchCase_ = new QCheckBox(QStringLiteral("Match &case"));
  matchCase_->setObjectName(QStringLiteral("matchCase"));
  auto* checks = new QVBoxLayout;
  checks->addWidget(wholeWord_);
  checks->addWidget(matchCase_);
  auto* lower = new QHBoxLayout;
  lower->addLayout(checks);
  up_ = new QRadioButton(QStringLiteral("&Up"));
  up_->setObjectName(QStringLiteral("directionUp"));
  down_ = new QRadioButton(QStringLiteral("&Down"));
  down_->setObjectName(QStringLiteral("directionDown"));
  // Options reads down_ in the replace form too, where no direction is shown, so it is set for
  // both.
  down_->setChecked(true);
  if (!replace) {
    auto* direction = new QGroupBox(QStringLiteral("Direction"));
    auto* d = new QHBoxLayout(direction);
    d->addWidget(up_);
    d->addWidget(down_);
    lower->addWidget(direction);
  }
  auto* left = new QVBoxLayout;
  left->addLayout(grid);
  left->addLayout(lower);
  left->addStretch();

  auto* buttons = new QVBoxLayout;
  findNext_ = new QPushButton(QStringLiteral("&Find Next"));
  findNext_->setObjectName(QStringLiteral("findNext"));
  // As the default button it is pressed by Enter in a text field.
  findNext_->setDefault(true);
  buttons->addWidget(findNext_);
  connect(findNext_, &QPushButton::clicked, this, [this] { Request(true, false, false); });
  if (replace) {
    replaceButton_ = new QPushButton(QStringLiteral("&Replace"));
    replaceButton_->setObjectName(QStringLiteral("replace"));
    replaceAll_ = new QPushButton(QStringLiteral("Replace &All"));
    replaceAll_->setObjectName(QStringLiteral("replaceAll"));
    buttons->addWidget(replaceButton_);
    buttons->addWidget(replaceAll_);
    connect(replaceButton_, &QPushButton::clicked, this, [this] { Request(false, true, false); });
    connect(replaceAll_, &QPushButton::clicked, this, [this] { Request(false, false, true); });
  }
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("cancel"));
  // Cancel only hides the dialog: the texts and choices are still there when Show is called again.
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
  buttons->addWidget(cancel);
  buttons->addStretch();

  // Constructing the layout on the dialog makes the dialog the Qt parent of the widgets laid out
  // in it, and so their owner.
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(buttons);
  connect(findEdit_, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  // textChanged comes only with a change, so the buttons are disabled here for the field that
  // starts empty.
  UpdateButtons();
}

// With nothing to find no request can be made. The two replace buttons exist only in the replace
// form.
void TQtFindDialog::UpdateButtons() {
  const bool any = !findEdit_->text().isEmpty();
  findNext_->setEnabled(any);
  if (replaceButton_ != nullptr) replaceButton_->setEnabled(any);
  if (replaceAll_ != nullptr) replaceAll_->setEnabled(any);
}

// The flags are stored before the handler runs because it learns from Options which button was
// pressed. They keep their values until the next request or SetOptions.
void TQtFindDialog::Request(bool findNext, bool replace, bool replaceAll) {
  findNextRequest_ = findNext;
  replaceRequest_ = replace;
  replaceAllRequest_ = replaceAll;
  // This runs inside a Qt signal, through which an exception must not pass, so whatever a handler
  // throws is caught and reported here.
  try {
    if (findNext && OnFind)
      OnFind(*this);
    else if ((replace || replaceAll) && OnReplace)
      OnReplace(*this);
  } catch (const std::exception& e) {
    if (report_) report_(e.what());
  } catch (...) {
    if (report_) report_("Unknown error");
  }
}

std::string TQtFindDialog::FindText() const { return QStringToBytes(findEdit_->text()); }
void TQtFindDialog::SetFindText(const std::string& text) { findEdit_->setText(BytesToQString(text)); }
// The find form has no replace field: reading gives an empty string, and SetReplaceText does
// nothing.
std::string TQtFindDialog::ReplaceText() const {
  return replaceEdit_ != nullptr ? QStringToBytes(replaceEdit_->text()) : std::string();
}
void TQtFindDialog::SetReplaceText(const std::string& text) {
  if (replaceEdit_ != nullptr) replaceEdit_->setText(BytesToQString(text));
}

TFindOptions TQtFindDialog::Options() const {
  TFindOptions o;
  o.Down = down_->isChecked();
  o.MatchCase = matchCase_->isChecked();
  o.WholeWord = wholeWord_->isChecked();
  o.FindNext = findNextRequest_;
  o.Replace = replaceRequest_;
  o.ReplaceAll = replaceAllRequest_;
  return o;
}

// The request flags are only stored; no handler is called.
void TQtFindDialog::SetOptions(const TFindOptions& options) {
  (options.Down ? down_ : up_)->setChecked(true);
  matchCase_->setChecked(options.MatchCase);
  wholeWord_->setChecked(options.WholeWord);
  findNextRequest_ = options.FindNext;
  replaceRequest_ = options.Replace;
  replaceAllRequest_ = options.ReplaceAll;
}

// The corner is that of the window frame, title bar included, in screen coordinates.
TPoint TQtFindDialog::Position() const {
  const QPoint p = frameGeometry().topLeft();
  return TPoint{p.x(), p.y()};
}

// The dialog is centred on the anchor's window only when it was hidden, so one already open stays
// where the user moved it and just comes to the front. For a centre of (500,400) and a size of 300
// by 200 it goes to (350,300).
void TQtFindDialog::Show() {
  if (!isVisible() && anchor_ != nullptr) {
    // Before the first showing the size is not settled, and centring needs the real width and
    // height.
    adjustSize();
    const QRect a = anchor_->window()->frameGeometry();
    move(a.center() - QPoint(width() / 2, height() / 2));
  }
  show();
  raise();
  activateWindow();
  findEdit_->setFocus();
}

// ---- The service --------------------------------------------------------------------------------

TModalResult TQtDialogs::MessageBox(const TMessageBoxRequest& request) {
  // The box starts without buttons, so that it has just those of the request.
  QMessageBox box(IconOf(request.Type), Caption(request.Type), BytesToQString(request.Text), QMessageBox::NoButton,
                  parent_);
  for (const TButtonEntry& b : kButtons)
    if (request.Buttons & b.Bit) box.addButton(b.Qt);
  QAbstractButton* all = nullptr;
  if (request.Buttons & mbAll) all = box.addButton(QStringLiteral("&All"), QMessageBox::AcceptRole);
  // A request without buttons would leave nothing to press, so it gets OK, which the table turns
  // into mrOk.
  if (box.buttons().isEmpty()) box.addButton(QMessageBox::Ok);
  if (request.Position) {
    box.adjustSize();
    box.move(request.Position->X, request.Position->Y);
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // A box closed without a click counts as Cancel if the request offered it.
  if (clicked == nullptr) return (request.Buttons & mbCancel) ? mrCancel : mrNone;
  // This is tested before the table, since the added button is not a standard one and would end as
  // mrNone. When mbAll was not requested `all` is null and cannot match.
  if (clicked == all) return mrAll;
  const QMessageBox::StandardButton which = box.standardButton(clicked);
  for (const TButtonEntry& b : kButtons)
    if (b.Qt == which) return b.Result;
  return mrNone;
}

std::optional<std::string> TQtDialogs::FileDialog(const TFileDialogRequest& request, bool save) {
  QFileDialog dialog(parent_, BytesToQString(request.Title), BytesToQString(request.InitialDir));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving accepts a name that does not exist yet; opening insists on an existing file.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.Filter.empty()) dialog.setNameFilter(QtFileFilter(request.Filter));
  if (!request.DefaultExt.empty()) dialog.setDefaultSuffix(BytesToQString(request.DefaultExt));
  if (!request.FileName.empty()) dialog.selectFile(BytesToQString(request.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QStringToBytes(dialog.selectedFiles().front());
}

std::optional<std::string> TQtDialogs::OpenFile(const TFileDialogRequest& request) { return FileDialog(request, false); }

std::optional<std::string> TQtDialogs::SaveFile(const TFileDialogRequest& request) { return FileDialog(request, true); }

// Cancelling gives no value, which keeps it apart from choosing black. The colour's alpha is not
// carried over.
std::optional<TColor> TQtDialogs::ChooseColor(TColor initial) {
  QColorDialog dialog(ToQColor(initial), parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QColor c = dialog.selectedColor();
  return RGB(c.red(), c.green(), c.blue());
}

std::unique_ptr<TFindDialog> TQtDialogs::CreateFindDialog(bool replace) {
  // The callback holds `this`, so the service must outlive the find dialogs it makes. OnError is
  // looked up at the time of the error and may be set after the dialog is created.
  auto report = [this](const std::string& message) {
    if (OnError) {
      OnError(message);
      return;
    }
    QMessageBox::warning(parent_, Caption(TMsgDlgType::mtWarning), BytesToQString(message));
  };
  // parent_ is passed only as the anchor for placing the dialog, not as its Qt parent, so the
  // returned pointer alone owns it.
  return std::make_unique<TQtFindDialog>(replace, parent_, report);
}

}  // namespace kiv
