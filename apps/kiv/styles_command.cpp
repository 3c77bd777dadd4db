// `kiv styles`: prints a highlighter's style string, the one-line form of its look, after
// applying a theme (--theme), the styles stored in the per-user registry (--load) or a style
// string (--apply); --save stores the result with the key map in the registry, which the desktop
// editor shares ($XDG_CONFIG_HOME/kiv/registry). --as-theme prints it as a theme file instead.
#include <iostream>
#include <memory>
#include <string>

#include "cli_error.hpp"
#include "command.hpp"
#include "highlighter_option.hpp"
#include "language/kiv_parser.hpp"
#include "options.hpp"
#include "platform/config_paths.hpp"
#include "platform/file_registry_store.hpp"
#include "settings/theme.hpp"
#include "text_session.hpp"

namespace kivcli {
namespace {

// Takes one highlighter through a fixed series of steps and prints the look it ends with. The
// parser in RunStyles carries the state: loading sets its first styles, then the registry and the
// style string may each be laid over them, and saving and printing read the result. Each step sees
// what the earlier ones left, so their order is part of the command's meaning.
constexpr Option kStylesOptions[] = {
    {nullptr, "--load", nullptr, "first apply the styles stored in the per-user registry"},
    {nullptr, "--apply", "STRING", "then apply the style string STRING"},
    {nullptr, "--save", nullptr, "store the result (with the key map) in the per-user registry"},
    {nullptr, "--key", "KEY", "the registry key to load from and save under (default: the editor's own)"},
    {nullptr, "--as-theme", nullptr, "print the result as a theme file instead of a style string"},
};

const CommandHelp kHelp{
    "(--lang NAME | --script S | --parser FILE) [--theme T] [--load] [--apply STRING] [--save] [--key KEY] "
    "[--as-theme]",
    "Prints a highlighter's style string, the one-line form of its look, after applying a theme "
    "(--theme), the styles stored in the per-user registry (--load) and a style string (--apply), in "
    "that order. --save stores the result with the key map in the registry, which the desktop editor "
    "shares ($XDG_CONFIG_HOME/kiv/registry); --as-theme prints it as a theme file instead.",
    {kStylesOptions, kHighlighterOptions},
    "kiv styles --lang c --theme nord --as-theme > ~/.config/kiv/themes/mine.kvt\n"
    "start a theme of your own from a bundled one",
};

int RunStyles(const Args& given, std::ostream& out, std::ostream&) {
  const ParsedArgs args = ParseArgs(kHelp, given);
  const HighlighterSource source = HighlighterFromArgs(args);
  if (!args.Operands().empty()) throw UsageError("unexpected argument '" + args.Operands()[0] + "'");
  // There is no input file here whose name or first line could choose a highlighter, so a missing
  // one is an error rather than plain text.
  if (source.kind == HighlighterSource::Kind::None)
    throw UsageError("no highlighter given (--lang, --script or --parser)");
  // The default covers only an absent --key; an empty value given outright stays empty and is
  // refused, even without --load or --save.
  const std::string key = args.Value("--key", kiv::kKivRegistryKey);
  if (key.empty()) throw UsageError("--key needs a registry key");
  const bool load = args.Has("--load");
  const bool save = args.Has("--save");

  kiv::TKivParser parser;
  LoadHighlighter(source, parser);
  std::unique_ptr<kiv::TFileRegistryStore> registry;
  // The store is made only when a flag needs it. The parser gets a bare pointer, and the store
  // still belongs to this function.
  if (load || save) {
    registry = std::make_unique<kiv::TFileRegistryStore>(kiv::UserRegistryFile(), true);
    parser.Registry = registry.get();
    parser.RegistryKey = key;
    parser.UseRegistry = true;
  }
  if (load) parser.StylesFromRegistry(true, "");
  // With --load --apply S --save, S goes over the stored styles and the combined result is written
  // back, so applying must stay between loading and saving.
  if (const std::string* apply = args.Value("--apply")) parser.StylesFromString(*apply);
  if (save) parser.StylesToRegistry();
  if (args.Has("--as-theme"))
    out << kiv::ThemeText(parser.Settings(), parser.Settings().LanguageName + " styles");
  else
    out << parser.StylesAsString() << '\n';
  return 0;
}

}  // namespace

KIV_COMMAND("styles", "styles --lang NAME [--theme T] [--load] [--apply S] [--save]",
            "print a highlighter's style string; move it to and from the per-user registry", RunStyles,
            &kHelp);

}  // namespace kivcli
