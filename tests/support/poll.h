#pragma once
// Waiting in tests for what another connection or process does meanwhile: the condition is asked
// again at short intervals instead of sleeping for a guessed time.
#include <chrono>
#include <functional>
#include <thread>

// True as soon as `done` answers true, asked every `every`; false when it still answers false after
// `limit`.
inline bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds every = std::chrono::milliseconds(25),
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(every);
  }
  return true;
}
