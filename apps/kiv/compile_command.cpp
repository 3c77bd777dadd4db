// `kiv compile SCRIPT -o FILE`: compiles a language script and writes the compiled highlighter in
// its stored form, the bytes of the component's "Parser" property, which `--parser FILE` loads.
// The file is written only after a successful compile, through the safe save path: a failure
// leaves no file (or the old one) behind. A stored highlighter may be given instead of a script,
// which writes it again in the current version.
#include <iostream>
#include <string>

#include "cli_error.hpp"
#include "cli_io.hpp"
#include "command.hpp"
#include "highlighter_option.hpp"
#include "language/kiv_parser.hpp"

namespace kivcli {
namespace {

constexpr Option kCompileOptions[] = {
    {"-o", "--output", "FILE", "write the compiled highlighter to FILE (required; - is standard output)",
     "FILE"},
};

const CommandHelp kHelp{
    "SCRIPT -o FILE\n(--script SCRIPT | --parser FILE | --lang NAME) -o FILE",
    "Compiles the language script SCRIPT and writes the compiled highlighter to FILE, which --parser "
    "loads; a stored highlighter of an older version is written again in the current one. Nothing is "
    "written unless the compile succeeds, and FILE may not be the script itself.",
    {kCompileOptions, kHighlighterOptions},
    "kiv compile mylang.kvs -o mylang.kvp\n"
    "compile a script for kiv export --parser mylang.kvp",
};

int RunCompile(const Args& given, std::ostream& out, std::ostream&) {
  const ParsedArgs args = ParseArgs(kHelp, given);
  const std::string* output = args.Value("--output");
  if (output == nullptr || output->empty()) throw UsageError("an output file (-o FILE) is required");
  const HighlighterSource source = ScriptFromArgs(args);
  kiv::TKivParser parser;
  LoadHighlighter(source, parser);
  std::vector<FileId> inputs;
  if (source.kind != HighlighterSource::Kind::Language) inputs.push_back(IdentityOfPath(source.path));
  WriteOutput(*output, inputs, [&parser](kiv::TStream& s) { parser.EmitToStream(s); });
  // The report goes to standard error when the highlighter itself went to standard output.
  (IsStandardOutputPath(*output) ? std::cerr : out) << "ok: " << parser.Settings().LanguageName << '\n';
  return 0;
}

}  // namespace

KIV_COMMAND("compile", "compile (SCRIPT | --script S | --parser FILE | --lang NAME) -o FILE",
            "compile a language script into a stored highlighter file", RunCompile, &kHelp);

}  // namespace kivcli
