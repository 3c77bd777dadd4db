// `kiv check`: compiles a language script (or loads a stored highlighter) and reports the
// language's name, or the error exactly as the compiler or the loader raised it.
#include <iostream>
#include <string>

#include "command.hpp"
#include "highlighter_option.hpp"
#include "language/kiv_parser.hpp"

namespace kivcli {
namespace {

int RunCheck(const Args& given, std::ostream& out, std::ostream& err) {
  Args args = given;
  HighlighterSource source;
  const std::string problem = TakeHighlighterOption(args, source);
  if (problem.empty() && source.kind == HighlighterSource::Kind::None && args.size() == 1) {
    source.kind = HighlighterSource::Kind::Script;
    source.path = args[0];
    args.clear();
  }
  if (!problem.empty() || source.kind == HighlighterSource::Kind::None || !args.empty()) {
    if (!problem.empty()) err << "kiv check: " << problem << '\n';
    err << "usage: kiv check " << kHighlighterUsage << '\n';
    return 2;
  }
  kiv::TKivParser parser;
  LoadHighlighter(source, parser);
  out << "ok: " << parser.Settings().LanguageName << '\n';
  return 0;
}

}  // namespace

KIV_COMMAND("check", "check (SCRIPT | --script S | --parser FILE | --lang NAME)",
            "compile a language script or load a compiled highlighter, and report its errors", RunCheck);

}  // namespace kivcli
