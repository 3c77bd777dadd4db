// The help of the `kiv` program: the list of commands, each command's usage, options and examples,
// the man page and the bash completion, all made from the command table so that they agree.
#pragma once

#include <iosfwd>

#include "command.hpp"

namespace kivcli {

// "kiv --help": what kiv is, its commands, where the help of each is, the exit statuses.
void PrintOverview(std::ostream& out);
// "kiv help COMMAND", "kiv COMMAND --help".
void PrintCommandHelp(const Command& command, std::ostream& out);
// "kiv help --man": the man page kiv.1 in roff.
void PrintManPage(std::ostream& out);
// "kiv completion bash": a bash completion script.
void PrintBashCompletion(std::ostream& out);

}  // namespace kivcli
