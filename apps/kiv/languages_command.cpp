// `kiv languages`: the bundled languages, one a line: the name --lang takes, the name the
// language is shown with, the file names and extensions that choose it and the interpreters of
// a #! line that do (after "#!"), the names a modeline gives it, and what in a file's text
// chooses it over the extension.
#include <algorithm>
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
    "with, the file names and extensions that choose it, the interpreters of a #! line that choose it "
    "(after \"#!\"), the names an editor modeline chooses it by (after \"modeline\": vim: ft=NAME, "
    "-*- mode: NAME -*-) and what in a file's text chooses it over the extension (after \"content\"). "
    "kiv detect FILE... shows which of them chose a file's language.",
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
  std::size_t nameWidth = 0;
  std::size_t displayWidth = 0;
  for (const kiv::TLanguageInfo& language : kiv::BundledLanguages()) {
    nameWidth = std::max(nameWidth, std::string(language.Name).size());
    displayWidth = std::max(displayWidth, std::string(language.DisplayName).size());
  }
  for (const kiv::TLanguageInfo& language : kiv::BundledLanguages()) {
    Pad(out, language.Name, nameWidth + 2);
    out << ' ';
    Pad(out, language.DisplayName, displayWidth);
    out << ' ' << language.Patterns;
    const std::string shebangs = kiv::ShebangsOf(language);
    if (!shebangs.empty()) out << "  #!" << shebangs;
    out << "  modeline " << kiv::ModelineNamesOf(language);
    const std::string content = kiv::ContentRuleOf(language);
    if (!content.empty()) out << "  content " << content;
    out << '\n';
  }
  return 0;
}

}  // namespace

KIV_COMMAND("languages", "languages", "list the bundled languages and how each is found", RunLanguages,
            &kHelp);

}  // namespace kivcli
