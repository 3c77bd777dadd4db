// The Qt clipboard service.
#include "qt/qt_clipboard.hpp"

#include <QGuiApplication>

#include "platform/exceptions.hpp"
#include "qt/qt_mime.hpp"

namespace kiv {

// Gathers what one open-close sequence writes in a single QMimeData and gives it to Qt's clipboard
// at the last Close. Emptying and writing throw unless the clipboard is open. Reading needs no
// Open and asks Qt's clipboard directly, so data still pending is not seen.
TQtClipboard::~TQtClipboard() = default;

TClipFormat TQtClipboard::RegisterFormat(const std::string& name) { return TQtClipFormats::Instance().Register(name); }

void TQtClipboard::Open() { ++openCount_; }

void TQtClipboard::Close() {
  if (openCount_ == 0) throw Exception("Clipboard closed while not open");
  // Sequences nest: after two Opens the first Close only counts down from 2 to 1. If nothing was
  // emptied or written, the clipboard is left alone.
  if (--openCount_ > 0 || pending_ == nullptr) return;
  // setMimeData takes ownership, hence release(). Without a clipboard the data is dropped below,
  // so it cannot leak into the next sequence.
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setMimeData(pending_.release(), mode_);
  pending_.reset();
}

void TQtClipboard::RequireOpen(const char* what) const {
  if (openCount_ == 0) throw Exception(std::string("Clipboard ") + what + " while not open");
}

const QMimeData* TQtClipboard::Current() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard != nullptr ? clipboard->mimeData(mode_) : nullptr;
}

QMimeData& TQtClipboard::Pending() {
  if (pending_ == nullptr) {
    // Without Empty the sequence adds to what is there.
    pending_ = std::make_unique<QMimeData>();
    if (const QMimeData* now = Current())
      for (const QString& f : now->formats()) pending_->setData(f, now->data(f));
  }
  return *pending_;
}

void TQtClipboard::Empty() {
  RequireOpen("emptied");
  pending_ = std::make_unique<QMimeData>();
}

void TQtClipboard::SetData(TClipFormat format, const std::string& data) {
  RequireOpen("written");
  TQtClipFormats::Instance().Put(Pending(), format, data);
}

bool TQtClipboard::HasFormat(TClipFormat format) const {
  const QMimeData* now = Current();
  return now != nullptr && TQtClipFormats::Instance().Has(*now, format);
}

std::optional<std::string> TQtClipboard::GetData(TClipFormat format) const {
  const QMimeData* now = Current();
  if (now == nullptr) return std::nullopt;
  return TQtClipFormats::Instance().Get(*now, format);
}

}  // namespace kiv
