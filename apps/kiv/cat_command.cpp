// `kiv cat FILE...`: files (or standard input) highlighted in the terminal's colours, one after
// another; without colour (not a terminal, NO_COLOR, --color never) the files' own bytes with LF
// line ends, as cat would print them.
#include <cstdlib>
#include <ostream>
#include <string>

#include "cli_error.hpp"
#include "command.hpp"
#include "highlighter_option.hpp"
#include "output_format.hpp"
#include "text_session.hpp"

namespace kivcli {
namespace {

// Settles the highlighter, the use of colour and its depth once from the command line and the
// environment, then passes the operands one by one through a single session to standard output.
// Without colour the same path is taken with no highlighter and no colours, so both forms share
// their reading and error handling. A failing file sets the exit status and the loop goes on;
// failing standard output ends the command.
constexpr Option kCatOptions[] = {
    {nullptr, "--color", "WHEN",
     "colour the text: auto (when standard output is a terminal and NO_COLOR is not set; the default), "
     "always or never",
     "auto always never"},
};

const CommandHelp kHelp{
    "[OPTIONS] [FILE...]",
    "Prints each FILE (standard input when FILE is - or none is given) highlighted in the terminal's "
    "colours. With colour, control characters in the text are shown as ^X instead of being sent to the "
    "terminal; without colour the bytes are the file's own, with LF line ends.\n"
    "\n"
    "The colour depth is 24-bit when COLORTERM says the terminal has it (truecolor or 24bit), else "
    "the 256-colour palette; --colors chooses. -n numbers the lines as cat -n does, on through all "
    "the files. A file that cannot be read is reported and the others are printed; the exit status "
    "is then 1.",
    {kCatOptions, kColorsOption, kLineNumbersOption, kHighlighterOptions},
    "kiv cat main.c\n"
    "main.c in colour\n"
    "kiv cat -n --color always src/*.py | less -R\n"
    "numbered, coloured lines of several files through a pager\n"
    "git show HEAD:main.c | kiv cat --lang c\n"
    "standard input as C",
};

// An explicit always or never wins over the environment, so NO_COLOR=1 with --color always still
// colours. Under auto, NO_COLOR counts only when it is not empty, and TERM=dumb turns colour off
// even on a terminal.
bool Colour(const ParsedArgs& args) {
  const std::string when = args.Value("--color", "auto");
  if (when == "always") return true;
  if (when == "never") return false;
  if (when != "auto") throw UsageError("--color takes auto, always or never, not '" + when + "'");
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor != nullptr && *noColor != 0) return false;
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::string(term) == "dumb") return false;
  return StandardOutputIsTerminal();
}

// --colors overrides COLORTERM, which is compared exactly: any value but "truecolor" or "24bit",
// or none, gives the 256-colour palette.
kiv::TAnsiColors Depth(const ParsedArgs& args) {
  if (const std::string* depth = args.Value("--colors")) return ColorDepth(*depth);
  const char* colorTerm = std::getenv("COLORTERM");
  const std::string ct = colorTerm == nullptr ? "" : colorTerm;
  return ct == "truecolor" || ct == "24bit" ? kiv::acTrueColor : kiv::acPalette256;
}

int RunCat(const Args& given, std::ostream&, std::ostream& err) {
  const ParsedArgs args = ParseArgs(kHelp, given);
  const HighlighterSource source = HighlighterFromArgs(args);
  const bool colour = Colour(args);
  kiv::TAnsiOptions options;
  options.Colors = colour ? Depth(args) : kiv::acNone;
  options.LineNumbers = args.Has("--line-numbers");
  std::vector<std::string> files = args.Operands();
  // From here on "-" is an ordinary operand, which InputFile opens as standard input.
  if (files.empty()) files.push_back("-");
  int status = 0;
  TextSession session;
  for (const std::string& file : files) {
    try {
      InputFile input(file);
      // Without colour the highlighter is not needed; the text is read all the same, for its
      // line ends.
      session.Load(input, colour ? HighlighterForInput(input, source) : HighlighterSource{});
      kiv::TKiv& editor = session.Editor();
      const FileId inputs[] = {session.Input()};
      // The writer runs only after WriteOutput has checked that standard output is not one of the
      // inputs, so a clash is reported before anything is parsed or printed.
      WriteOutput("-", inputs, [&](kiv::TStream& s) {
        if (colour) editor.ParseAllRequired();
        const kiv::TExportRange whole{editor.TextStore().Buffer, 0, editor.TextStore().NumChars};
        kiv::WriteAnsi(s, whole, editor.CurrentSettings(), options);
      });
    } catch (const Failure& f) {
      // Standard output that fails ends the command; a file that fails ends only itself.
      if (StandardOutputError() != 0) throw;
      // Only a Failure is handled here; a UsageError raised in the loop leaves it and ends the
      // command, with the remaining files unprinted.
      err << "kiv: cat: " << f.what() << '\n';
      status = 1;
    }
  }
  return status;
}

}  // namespace

KIV_COMMAND("cat", "cat [FILE...]", "print files highlighted in the terminal's colours", RunCat, &kHelp);

}  // namespace kivcli
