// Clipboard formats on QMimeData: numbering by name, and the translation of each format's bytes.
#include "qt/qt_mime.hpp"

#include <QUrl>
#include <cstring>

#include "platform/char_case.hpp"
#include "platform/exceptions.hpp"
#include "qt/qt_code_page.hpp"

namespace kiv {
namespace {

constexpr TClipFormat kFirstRegistered = 0xC000;
const QString kTextRtf = QStringLiteral("text/rtf");
const QString kApplicationRtf = QStringLiteral("application/rtf");

// Appends the value low byte first, whatever the machine's byte order: 20 becomes the bytes 14 00
// 00 00 in hex.
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The reverse of Put32. The caller must make sure that four bytes are there from `at` on, as
// ParseDropFiles does by its size check.
std::uint32_t Get32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  // The cast to Byte comes first because a plain char of 0x80 or more may be negative, and its
  // sign bits would then fill the higher bytes.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<Byte>(s[at + i])) << (8 * i);
  return v;
}

// Text for other programs: up to the first NUL, line ends as LF.
QString TextForQt(const std::string& bytes) {
  std::string t;
  t.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
    if (bytes[i] == '\r') {
      t += '\n';
      // The LF of a CR LF pair is skipped because the CR has already given the line end:
      // "a\r\nb\rc" becomes "a\nb\nc".
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      t += bytes[i];
    }
  }
  return BytesToQString(t);
}

// The desktop's "HTML Format" starts with a header of offsets ("Version:0.9 StartHTML:..."); the
// HTML itself begins at StartHTML.
std::string WithoutHtmlHeader(const std::string& bytes) {
  // rfind from position 0 can match only at the very start, so HTML that merely contains
  // "Version:" further on is left whole.
  if (bytes.rfind("Version:", 0) != 0) return bytes;
  const std::size_t key = bytes.find("StartHTML:");
  if (key == std::string::npos) return bytes;
  std::size_t at = key + std::strlen("StartHTML:");
  std::size_t start = 0;
  // The loop also ends once the number reaches the size of the data, since such an offset is
  // useless already; this keeps a long row of digits from overflowing. "StartHTML:0000000105"
  // gives 105.
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && start < bytes.size())
    start = start * 10 + static_cast<std::size_t>(bytes[at++] - '0');
  // A missing or negative number leaves 0 here. Then, as with an offset past the end, the bytes
  // are returned unchanged rather than cut.
  if (start == 0 || start >= bytes.size()) return bytes;
  return bytes.substr(start);
}

}  // namespace

TQtClipFormats& TQtClipFormats::Instance() {
  static TQtClipFormats formats;
  return formats;
}

// Names are only ever appended, so an index, and with it the number handed out, stays valid for
// the life of the object. The first name gets 0xC000, the second 0xC001, and a repeated name gets
// its earlier number.
TClipFormat TQtClipFormats::Register(const std::string& name) {
  if (name.empty()) throw Exception("Cannot register a clipboard format without a name");
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (SameText(names_[i], name)) return kFirstRegistered + static_cast<TClipFormat>(i);
  names_.push_back(name);
  return kFirstRegistered + static_cast<TClipFormat>(names_.size() - 1);
}

std::string TQtClipFormats::Name(TClipFormat format) const {
  // The lower bound is tested first, so the subtraction after it cannot go below zero.
  if (format < kFirstRegistered || format - kFirstRegistered >= names_.size()) return std::string();
  return names_[format - kFirstRegistered];
}

std::vector<TClipFormat> TQtClipFormats::Known() const {
  std::vector<TClipFormat> all{CF_TEXT, CF_UNICODETEXT, CF_HDROP};
  for (std::size_t i = 0; i < names_.size(); ++i) all.push_back(kFirstRegistered + static_cast<TClipFormat>(i));
  return all;
}

// Empty for the standard formats and for unknown numbers, which Has and Put rely on to tell that
// there is no type.
QString TQtClipFormats::MimeOf(TClipFormat format) const {
  const std::string name = Name(format);
  if (name.empty()) return QString();
  if (SameText(name, kRichTextFormatName)) return kTextRtf;
  if (SameText(name, kHtmlFormatName)) return QStringLiteral("text/html");
  // A name with a slash is taken to be a MIME type already and is used as it is.
  if (name.find('/') != std::string::npos) return BytesToQString(name);
  // The form Qt gives a native format of that name on the desktop.
  return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(BytesToQString(name));
}

bool TQtClipFormats::Has(const QMimeData& data, TClipFormat format) const {
  switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT: return data.hasText();
    case CF_HDROP: return !FileNames(data).empty();
    default: break;
  }
  const QString mime = MimeOf(format);
  if (mime.isEmpty()) return false;
  // Some programs offer RTF under only one of the two names, so either counts.
  if (mime == kTextRtf) return data.hasFormat(kTextRtf) || data.hasFormat(kApplicationRtf);
  if (mime == QLatin1String("text/html")) return data.hasHtml();
  return data.hasFormat(mime);
}

