#pragma once
// Runs an action when a scope ends, also when it ends by an exception: the undo that belongs to a
// change made just before (a flag, a setting, a closed query, a removed file).
#include <utility>

// The action must not throw: it runs from a destructor.
template <class Action>
class TFinally {
 public:
  explicit TFinally(Action action) : action_(std::move(action)) {}
  ~TFinally() { action_(); }
  TFinally(const TFinally&) = delete;
  TFinally& operator=(const TFinally&) = delete;

 private:
  Action action_;
};
