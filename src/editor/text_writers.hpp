// The writers that turn a range of stored lines into bytes: plain text with CR or CR LF line
// ends, text with LF line ends, and HTML and RTF that carry each character's colours and font
// style. They are plain functions over the lines and a settings object, so that saving, export
// messages, the clipboard and the command line all produce the same bytes.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string>

#include "platform/stream.hpp"
#include "platform/types.hpp"
#include "text/line.hpp"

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
};

struct TRtfFrame {
  std::string FontName;
  std::int32_t PointSize = 10;
};

// Each writer writes at the stream's position and raises what the stream raises (a short write
// raises EWriteError); it returns the number of bytes written.
//
// Stored characters as they are; with `crlf` an LF after every line-end CR that is written.
std::int64_t WritePlainText(TStream& stream, const TExportRange& range, bool crlf);
// Every line-end CR written as LF.
std::int64_t WriteLfText(TStream& stream, const TExportRange& range);
// Token values map to styles through the settings' style map; lines without token values are
// written without tags.
std::int64_t WriteHtml(TStream& stream, const TExportRange& range, const TKiv_Settings& settings,
                       const THtmlFrame& frame);
std::int64_t WriteRtf(TStream& stream, const TExportRange& range, const TKiv_Settings& settings,
                      const TRtfFrame& frame);

// One byte as HTML: "&amp;", "&lt;", "&gt;", "&quot;", "&nbsp;" for TAB and 160, "&#n;" for
// bytes from 128 on, nothing for other control characters. Used for titles and font names too.
void AppendHtmlEscaped(std::string& out, Byte c);
std::string HtmlEscaped(const std::string& text);
// One byte as RTF ("\tab ", "\line ", "\'xx", ...).
void AppendRtfEscaped(std::string& out, Byte c);

}  // namespace kiv

#pragma GCC visibility pop