std::optional<std::string> TQtClipFormats::Get(const QMimeData& data, TClipFormat format) const {
  // The branches below count on this check: the file list is not empty there, and one of the two
  // RTF types is present.
  if (!Has(data, format)) return std::nullopt;
  switch (format) {
    case CF_TEXT: return QStringToBytes(data.text()) + '\0';
    case CF_UNICODETEXT: {
      const QString text = data.text();
      // QString's size counts 16-bit units, hence the doubling for bytes. The units keep the
      // machine's own byte order.
      std::string out(reinterpret_cast<const char*>(text.utf16()), static_cast<std::size_t>(text.size()) * 2);
      out.append(2, '\0');
      return out;
    }
    case CF_HDROP: return MakeDropFiles(FileNames(data));
    default: break;
  }
  const QString mime = MimeOf(format);
  if (mime == QLatin1String("text/html")) return QStringToBytes(data.html());
  if (mime == kTextRtf) {
    // text/rtf is preferred, and application/rtf is read only when that is missing.
    const QByteArray b = data.hasFormat(kTextRtf) ? data.data(kTextRtf) : data.data(kApplicationRtf);
    return b.toStdString();
  }
  return data.data(mime).toStdString();
}

void TQtClipFormats::Put(QMimeData& data, TClipFormat format, const std::string& bytes) const {
  switch (format) {
    case CF_TEXT: data.setText(TextForQt(bytes)); return;
    case CF_UNICODETEXT: {
      // An odd last byte is not part of a whole unit and is dropped by the division.
      std::size_t units = bytes.size() / 2;
      QString text(reinterpret_cast<const QChar*>(bytes.data()), static_cast<qsizetype>(units));
      const qsizetype nul = text.indexOf(QChar(u'\0'));
      if (nul >= 0) text.truncate(nul);
      // Line ends as LF, as for CF_TEXT.
      text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      // The pairs must be replaced before the lone CRs, or each CR LF would end up as two line
      // ends.
      text.replace(QChar(u'\r'), QChar(u'\n'));
      data.setText(text);
      return;
    }
    case CF_HDROP: {
      QList<QUrl> urls;
      for (const std::string& name : ParseDropFiles(bytes)) urls.push_back(QUrl::fromLocalFile(BytesToQString(name)));
      data.setUrls(urls);
      return;
    }
    default: break;
  }
  const QString mime = MimeOf(format);
  if (mime.isEmpty()) throw Exception("Unknown clipboard format " + std::to_string(format));
  if (mime == QLatin1String("text/html")) {
    data.setHtml(BytesToQString(WithoutHtmlHeader(bytes)));
  } else if (mime == kTextRtf) {
    // Stored under both names, so that a program which knows only one of them finds it.
    const QByteArray b = QByteArray::fromStdString(bytes);
    data.setData(kTextRtf, b);
    data.setData(kApplicationRtf, b);
  } else {
    data.setData(mime, QByteArray::fromStdString(bytes));
  }
}

std::vector<std::string> TQtClipFormats::FileNames(const QMimeData& data) {
  std::vector<std::string> names;
  if (!data.hasUrls()) return names;
  for (const QUrl& url : data.urls())
    if (url.isLocalFile()) names.push_back(QStringToBytes(url.toLocalFile()));
  return names;
}

// A header of five 32-bit values, then the names. For "a" and "bc" that is 20 bytes of header, 2
// and 3 bytes of names with their NULs, and the closing NUL: 26 bytes.
std::string TQtClipFormats::MakeDropFiles(const std::vector<std::string>& names) {
  std::string block;
  Put32(block, 20);  // where the names start
  Put32(block, 0);   // the drop point
  Put32(block, 0);
  Put32(block, 0);  // in the client area
  Put32(block, 0);  // narrow characters
  for (const std::string& n : names) {
    block += n;
    block += '\0';
  }
  block += '\0';
  return block;
}

// Reads both the narrow and the wide form, the latter marked by a nonzero value at offset 16. A
// block that is too short, or whose names would start inside the header or past the end, gives an
// empty list.
std::vector<std::string> TQtClipFormats::ParseDropFiles(const std::string& block) {
  std::vector<std::string> names;
  if (block.size() < 20) return names;
  const std::size_t start = Get32(block, 0);
  const bool wide = Get32(block, 16) != 0;
  if (start < 20 || start >= block.size()) return names;
  if (!wide) {
    // An empty name, which shows as a NUL where a name should start, ends the list.
    for (std::size_t at = start; at < block.size() && block[at] != '\0';) {
      const std::size_t end = block.find('\0', at);
      // A last name without its NUL runs to the end of the block.
      const std::size_t stop = end == std::string::npos ? block.size() : end;
      names.push_back(block.substr(at, stop - at));
      at = stop + 1;
    }
    return names;
  }
  QString current;
  for (std::size_t at = start; at + 1 < block.size(); at += 2) {
    // The low byte comes first. Going through Byte keeps a negative char from spoiling the high
    // half.
    const char16_t u = static_cast<char16_t>(static_cast<Byte>(block[at]) | (static_cast<Byte>(block[at + 1]) << 8));
    if (u == 0) {
      if (current.isEmpty()) break;
      names.push_back(QStringToBytes(current));
      current.clear();
    } else {
      current += QChar(u);
    }
  }
  return names;
}

}  // namespace kiv
