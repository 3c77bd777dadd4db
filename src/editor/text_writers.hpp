// The writers that turn a range of stored lines into bytes: plain text with CR or CR LF line
// ends, text with LF line ends, and HTML and RTF that carry each character's colours and font
// style. They are plain functions over the lines and a settings object, so that saving, export
// messages, the clipboard and the command line all produce the same bytes.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

#include "platform/code_page.hpp"
#include "platform/stream.hpp"
#include "platform/types.hpp"
#include "text/line.hpp"
#include "text/line_end_scanner.hpp"

namespace kiv {

class TKiv_Settings;

// The characters to write: `Count` characters from offset `StartOffset` of line `First` on.
// The first line is written from the offset, every later line from its beginning.
struct TExportRange {
  const TLine* First = nullptr;
  std::int32_t StartOffset = 0;
  CharIndex Count = 0;
};

// What the HTML frame says besides the text. `Generator` is the whole CONTENT of the generator
// line; `Date` the text of the date line. Title and font name are escaped when written.
struct THtmlFrame {
  std::string Title;
  std::string FontName;
  std::string Generator;
  std::string Date;
  // The code page of the text and the frame's texts. In Windows-1252 the HTML is ASCII: every
  // byte from 128 on is a character reference (bytes 0x80..0x9F by their Windows-1252
  // characters). In UTF-8 the HTML says so in a META line after the first and keeps the text's
  // characters as they are (a TAB too); only what HTML needs is escaped, and an invalid byte
  // becomes the replacement character.
  TCodePage CodePage = cpWindows1252;
};

struct TRtfFrame {
  std::string FontName;
  std::int32_t PointSize = 10;
  // In UTF-8 every character beyond ASCII is written as \uN? (N the signed 16-bit value; a
  // character beyond U+FFFF as its two surrogates), an invalid byte as the replacement
  // character; in Windows-1252 bytes from 128 on are \'xx, which RTF readers take as Windows-1252.
  TCodePage CodePage = cpWindows1252;
};

// Each writer writes at the stream's position and raises what the stream raises (a short write
// raises EWriteError); it returns the number of bytes written.
//
// Stored characters as they are; with `crlf` an LF after every line-end CR that is written.
std::int64_t WritePlainText(TStream& stream, const TExportRange& range, bool crlf);
// Every line-end CR written as LF.
std::int64_t WriteLfText(TStream& stream, const TExportRange& range);
// Every line-end CR written in its line's own style, or `textStyle` for a line without one
// (line_end_scanner.hpp): the text as it was loaded.
std::int64_t WriteKeptText(TStream& stream, const TExportRange& range, TLineEndStyle textStyle);
// Token values map to styles through the settings' style map; lines without token values are
// written without tags.
std::int64_t WriteHtml(TStream& stream, const TExportRange& range, const TKiv_Settings& settings,
                       const THtmlFrame& frame);
std::int64_t WriteRtf(TStream& stream, const TExportRange& range, const TKiv_Settings& settings,
                      const TRtfFrame& frame);

// One byte as HTML: "&amp;", "&lt;", "&gt;", "&quot;", "&nbsp;" for TAB and 160, "&#n;" for
// bytes from 128 on (n the byte's Windows-1252 character), nothing for other control characters.
// Used for titles and font names too.
void AppendHtmlEscaped(std::string& out, Byte c);
std::string HtmlEscaped(const std::string& text);
// A text in a code page as HTML (in UTF-8 as the text is written, above).
std::string HtmlEscaped(const std::string& text, TCodePage codePage);
// One byte as RTF ("\tab ", "\line ", "\'xx", ...).
void AppendRtfEscaped(std::string& out, Byte c);
// A text in a code page as RTF.
std::string RtfEscaped(const std::string& text, TCodePage codePage);

}  // namespace kiv

#pragma GCC visibility pop
