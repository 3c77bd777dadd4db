// The `kiv` command line: dispatches to the registered commands and turns every error into one
// line on standard error and a non-zero status.
#include <algorithm>
#include <cstring>
#include <iostream>

#include "command.hpp"
#include "kiv_version.hpp"
#include "platform/exceptions.hpp"

namespace kivcli {

std::vector<Command>& CommandList() {
  static std::vector<Command> list;
  return list;
}

bool RegisterCommand(const Command& command) {
  CommandList().push_back(command);
  return true;
}

const std::vector<Command>& Commands() { return CommandList(); }

namespace {

void PrintHelp(std::ostream& out) {
  out << "kiv " << KIV_VERSION << " - syntax-highlighting editor core\n\n"
      << "usage: kiv COMMAND [ARGS]\n"
      << "       kiv --version\n"
      << "       kiv --help\n\n"
      << "commands:\n";
  auto commands = Commands();
  std::sort(commands.begin(), commands.end(),
            [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
  for (const auto& c : commands) {
    std::string usage = c.usage;
    out << "  " << usage;
    for (std::size_t i = usage.size(); i < 34; ++i) out << ' ';
    out << ' ' << c.summary << '\n';
  }
}

}  // namespace
}  // namespace kivcli

int main(int argc, char** argv) {
  using namespace kivcli;
  if (argc < 2) {
    PrintHelp(std::cerr);
    return 2;
  }
  const std::string first = argv[1];
  if (first == "--version" || first == "-V") {
    std::cout << "kiv " << KIV_VERSION << '\n';
    return 0;
  }
  if (first == "--help" || first == "-h" || first == "help") {
    PrintHelp(std::cout);
    return 0;
  }
  for (const auto& c : Commands()) {
    if (first == c.name) {
      Args args(argv + 2, argv + argc);
      try {
        return c.run(args, std::cout, std::cerr);
      } catch (const kiv::Exception& e) {
        std::cerr << e.Message() << '\n';
        return 1;
      } catch (const std::bad_alloc&) {
        std::cerr << "kiv: out of memory\n";
        return 1;
      } catch (const std::exception& e) {
        std::cerr << "kiv: " << e.what() << '\n';
        return 1;
      }
    }
  }
  std::cerr << "kiv: unknown command '" << first << "' (see kiv --help)\n";
  return 2;
}
