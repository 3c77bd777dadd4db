// `kiv languages`: the bundled languages, one a line: the name --lang takes, the name the
// language is shown with, the file names and extensions that choose it and the interpreters of
// a #! line that do (after "#!"); a modeline naming the language chooses it too.
#include <iostream>
#include <string>

#include "cli_error.hpp"
#include "command.hpp"
#include "language/language_table.hpp"
#include "options.hpp"

namespace kivcli {
namespace {

const CommandHelp kHelp{
    "",
    "Lists the bundled languages, one a line: the name --lang takes, the name the language is shown "
    "with, and the file names and extensions that choose it.",
    {},
    "kiv languages\n"
    "the list",
};

void Pad(std::ostream& out, const std::string& text, std::size_t width) {
  out << text;
  for (std::size_t i = text.size(); i < width; ++i) out << ' ';
}

int RunLanguages(const Args& given, std::ostream& out, std::ostream&) {
  const ParsedArgs args = ParseArgs(kHelp, given);
  if (!args.Operands().empty()) throw UsageError("unexpected argument '" + args.Operands()[0] + "'");
  for (const kiv::TLanguageInfo& language : kiv::BundledLanguages()) {
    Pad(out, language.Name, 12);
    out << ' ';
    Pad(out, language.DisplayName, 12);
    out << ' ' << language.Patterns;
    const std::string shebangs = kiv::ShebangsOf(language);
    if (!shebangs.empty()) out << "  #!" << shebangs;
    out << '\n';
  }
  return 0;
}

}  // namespace

KIV_COMMAND("languages", "languages", "list the bundled languages with their file extensions", RunLanguages,
            &kHelp);

}  // namespace kivcli
