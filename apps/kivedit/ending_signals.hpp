// The signals that end a program from outside (SIGTERM at a logout or a kill, SIGHUP when its
// terminal goes, SIGINT for Ctrl+C): the changes not yet in a recovery file are written first,
// and the program ends without removing its recovery files, so that the next start offers them.
#pragma once

namespace kiv {

class TMainWindow;

// From now on; the signal reaches the window's event loop through a pipe.
void WriteRecoveryOnEndingSignals(TMainWindow& window);

}  // namespace kiv
