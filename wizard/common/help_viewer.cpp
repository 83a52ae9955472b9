/*
 * Starts a browser process on an address, remembers its pid, and later reports on it or ends it.
 * OpenURL ends any earlier child before spawning a new one. BrowserState polls the child and reaps
 * it once it has ended. KillChild, which the destructor also runs, interrupts the child and then
 * kills it. Once no child is tracked, state_ holds the outcome.
 */
#include "wizard/common/help_viewer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

constexpr auto InterruptGrace = std::chrono::seconds(2);
constexpr auto PollInterval = std::chrono::milliseconds(20);

// Starts `program` on `url` in its own session; answers 0 or the spawn error.
int Spawn(const std::string& program, const std::string& url, pid_t& pid) {
  // POSIX_SPAWN_SETSID starts the browser in a new session, and posix_spawnp looks the program up
  // in PATH.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
  const int error = posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  return error;
}

// The spawn failed before a program could be looked for: no process could be made.
bool ProcessNotCreated(int error) { return error == EAGAIN || error == ENOMEM; }

// Calls waitpid again whenever a signal interrupts it.
pid_t WaitFor(pid_t pid, int options, int* status = nullptr) {
  pid_t result;
  do {
    result = ::waitpid(pid, status, options);
  } while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace

void TSimpleHelpViewer::OpenURL(const std::string& url) {
  KillChild();
  // Failed is set first so that it remains when neither program spawns; any other spawn error
  // moves on to the fallback.
  state_ = TBrowserState::Failed;
  for (const std::string* program : {&Browser, &FallbackBrowser}) {
    pid_t pid = 0;
    const int error = Spawn(*program, url, pid);
    if (error == 0) {
      childPid_ = pid;
      return;
    }
    if (ProcessNotCreated(error)) throw EHelpSystemError("Unable to fork()");
  }
}

TBrowserState TSimpleHelpViewer::BrowserState() {
  if (childPid_ <= 0) return state_;
  int status = 0;
  const pid_t done = WaitFor(childPid_, WNOHANG, &status);
  if (done == 0) return TBrowserState::Running;
  childPid_ = 0;
  // A result of -1, meaning the child cannot be waited for, counts as shown. A nonzero exit or an
  // end by signal counts as failed.
  state_ = done == -1 || (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? TBrowserState::Shown : TBrowserState::Failed;
  return state_;
}

void TSimpleHelpViewer::KillChild() noexcept {
  if (childPid_ <= 0) return;
  const pid_t pid = childPid_;
  // The pid is cleared first so that BrowserState no longer waits on a process that is being
  // ended.
  childPid_ = 0;
  state_ = TBrowserState::Shown;  // ended on purpose, not a failure
  ::kill(pid, SIGINT);
  const auto deadline = std::chrono::steady_clock::now() + InterruptGrace;
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t done = WaitFor(pid, WNOHANG);
    if (done != 0) return;  // ended and reaped, or not our child any more
    std::this_thread::sleep_for(PollInterval);
  }
  ::kill(pid, SIGKILL);
  // This blocking wait reaps the killed child.
  WaitFor(pid, 0);
}
