// The command table of the `kiv` program. Each command lives in its own file and registers itself
// with KIV_COMMAND, so that commands are added without touching the dispatcher; its help (usage,
// options, examples) is data from which the help texts, the man page and the shell completion
// are all made, so that they cannot disagree.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace kivcli {

using Args = std::vector<std::string>;

// One option. `value` names the value it takes ("FILE"; null for a flag). `choices` lists the
// words the value may be, separated by spaces, for the help and the completion; "FILE" and "DIR"
// complete file and folder names, "LANGUAGE" the bundled languages, "THEME" the bundled themes
// and file names; null takes any value.
struct Option {
  const char* shortName;  // "-o", or null
  const char* longName;   // "--output", or null
  const char* value;
  const char* help;
  const char* choices = nullptr;
};

struct CommandHelp {
  const char* synopsis;     // what follows "kiv NAME " on each usage line, lines separated by '\n'
  const char* description;  // paragraphs separated by blank lines
  std::vector<std::span<const Option>> options;
  // Pairs of lines: a command line, then what it does.
  const char* examples;
  // Options that other files register at start-up (kiv play's), read once they all are; null for
  // none.
  const std::vector<Option>& (*registeredOptions)() = nullptr;
};

// Every option of the command's table, the registered ones included.
std::vector<const Option*> OptionsOf(const CommandHelp& help);

struct Command {
  const char* name;
  const char* usage;    // e.g. "check SCRIPT", for the list of commands
  const char* summary;  // one line for the list of commands
  // Returns the exit status. Errors may pass out (Failure, UsageError, kiv::Exception): the
  // dispatcher prints each as one line on standard error and returns its status.
  int (*run)(const Args& args, std::ostream& out, std::ostream& err);
  // The full help; null for a command that has only its usage line.
  const CommandHelp* help = nullptr;
};

bool RegisterCommand(const Command& command);
const std::vector<Command>& Commands();
// The command of that name, or null.
const Command* FindCommand(const std::string& name);

}  // namespace kivcli

#define KIV_CONCAT_INNER(a, b) a##b
#define KIV_CONCAT(a, b) KIV_CONCAT_INNER(a, b)
#define KIV_COMMAND(...)                                          \
  static const bool KIV_CONCAT(kivCommandRegistered_, __LINE__) = \
      ::kivcli::RegisterCommand(::kivcli::Command{__VA_ARGS__})
