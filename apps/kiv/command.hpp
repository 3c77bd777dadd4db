// The command table of the `kiv` program. Each command lives in its own file and registers itself
// with KIV_COMMAND, so that commands are added without touching the dispatcher.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kivcli {

using Args = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;    // e.g. "check SCRIPT"
  const char* summary;  // one line for --help
  // Returns the exit status. Errors of the core (kiv::Exception) may pass out: the dispatcher
  // prints their message as one line on standard error and returns 1.
  int (*run)(const Args& args, std::ostream& out, std::ostream& err);
};

bool RegisterCommand(const Command& command);
const std::vector<Command>& Commands();

}  // namespace kivcli

#define KIV_CONCAT_INNER(a, b) a##b
#define KIV_CONCAT(a, b) KIV_CONCAT_INNER(a, b)
#define KIV_COMMAND(...)                                          \
  static const bool KIV_CONCAT(kivCommandRegistered_, __LINE__) = \
      ::kivcli::RegisterCommand(::kivcli::Command{__VA_ARGS__})
