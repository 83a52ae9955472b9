#pragma once
// SIGINT and SIGTERM ask kelvadoc to stop: the run stops at the next row (a bulk load in flight is
// aborted), rolls back what is open, says what became of the file's rows and exits with 128 plus the
// signal's number. A second signal of the same kind ends the process at once; a signal that the
// process was started ignoring stays ignored.
#include "console/exit_status.h"

void CatchStopSignals();
// The signal that asked to stop; 0 while none did.
int StopSignal();
// "SIGINT" or "SIGTERM".
const char* StopSignalName(int signal);
TExitStatus StoppedStatus(int signal);
