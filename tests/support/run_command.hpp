// Runs a command line for the command-line tests and captures its output and exit status.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kivtest {

struct CommandResult {
  int status = -1;  // the exit status, or 128 + the signal that ended the command
  std::string out;  // standard output
  std::string err;  // standard error
};

// The `kiv` program under test, quoted for the shell. KIV_TEST_CLI names another build of it
// (to check that a test fails on the program before a mend).
inline std::string KivCommand() {
  const char* other = std::getenv("KIV_TEST_CLI");
  return std::string("'") + (other != nullptr && *other != 0 ? other : KIV_CLI_PATH) + "'";
}

// Runs a shell command line with standard error captured apart; the caller puts KivCommand()
// where the program goes.
inline CommandResult RunShell(const std::string& commandLine) {
  static int counter = 0;
  const std::string errFile =
      std::string(P_tmpdir) + "/kiv_cli_err_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  const std::string cmd = "{ " + commandLine + "; } 2>'" + errFile + "'";
  CommandResult r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int raw = ::pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
  if (FILE* e = std::fopen(errFile.c_str(), "rb")) {
    while ((n = std::fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), n);
    std::fclose(e);
  }
  std::remove(errFile.c_str());
  return r;
}

// Runs `kiv ARGS` (ARGS already shell-quoted by the caller).
inline CommandResult RunKiv(const std::string& args) { return RunShell(KivCommand() + " " + args); }

// The same, in the folder `dir` (not quoted by the caller).
inline CommandResult RunKivIn(const std::string& dir, const std::string& args) {
  return RunShell("cd '" + dir + "' && " + KivCommand() + " " + args);
}

}  // namespace kivtest
