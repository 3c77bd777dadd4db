// `kiv check`: compiles a language script (or loads a stored highlighter) and reports the
// language's name, or the error exactly as the compiler or the loader raised it, with its file.
#include <iostream>
#include <string>

#include "cli_error.hpp"
#include "command.hpp"
#include "highlighter_option.hpp"
#include "language/kiv_parser.hpp"

namespace kivcli {
namespace {

const CommandHelp kHelp{
    "SCRIPT\n--script SCRIPT | --parser FILE | --lang NAME",
    "Compiles the language script SCRIPT, or loads the compiled highlighter FILE or the bundled "
    "language NAME, and prints \"ok: \" and the language's name. A script error is printed as the "
    "compiler reports it (\"** ERROR near line L, Column C: what\") after the script's name; the exit "
    "status is then 1.",
    {kHighlighterOptions},
    "kiv check languages/c.kvs\n"
    "compile the C script and report its errors",
};

int RunCheck(const Args& given, std::ostream& out, std::ostream&) {
  const HighlighterSource source = ScriptFromArgs(ParseArgs(kHelp, given));
  kiv::TKivParser parser;
  LoadHighlighter(source, parser);
  out << "ok: " << parser.Settings().LanguageName << '\n';
  return 0;
}

}  // namespace

KIV_COMMAND("check", "check (SCRIPT | --script S | --parser FILE | --lang NAME)",
            "compile a language script or load a compiled highlighter, and report its errors", RunCheck,
            &kHelp);

}  // namespace kivcli
