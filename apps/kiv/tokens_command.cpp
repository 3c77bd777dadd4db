// `kiv tokens FILE`: highlights a file through the editor's highlight pipeline, as an editor
// showing it would, and prints the token values it got as runs (token_runs.hpp), or with
// --names the style name of each run: for looking at a highlighter's work on real text.
#include <iostream>
#include <string>

#include "cli_error.hpp"
#include "command.hpp"
#include "highlighter_option.hpp"
#include "text_session.hpp"
#include "token_runs.hpp"

namespace kivcli {
namespace {

constexpr Option kTokensOptions[] = {
    {nullptr, "--names", nullptr, "print each run's style name instead of its token value"},
};

const CommandHelp kHelp{
    "[OPTIONS] [FILE]",
    "Highlights FILE (standard input when FILE is - or not given) as an editor showing it would, and "
    "prints the token values the highlighting gave its characters as runs, one a line: "
    "START<TAB>LENGTH<TAB>VALUE, where START counts characters from 0 and every line end counts one. "
    "With --names the third column is the style name users see for the value.",
    {kTokensOptions, kHighlighterOptions},
    "kiv tokens --names main.c\n"
    "the runs of main.c with their style names",
};

int RunTokens(const Args& given, std::ostream& out, std::ostream&) {
  const ParsedArgs args = ParseArgs(kHelp, given);
  const HighlighterSource source = HighlighterFromArgs(args);
  if (args.Operands().size() > 1) throw UsageError("only one file may be given");
  TextSession session;
  session.Open(args.Operands().empty() ? "-" : args.Operands()[0], source);
  kiv::TKiv& editor = session.Editor();
  editor.ParseAllRequired();
  if (args.Has("--names")) {
    const TokenNameFn namer = StyleNames(editor.CurrentSettings());
    WriteTokenRuns(editor.TextStore(), out, &namer);
  } else {
    WriteTokenRuns(editor.TextStore(), out);
  }
  return 0;
}

}  // namespace

KIV_COMMAND("tokens", "tokens [FILE] [--names]",
            "highlight a file and print its runs of token values (--names: their style names)", RunTokens,
            &kHelp);

}  // namespace kivcli
