// The `kiv` command line: dispatches to the registered commands, prints the help, and turns every
// error into one line on standard error ("kiv: COMMAND: FILE: reason") and an exit status: 0 done,
// 1 failed, 2 the command line is wrong. An interrupt removes the temporary files of the output
// under way before kiv ends by it.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

#include "cli_error.hpp"
#include "cli_io.hpp"
#include "command.hpp"
#include "help.hpp"
#include "interrupts.hpp"
#include "kiv_version.hpp"
#include "options.hpp"
#include "platform/atomic_file.hpp"
#include "platform/exceptions.hpp"

namespace kivcli {

// Commands register from static initialisers in several source files, whose relative order the
// language leaves open. A static inside the function is built on the first call, so the list
// exists before the first push_back.
std::vector<Command>& CommandList() {
  static std::vector<Command> list;
  return list;
}

bool RegisterCommand(const Command& command) {
  CommandList().push_back(command);
  // The value only gives KIV_COMMAND something to initialise its constant with; the registration
  // is the side effect.
  return true;
}

const std::vector<Command>& Commands() { return CommandList(); }

const Command* FindCommand(const std::string& name) {
  for (const Command& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

namespace {

void Complain(const std::string& command, const std::string& text) {
  std::cerr << "kiv: " << (command.empty() ? "" : command + ": ") << text << '\n';
}

// The status of the exception being handled, after its one line on standard error. A failed
// standard output is the cause of whatever followed it, so it is reported instead.
int Report(const std::string& command) {
  try {
    throw;
  } catch (const UsageError& e) {
    Complain(command, std::string(e.what()) + (e.PointsToHelp() ? " (see kiv " + command + " --help)" : ""));
    return 2;
  } catch (...) {
    if (StandardOutputError() != 0) return 1;  // reported by the caller
    try {
      throw;
    } catch (const Failure& e) {
      Complain(command, e.what());
    } catch (const kiv::EStreamError& e) {
      if (e.ErrorCode() != 0 && !e.File().empty())
        Complain(command, e.File() + ": " + SystemReason(e.ErrorCode()));
      else
        Complain(command, e.Message());
    } catch (const kiv::Exception& e) {
      Complain(command, e.Message());
    } catch (const std::bad_alloc&) {
      Complain(command, "out of memory");
    } catch (const std::exception& e) {
      Complain(command, e.what());
    }
    return 1;
  }
}

// What standard output's failure makes of the status: a closed pipe ends kiv as it ends other
// tools, quietly by SIGPIPE; any other failure is reported.
int CheckStandardOutput(const std::string& command, int status) {
  const int error = FlushStandardOutput();
  if (error == 0) return status;
  if (error == EPIPE) EndBySignal(SIGPIPE);
  Complain(command, std::string(kStandardOutput) + ": " + SystemReason(error));
  return 1;
}

int Dispatch(int argc, char** argv) {
  if (argc < 2) {
    PrintOverview(std::cerr);
    return 2;
  }
  const std::string first = argv[1];
  std::ostream& out = StandardOutput();
  if (first == "--version" || first == "-V") {
    out << "kiv " << KIV_VERSION << '\n';
    return 0;
  }
  if (first == "--help" || first == "-h") {
    PrintOverview(out);
    return 0;
  }
  if (first == "help") {
    const Args rest(argv + 2, argv + argc);
    if (rest.empty()) {
      PrintOverview(out);
      return 0;
    }
    if (rest.size() == 1 && rest[0] == "--man") {
      PrintManPage(out);
      return 0;
    }
    const Command* c = rest.size() == 1 ? FindCommand(rest[0]) : nullptr;
    if (c == nullptr) {
      Complain("help", rest.size() == 1 ? "unknown command '" + rest[0] + "' (see kiv --help)"
                                        : "usage: kiv help [COMMAND | --man]");
      return 2;
    }
    PrintCommandHelp(*c, out);
    return 0;
  }
  const Command* c = FindCommand(first);
  if (c == nullptr) {
    Complain("", "unknown command '" + first + "' (see kiv --help)");
    return 2;
  }
  const Args args(argv + 2, argv + argc);
  if (AsksForHelp(args)) {
    PrintCommandHelp(*c, out);
    return 0;
  }
  try {
    return c->run(args, out, std::cerr);
  } catch (...) {
    return Report(first);
  }
}

}  // namespace
}  // namespace kivcli

int main(int argc, char** argv) {
  using namespace kivcli;
  // Write failures are errors to report, not a signal that ends the process mid-save.
  ::signal(SIGPIPE, SIG_IGN);
  InstallInterruptHandlers();
  // The named temporary files are the ones an interrupt must remove: tests choose them.
  if (const char* named = std::getenv("KIV_TEST_NAMED_TEMPORARY"); named != nullptr && *named != 0)
    kiv::SetUnnamedTemporaryFiles(false);
  const int status = Dispatch(argc, argv);
  return CheckStandardOutput(argc >= 2 ? argv[1] : "", status);
}
