// Speed of the script reader: a typical language script of a few thousand lines is read and
// lexed to the end (literals decoded as the compiler would), and the fixed cost of creating a
// reader with its predefined macros and keywords is measured on its own.
#include <benchmark/benchmark.h>

#include <string>

#include "language/kiv_compiler.hpp"
#include "platform/memory_stream.hpp"

namespace {

using namespace kiv;

// A script shaped like the real ones: sections, word lists with literals and state sets, token
// rules, maps, comments of both kinds, macros and conditionals.
std::string MakeScript(int lines) {
  std::string s =
      "// Generated highlighter for the benchmark\n"
      "#define KW 2\n#define STR_TOKEN 3\n#define COMMENT_TOKEN 4\n"
      "%%language\n"
      "Name = 'Benchmark'\n"
      "Case = __insensitive\n"
      "Options = __DEFAULT_OPTIONS or __OPT_WORDWRAP or __OPT_AUTOINDENT\n"
      "EditableStyles ('Keyword', KW), ('String', STR_TOKEN), ('Comment', COMMENT_TOKEN)\n"
      "TabColumns = '5 9 13 17'\n";
  int n = 10;
  int i = 0;
  while (n < lines) {
    switch (i % 8) {
      case 0: s += "%%words\n"; break;
      case 1: s += "%%tokens\n"; break;
      case 2: s += "%%map\n"; break;
      default: break;
    }
    ++n;
    for (int k = 0; k < 24 && n < lines; ++k, ++n) {
      const std::string id = std::to_string(i * 24 + k);
      switch ((i + k) % 6) {
        case 0: s += "'word" + id + "' '[^a-zA-Z0-9_]' KW [0, 1]  // a keyword\n"; break;
        case 1: s += "STR_TOKEN '\\'' '[^\\']' '\\'' _use_ [2]\n"; break;
        case 2: s += "COMMENT_TOKEN '{' '[^}]' '}' _use_ /* block */\n"; break;
        case 3: s += "1 '[\\s\\t]' '[\\s\\t]' ? '[^\\s\\t]' _discard_\n"; break;
        case 4:
          s += "#ifdef ver200\n  " + id + " clRed + (caUP or 16)\n#else\n  0 0\n#endif\n";
          n += 4;
          break;
        default: s += "InState 3 ( 5 __STD_C_STRING ) " + id + " fsBold\n"; break;
      }
    }
    ++i;
  }
  return s;
}

int CountLines(const std::string& s) {
  int lines = 0;
  for (char c : s) lines += c == '\n';
  return lines;
}

void BM_LexScript(benchmark::State& state) {
  const std::string script = MakeScript(static_cast<int>(state.range(0)));
  std::int64_t tokens = 0;
  for (auto _ : state) {
    TCustomMemoryStream stream(script.data(), static_cast<std::int64_t>(script.size()));
    TKIV_Compiler reader(stream, "");
    for (std::int32_t t = reader.yylex(); t != kivtkEND; t = reader.yylex()) {
      if (t == kivtkSTRING) benchmark::DoNotOptimize(reader.GetStrLiteral());
      ++tokens;
    }
    benchmark::DoNotOptimize(reader.NumberValue);
  }
  const auto lines = static_cast<double>(CountLines(script));
  state.counters["lines"] = lines;
  state.counters["tokens"] = static_cast<double>(tokens) / static_cast<double>(state.iterations());
  // Time per thousand lines, the figure the reader is held to.
  state.counters["per1000lines"] = benchmark::Counter(
      lines / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(script.size()));
}
BENCHMARK(BM_LexScript)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_CreateReader(benchmark::State& state) {
  const std::string script;
  for (auto _ : state) {
    TCustomMemoryStream stream(script.data(), 0);
    TKIV_Compiler reader(stream, "");
    benchmark::DoNotOptimize(reader.yylex());
  }
}
BENCHMARK(BM_CreateReader)->Unit(benchmark::kMicrosecond);

}  // namespace
