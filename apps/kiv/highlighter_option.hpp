// The highlighter a command works with: a language script compiled on the spot (--script S), a
// stored highlighter loaded from the file `kiv compile` wrote (--parser FILE), or a bundled
// language embedded in the program (--lang NAME). Every command that reads a highlighter takes
// all three forms through these helpers and behaves the same with each.
#pragma once

#include <string>

#include "command.hpp"
#include "language/kiv_parser.hpp"
#include "options.hpp"
#include "settings/theme.hpp"

namespace kivcli {

struct HighlighterSource {
  enum class Kind { None, Script, Parser, Language };
  Kind kind = Kind::None;
  std::string path;   // the file, or the language's name for Kind::Language
  std::string theme;  // --theme NAME|FILE: applied to the highlighter once it is loaded
};

// For usage lines.
inline constexpr const char* kHighlighterUsage = "(SCRIPT | --script S | --parser FILE | --lang NAME)";

// The highlighter options in a command's option table: the highlighter, and the theme applied to
// it (or to plain text).
inline constexpr Option kHighlighterOptions[] = {
    {nullptr, "--lang", "NAME", "highlight as the bundled language NAME (see kiv languages)", "LANGUAGE"},
    {nullptr, "--script", "SCRIPT", "highlight with the language script SCRIPT, compiled on the spot",
     "FILE"},
    {nullptr, "--parser", "FILE", "highlight with the compiled highlighter FILE that kiv compile wrote",
     "FILE"},
    {nullptr, "--theme", "THEME",
     "colour the styles after THEME: a bundled theme, one of your own (see kiv themes) or a theme file",
     "THEME"},
};

// The source the parsed options name (Kind::None when none), with the theme. More than one, or
// an unknown language, raises UsageError.
HighlighterSource HighlighterFromArgs(const ParsedArgs& args);
// For the commands that work on a highlighter alone (check, compile): an option, or else the one
// operand SCRIPT. None, or another operand, raises UsageError.
HighlighterSource ScriptFromArgs(const ParsedArgs& args);

// Takes "--script S", "--parser FILE" or "--lang NAME" out of `args`, leaving the other arguments in their
// order. Returns an error text, empty on success: an option without its value, or more than one
// highlighter named. Finding neither is not an error (kind stays None). "--theme NAME|FILE" is
// taken too, once.
std::string TakeHighlighterOption(Args& args, HighlighterSource& source);

// Builds the highlighter: compiles the script (whose directory is where #include <...> names are
// looked up), loads the stored form, or loads the embedded stored form of a bundled language
// (an unknown name raises "unknown language 'NAME' (see kiv languages)"), naming the component after the file
// so that stored-form errors say which file they are about. Failures raise Failure naming the script or
// stored file: a script error as the compiler raised it, a damaged stored form as its loader raised it,
// a stored form too old to read with the notice the loader would have shown, a file that cannot be
// read with the system's reason. An unknown language raises UsageError.
void LoadHighlighter(const HighlighterSource& source, kiv::TKivParser& parser);

// The theme --theme names (a bundled theme, the user's own, or a theme file); an unknown name
// raises UsageError "unknown theme 'NAME' (see kiv themes)".
kiv::TTheme LoadThemeOption(const std::string& nameOrFile);

// The source a command uses for a text it reads when no highlighter option was given: the
// bundled language the detector chooses from the file's name (empty for standard input) and the
// start of the text, `head` (a shebang, a modeline, a header's C++). Returns false when none.
bool HighlighterForInput(const std::string& name, const std::string& head, HighlighterSource& source);

}  // namespace kivcli
