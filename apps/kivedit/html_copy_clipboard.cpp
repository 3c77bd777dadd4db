// The HTML that goes with a copy: the editor's HTML export of its selection.
#include "apps/kivedit/html_copy_clipboard.hpp"

#include "editor/kiv.hpp"
#include "platform/memory_stream.hpp"

namespace kiv {

void THtmlCopyClipboard::SetData(TClipFormat format, const std::string& data) {
  inner_.SetData(format, data);
  if (format != CF_TEXT || editor_ == nullptr || exporting_) return;
  const TChRange sel = editor_->Selection();
  if (sel.Start == sel.End) return;
  exporting_ = true;
  std::string html;
  try {
    TMemoryStream stream;
    editor_->DoExportHTML(stream);
    html = stream.AsString();
  } catch (const std::exception&) {
    // The text is on the clipboard; without its HTML the copy is still a copy.
    html.clear();
  }
  exporting_ = false;
  if (!html.empty()) inner_.SetData(inner_.RegisterFormat(kHtmlFormatName), html);
}

}  // namespace kiv
