// `kiv detect FILE...`: for each file, the language the detector chooses and what chose it
// (name, extension, shebang, modeline, content or none), tab-separated, one file a line.
#include <iostream>
#include <string>

#include "cli_error.hpp"
#include "cli_io.hpp"
#include "command.hpp"
#include "language/language_table.hpp"
#include "options.hpp"

namespace kivcli {
namespace {

// Opens each operand in turn, passes its name and the start of its text to the detector and prints
// one line with the answer. Files are handled independently: a failure goes to the error stream
// and the loop carries on.
const CommandHelp kHelp{
    "FILE...",
    "Prints, for each FILE (- for standard input), the language the detector chooses for it and what "
    "chose it, tab-separated: FILE, the language's name (- for none) and name, extension, shebang, "
    "modeline, content or none. This is the language every command uses for a file when no --lang, "
    "--script or --parser is given. A file that cannot be read is reported and the others go on.",
    {},
    "kiv detect bin/*\n"
    "which of the scripts without an ending kiv takes for shell, Python, ...",
};

int RunDetect(const Args& given, std::ostream& out, std::ostream& err) {
  const ParsedArgs args = ParseArgs(kHelp, given);
  if (args.Operands().empty()) throw UsageError("FILE needed");
  // Once set to 1 it stays so, and one unreadable file among many still shows in the exit status.
  int status = 0;
  for (const std::string& path : args.Operands()) {
    try {
      InputFile in(path);
      // Standard input has no name to judge by, so the detector gets an empty one and must go by
      // the text; the printed line still shows "-". Head supplies at most 16384 bytes, so large
      // files are not read whole.
      const kiv::TDetection d = kiv::DetectLanguage(in.IsStandardInput() ? std::string() : path, in.Head());
      out << path << '\t' << (d.Language != nullptr ? d.Language->Name : "-") << '\t' << kiv::DetectedByName(d.By)
          << '\n';
    } catch (const Failure& f) {
      // Catches Failure alone, the type InputFile raises; any other exception ends the run.
      err << "kiv: detect: " << f.what() << '\n';
      status = 1;
    }
  }
  return status;
}

}  // namespace

KIV_COMMAND("detect", "detect FILE...",
            "print each file's language and what chose it (name, extension, shebang, modeline, content, none)",
            RunDetect, &kHelp);

}  // namespace kivcli
