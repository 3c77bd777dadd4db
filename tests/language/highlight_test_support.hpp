// Helpers for the bundled languages' tests: compiling a script of languages/, reading a sample
// of tests/highlight/, and the style every character of the sample gets from a full scan.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "language/kiv_parser.hpp"
#include "language/kiv_scan_state.hpp"
#include "platform/file_stream.hpp"
#include "text/ed_stream.hpp"
#include "text/text_store.hpp"

namespace kiv::testing {

inline std::string LanguagesDir() { return std::string(KIV_SOURCE_DIR) + "/languages"; }

inline void CompileLanguage(TKivParser& parser, const std::string& file) {
  parser.Script = LanguagesDir() + "/" + file;
  TFileStream stream(parser.Script, fmOpenRead);
  parser.CompileFromStream(stream);
}

// A sample file with its line ends turned into the editor's CR.
inline std::string ReadSample(const std::string& relative) {
  std::ifstream in(std::string(KIV_SOURCE_DIR) + "/tests/highlight/" + relative, std::ios::binary);
  std::stringstream raw;
  raw << in.rdbuf();
  std::string text;
  for (const char c : raw.str())
    if (c == '\n')
      text += '\r';
    else if (c != '\r')
      text += c;
  return text;
}

// The text with the token value the scanner gave each character, read in one pass from the
// start as the editor does (containers are not re-read: no bundled language uses them).
struct THighlighted {
  std::string Text;
  std::vector<Byte> Values;
  std::vector<Byte> Styles;
  // Per character: a token that covers it began while the scanner held what the values do not
  // show (a captured delimiter, saved states); the editor does not restart on such a line.
  std::vector<bool> Nested;
};

// Scanning starts at character `start` with the scanner set up for restart value `initValue`,
// as a re-scan does; the values before `start` are left 0.
inline THighlighted Highlight(TKivParser& parser, const std::string& text, CharIndex start = 0,
                              int initValue = 0, int previous = 0) {
  THighlighted h;
  h.Text = text;
  h.Values.assign(static_cast<std::size_t>(start), 0);
  h.Nested.assign(static_cast<std::size_t>(start), false);
  TTextStore store;
  store.SetNormalisedText(reinterpret_cast<const Byte*>(text.data()), static_cast<std::int64_t>(text.size()));
  TEdStream stream(&store);
  stream.UseBuffer(store.Buffer, 0, 0);
  if (start > 0) stream.PlaceAt(start);
  TKivScanState state;
  parser.ParseInit(state, initValue, static_cast<Byte>(previous));
  while (!stream.yyeof()) {
    std::int32_t length = 0;
    const bool nested = state.Nested();
    const std::int32_t v = parser.ParseStream(state, nullptr, stream, length);
    if (length == 0) {
      stream.yyadvance();
      length = 1;
    }
    for (std::int32_t i = 0; i < length; ++i) {
      h.Values.push_back(static_cast<Byte>(v));
      h.Nested.push_back(nested);
    }
  }
  h.Values.resize(text.size());
  h.Nested.resize(text.size());
  for (const Byte v : h.Values) h.Styles.push_back(parser.Settings().GetMapEntry(v));
  return h;
}

// The name of a style as users see it (TKiv_Settings::StyleName): "Plain" for an unnamed style
// 0, "#n" for an unnamed style n.
inline std::string StyleName(const TKivParser& parser, Byte style) {
  return parser.Settings().StyleName(style);
}

// The style name of every character of the `occurrence`-th (1-based) `piece` in the text, or
// the names joined by '|' when they differ; "missing" when the piece is not there.
inline std::string StyleOf(const TKivParser& parser, const THighlighted& h, const std::string& piece,
                           int occurrence = 1) {
  std::size_t at = std::string::npos;
  for (std::size_t from = 0; occurrence > 0; --occurrence) {
    at = h.Text.find(piece, from);
    if (at == std::string::npos) return "missing";
    from = at + 1;
  }
  std::string result;
  std::string last;
  for (std::size_t i = at; i < at + piece.size(); ++i) {
    const std::string name = StyleName(parser, h.Styles[i]);
    if (name != last) result += (result.empty() ? "" : "|") + name;
    last = name;
  }
  return result;
}

// Where a re-scan of the line starting at `lineStart` restarts, found from the stored values
// as the editor does: from the previous line's last character back to a character whose value
// is an anchor, then back over the run of that value. Returns the index and the restart value.
// A line on which the scanner held what the values do not show is never a restart line: the
// point moves before the first line of such a run. With conditions on the previous token, the
// restart also takes the last value before the point that is not transparent.
struct TRestart {
  CharIndex Start;
  int Value;
  int Previous;
};

inline TRestart RestartPoint(const TKivParser& parser, const THighlighted& h, CharIndex lineStart) {
  const TByteSet& anchor = parser.GetAnchor();
  const auto value = [&](CharIndex i) { return h.Values[static_cast<std::size_t>(i)]; };
  const auto startOf = [&](CharIndex i) {
    while (i > 0 && h.Text[static_cast<std::size_t>(i - 1)] != '\r') --i;
    return i;
  };
  // A line is flagged when a token covering any of its characters began nested.
  const auto flagged = [&](CharIndex lineBegin) {
    for (CharIndex i = lineBegin; i < static_cast<CharIndex>(h.Text.size()); ++i) {
      if (h.Nested[static_cast<std::size_t>(i)]) return true;
      if (h.Text[static_cast<std::size_t>(i)] == '\r') break;
    }
    return false;
  };
  const auto find = [&](CharIndex pending) -> std::pair<CharIndex, int> {
    if (pending == 0) return {0, 0};
    CharIndex prevStart = startOf(pending - 1);
    if (anchor.Has(0) && value(prevStart) == 0) return {prevStart, 0};
    CharIndex i = pending - 1;
    while (i > 0 && !anchor.Has(value(i))) --i;
    const Byte c = value(i);
    while (i > 0 && value(i - 1) == c) --i;
    return {i, c};
  };
  auto [start, v] = find(lineStart);
  for (;;) {
    if (start == 0) break;
    CharIndex first = startOf(start);
    if (!flagged(first)) break;
    while (first > 0 && flagged(startOf(first - 1))) first = startOf(first - 1);
    if (first == 0) {
      start = 0;
      v = 0;
      break;
    }
    std::tie(start, v) = find(first);
  }
  int previous = 0;
  if (parser.UsesPreviousValue())
    for (CharIndex i = start; i > 0; --i)
      if (!parser.Transparent.Has(value(i - 1))) {
        previous = value(i - 1);
        break;
      }
  return {start, v, previous};
}

// Runs of one token value, "value:text", one a line: for looking at a script's colouring.
inline std::string DumpRuns(const THighlighted& h) {
  std::string out;
  for (std::size_t i = 0; i < h.Text.size();) {
    std::size_t j = i;
    while (j < h.Text.size() && h.Values[j] == h.Values[i]) ++j;
    std::string piece = h.Text.substr(i, j - i);
    for (char& c : piece)
      if (c == '\r') c = '~';
    out += std::to_string(h.Values[i]) + ":" + piece + "\n";
    i = j;
  }
  return out;
}

}  // namespace kiv::testing
