// Reading a command's arguments against its table of options, the way users of other command-line
// tools expect: "--opt value" and "--opt=value", "-j 4" and "-j4", flags combined ("-nq"), "--"
// ending the options and "-" an operand (standard input or output).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "command.hpp"

namespace kivcli {

class ParsedArgs {
 public:
  // Whether the option (by either of its names) was given.
  bool Has(std::string_view name) const;
  // The option's value, or null when it was not given.
  const std::string* Value(std::string_view name) const;
  std::string Value(std::string_view name, const std::string& fallback) const;
  // The arguments that are not options, in their order.
  const std::vector<std::string>& Operands() const { return operands_; }

 private:
  friend ParsedArgs ParseArgs(const CommandHelp& help, const Args& args);
  struct Given {
    const Option* option;
    std::string value;
  };
  const Given* Find(std::string_view name) const;

  std::vector<Given> given_;
  std::vector<std::string> operands_;
};

// Raises UsageError for an unknown option (naming it), a missing value, a value given to a flag
// and an option given twice.
ParsedArgs ParseArgs(const CommandHelp& help, const Args& args);

// True when the arguments ask for the command's help (-h or --help before any "--").
bool AsksForHelp(const Args& args);

// The option's names as the help shows them: "-o, --output FILE".
std::string OptionLabel(const Option& option);

}  // namespace kivcli
