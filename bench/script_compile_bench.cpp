// Speed of the script compiler: a language script of many words, token rules in several state
// tables, states, styles, keys and templates is compiled from memory, and the fixed cost of an
// (almost) empty compilation is measured on its own.
#include <benchmark/benchmark.h>

#include <string>

#include "language/kiv_parser.hpp"
#include "platform/memory_stream.hpp"

namespace {

using namespace kiv;

// Only the word list and the keyword table grow with the argument; the other sections keep a fixed
// size. With 200 the script holds 200 word rules and 50 table entries, with 2000 it holds 2000 and
// 500.
std::string MakeScript(int words) {
  std::string s =
      "%%language\nName = 'Benchmark' Case = __insensitive Options = __DEFAULT_OPTIONS\n"
      "EditableStyles ('Keyword', 1), ('String', 2), ('Comment', 3)\nTabColumns = '5 9 13 17'\n"
      "StartState = 0 ContextStates = (3 [1])\n%%words\n";
  // The number after the pattern cycles through 1, 2 and 3, the numbers declared under
  // EditableStyles: i = 4 gives 'word4' with 2.
  for (int i = 0; i < words; ++i)
    s += "'word" + std::to_string(i) + "' '[^a-zA-Z0-9_]' " + std::to_string(1 + i % 3) + " [0, 1]\n";
  s += "%%kwtables ForState [] EndsWith '[^a-z]' (\n 4 is ";
  // The comma goes before each entry but the first. The std::string wrapper is needed because two
  // plain character pointers cannot be joined with +.
  for (int i = 0; i < words / 4; ++i) s += std::string(i ? ", " : "") + "'kw" + std::to_string(i) + "'";
  s += "\n)\n%%handlers 1 '[a-z0-9_]' ? '[^a-z0-9_]' _discard_\n%%tokens\n"
       "5 '[\\s\\t]' '[\\s\\t]' ? '[^\\s\\t]' _discard_\n6 __STD_IDENTIFIER\n7 __STD_NUMBER_OR_FP\n"
       "8 __STD_C_STRING\n9 '/' '*' '*' _use_\n";
  for (int st = 1; st <= 8; ++st)
    s += "InState " + std::to_string(st) + " ( 10 '[^*]' '[^*]' ? '*' _discard_ 11 '*' '/' '/' _use_ )\n";
  s += "%%states 9 push ( +1 -0 ) 11 ( -1 +0 ) pop\n%%containers 8 ( +2 )\n%%map\n";
  for (int v = 0; v < 12; ++v) s += std::to_string(v) + " " + std::to_string(v % 4) + "\n";
  s += "%%effects 1 [fsBold] clNavy clWhite * 2 [] clMaroon clWhite 3 [fsItalic] clGreen clWhite\n"
       "%%keys caUNDO ( [ctrl] 'Z' ) 'Undo' caREDO ( [ctrl, shift] 'Z' ) caCOPY ( [ctrl] 'C' )\n"
       "%%autoreplace 'teh' = 'the' actionkeys = ';,.\\{Return}'\n"
       "%%templates hotkey = ( [ctrl] 'J' ) 'beg' ('begin end') = 'begin\\n  |\\nend;'\n";
  return s;
}

// The script is built before the loop, so its generation is not timed. One parser serves all
// iterations, so each compilation after the first runs on a parser that has already compiled the
// same script.
void BM_CompileScript(benchmark::State& state) {
  const std::string script = MakeScript(static_cast<int>(state.range(0)));
  TKivParser parser;
  for (auto _ : state) {
    // A new stream per iteration, so that each compilation reads the script from its start.
    TCustomMemoryStream in(script.data(), static_cast<std::int64_t>(script.size()));
    parser.CompileFromStream(in);
    benchmark::DoNotOptimize(parser.DefaultTable['a']);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(script.size()));
}
BENCHMARK(BM_CompileScript)->Arg(200)->Arg(2000);

// A single section with one pair leaves little to compile, so the time is mostly the cost that
// does not depend on script length.
void BM_CompileEmptyScript(benchmark::State& state) {
  const std::string script = "%%map 1 1";
  TKivParser parser;
  for (auto _ : state) {
    TCustomMemoryStream in(script.data(), static_cast<std::int64_t>(script.size()));
    parser.CompileFromStream(in);
  }
}
BENCHMARK(BM_CompileEmptyScript);

}  // namespace
