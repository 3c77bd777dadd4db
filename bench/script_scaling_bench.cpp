// Large inputs that used to cost quadratic time: a script with a long literal (a big ExampleText),
// a stored highlighter holding tens of thousands of distinct character groups, and template and
// auto-replace lists of many entries added in any order or loaded from their stream form. Each
// runs at several sizes and reports its fitted complexity, which should read O(N).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "language/kiv_parser.hpp"
#include "platform/memory_stream.hpp"
#include "settings/auto_replace.hpp"
#include "settings/code_templates.hpp"

namespace {

using namespace kiv;

// ---- A long literal: the script reader collects it one character at a time.

void BM_CompileLongExampleText(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::string script = "%%language Name = 'Long' ExampleText = '";
  for (std::size_t i = 0; i < n; ++i) script += static_cast<char>('a' + i % 26);
  script += "'\n%%map 1 1\n";
  TKivParser parser;
  for (auto _ : state) {
    TCustomMemoryStream in(script.data(), static_cast<std::int64_t>(script.size()));
    parser.CompileFromStream(in);
    benchmark::DoNotOptimize(parser.Settings().SampleText.size());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CompileLongExampleText)
    ->RangeMultiplier(4)
    ->Range(1 << 16, 1 << 22)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// ---- A stored highlighter of many distinct groups: loading gives each stored group its id.

// A highlighter whose token rules, one per slot of state tables 1, 2, ..., each have a body
// group of their own: `groups` distinct groups in all (at most 65,000).
void BuildManyGroups(TKivParser& parser, int groups) {
  parser.Reset();
  TKiv_CharGroupManager& ids = parser.Keywords->Groups;
  for (int i = 0; i < groups; ++i) {
    const int state = 1 + i / 256;
    const int c = i % 256;
    auto& table = parser.StateTables[static_cast<std::size_t>(state)];
    if (!table) table = std::make_unique<TTokenTable>();
    parser.TableStates.Include(static_cast<Byte>(state));
    TKiv_CharGroup start;
    start.AddChar(static_cast<Byte>(c));
    TKiv_CharGroup body;  // the bits of i over the characters 0..15, and 200
    for (int b = 0; b < 16; ++b)
      if ((i >> b) & 1) body.AddChar(static_cast<Byte>(b));
    body.AddChar(200);
    auto rule = std::make_unique<TTokenRule>();
    rule->Value = 1;
    rule->States = TByteSet{static_cast<Byte>(state)};
    rule->Start.GroupId = static_cast<std::uint16_t>(ids.IdOfSet(start));
    rule->Body.GroupId = static_cast<std::uint16_t>(ids.IdOfSet(body));
    rule->End.Count = 1;
    rule->End.GroupIds[0] = rule->Start.GroupId;
    table->Slots[static_cast<std::size_t>(c)] = std::move(rule);
  }
  parser.NoStateTables = parser.TableStates.Empty();
  auto rec = std::make_unique<TTokenStateRec>();
  rec->ValidStates = parser.TableStates | TByteSet{0};
  parser.TokenStates[1] = std::move(rec);
}

void BM_LoadStoredHighlighterWithManyGroups(benchmark::State& state) {
  TKivParser source;
  BuildManyGroups(source, static_cast<int>(state.range(0)));
  TMemoryStream stored;
  source.EmitToStream(stored);
  TKivParser parser;
  for (auto _ : state) {
    stored.SetPosition(0);
    parser.SetFromStream(stored);
    benchmark::DoNotOptimize(parser.Keywords->Groups.Count());
  }
  if (parser.Keywords->Groups.Count() < state.range(0)) state.SkipWithError("the groups did not load");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadStoredHighlighterWithManyGroups)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// ---- Template and auto-replace lists of many entries.

std::vector<std::string> ShuffledNames(int n) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) names.push_back("name" + std::to_string(i * 7919 % 1000003));
  std::mt19937 rng(12345);
  std::shuffle(names.begin(), names.end(), rng);
  return names;
}

// Added one by one in no particular order, as a script's %%Templates section adds them, then read
// in list order once.
void BM_AddTemplatesInAnyOrder(benchmark::State& state) {
  const std::vector<std::string> names = ShuffledNames(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TCodeTemplates t;
    for (const std::string& name : names) t.AddMacro(name, "", false, "body of " + name);
    benchmark::DoNotOptimize(t.NameAt(0));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AddTemplatesInAnyOrder)
    ->RangeMultiplier(4)
    ->Range(5000, 80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

void BM_LoadAutoReplaceList(benchmark::State& state) {
  TAutoReplace source;
  for (const std::string& name : ShuffledNames(static_cast<int>(state.range(0))))
    source.AddEntry(name, "correction of " + name);
  TMemoryStream stored;
  source.SaveToStream(stored);
  TAutoReplace list;
  for (auto _ : state) {
    stored.SetPosition(0);
    list.LoadFromStream(stored);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadAutoReplaceList)
    ->RangeMultiplier(4)
    ->Range(5000, 80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
