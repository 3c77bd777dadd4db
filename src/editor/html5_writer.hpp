// A highlighted text as a standalone HTML5 page, or as the <pre> block alone for embedding: one
// CSS class per style of the highlighter's style table, runs of a style as <span class="...">,
// TABs kept, optional line numbers that are not copied with the code, and nothing that depends on
// the date, so that the same text gives the same page. Unlike the component's own HTML export,
// the page is valid HTML5 and written in UTF-8.
#pragma once
#pragma GCC visibility push(default)

#include <array>
#include <cstdint>
#include <string>

#include "editor/text_writers.hpp"
#include "platform/stream.hpp"

namespace kiv {

class TKiv_Settings;

struct THtml5Options {
  std::string Title;     // of the page; "kiv" when empty
  std::string FontName;  // tried before the browser's monospace font
  std::int32_t TabWidth = 8;
  bool Fragment = false;     // only the <pre> block: the page's <style> gives its classes
  bool LineNumbers = false;  // numbers drawn by the style sheet beside each line
};

// The class of each style of the table: a name made from the style's name ("Reserved word" is
// "reserved-word", an unnamed style n "s<n>"), unique among them; empty for style 0 (plain text,
// the colours of the block itself) and for styles not in use.
std::array<std::string, 256> Html5StyleClasses(const TKiv_Settings& settings);

// The style sheet of a page: the block's colours and font, one rule per class.
std::string Html5StyleSheet(const TKiv_Settings& settings, const THtml5Options& options);

// Writes the page (or the block) at the stream's position; raises what the stream raises.
// Returns the bytes written. Text that is not UTF-8 is read as Windows-1252; control characters
// other than TAB, which HTML cannot carry, are shown as their Unicode control pictures.
std::int64_t WriteHtml5(TStream& stream, const TExportRange& range, const TKiv_Settings& settings,
                        const THtml5Options& options);

}  // namespace kiv

#pragma GCC visibility pop
