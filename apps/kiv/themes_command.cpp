// `kiv themes`: the themes --theme takes, bundled and the user's own (in
// $XDG_CONFIG_HOME/kiv/themes), one a line with its title; `--show NAME|FILE` prints a theme's
// file, the starting point for one of the user's own.
#include <iostream>
#include <string>

#include "command.hpp"
#include "highlighter_option.hpp"
#include "library/theme_library.hpp"
#include "platform/config_paths.hpp"

namespace kivcli {
namespace {

constexpr const char* kThemesUsage = "themes [--show NAME|FILE]";

int ThemesUsageError(std::ostream& err, const std::string& problem) {
  err << "kiv themes: " << problem << " (usage: kiv " << kThemesUsage << ")\n";
  return 2;
}

void Pad(std::ostream& out, const std::string& text, std::size_t width) {
  out << text;
  for (std::size_t i = text.size(); i < width; ++i) out << ' ';
}

int RunThemes(const Args& args, std::ostream& out, std::ostream& err) {
  if (!args.empty() && args[0] == "--show") {
    if (args.size() != 2) return ThemesUsageError(err, args.size() < 2 ? "--show needs a theme" : "too many arguments");
    out << LoadThemeOption(args[1]).Text();
    return 0;
  }
  if (!args.empty()) return ThemesUsageError(err, "unexpected argument '" + args[0] + "'");
  for (const kiv::TThemeListing& t : kiv::ListThemes(kiv::UserThemesFolder())) {
    Pad(out, t.Name, 16);
    out << ' ';
    if (!t.Problem.empty()) {
      out << "(unusable: " << t.Problem << ")\n";
      continue;
    }
    out << t.Title;
    if (!t.File.empty()) out << "  (" << t.File << ")";
    if (t.Shadowed) out << "  (replaced by your own)";
    out << '\n';
  }
  return 0;
}

}  // namespace

KIV_COMMAND("themes", kThemesUsage,
            "list the themes that --theme NAME|FILE applies on every command that writes output", RunThemes);

}  // namespace kivcli
