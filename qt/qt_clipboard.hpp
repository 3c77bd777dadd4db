// The clipboard over QClipboard: the whole of one open-close sequence becomes one QMimeData, set
// when the last Close comes. A sequence that empties the clipboard starts from nothing; one that
// does not adds its formats to what the clipboard holds, as the desktop's clipboard does, so that
// text and RTF written in two sequences are both there.
#pragma once

#include <QClipboard>
#include <QMimeData>
#include <memory>

#include "platform/clipboard.hpp"

namespace kiv {

class TQtClipboard : public TClipboard {
 public:
  explicit TQtClipboard(QClipboard::Mode mode = QClipboard::Clipboard) : mode_(mode) {}
  ~TQtClipboard() override;

  TClipFormat RegisterFormat(const std::string& name) override;
  void Open() override;
  void Close() override;
  void Empty() override;
  void SetData(TClipFormat format, const std::string& data) override;
  bool HasFormat(TClipFormat format) const override;
  std::optional<std::string> GetData(TClipFormat format) const override;

  bool IsOpen() const { return openCount_ > 0; }

 private:
  void RequireOpen(const char* what) const;
  QMimeData& Pending();
  const QMimeData* Current() const;

  QClipboard::Mode mode_;
  int openCount_ = 0;
  std::unique_ptr<QMimeData> pending_;
};

}  // namespace kiv
