// `kiv languages`: the bundled languages, one a line: the name --lang takes, the name the
// language is shown with, the file names and extensions that choose it and the interpreters of
// a #! line that do (after "#!"); a modeline naming the language chooses it too.
#include <iostream>
#include <string>

#include "command.hpp"
#include "language/language_table.hpp"

namespace kivcli {
namespace {

void Pad(std::ostream& out, const std::string& text, std::size_t width) {
  out << text;
  for (std::size_t i = text.size(); i < width; ++i) out << ' ';
}

int RunLanguages(const Args& args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) {
    err << "usage: kiv languages\n";
    return 2;
  }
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

KIV_COMMAND("languages", "languages", "list the bundled languages with their file extensions", RunLanguages);

}  // namespace kivcli
