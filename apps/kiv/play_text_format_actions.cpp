// The text's format in `kiv play`: `set CodePage UTF-8` (or Windows-1252) reads the bytes in that
// code page, `set LineEnds LF` (CRLF, CR, LFCR) writes every line end so, `set SaveFormat` picks
// the format `save` writes (keep, text, unix, html, rtf), and --text-format prints the code
// page, the line-end style the load found, the byte-order mark and the bytes a save would write
// with the kept format, line ends shown as <CR> and <LF>.
#include <sstream>

#include "platform/code_page.hpp"
#include "editor/text_writers.hpp"
#include "platform/memory_stream.hpp"
#include "play_engine.hpp"
#include "text/line_end_scanner.hpp"

namespace kivcli {
namespace {

using Kind = PlayProperty::Kind;

KIV_PLAY_PROPERTY("CodePage", Kind::Text, 0, 0, "how the bytes are read: UTF-8 or Windows-1252",
                  [](PlayContext& c, const PlayValue& v) {
                    kiv::TCodePage codePage = kiv::cpWindows1252;
                    if (!kiv::CodePageFromName(v.text, codePage))
                      throw c.Error("CodePage is UTF-8 or Windows-1252, not '" + v.text + "'");
                    c.Editor().SetCodePage(codePage);
                  });

KIV_PLAY_PROPERTY("LineEnds", Kind::Text, 0, 0, "the line ends a save writes: CRLF, LF, CR or LFCR",
                  [](PlayContext& c, const PlayValue& v) {
                    for (int s = kiv::leCRLF; s <= kiv::leLFCR; ++s) {
                      const auto style = static_cast<kiv::TLineEndStyle>(s);
                      if (v.text == kiv::LineEndStyleName(style)) {
                        c.Editor().SetLineEndStyle(style);
                        return;
                      }
                    }
                    throw c.Error("LineEnds is CRLF, LF, CR or LFCR, not '" + v.text + "'");
                  });

KIV_PLAY_PROPERTY("SaveFormat", Kind::Text, 0, 0, "what save writes: keep (the loaded line ends), text, unix, html or rtf",
                  [](PlayContext& c, const PlayValue& v) {
                    static const std::pair<const char*, kiv::TSaveFormat> kFormats[] = {
                        {"keep", kiv::sfKEEP}, {"text", kiv::sfTEXT}, {"unix", kiv::sfUNIX},
                        {"html", kiv::sfHTML}, {"rtf", kiv::sfRTF}};
                    for (const auto& [name, format] : kFormats) {
                      if (v.text == name) {
                        c.Editor().SaveFormat = format;
                        return;
                      }
                    }
                    throw c.Error("SaveFormat is keep, text, unix, html or rtf, not '" + v.text + "'");
                  });

// Bytes with their line ends visible.
std::string Shown(const std::string& bytes) {
  std::string out;
  for (const char b : bytes) {
    if (b == '\r') out += "<CR>";
    else if (b == '\n') out += "<LF>\n  ";
    else out += b;
  }
  return out;
}

KIV_PLAY_OPTION(
    "--text-format", false, "--text-format",
    "print the text's format: code page, line-end style, byte-order mark and the bytes a save writes", 45,
    [](PlayContext&, const std::string&) {},
    [](PlayContext& c, const std::string&, std::ostream& out) {
  kiv::TKiv& e = c.Editor();
  out << "code page " << kiv::CodePageName(e.GetCodePage()) << '\n';
  out << "line ends " << kiv::LineEndStyleName(e.GetLineEndStyle()) << (e.HasMixedLineEnds() ? " (mixed)" : "")
      << '\n';
  out << "byte-order mark " << (e.GetByteOrderMark() ? "yes" : "no") << '\n';
  // What a save with the kept format writes, without saving (which would end the undo history).
  kiv::TMemoryStream s;
  if (e.GetByteOrderMark() && e.Utf8()) s.WriteBuffer("\xEF\xBB\xBF", 3);
  kiv::WriteKeptText(s, kiv::TExportRange{e.TextStore().Buffer, 0, e.TextStore().NumChars}, e.GetLineEndStyle());
  out << "saved as loaded " << s.AsString().size() << " bytes\n  " << Shown(s.AsString()) << '\n';
    });

}  // namespace
}  // namespace kivcli
