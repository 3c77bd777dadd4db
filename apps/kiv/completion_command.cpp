// `kiv completion bash`: the bash completion script, made from the command table.
#include <ostream>

#include "cli_error.hpp"
#include "command.hpp"
#include "help.hpp"
#include "options.hpp"

namespace kivcli {
namespace {

// Takes one operand, the word bash, and hands the output stream to PrintBashCompletion, which
// builds the script from the registered commands. This command has no options of its own, so its
// option list is empty.
const CommandHelp kHelp{
    "bash",
    "Prints a bash completion script for kiv: commands, their options, and the values options take. "
    "An installed kiv has it in share/bash-completion/completions/kiv already.",
    {},
    "kiv completion bash > ~/.local/share/bash-completion/completions/kiv\n"
    "complete kiv's commands and options in every new shell",
};

int RunCompletion(const Args& given, std::ostream& out, std::ostream&) {
  const ParsedArgs args = ParseArgs(kHelp, given);
  // The size is tested first, so that Operands()[0] is read only when it exists.
  if (args.Operands().size() != 1 || args.Operands()[0] != "bash")
    throw UsageError("the shell must be given: bash");
  PrintBashCompletion(out);
  return 0;
}

}  // namespace

KIV_COMMAND("completion", "completion bash", "print the bash completion script", RunCompletion, &kHelp);

}  // namespace kivcli
