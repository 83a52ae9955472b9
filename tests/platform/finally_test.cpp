#include "platform/finally.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

namespace {

// A change with its undo handed back to the caller, as the guards made by helper functions are.
auto CountOnExit(int& runs) {
  return TFinally([&runs] { ++runs; });
}

// A copy would run the action twice.
using TPlainFinally = TFinally<void (*)()>;
static_assert(!std::is_copy_constructible_v<TPlainFinally> && !std::is_copy_assignable_v<TPlainFinally>);

}  // namespace

TEST(Finally, RunsOnceWhenItsScopeEnds) {
  struct Case {
    const char* how;
    void (*leave)(int& runs);
  };
  const Case cases[] = {
      {"normally", [](int& runs) { TFinally count([&runs] { ++runs; }); }},
      {"by an exception",
       [](int& runs) {
         try {
           TFinally count([&runs] { ++runs; });
           throw std::runtime_error("failed");
         } catch (const std::runtime_error&) {
         }
       }},
      {"from a helper's guard", [](int& runs) { const auto count = CountOnExit(runs); }},
  };
  for (const Case& c : cases) {
    int runs = 0;
    c.leave(runs);
    EXPECT_EQ(runs, 1) << c.how;
  }
}

TEST(Finally, RunsAtTheEndOfItsScopeNotBefore) {
  int runs = 0;
  {
    TFinally count([&runs] { ++runs; });
    EXPECT_EQ(runs, 0);
  }
  EXPECT_EQ(runs, 1);
}
