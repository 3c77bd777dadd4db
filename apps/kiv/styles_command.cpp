// `kiv styles`: prints a highlighter's style string, the one-line form of its look, after
// applying a theme (--theme), the styles stored in the per-user registry (--load) or a style
// string (--apply); --save stores the result with the key map in the registry, which the desktop
// editor shares ($XDG_CONFIG_HOME/kiv/registry). --as-theme prints it as a theme file instead.
#include <iostream>
#include <memory>
#include <string>

#include "command.hpp"
#include "highlighter_option.hpp"
#include "language/kiv_parser.hpp"
#include "platform/config_paths.hpp"
#include "platform/file_registry_store.hpp"
#include "settings/theme.hpp"
#include "text_session.hpp"

namespace kivcli {
namespace {

constexpr const char* kStylesUsage =
    "styles (--lang NAME | --script S | --parser FILE) [--theme T] [--load] [--apply STRING] [--save] "
    "[--key KEY] [--as-theme]";

int StylesUsageError(std::ostream& err, const std::string& problem) {
  err << "kiv styles: " << problem << " (usage: kiv " << kStylesUsage << ")\n";
  return 2;
}

int RunStyles(const Args& given, std::ostream& out, std::ostream& err) {
  Args args = given;
  HighlighterSource source;
  std::string problem = TakeHighlighterOption(args, source);
  if (!problem.empty()) return StylesUsageError(err, problem);
  std::string apply;
  std::string key = kiv::kKivRegistryKey;
  bool applyGiven = false;
  bool keyGiven = false;
  if (!TakeValueOption(args, "--apply", apply, applyGiven, problem) ||
      !TakeValueOption(args, "--key", key, keyGiven, problem))
    return StylesUsageError(err, problem);
  const bool load = TakeFlag(args, "--load");
  const bool save = TakeFlag(args, "--save");
  const bool asTheme = TakeFlag(args, "--as-theme");
  if (!args.empty()) return StylesUsageError(err, "unexpected argument '" + args[0] + "'");
  if (source.kind == HighlighterSource::Kind::None) return StylesUsageError(err, "no highlighter given");
  if (key.empty()) return StylesUsageError(err, "--key needs a registry key");

  kiv::TKivParser parser;
  LoadHighlighter(source, parser);
  std::unique_ptr<kiv::TFileRegistryStore> registry;
  if (load || save) {
    registry = std::make_unique<kiv::TFileRegistryStore>(kiv::UserRegistryFile(), true);
    parser.Registry = registry.get();
    parser.RegistryKey = key;
    parser.UseRegistry = true;
  }
  if (load) parser.StylesFromRegistry(true, "");
  if (applyGiven) parser.StylesFromString(apply);
  if (save) parser.StylesToRegistry();
  if (asTheme)
    out << kiv::ThemeText(parser.Settings(), parser.Settings().LanguageName + " styles");
  else
    out << parser.StylesAsString() << '\n';
  return 0;
}

}  // namespace

KIV_COMMAND("styles", "styles --lang NAME [--theme T] [--load] [--apply S] [--save]",
            "print a highlighter's style string; move it to and from the per-user registry", RunStyles);

}  // namespace kivcli
