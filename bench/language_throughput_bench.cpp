// Full-text highlighting throughput of the bundled C, Python and HTML highlighters on several
// megabytes of generated, real-looking source, beside a plain byte loop over the same lines (what
// merely reading every character costs) and the scanner alone without the style writing. Each
// figure is a "MB/s" counter; the byte loop is the yardstick the highlighting figure is read
// against.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "editor/kiv.hpp"
#include "language/kiv_parser.hpp"
#include "language/kiv_scan_state.hpp"
#include "library/bundled_parsers.hpp"
#include "platform/headless/headless_platform.hpp"
#include "text/ed_stream.hpp"
#include "text/line.hpp"
#include "text/text_store.hpp"

namespace kiv {
namespace {

// Generates about 8 MB of source per language and measures three costs over that same text:
// reading its characters, scanning it into tokens, and highlighting it in an editor. TFiller fills
// line templates, Generate strings them together, and TextFor caches the result so that the
// benchmarks for a language share it. BM_Highlight needs a TLanguageEditor, which connects
// platform, parser and editor, while BM_ScanOnly drives a parser directly over a stream.
// SetThroughput reports them in the same unit, so the figures can be compared directly.
constexpr std::size_t kTargetBytes = 8u << 20;  // each generated text: about 8 MB

// Fills the templates' placeholders: $i an identifier, $n a number, $t a type name, $s a word of
// prose. The names come from a fixed pool, as in a real program where names recur.
class TFiller {
 public:
  // Pairs each of the 29 stems with each of the 10 suffixes, so $i draws from 290 entries.
  explicit TFiller(std::uint32_t seed) : rng_(seed) {
    static const char* const kStems[] = {
        "count", "index", "buffer", "node",   "value", "result", "length", "offset", "item",  "list",
        "table", "entry", "state",  "flags",  "name",  "size",   "key",    "data",   "next",  "prev",
        "head",  "tail",  "width",  "height", "line",  "column", "token",  "parser", "stream"};
    static const char* const kSuffixes[] = {"", "", "_count", "_ptr", "s", "_len", "2", "_out", "_in", "Max"};
    for (const char* stem : kStems)
      for (const char* suffix : kSuffixes) names_.push_back(std::string(stem) + suffix);
  }

  // A placeholder is exactly one letter after the dollar sign, so text may follow it directly:
  // "$npx" can become "12px" and "$i_t" can become "node_t".
  std::string Fill(std::string_view pattern, const std::vector<std::string>& types) {
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      const char c = pattern[i];
      // A dollar sign at the very end has no letter after it and is copied as it is; reading on
      // would pass the end of the pattern.
      if (c != '$' || i + 1 == pattern.size()) {
        out += c;
        continue;
      }
      switch (pattern[++i]) {
        case 'i': out += names_[Pick(names_.size())]; break;
        case 't': out += types[Pick(types.size())]; break;
        case 'n': out += std::to_string(Pick(1000)); break;
        case 's': out += kWords[Pick(std::size(kWords))]; break;
        // An unknown letter keeps its dollar sign. The script template "${$i}" depends on this:
        // "${" is copied, then $i is filled, giving for example "${count}".
        default: out += '$'; out += pattern[i];
      }
    }
    return out;
  }

  // The distribution includes both ends, hence n - 1. n must be at least 1, because 0 - 1 would
  // wrap to the largest size_t. The standard leaves the distribution's algorithm open, so the same
  // seed may give other text with another standard library.
  std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

