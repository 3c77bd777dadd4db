// The self-pipe: the handler only writes the signal's number, the event loop does the work.
#include "apps/kivedit/ending_signals.hpp"

#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>
#include <cstdio>

#include "apps/kivedit/main_window.hpp"

namespace kiv {
namespace {

int gSignalPipe[2] = {-1, -1};

void OnEndingSignal(int signal) {
  const unsigned char byte = static_cast<unsigned char>(signal);
  (void)!::write(gSignalPipe[1], &byte, 1);
}

}  // namespace

void WriteRecoveryOnEndingSignals(TMainWindow& window) {
  if (gSignalPipe[0] < 0 && ::pipe(gSignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    unsigned char signal = 0;
    (void)!::read(gSignalPipe[0], &signal, 1);
    window.WriteRecoveryFilesNow();
    std::fflush(nullptr);
    // Not an orderly end: nothing is cleaned up, the recovery files stay for the next start.
    ::_exit(128 + signal);
  });
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int s : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(s, &action, nullptr);
}

}  // namespace kiv
