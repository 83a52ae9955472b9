#pragma once
// Scope guards of the wizard's handlers: a flag set for a scope, and an action run when a scope ends,
// both also when it ends by an exception.
#include <utility>

class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : flag_(flag), was_(flag) { flag = true; }
  ~TFlagScope() { flag_ = was_; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
  bool was_;
};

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
