// Help texts, the man page and the completion script from the command table. Descriptions are
// written as paragraphs (a single line break inside one is a space; lines that start with two
// spaces are kept as they are) and wrapped here to the width of a terminal.
#include "help.hpp"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "kiv_version.hpp"
#include "language/language_table.hpp"
#include "library/theme_library.hpp"
#include "options.hpp"

namespace kivcli {
namespace {

// Renders the command table three ways: wrapped text for the terminal, roff for the man page and a
// bash script. Paragraphs, Synopses and HelpWithChoices prepare the text for both the help and the
// man page, which part at the last step, where Wrap fills lines and Roff escapes them.
// SortedCommands gives all three the same order, and AllOptions the same options. The functions
// write to the stream they are given and keep nothing between calls, but the commands must be
// registered before they run.
constexpr std::size_t kWidth = 79;
// Where an option's help text starts. A label of up to 24 characters, its two leading spaces
// included, shares the line with it; a longer one gets a line of its own.
constexpr std::size_t kOptionColumn = 26;
// Where a command's summary starts in the list of commands.
constexpr std::size_t kUsageColumn = 36;

// Used by the overview and the man page alike, in the form Paragraphs reads: an empty line starts
// a new paragraph.
constexpr const char* kAbout =
    "kiv highlights source code with the bundled languages or a language script of your own, and "
    "writes it as an HTML5 page, as the editor component's HTML or RTF, as plain text or in colour "
    "for a terminal. It also compiles and checks language scripts and replays editing sessions on "
    "the editor core.\n"
    "\n"
    "A FILE of - (or no FILE where one is optional) is standard input, an output of - is standard "
    "output. The language of a file comes from --lang, --script or --parser, else from its name "
    "(see kiv languages), else from its start (#!/bin/sh, a vim: ft= or -*- mode: -*- line, C++ in a "
    ".h file; kiv detect shows what chose it); otherwise it is plain text.\n"
    "\n"
    "Output never loses data: an ordinary file is replaced only once the whole result is on disk, "
    "with its mode, owner, group and hard links kept; a device, FIFO or terminal is written "
    "directly; an output that is one of the command's inputs is refused; an interrupted command "
    "leaves no temporary file behind.";

constexpr const char* kExitStatus =
    "0 done; 1 failed (a message on standard error says why: kiv: COMMAND: FILE: reason); 2 the "
    "command line is wrong. A closed pipe on standard output (kiv cat FILE | head) ends kiv quietly, "
    "by SIGPIPE, as it ends other tools.";

// Only the man page prints this. Each line has to be a name, a colon, one space and the text,
// since PrintManPage splits it there.
constexpr const char* kEnvironment =
    "NO_COLOR: when set and not empty, kiv cat writes no colours unless --color always is given.\n"
    "COLORTERM: truecolor or 24bit lets kiv cat use 24-bit colour; otherwise it uses the "
    "256-colour palette unless --colors says otherwise.\n"
    "TERM: dumb turns colour off for --color auto.";

// Joins single line breaks into spaces and starts a new paragraph at an empty line; several empty
// lines in a row add nothing. Null gives no paragraphs.
std::vector<std::string> Paragraphs(const char* text) {
  std::vector<std::string> out;
  std::string current;
  std::istringstream in(text == nullptr ? "" : text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) {
      if (!current.empty()) out.push_back(current);
      current.clear();
    } else if (line.rfind("  ", 0) == 0) {
      // Kept as it is, on a line of its own.
      if (!current.empty() && current.back() != '\n') current += '\n';
      // The '\n' stays in the paragraph as the mark of a kept line: PrintParagraphs looks for it,
      // and the tests of current.back() use it to tell whether a line is already finished.
      current += line + '\n';
    } else {
      // No space after a kept line, or the words that follow would begin with one. "a", "b", "
      // x", "c" become "a b\n  x\nc".
      if (!current.empty() && current.back() != '\n') current += ' ';
      current += line;
    }
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

// Words of `text` filled into lines of at most `width`, each after `indent`.
void Wrap(std::ostream& out, const std::string& text, std::size_t indent, std::size_t width,
          std::size_t firstUsed) {
  // Counts columns from the left edge, with what the caller has already printed on this line. The
  // caller prints the first line's indent or label itself; the indent here is for the lines that
  // follow.
  std::size_t used = firstUsed;
  bool lineEmpty = true;
  std::istringstream words(text);
  std::string word;
  // Reading by words drops the original spacing, so line breaks and double spaces in the text do
  // not matter.
  while (words >> word) {
    // The 1 is the space before the word: at width 79 with 75 used, a word of 3 letters fits
    // exactly and one of 4 moves down. A line without words is never broken, so a word longer than
    // the width is printed whole and runs over instead of leaving an empty line.
    if (!lineEmpty && used + 1 + word.size() > width) {
      out << '\n' << std::string(indent, ' ');
      used = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out << ' ';
      ++used;
    }
    out << word;
    used += word.size();
    lineEmpty = false;
  }
  out << '\n';
}

// Puts an empty line between paragraphs, with none before the first or after the last.
void PrintParagraphs(std::ostream& out, const char* text, std::size_t indent) {
  bool first = true;
  for (const std::string& p : Paragraphs(text)) {
    if (!first) out << '\n';
    first = false;
    // A '\n' inside a paragraph comes only from lines that Paragraphs kept. Such a paragraph is
    // printed line by line: the kept lines unchanged after the indent, the others wrapped.
    if (p.find('\n') != std::string::npos) {
      // Preformatted lines, and words before them.
      std::istringstream lines(p);
      std::string line;
      while (std::getline(lines, line)) {
        if (line.rfind("  ", 0) == 0) {
          out << std::string(indent, ' ') << line << '\n';
        } else {
          out << std::string(indent, ' ');
          Wrap(out, line, indent, kWidth, indent);
        }
      }
    } else {
      out << std::string(indent, ' ');
      Wrap(out, p, indent, kWidth, indent);
    }
  }
}

// Unlike Paragraphs, this keeps each line apart, for text where the line itself has a meaning:
// synopses, example pairs and environment variables. Null gives none.
std::vector<std::string> Lines(const char* text) {
  std::vector<std::string> out;
  std::istringstream in(text == nullptr ? "" : text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The usage lines of a command: its synopsis lines, one empty line for a command without operands.
std::vector<std::string> Synopses(const Command& c) {
  std::vector<std::string> lines = Lines(c.help->synopsis);
  // An empty synopsis yields no lines at all; the added one lets the loops over the result still
  // print "usage: kiv demo". The command's help must not be null here.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// An option's help with the words its value may be, unless the help names them all already.
std::string HelpWithChoices(const Option& o) {
  std::string help = o.help;
  if (o.choices == nullptr) return help;
  const std::string choices = o.choices;
  // These four name a kind of value and are not words a user would type, so they stay out of the
  // help.
  if (choices == "FILE" || choices == "DIR" || choices == "LANGUAGE" || choices == "THEME") return help;
  std::istringstream words(choices);
  std::string word;
  // The first word the help lacks adds the whole list: choices "auto always never" with a help
  // that mentions just auto gives the help followed by "(auto always never)".
  while (words >> word)
    if (help.find(word) == std::string::npos) return help + " (" + choices + ")";
  return help;
}

std::vector<Command> SortedCommands() {
  // Sorts a copy, since the table itself is const. Registration happens during static
  // initialisation, whose order across source files is not fixed, so sorting by name is what keeps
  // the output the same from build to build.
  std::vector<Command> commands = Commands();
  std::sort(commands.begin(), commands.end(),
            [](const Command& a, const Command& b) { return std::string(a.name) < b.name; });
  return commands;
}

// Shared by all commands and so kept out of their tables. It has static storage, which keeps the
// pointer AllOptions hands out valid.
constexpr Option kHelpOption{"-h", "--help", nullptr, "show this help and exit"};

// Every option of a command, with --help last.
std::vector<const Option*> AllOptions(const Command& c) {
  std::vector<const Option*> all;
  // A command without full help still gets --help, which the completion script relies on.
  if (c.help != nullptr) all = OptionsOf(*c.help);
  all.push_back(&kHelpOption);
  return all;
}

// ---- roff ---------------------------------------------------------------------------------------------

// Text for roff: backslashes escaped, a line never starting with a control character. In
// `literal` text (commands, options) every hyphen is a minus sign, so that it can be copied.
std::string Roff(const std::string& text, bool literal = false) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && literal) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // "\&" prints nothing but keeps a leading dot or quote from being read as a request: ".h file"
  // becomes "\&.h file". Only the start of the text is checked, so callers must pass one line at a
  // time.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// Kept lines go between .nf and .fi, which switch filling off and on again, without their two
// leading spaces and with hyphens as minus signs. Other lines are left for roff to fill.
void RoffParagraphs(std::ostream& out, const char* text) {
  for (const std::string& p : Paragraphs(text)) {
    out << ".PP\n";
    std::istringstream lines(p);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("  ", 0) == 0) {
        out << ".nf\n" << Roff(line.substr(2), true) << "\n.fi\n";
      } else {
        out << Roff(line) << '\n';
      }
    }
  }
}

// ---- bash ---------------------------------------------------------------------------------------------

std::string LanguageNames() {
  // Joined with spaces because compgen -W splits its list into words there.
  std::string names;
  for (const kiv::TLanguageInfo& l : kiv::BundledLanguages()) {
    if (!names.empty()) names += ' ';
    names += l.Name;
  }
  return names;
}

// The bundled themes (a user's own are files the completion offers too).
std::string ThemeNames() {
  std::string names;
  for (const kiv::TTheme& t : kiv::BundledThemes()) {
    if (!names.empty()) names += ' ';
    names += t.Name();
  }
  return names;
}

// The completion of an option's value.
std::string CompleteValue(const Option& o) {
  // Null choices become an empty string, and with no list to offer the value completes as a file
  // name, like FILE.
  const std::string choices = o.choices == nullptr ? "" : o.choices;
  if (choices == "FILE" || choices.empty()) return "COMPREPLY=($(compgen -f -- \"$cur\"))";
  if (choices == "DIR") return "COMPREPLY=($(compgen -d -- \"$cur\"))";
  if (choices == "THEME")
    return "COMPREPLY=($(compgen -W '" + ThemeNames() + "' -- \"$cur\") $(compgen -f -- \"$cur\"))";
  // Anything else is a word list. It ends up between single quotes in the script, so a choice must
  // not contain one.
  const std::string words = choices == "LANGUAGE" ? LanguageNames() : choices;
  return "COMPREPLY=($(compgen -W '" + words + "' -- \"$cur\"))";
}

}  // namespace

void PrintOverview(std::ostream& out) {
  out << "kiv " << KIV_VERSION
      << " - syntax highlighting from the command line, and the editor core's tools\n\n"
      << "usage: kiv COMMAND [OPTIONS] [ARGS]\n"
      << "       kiv help [COMMAND]\n"
      << "       kiv --version\n\n"
      << "commands:\n";
  for (const Command& c : SortedCommands()) {
    const std::string usage = c.usage;
    out << "  " << usage;
    // Two leading spaces, the usage and at least one space have to fit in 36 columns: a usage of
    // 33 characters just does, and one of 34 puts the summary on the next line.
    if (usage.size() + 3 > kUsageColumn) {
      out << '\n' << std::string(kUsageColumn, ' ');
    } else {
      out << std::string(kUsageColumn - 2 - usage.size(), ' ');
    }
    Wrap(out, c.summary, kUsageColumn, kWidth, kUsageColumn);
  }
  out << "\nRun 'kiv help COMMAND' or 'kiv COMMAND --help' for a command's usage, options and examples.\n\n";
  PrintParagraphs(out, kAbout, 0);
  out << "\nexit status: ";
  // 13 is the length of "exit status: ", already on the line; the lines after it are indented by
  // 2.
  Wrap(out, kExitStatus, 2, kWidth, 13);
}

void PrintCommandHelp(const Command& c, std::ostream& out) {
  // A command without full help gets its usage line, the summary and the exit status. Everything
  // below may use c.help freely.
  if (c.help == nullptr) {
    out << "usage: kiv " << c.usage << "\n\n";
    Wrap(out, c.summary, 0, kWidth, 0);
    out << "\nexit status: ";
    Wrap(out, kExitStatus, 2, kWidth, 13);
    return;
  }
  bool first = true;
  for (const std::string& line : Synopses(c)) {
    out << (first ? "usage: kiv " : "       kiv ") << c.name << (line.empty() ? "" : " ") << line << '\n';
    first = false;
  }
  out << '\n';
  PrintParagraphs(out, c.help->description, 0);
  out << "\noptions:\n";
  for (const Option* o : AllOptions(c)) {
    const std::string label = "  " + OptionLabel(*o);
    out << label;
    std::size_t used = label.size();
    // Asks for two spaces after the label. When they do not fit, the line ends and `used` goes
    // back to 0, so the padding below covers the full 26 columns of the new line.
    if (used + 2 > kOptionColumn) {
      out << '\n';
      used = 0;
    }
    out << std::string(kOptionColumn - used, ' ');
    Wrap(out, HelpWithChoices(*o), kOptionColumn, kWidth, kOptionColumn);
  }
  const std::vector<std::string> examples = Lines(c.help->examples);
  if (!examples.empty()) {
    out << "\nexamples:\n";
    for (std::size_t i = 0; i < examples.size(); ++i) {
      // Examples come in pairs: even lines are commands, printed as they are so that they can be
      // copied, odd ones say what the command does and are wrapped.
      if (i % 2 == 0) {
        out << "  " << examples[i] << '\n';
      } else {
        out << "      ";
        Wrap(out, examples[i], 6, kWidth, 6);
      }
    }
  }
  out << "\nexit status: ";
  Wrap(out, kExitStatus, 2, kWidth, 13);
}

void PrintManPage(std::ostream& out) {
  // No date: the page is the same for every build of one version.
  out << ".TH KIV 1 \"\" \"kiv " << KIV_VERSION << "\" \"User Commands\"\n"
      << ".SH NAME\n"
      << "kiv \\- syntax highlighting from the command line, and the Kiv editor core's tools\n"
      << ".SH SYNOPSIS\n";
  for (const Command& c : SortedCommands()) {
    if (c.help == nullptr) {
      out << ".B kiv\n" << Roff(std::string(c.usage), true) << "\n.br\n";
      continue;
    }
    for (const std::string& line : Synopses(c)) {
      out << ".B kiv " << c.name << '\n';
      // Skipped when empty, since an empty line in roff source shows as a gap in the page.
      if (!line.empty()) out << Roff(line, true) << '\n';
      out << ".br\n";
    }
  }
  // Already roff, with its own font changes and escaped hyphens; passing it through Roff would
  // escape the backslashes again.
  out << ".B kiv help\n[\\fICOMMAND\\fR]\n.br\n.B kiv \\-\\-version\n";
  out << ".SH DESCRIPTION\n";
  RoffParagraphs(out, kAbout);
  out << ".SH COMMANDS\n";
  for (const Command& c : SortedCommands()) {
    out << ".SS \"kiv " << c.name << "\"\n";
    if (c.help == nullptr) {
      // Summaries are written without a full stop for the command list, so one is added here.
      out << ".PP\n" << Roff(c.summary) << ".\n";
      continue;
    }
    RoffParagraphs(out, c.help->description);
    for (const Option* o : AllOptions(c)) {
      out << ".TP\n.B " << Roff(OptionLabel(*o), true) << '\n' << Roff(HelpWithChoices(*o)) << '\n';
    }
    const std::vector<std::string> examples = Lines(c.help->examples);
    if (!examples.empty()) {
      out << ".PP\nExamples:\n";
      // Takes two lines at a time and stops before a last command that has no description, so
      // examples[i + 1] always exists.
      for (std::size_t i = 0; i + 1 < examples.size(); i += 2)
        out << ".TP\n.B " << Roff(examples[i], true) << '\n' << Roff(examples[i + 1]) << '\n';
    }
  }
  out << ".SH EXIT STATUS\n" << Roff(kExitStatus) << '\n';
  out << ".SH ENVIRONMENT\n";
  for (const std::string& line : Lines(kEnvironment)) {
    const std::size_t colon = line.find(':');
    // Splits at the first colon and skips the space after it, so "TERM: dumb turns ..." gives the
    // label TERM and a text starting at "dumb".
    out << ".TP\n.B " << line.substr(0, colon) << '\n' << Roff(line.substr(colon + 2)) << '\n';
  }
  out << ".SH SEE ALSO\n"
      << "The guide to the language scripts, docs/SCRIPT_LANGUAGE.md in the Kiv sources.\n";
}

void PrintBashCompletion(std::ostream& out) {
  // Starts with help, which the script offers beside the registered commands. The help) branch
  // below lists the same names without it: substr(5) cuts off "help " with its space.
  std::string commands = "help";
  for (const Command& c : SortedCommands()) commands += std::string(" ") + c.name;
  out << "# bash completion for kiv (made by 'kiv completion bash')\n"
      << "_kiv() {\n"
      << "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
      << "  COMPREPLY=()\n"
      << "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
      << "    COMPREPLY=($(compgen -W '" << commands << " --help --version' -- \"$cur\"))\n"
      << "    return\n"
      << "  fi\n"
      << "  case \"${COMP_WORDS[1]}\" in\n"
      << "    help)\n"
      << "      COMPREPLY=($(compgen -W '" << commands.substr(5) << "' -- \"$cur\"))\n"
      << "      return ;;\n";
  for (const Command& c : SortedCommands()) {
    // Each command gets one case branch, which looks at the word before the cursor first. After an
    // option that takes a value, that value is completed and the function returns; otherwise a
    // word starting with - completes option names and any other word file names.
    const std::vector<const Option*> options = AllOptions(c);
    out << "    " << c.name << ")\n";
    std::string names;
    out << "      case \"$prev\" in\n";
    for (const Option* o : options) {
      for (const char* n : {o->shortName, o->longName}) {
        if (n == nullptr) continue;
        if (!names.empty()) names += ' ';
        names += n;
      }
      // A flag adds its names to the list but gets no branch, so the word after it is completed as
      // an ordinary argument.
      if (o->value == nullptr) continue;
      // Joins the spellings that exist into one case pattern, "-o|--output" or just "--timeout".
      std::string pattern;
      for (const char* n : {o->shortName, o->longName})
        if (n != nullptr) pattern += (pattern.empty() ? "" : "|") + std::string(n);
      out << "        " << pattern << ") " << CompleteValue(*o) << "; return ;;\n";
    }
    out << "      esac\n"
        << "      if [[ \"$cur\" == -* ]]; then\n"
        << "        COMPREPLY=($(compgen -W '" << names << "' -- \"$cur\"))\n"
        << "      else\n"
        << "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        << "      fi ;;\n";
  }
  out << "  esac\n"
      << "}\n"
      << "complete -o filenames -F _kiv kiv\n";
}

}  // namespace kivcli
