#include "mysql/driver/statement_stop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "mysql/driver/client_calls.h"
#include "mysql/driver/mysql_dir_transact.h"
#include "platform/thread_without_signals.h"

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<int> stopWriteEnd{-1};
std::atomic<int> stopReadEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

struct TRunningStatement {
  TDirMySqlTransact* Transaction;
  unsigned long ThreadId;
};

// The statements under way. Never destroyed: the watch may still be at work while the process ends.
struct TRunningStatements {
  std::mutex Mutex;
  std::condition_variable Ended;
  std::vector<TRunningStatement> List;
};
TRunningStatements& Running() {
  static auto* running = new TRunningStatements;
  return *running;
}

// A kill can reach the server before the statement does, and then ends nothing: it is sent again
// while the statement is still under way after this long.
constexpr auto kKillAgainAfter = std::chrono::milliseconds(250);

void EndRunningStatements() {
  pollfd stop{stopReadEnd.load(), POLLIN, 0};
  while (::poll(&stop, 1, -1) < 0 && errno == EINTR) {
  }
  TRunningStatements& running = Running();
  std::unique_lock lock(running.Mutex);
  // Every statement listed now began before the stop; those begun later are not listed. A server
  // that takes no KILL (unreachable, or out of connections) gets its connection cut instead: the run
  // does not wait for an answer that may never come, and what the statement did is then unknown, as
  // after any lost connection.
  while (!running.List.empty()) {
    for (const TRunningStatement& statement : running.List)
      if (!statement.Transaction->InterruptStatement(statement.ThreadId))
        CliCutConnection(statement.Transaction->Handle());
    running.Ended.wait_for(lock, kKillAgainAfter);
  }
}

}  // namespace

void WatchForStop() {
  if (stopReadEnd.load() >= 0) return;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  stopWriteEnd.store(ends[1]);
  stopReadEnd.store(ends[0]);
  if (stopRequested.load()) RequestStop();
  ThreadWithoutSignals(EndRunningStatements).detach();
}

void RequestStop() {
  stopRequested.store(true);
  const int saved = errno;
  const char byte = 1;
  if (const int end = stopWriteEnd.load(); end >= 0 && ::write(end, &byte, 1) < 0) {
    // A full pipe is readable already.
  }
  errno = saved;
}

bool StopRequested() { return stopRequested.load(std::memory_order_relaxed); }

int StopDescriptor() { return stopReadEnd.load(std::memory_order_relaxed); }

TStoppableStatement::TStoppableStatement(TDirMySqlTransact& transaction) {
  if (stopReadEnd.load(std::memory_order_relaxed) < 0) return;
  TRunningStatements& running = Running();
  std::lock_guard lock(running.Mutex);
  // Checked under the lock that the watch lists the statements under: a stop noted before this point
  // finds the statement unlisted, one noted after finds it listed.
  if (stopRequested.load()) return;
  running.List.push_back({&transaction, CliThreadId(transaction.Handle())});
  tracked_ = &transaction;
}

TStoppableStatement::~TStoppableStatement() {
  if (!tracked_) return;
  TRunningStatements& running = Running();
  {
    std::lock_guard lock(running.Mutex);
    // The newest first: statements end in the order opposite to their beginning.
    for (auto entry = running.List.end(); entry != running.List.begin();) {
      if ((--entry)->Transaction == tracked_) {
        running.List.erase(entry);
        break;
      }
    }
  }
  if (stopRequested.load()) running.Ended.notify_all();  // only the watch at work waits for it
}
