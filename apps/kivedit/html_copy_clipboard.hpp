// A document editor's clipboard: the platform's, with the selection also put as HTML whenever the
// editor copies its text, so that word processors and mail programs keep the colours. The
// control's own copy writes plain text and RTF; HTML is what most other programs read.
#pragma once

#include <string>

#include "platform/clipboard.hpp"

namespace kiv {

class TKiv;

class THtmlCopyClipboard : public TClipboard {
 public:
  explicit THtmlCopyClipboard(TClipboard& inner) : inner_(inner) {}
  // The editor whose copies are dressed (null: none; the clipboard passes everything on).
  void SetEditor(TKiv* editor) { editor_ = editor; }

  TClipFormat RegisterFormat(const std::string& name) override { return inner_.RegisterFormat(name); }
  void Open() override { inner_.Open(); }
  void Close() override { inner_.Close(); }
  void Empty() override { inner_.Empty(); }
  // The plain text of a copy brings the HTML of the same selection with it.
  void SetData(TClipFormat format, const std::string& data) override;
  bool HasFormat(TClipFormat format) const override { return inner_.HasFormat(format); }
  std::optional<std::string> GetData(TClipFormat format) const override { return inner_.GetData(format); }

 private:
  TClipboard& inner_;
  TKiv* editor_ = nullptr;
  bool exporting_ = false;
};

}  // namespace kiv
