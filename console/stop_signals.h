#pragma once
// SIGINT, SIGTERM and SIGHUP ask kelvadoc to stop: the statement that runs is ended at once (a script,
// a key search, a write, a bulk load; a connect gives up), nothing further of the run is sent, what is
// open is rolled back, standard error says what became of the file's rows, and the status is 128 plus
// the signal's number. A second signal of the same kind ends the process at once; a signal that the
// process was started ignoring stays ignored.
#include "console/exit_status.h"

void CatchStopSignals();
// The signal that asked to stop; 0 while none did.
int StopSignal();
// "SIGINT", "SIGTERM" or "SIGHUP".
const char* StopSignalName(int signal);
TExitStatus StoppedStatus(int signal);
