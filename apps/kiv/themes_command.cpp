// `kiv themes`: the themes --theme takes, bundled and the user's own (in
// $XDG_CONFIG_HOME/kiv/themes), one a line with its title; `--show NAME|FILE` prints a theme's
// file, the starting point for one of the user's own.
#include <iostream>
#include <string>

#include "cli_error.hpp"
#include "command.hpp"
#include "highlighter_option.hpp"
#include "library/theme_library.hpp"
#include "options.hpp"
#include "platform/config_paths.hpp"

namespace kivcli {
namespace {

// Prints either the text of one theme or a table of what ListThemes returns for the user's folder.
// RunThemes refuses stray operands first, then lets --show end the command early, so the list is
// built only without it. Pad lines up the titles.
constexpr Option kThemesOptions[] = {
    {nullptr, "--show", "THEME", "print the theme file of THEME (a name or a file) instead of the list",
     "THEME"},
};

const CommandHelp kHelp{
    "[--show NAME|FILE]",
    "Lists the themes --theme takes, one a line with its title: the bundled ones and your own, the "
    "theme files in $XDG_CONFIG_HOME/kiv/themes (one of yours replaces a bundled theme of its name). "
    "--show prints a theme's file, the starting point for one of your own.",
    {kThemesOptions},
    "kiv themes --show solarized-dark > ~/.config/kiv/themes/mine.kvt\n"
    "a bundled theme to change into your own",
};

// Text of the given width or more is written whole, without padding. At width 16, nord gets 12
// spaces; the caller adds one more so that a long name still stands apart from its title.
void Pad(std::ostream& out, const std::string& text, std::size_t width) {
  out << text;
  for (std::size_t i = text.size(); i < width; ++i) out << ' ';
}

int RunThemes(const Args& given, std::ostream& out, std::ostream&) {
  const ParsedArgs args = ParseArgs(kHelp, given);
  if (!args.Operands().empty()) throw UsageError("unexpected argument '" + args.Operands()[0] + "'");
  if (const std::string* theme = args.Value("--show")) {
    try {
      out << LoadThemeOption(*theme).Text();
    } catch (...) {
      RethrowAsFailure(*theme);
    }
    return 0;
  }
  for (const kiv::TThemeListing& t : kiv::ListThemes(kiv::UserThemesFolder())) {
    Pad(out, t.Name, 16);
    out << ' ';
    // An unusable theme keeps its line, with the reason in place of the title, and the loop goes
    // on, so one bad file does not hide the rest.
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

KIV_COMMAND("themes", "themes [--show NAME|FILE]",
            "list the themes that --theme NAME|FILE applies on every command that writes output", RunThemes,
            &kHelp);

}  // namespace kivcli
