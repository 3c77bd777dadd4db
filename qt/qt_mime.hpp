// The clipboard formats of the core on QMimeData, shared by the clipboard and drag and drop:
// text (CF_TEXT, CF_UNICODETEXT) as text/plain, "Rich Text Format" as text/rtf, "HTML Format" as
// text/html, the file list (CF_HDROP) as text/uri-list, and any other registered name as the MIME
// type Qt gives a native format of that name. Numbers are handed out per process from 0xC000, as
// the desktop numbers registered formats; a name always gets the same number.
#pragma once

#include <QMimeData>
#include <optional>
#include <string>
#include <vector>

#include "platform/clipboard.hpp"

namespace kiv {

class TQtClipFormats {
 public:
  // The formats of this process.
  static TQtClipFormats& Instance();

  // Names compare without regard to case. Raises Exception for an empty name.
  TClipFormat Register(const std::string& name);
  // The name of a registered format ("" for the standard ones and unknown numbers).
  std::string Name(TClipFormat format) const;
  // The standard formats and every registered one, for copying all of a data object.
  std::vector<TClipFormat> Known() const;

  bool Has(const QMimeData& data, TClipFormat format) const;
  // The bytes as the core expects them: text in the code page with a closing NUL (UTF-16 with a
  // closing NUL for CF_UNICODETEXT), HTML and RTF as they are, the file list as a DROPFILES
  // block. None when the data lacks the format.
  std::optional<std::string> Get(const QMimeData& data, TClipFormat format) const;
  // Puts the core's bytes under the format's MIME types (text up to its first NUL, line ends as
  // LF; HTML without the desktop's header, as UTF-8).
  void Put(QMimeData& data, TClipFormat format, const std::string& bytes) const;

  // The local files a data object lists.
  static std::vector<std::string> FileNames(const QMimeData& data);
  // The DROPFILES block of a file list (names in the code page, NUL-separated, closed by an empty
  // name) and back.
  static std::string MakeDropFiles(const std::vector<std::string>& names);
  static std::vector<std::string> ParseDropFiles(const std::string& block);

 private:
  std::vector<std::string> names_;  // index + 0xC000 is the number
  QString MimeOf(TClipFormat format) const;
};

}  // namespace kiv
