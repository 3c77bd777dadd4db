// A document's page: the bars above the editor and the editor itself.
#include "apps/kivedit/document.hpp"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "editor/kiv.hpp"
#include "qt/app/document_loader.hpp"
#include "qt/qt_platform.hpp"

namespace kiv {
namespace {

// Builds a document's page as a column of two hidden bars over the editor widget, and switches it
// between loading and editing. MakeBar gives both bars their look, with text and background
// colours fixed together so that the label stays readable under a dark desktop palette.
// StartLoading takes the loader, shows its bar and disables the editor; EndLoading hides the bar
// and enables the editor again. Reload, Ignore and Cancel emit signals, leaving the work on the
// file to whoever listens.
QFrame* MakeBar(QWidget* parent, const QString& colour, QLabel*& label) {
  auto* bar = new QFrame(parent);
  bar->setFrameShape(QFrame::StyledPanel);
  bar->setAutoFillBackground(true);
  QPalette p = bar->palette();
  p.setColor(QPalette::Window, QColor(colour));
  p.setColor(QPalette::WindowText, Qt::black);
  bar->setPalette(p);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 4, 8, 4);
  label = new QLabel(bar);
  label->setWordWrap(true);
  row->addWidget(label, 1);
  bar->hide();
  return bar;
}

}  // namespace

TDocument::TDocument(TQtPlatform& platform, std::uint64_t id, QWidget* parent)
    : QWidget(parent), clipboard_(platform.Clipboard), id_(id) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  diskBar_ = MakeBar(this, QStringLiteral("#fff3c4"), diskLabel_);
  auto* reload = new QPushButton(tr("&Reload"), diskBar_);
  reloadButton_ = reload;
  reload->setObjectName(QStringLiteral("reload"));
  auto* ignore = new QPushButton(tr("&Ignore"), diskBar_);
  ignore->setObjectName(QStringLiteral("ignore"));
  diskBar_->layout()->addWidget(reload);
  diskBar_->layout()->addWidget(ignore);
  connect(reload, &QPushButton::clicked, this, &TDocument::reloadRequested);
  connect(ignore, &QPushButton::clicked, this, [this] {
    HideDiskBar();
    emit diskChangeIgnored();
  });
  column->addWidget(diskBar_);

  loadBar_ = MakeBar(this, QStringLiteral("#dde8f8"), loadLabel_);
  loadProgress_ = new QProgressBar(loadBar_);
  loadProgress_->setRange(0, 1000);
  loadProgress_->setMinimumWidth(240);
  auto* cancel = new QPushButton(tr("&Cancel"), loadBar_);
  cancel->setObjectName(QStringLiteral("cancelLoad"));
  loadBar_->layout()->addWidget(loadProgress_);
  loadBar_->layout()->addWidget(cancel);
  connect(cancel, &QPushButton::clicked, this, &TDocument::loadCancelled);
  column->addWidget(loadBar_);

  // The factory copies the platform's services and swaps in this document's clipboard, so the
  // editor is given a pointer to clipboard_. That member is declared before widgetOwner_ and so is
  // built earlier and destroyed later.
  widgetOwner_ = std::make_unique<TKivWidget>(
      platform,
      [this](const TPlatformServices& services) {
        TPlatformServices own = services;
        own.Clipboard = &clipboard_;
        return std::make_unique<TKiv>(own);
      },
      this);
  widget_ = widgetOwner_.get();
  // Files are read as they are: UTF-8 when valid (or marked), else Windows-1252.
  Editor().DetectCodePage = true;
  clipboard_.SetEditor(&widget_->Editor());
  column->addWidget(widget_, 1);
  setFocusProxy(widget_);

  recoveryTimer_.setSingleShot(true);
}

TDocument::~TDocument() {
  // The loader first: its thread must not hand anything to an editor that is going.
  loader_.reset();
  // The editor before the bars and before its highlighter is let go by the window.
  widgetOwner_.reset();
}

std::string TDocument::NativePath() const { return QFile::encodeName(path_).toStdString(); }

QString TDocument::Title() const {
  // Numbers 0 and 1 both read Untitled; the number shows from 2 on.
  if (path_.isEmpty()) return untitled_ > 1 ? tr("Untitled %1").arg(untitled_) : tr("Untitled");
  return QFileInfo(path_).fileName();
}

bool TDocument::Modified() {
  if (Loading()) return false;
  bool modified = false;
  widget_->Call([&] { modified = Editor().GetModified(); });
  return modified;
}

void TDocument::StartLoading(std::unique_ptr<TDocumentLoader> loader) {
  loader_ = std::move(loader);
  loadLabel_->setText(tr("Loading %1 ...").arg(Title()));
  // An earlier load may have left the busy range of 0 to 0, so the measured range is set again.
  loadProgress_->setRange(0, 1000);
  loadProgress_->setValue(0);
  loadBar_->show();
  widget_->setEnabled(false);
  connect(loader_.get(), &TDocumentLoader::progress, this, &TDocument::OnProgress);
  connect(loader_.get(), &TDocumentLoader::highlighting, this, [this] {
    loadLabel_->setText(tr("Highlighting %1 ...").arg(Title()));
    loadProgress_->setRange(0, 0);  // no measure of this part: a busy bar
  });
}

void TDocument::OnProgress(qint64 done, qint64 total) {
  // A total of zero would divide by zero, and a maximum of 0 means the busy bar is showing, which
  // late progress must not disturb. Otherwise the bar counts thousandths: 3 of 8 bytes give 3000 /
  // 8 = 375.
  if (total <= 0 || loadProgress_->maximum() == 0) return;
  loadProgress_->setValue(static_cast<int>(std::min<qint64>(1000, done * 1000 / total)));
}

void TDocument::EndLoading() {
  // release() clears loader_ at once, so Loading() turns false here, while deleteLater() puts off
  // the deletion to the event loop; the loader may be the sender of a signal still being handled.
  if (loader_ != nullptr) loader_.release()->deleteLater();
  loadBar_->hide();
  widget_->setEnabled(true);
}

void TDocument::ShowDiskBar(bool deleted) {
  diskLabel_->setText(deleted ? tr("The file %1 was deleted or moved by another program.").arg(Title())
                              : tr("The file %1 was changed by another program.").arg(Title()));
  // A deleted file cannot be reloaded. The button is set each time, so it returns when a later
  // call reports a change instead.
  reloadButton_->setVisible(!deleted);
  diskBar_->show();
}

void TDocument::HideDiskBar() { diskBar_->hide(); }

}  // namespace kiv
