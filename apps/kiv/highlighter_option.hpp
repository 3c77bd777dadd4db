// The highlighter a command works with: a language script compiled on the spot (--script S), a
// stored highlighter loaded from the file `kiv compile` wrote (--parser FILE), or a bundled
// language embedded in the program (--lang NAME). Every command that reads a highlighter takes
// all three forms through these helpers and behaves the same with each.
#pragma once

#include <string>

#include "command.hpp"
#include "language/kiv_parser.hpp"
#include "settings/theme.hpp"

namespace kivcli {

struct HighlighterSource {
  enum class Kind { None, Script, Parser, Language };
  Kind kind = Kind::None;
  std::string path;  // the file, or the language's name for Kind::Language
  std::string theme;  // --theme NAME|FILE: applied to the highlighter once it is loaded
};

// For usage lines.
inline constexpr const char* kHighlighterUsage = "(SCRIPT | --script S | --parser FILE | --lang NAME)";

// Takes "--script S", "--parser FILE" or "--lang NAME" out of `args`, leaving the other arguments in their
// order. Returns an error text, empty on success: an option without its value, or more than one
// highlighter named. Finding neither is not an error (kind stays None). "--theme NAME|FILE" is
// taken too, once.
std::string TakeHighlighterOption(Args& args, HighlighterSource& source);

// Builds the highlighter: compiles the script (whose directory is where #include <...> names are
// looked up), loads the stored form, or loads the embedded stored form of a bundled language
// (an unknown name raises "unknown language 'NAME' (see kiv languages)"), naming the component after the file
// so that stored-form errors say which file they are about. Failures raise kiv::Exception with a one-line
// message: a script error as the compiler raised it, a damaged stored form as its loader raised it, and a
// stored form too old to read with the notice the loader would have shown.
void LoadHighlighter(const HighlighterSource& source, kiv::TKivParser& parser);

// The theme --theme names (a bundled theme, the user's own, or a theme file); an unknown name
// raises "unknown theme 'NAME' (see kiv themes)".
kiv::TTheme LoadThemeOption(const std::string& nameOrFile);

// The source a command uses for a file it reads when no highlighter option was given: the
// bundled language its name or extension chooses. Returns false when none matches.
bool HighlighterForFile(const std::string& path, HighlighterSource& source);

}  // namespace kivcli
