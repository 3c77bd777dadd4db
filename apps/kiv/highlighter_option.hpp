// The highlighter a command works with: a language script compiled on the spot (--script S) or a
// stored highlighter loaded from the file `kiv compile` wrote (--parser FILE). Every command that
// reads a highlighter takes both forms through these helpers and behaves the same with either.
#pragma once

#include <string>

#include "command.hpp"
#include "language/kiv_parser.hpp"

namespace kivcli {

struct HighlighterSource {
  enum class Kind { None, Script, Parser };
  Kind kind = Kind::None;
  std::string path;
};

// For usage lines.
inline constexpr const char* kHighlighterUsage = "(SCRIPT | --script S | --parser FILE)";

// Takes "--script S" or "--parser FILE" out of `args`, leaving the other arguments in their
// order. Returns an error text, empty on success: an option without its value, or more than one
// highlighter named. Finding neither is not an error (kind stays None).
std::string TakeHighlighterOption(Args& args, HighlighterSource& source);

// Builds the highlighter: compiles the script (whose directory is where #include <...> names are
// looked up) or loads the stored form, naming the component after the file so that stored-form
// errors say which file they are about. Failures raise kiv::Exception with a one-line message:
// a script error as the compiler raised it, a damaged stored form as its loader raised it, and a
// stored form too old to read with the notice the loader would have shown.
void LoadHighlighter(const HighlighterSource& source, kiv::TKivParser& parser);

}  // namespace kivcli