 private:
  static constexpr const char* kWords[] = {"the",  "value", "is",  "read",    "from", "table", "before",
                                           "each", "pass",  "and", "written", "back", "when",  "done"};
  std::mt19937 rng_;
  std::vector<std::string> names_;
};

// Joins blocks of template lines (each line ends with '\n') until the text holds `bytes`
// characters, turning the line ends into the editor's CR.
std::string Generate(const std::vector<std::vector<const char*>>& blocks,
                     const std::vector<std::string>& types, std::size_t bytes, std::uint32_t seed) {
  TFiller f(seed);
  std::string text;
  // The loop ends after the block that crosses the target, so the text runs over by less than one
  // block. The extra 4096 bytes leave room for that.
  text.reserve(bytes + 4096);
  while (text.size() < bytes) {
    // Blocks are added whole, so a comment, docstring or script element that a block opens is also
    // closed, and the next block starts in plain code.
    for (const char* line : blocks[f.Pick(blocks.size())]) {
      text += f.Fill(line, types);
      text += '\r';
    }
  }
  return text;
}

// The blocks mix block and line comments, preprocessor lines, strings with escapes, character
// literals, and hexadecimal and floating numbers, so that the scanner meets more than identifiers.
// The fixed seed keeps the text the same from run to run.
std::string MakeC() {
  static const std::vector<std::vector<const char*>> kBlocks = {
      {"/*", " * $s $s $s $s: returns the $s of $i, or -1 when $s $s.", " */",
       "static $t $i(const struct $i *$i, size_t $i)", "{", "    $t $i = 0;",
       "    for (size_t $i = 0; $i < $i; ++$i) {", "        if ($i[$i].$i > $n && $i[$i].$i != NULL)",
       "            $i += $i[$i].$i; // $s $s", "    }", "    return $i;", "}", ""},
      {"#include <stdio.h>", "#include \"$i.h\"", "#define $i_MAX $n", "#ifdef $i",
       "#  define $i($i) (($i) * $n)", "#endif", ""},
      {"typedef struct $i {", "    $t $i;", "    $t *$i;", "    unsigned long $i[$n];", "    struct $i *$i;",
       "} $i_t;", ""},
      {"int $i(char *$i, const char *$i, $t $i)", "{", "    while ($i-- > 1 && *$i)",
       "        *$i++ = *$i++;", "    *$i = '\\0';", "    if ($i == 0x$nFF) {",
       "        fprintf(stderr, \"$s %s: %d $s\\n\", $i, $i);", "        return -$n;", "    }",
       "    /* $s $s */ $i = ($i >> $n) & 0x7f;", "    return $i ? $i : 1.5e-3 * $i;", "}", ""},
      {"void $i(struct $i *$i)", "{", "    switch ($i->$i) {", "    case $n:",
       "        $i->$i = $i($i, '$i');", "        break;", "    default:", "        $i->$i |= $n << 2;",
       "        break;", "    }", "    memset($i->$i, 0, sizeof($i->$i));", "}", ""},
  };
  static const std::vector<std::string> kTypes = {"int",      "unsigned", "char",    "size_t", "double",
                                                  "uint32_t", "long",     "int64_t", "float",  "bool"};
  return Generate(kBlocks, kTypes, kTargetBytes, 17);
}

// Covers strings that span lines in both triple-quote styles, prefixed strings (f, r and b),
// decorators and async code. "$n.5" becomes a float such as "12.5", and "0x$nF" a hexadecimal
// number such as "0x12F".
std::string MakePython() {
  static const std::vector<std::vector<const char*>> kBlocks = {
      {"class $i($i):", "    \"\"\"$s $s $s $s.", "", "    $s $s $s $s $s.", "    \"\"\"", "",
       "    def __init__(self, $i, $i=None):", "        self.$i = $i  # $s $s",
       "        self.$i = $i if $i is not None else []", "", "    def $i(self, $i: $t) -> $t:",
       "        for $i in range(len(self.$i)):", "            if self.$i[$i] > $n and $i:",
       "                return self.$i[$i]", "        raise ValueError(f\"$s {$i!r} $s\")", ""},
      {"import os", "from $i import $i, $i", "", "$i = {'$i': $n, \"$i\": [$n, $n.5, 0x$nF]}", ""},
      {"@property", "def $i(self):", "    '''$s $s.'''", "    $i = [$i * 2 for $i in self.$i if $i % $n]",
       "    return sum($i) / max(len($i), 1)", ""},
      {"async def $i($i, $i=$n, *args, **kwargs):", "    try:", "        $i = await $i.$i($i, timeout=$n)",
       "    except (KeyError, TypeError) as $i:", "        print(\"$s $s\", $i, file=sys.stderr)",
       "        return None", "    # $s $s $s", "    return $i.get('$i', r'\\d+') or b'$s'", ""},
  };
  static const std::vector<std::string> kTypes = {"int", "str", "float", "bytes", "list", "dict", "bool"};
  return Generate(kBlocks, kTypes, kTargetBytes, 23);
}

// The script and style blocks place JavaScript and CSS inside the markup, so the text exercises
// embedded languages as well as tags, entities, comments, and quoted and unquoted attribute
// values.
std::string MakeHtml() {
  static const std::vector<std::vector<const char*>> kBlocks = {
      {"<div class=\"$i $i\" id='$i'>", "  <h2>$s $s &amp; $s</h2>",
       "  <p>$s $s <a href=\"/$i/$i.html\" title=\"$s\">$s $s</a> $s $s $s.</p>",
       "  <img src=\"$i.png\" alt=\"$s\" width=$n height=$n />", "  <!-- $s $s $s -->", "</div>"},
      {"<ul>", "  <li><span class=\"$i\">$s</span> $s &lt;$i&gt; $s</li>", "  <li><b>$s</b> $s $s</li>",
       "</ul>"},
      {"<script>", "  // $s $s", "  function $i($i, $i) {", "    const $i = \"$s\" + $i;",
       "    if ($i < $n && $i !== null) { return $i.$i($n); }", "    return `$s ${$i}`;", "  }", "</script>"},
      {"<style>", "  .$i > a:hover, #$i { color: #336699; margin: 0 auto $npx; }", "  /* $s $s */",
       "  p.$i { font-family: \"Courier New\", monospace; }", "</style>"},
      {"<table>", "  <tr><td>$n</td><td>$s $s</td><td><input type=\"text\" name=\"$i\" value='$s'></td></tr>",
       "</table>"},
  };
  static const std::vector<std::string> kTypes = {"div"};
  return Generate(kBlocks, kTypes, kTargetBytes, 31);
}

// Builds a text the first time its language is asked for; any name other than "c" or "python" gets
// the HTML text. Callers hold the returned reference while they run, which works because adding to
// a std::map leaves its existing elements in place.
const std::string& TextFor(const std::string& language) {
  static std::map<std::string, std::string> texts;
  auto it = texts.find(language);
  if (it == texts.end()) {
    const std::string text = language == "c" ? MakeC() : language == "python" ? MakePython() : MakeHtml();
    it = texts.emplace(language, text).first;
  }
  return it->second;
}

// The using declaration makes InvalidateFormats publicly callable, so BM_Highlight can drop the
// styles between iterations.
class TBenchKiv : public TKiv {
 public:
  using TCustomKiv::InvalidateFormats;
  using TKiv::TKiv;
};

// An editor holding the text with the bundled highlighter of `language`.
struct TLanguageEditor {
  // The parser is loaded with its language before the editor receives a pointer to it, and the
  // text goes in last, once the highlighter is installed.
  TLanguageEditor(const std::string& language, const std::string& text) : editor(platform.Services()) {
    platform.Host.Attach(&editor);
    LoadBundledLanguage(language, parser);
    editor.InstallNewParser(1, &parser);
    editor.TextStore().SetNormalisedText(reinterpret_cast<const Byte*>(text.data()),
                                         static_cast<std::int64_t>(text.size()));
  }
  ~TLanguageEditor() {
    // Undoes the constructor while all members still exist: the editor lets go of the parser, then
    // the host lets go of the editor.
    editor.InstallNewParser(1, nullptr);
    platform.Host.Attach(nullptr);
  }

