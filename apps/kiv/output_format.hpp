// The output formats of `kiv export` and `kiv cat`, their options, and the writing of a loaded
// text in one of them: the editor component's own writers (HTML, RTF, text with CR LF or LF line
// ends) and the command line's (an HTML5 page or fragment, its style sheet, terminal colours).
#pragma once

#include <string>

#include "command.hpp"
#include "editor/ansi_writer.hpp"
#include "editor/kiv.hpp"
#include "options.hpp"

namespace kivcli {

enum class OutputKind { Html5, Css, Html, Rtf, Text, Lf, Ansi };

struct OutputFormat {
  OutputKind Kind = OutputKind::Html5;
  kiv::TAnsiColors Colors = kiv::acTrueColor;
  bool Fragment = false;
  bool LineNumbers = false;
};

inline constexpr Option kFormatOptions[] = {
    {nullptr, "--format", "FORMAT",
     "html5: a standalone HTML5 page (the default); css: its style sheet alone; html: the editor "
     "component's HTML; rtf; text: CR LF line ends; lf: LF line ends; ansi: terminal colours",
     "html5 css html rtf text lf ansi"},
    {nullptr, "--fragment", nullptr, "html5: only the <pre> block, to embed in a page of your own"},
};
inline constexpr Option kColorsOption[] = {
    {nullptr, "--colors", "DEPTH",
     "the colours of terminal output: 24bit, or the 256 or 16 of older terminals", "24bit 256 16"},
};
inline constexpr Option kLineNumbersOption[] = {
    {"-n", "--line-numbers", nullptr,
     "number the lines (an HTML5 page draws them beside the code, so that they are not copied with it)"},
};

// The depth --colors names; raises UsageError for another word.
kiv::TAnsiColors ColorDepth(const std::string& word);
// The format the options ask for; raises UsageError for an unknown format or an option the format
// does not take.
OutputFormat FormatFromArgs(const ParsedArgs& args);
// What a file in this format ends with in a batch: ".html", ".css", ".rtf", ".txt", ".ans".
std::string FileEnding(const OutputFormat& format);

// Writes the editor's whole text in `format` at the stream's position; `title` names the text in
// a page. The styles are the highlighter's, a --theme already applied.
void WriteFormatted(kiv::TKiv& editor, const OutputFormat& format, const std::string& title,
                    kiv::TStream& out);

}  // namespace kivcli
