// `kiv compile SCRIPT -o FILE`: compiles a language script and writes the compiled highlighter in
// its stored form, the bytes of the component's "Parser" property, which `--parser FILE` loads.
// The file is written only after a successful compile, and atomically: a failure leaves no file
// (or the old one) behind. A stored highlighter may be given instead of a script, which writes it
// again in the current version.
#include <iostream>
#include <string>

#include "command.hpp"
#include "highlighter_option.hpp"
#include "language/kiv_parser.hpp"

namespace kivcli {
namespace {

int RunCompile(const Args& given, std::ostream& out, std::ostream& err) {
  Args args = given;
  HighlighterSource source;
  std::string problem = TakeHighlighterOption(args, source);
  std::string output;
  Args rest;
  for (std::size_t i = 0; problem.empty() && i < args.size(); ++i) {
    if (args[i] == "-o" || args[i] == "--output") {
      if (i + 1 >= args.size())
        problem = "option " + args[i] + " needs a file name";
      else if (!output.empty())
        problem = "only one output file may be given";
      else
        output = args[++i];
    } else {
      rest.push_back(args[i]);
    }
  }
  if (problem.empty() && source.kind == HighlighterSource::Kind::None && rest.size() == 1) {
    source.kind = HighlighterSource::Kind::Script;
    source.path = rest[0];
    rest.clear();
  }
  if (problem.empty() && output.empty()) problem = "an output file (-o FILE) is required";
  if (!problem.empty() || source.kind == HighlighterSource::Kind::None || !rest.empty()) {
    if (!problem.empty()) err << "kiv compile: " << problem << '\n';
    err << "usage: kiv compile " << kHighlighterUsage << " -o FILE\n";
    return 2;
  }
  kiv::TKivParser parser;
  LoadHighlighter(source, parser);
  parser.SaveParserToFile(output);
  out << "ok: " << parser.Settings().LanguageName << '\n';
  return 0;
}

}  // namespace

KIV_COMMAND("compile", "compile (SCRIPT | --script S | --parser FILE | --lang NAME) -o FILE",
            "compile a language script into a stored highlighter file", RunCompile);

}  // namespace kivcli
