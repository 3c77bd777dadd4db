// `kiv tokens FILE`: highlights a file through the editor's highlight pipeline, as an editor
// showing it would, and prints the token values it got as runs (token_runs.hpp), or with
// --names the style name of each run: for looking at a highlighter's work on real text.
#include <iostream>
#include <string>

#include "command.hpp"
#include "highlighter_option.hpp"
#include "text_session.hpp"
#include "token_runs.hpp"

namespace kivcli {
namespace {

constexpr const char* kTokensUsage = "tokens FILE [--names] [--script S | --parser FILE | --lang NAME]";

int UsageError(std::ostream& err, const std::string& problem) {
  if (!problem.empty()) err << "kiv tokens: " << problem << '\n';
  err << "usage: kiv " << kTokensUsage << '\n';
  return 2;
}

int RunTokens(const Args& given, std::ostream& out, std::ostream& err) {
  Args args = given;
  HighlighterSource source;
  const std::string problem = TakeHighlighterOption(args, source);
  if (!problem.empty()) return UsageError(err, problem);
  bool names = false;
  std::string path;
  for (const std::string& a : args) {
    if (a == "--names")
      names = true;
    else if (a.size() > 1 && a[0] == '-')
      return UsageError(err, "unknown option " + a);
    else if (!path.empty())
      return UsageError(err, "only one file may be given");
    else
      path = a;
  }
  if (path.empty()) return UsageError(err, "");
  TextSession session;
  session.Open(path, source);
  kiv::TKiv& editor = session.Editor();
  editor.ParseAllRequired();
  if (names) {
    const TokenNameFn namer = StyleNames(editor.CurrentSettings());
    WriteTokenRuns(editor.TextStore(), out, &namer);
  } else {
    WriteTokenRuns(editor.TextStore(), out);
  }
  return 0;
}

}  // namespace

KIV_COMMAND("tokens", kTokensUsage,
            "highlight a file and print its runs of token values (--names: their style names)", RunTokens);

}  // namespace kivcli
