#pragma once
// A thread that takes none of the process's signals: they go to the thread that runs the import, and
// never cut short the helper's own waits and calls.
#include <pthread.h>
#include <signal.h>

#include <functional>
#include <thread>

inline std::thread ThreadWithoutSignals(std::function<void()> body) {
  sigset_t all, previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &previous);
  std::thread thread(std::move(body));
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}