  // The order of these members matters. The editor's constructor takes the platform's services, so
  // the platform comes first; destruction runs in reverse, so the editor goes before the parser
  // and platform it uses.
  THeadlessPlatform platform;
  TKivParser parser;
  TBenchKiv editor;
};

// bytes is the size of one pass. The counter multiplies it by the iteration count and divides by
// the elapsed time, so 8.4 MB read in 20 ms per pass shows as 420 MB/s, with a megabyte taken as
// 1,000,000 bytes.
void SetThroughput(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The whole pipeline as after loading a file: no line has styles, and one pass from the first
// line scans the text and writes every line's styles. Dropping the previous iteration's styles
// is not timed.
void BM_Highlight(benchmark::State& state, const std::string& language) {
  // Generating the text and setting up the editor happen before the loop, so neither is part of
  // the measured time.
  const std::string& text = TextFor(language);
  TLanguageEditor e(language, text);
  for (auto _ : state) {
    state.PauseTiming();
    e.editor.InvalidateFormats();
    state.ResumeTiming();
    e.editor.ParseText();
  }
  SetThroughput(state, text.size());
}

// The scanner alone: ParseStream over the text, the token values thrown away.
void BM_ScanOnly(benchmark::State& state, const std::string& language) {
  const std::string& text = TextFor(language);
  TKivParser parser;
  LoadBundledLanguage(language, parser);
  TTextStore store;
  store.SetNormalisedText(reinterpret_cast<const Byte*>(text.data()), static_cast<std::int64_t>(text.size()));
  TKivScanState scan;
  std::int64_t tokens = 0;
  for (auto _ : state) {
    TEdStream stream(&store);
    stream.UseBuffer(store.Buffer, 0, 0);
    // Starts each pass from a fresh scan state, so that nothing left at the end of the previous
    // pass affects the next.
    parser.ParseInit(scan, 0);
    std::int64_t sum = 0;
    // Reset for each pass, so the value left after the loop is the token count of one pass, as the
    // bytes/token figure needs.
    tokens = 0;
    while (!stream.yyeof()) {
      std::int32_t length = 0;
      sum += parser.ParseStream(scan, nullptr, stream, length);
      // A result of length zero may leave the stream where it was. Stepping on by one character
      // keeps the loop from standing still; such a result still counts as a token.
      if (length == 0) stream.yyadvance();
      ++tokens;
    }
    benchmark::DoNotOptimize(sum);
  }
  SetThroughput(state, text.size());
  state.counters["bytes/token"] = static_cast<double>(text.size()) / static_cast<double>(tokens);
}

// The yardstick: a plain loop that reads every character of every line once, over the same
// line records the highlighter walks.
void BM_ByteLoop(benchmark::State& state, const std::string& language) {
  const std::string& text = TextFor(language);
  TTextStore store;
  store.SetNormalisedText(reinterpret_cast<const Byte*>(text.data()), static_cast<std::int64_t>(text.size()));
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (const TLine* line = store.Buffer; line != nullptr; line = line->Next)
      for (std::int32_t i = 0; i < line->Length; ++i) sum += line->Text()[i];
    // Using the sum keeps the compiler from dropping the whole loop as dead code.
    benchmark::DoNotOptimize(sum);
  }
  SetThroughput(state, text.size());
}

// The string selects both the text and the bundled language, and the bare word before it becomes
// part of the benchmark's name. The three measurements for a language are registered together, so
// its yardstick is listed just above its scanning and highlighting figures.
BENCHMARK_CAPTURE(BM_ByteLoop, c, std::string("c"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanOnly, c, std::string("c"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Highlight, c, std::string("c"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ByteLoop, python, std::string("python"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanOnly, python, std::string("python"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Highlight, python, std::string("python"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ByteLoop, html, std::string("html"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanOnly, html, std::string("html"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Highlight, html, std::string("html"))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kiv
