// The signals that end kiv on request (SIGINT, SIGTERM, SIGHUP): the temporary files of the
// output under way are removed, the worker processes of a batch get the same signal, and kiv
// then ends by the signal, as a shell expects of an interrupted program.
#pragma once

#include <sys/types.h>

namespace kivcli {

void InstallInterruptHandlers();

// The worker processes an interrupt is passed on to. A worker forgets its parent's list.
void AddWorker(pid_t pid);
void RemoveWorker(pid_t pid);
void ForgetWorkers();

// Removes the temporary files under way and ends the process by `signal` (its default action).
[[noreturn]] void EndBySignal(int signal);

}  // namespace kivcli
