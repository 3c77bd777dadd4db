// Interrupt handlers. Everything they do is async-signal-safe: a walk of fixed tables, unlink,
// kill and raise.
#include "interrupts.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/atomic_file.hpp"

namespace kivcli {
namespace {

constexpr int kMaxWorkers = 1024;
std::atomic<pid_t> gWorkers[kMaxWorkers];

void OnInterrupt(int signal) {
  kiv::RemovePendingTemporaryFiles();
  for (std::atomic<pid_t>& w : gWorkers) {
    const pid_t pid = w.load();
    if (pid > 0) ::kill(pid, signal);
  }
  // The handler was reset on entry: the signal, held until the handler returns, then ends kiv.
  ::raise(signal);
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal the caller ignores (nohup, a background job's SIGINT) stays ignored.
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}

void AddWorker(pid_t pid) {
  for (std::atomic<pid_t>& w : gWorkers) {
    pid_t expected = 0;
    if (w.compare_exchange_strong(expected, pid)) return;
  }
}

void RemoveWorker(pid_t pid) {
  for (std::atomic<pid_t>& w : gWorkers) {
    pid_t expected = pid;
    if (w.compare_exchange_strong(expected, 0)) return;
  }
}

void ForgetWorkers() {
  for (std::atomic<pid_t>& w : gWorkers) w.store(0);
}

void EndBySignal(int signal) {
  kiv::RemovePendingTemporaryFiles();
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

}  // namespace kivcli
