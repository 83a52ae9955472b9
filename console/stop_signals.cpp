#include "console/stop_signals.h"

#include <signal.h>

#include <atomic>

#include "mysql/driver/statement_stop.h"

namespace {

std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch a lock-free atomic");

void NoteStopSignal(int signal) {
  stopSignal.store(signal, std::memory_order_relaxed);
  RequestStop();
}

}  // namespace

void CatchStopSignals() {
  WatchForStop();
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  // Calls under way go on (the stop ends the server's side of them); the second signal is the
  // user's word that waiting is not wanted.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal ignored from the start stays ignored, as for a run in the background of a script or
    // under nohup.
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

int StopSignal() { return stopSignal.load(std::memory_order_relaxed); }

const char* StopSignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "SIGINT";
  }
}

TExitStatus StoppedStatus(int signal) {
  switch (signal) {
    case SIGTERM: return esStoppedByTerm;
    case SIGHUP: return esStoppedByHangup;
    default: return esStoppedByInterrupt;
  }
}
