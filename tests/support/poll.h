#pragma once
// Waiting in tests for what another connection or process does meanwhile: the condition is asked
// again every few milliseconds instead of sleeping for a guessed time.
#include <chrono>
#include <functional>
#include <thread>

// True as soon as `done` answers true; false when it still answers false after `limit`.
inline bool PollUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}
