/*
 * Runs random sequences of push_front, push_back, insert, erase and pop_front on TZSlotRing<int>
 * and std::deque side by side. Sizes are compared after each step, and entries at the end. The
 * ring is then cleared and must take a new entry.
 */
#include "mysql/store/slot_ring.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

namespace {

// Reads the entries by logical index 0 to size-1 through operator[], whatever slots they sit in.
std::vector<int> Entries(const TZSlotRing<int>& ring) {
  std::vector<int> entries;
  for (int i = 0; i < ring.size(); ++i) entries.push_back(ring[i]);
  return entries;
}

// Adds, inserts and erases at the ends and inside, across the growth of the ring and around its end,
// give the entries a double-ended queue holds after the same steps.
TEST(SlotRing, FollowsADoubleEndedQueue) {
  struct Case {
    const char* name;
    int steps;
    unsigned seed;
  };
  const Case cases[] = {{"a few steps", 40, 1}, {"past several growths", 3000, 2}, {"mostly at the front", 3000, 3}};
  for (const Case& c : cases) {
    TZSlotRing<int> ring;
    std::deque<int> expected;
    std::mt19937 random(c.seed);
    for (int step = 0; step < c.steps; ++step) {
      const int size = static_cast<int>(expected.size());
      // at runs from 0 to size inclusive. Inserting at size appends, so erase maps that value to
      // size-1.
      const int at = size == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(size + 1));
      // Only the seed-3 case sends about three quarters of its inserts to the front.
      const bool front = c.seed == 3 && random() % 4 != 0;
      // An empty ring always takes case 0, so erase and pop_front never run on an empty ring.
      switch (size == 0 ? 0 : random() % 6) {
        case 0:
        case 1:
          if (front) {
            ring.push_front(step);
            expected.push_front(step);
          } else {
            ring.insert(at, step);
            expected.insert(expected.begin() + at, step);
          }
          break;
        case 2:
          ring.push_back(step);
          expected.push_back(step);
          break;
        case 3:
          ring.erase(at == size ? at - 1 : at);
          expected.erase(expected.begin() + (at == size ? at - 1 : at));
          break;
        case 4:
          ring.pop_front();
          expected.pop_front();
          break;
        case 5:
          ring.push_front(step);
          expected.push_front(step);
          break;
      }
      ASSERT_EQ(ring.size(), static_cast<int>(expected.size())) << c.name << " step " << step;
    }
    EXPECT_EQ(Entries(ring), std::vector<int>(expected.begin(), expected.end())) << c.name;
    ring.clear();
    EXPECT_TRUE(ring.empty()) << c.name;
    ring.push_front(7);
    EXPECT_EQ(Entries(ring), std::vector<int>{7}) << c.name;
  }
}

}  // namespace
