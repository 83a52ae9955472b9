// The positions of stored records after inserts and removals anywhere in the list.
#include "mysql/dataset/record_positions.h"

#include <gtest/gtest.h>

#include <random>

// Runs 3000 random steps of insert, removal or append on a store of 500 records and mirrors each
// one in the positions log. After every step, five random identifiers below NextIdentifier must
// give the same index from Find as from the store's own bookmark search. Removed identifiers are
// among them.
TEST(RecordPositions, FollowInsertsAndRemovalsAnywhere) {
  TSqlBuffer store(nullptr);
  TRecordPositions positions;
  for (int i = 0; i < 500; ++i) positions.Placed(store.AddRecord()->Identifier, i);
  std::mt19937 random(7);
  for (int step = 0; step < 3000; ++step) {
    // `at` lies in 0..Count()-1, so an insert goes in front of an existing record and a removal
    // takes an existing one.
    const int at = static_cast<int>(random() % static_cast<unsigned>(store.Count()));
    switch (random() % 3) {
      case 0: {
        const int identifier = store.InsertRecord(at)->Identifier;
        // Inserted moves the logged positions from `at` onward before Placed records the new
        // record at `at`.
        positions.Inserted(at);
        positions.Placed(identifier, at);
        break;
      }
      case 1:
        store.RemoveRecord(at);
        positions.Removed(at);
        break;
      default: {
        const int identifier = store.AddRecord()->Identifier;
        positions.Placed(identifier, store.Count() - 1);
        break;
      }
    }
    for (int probe = 0; probe < 5; ++probe) {
      const int identifier = static_cast<int>(random() % static_cast<unsigned>(store.NextIdentifier()));
      ASSERT_EQ(positions.Find(store, identifier), store.IndexOfBookmark(identifier)) << "step " << step;
    }
  }
  // After Invalidate, Find still gives record 3 its index. Both -1 and the identifier not yet
  // given out answer -1.
  positions.Invalidate();
  EXPECT_EQ(positions.Find(store, store.RecordAt(3)->Identifier), 3);
  EXPECT_EQ(positions.Find(store, -1), -1);
  EXPECT_EQ(positions.Find(store, store.NextIdentifier()), -1);
}

// Inserts in front, many more than are logged, with no lookup in between: every record is still found.
TEST(RecordPositions, LongRunsWithoutLookups) {
  TSqlBuffer store(nullptr);
  TRecordPositions positions;
  positions.Placed(store.AddRecord()->Identifier, 0);
  EXPECT_EQ(positions.Find(store, 0), 0);
  for (int i = 0; i < 10000; ++i) {
    const int identifier = store.InsertRecord(0)->Identifier;
    positions.Inserted(0);
    positions.Placed(identifier, 0);
  }
  for (int index : {0, 1, 4096, 9999, 10000})
    EXPECT_EQ(positions.Find(store, store.RecordAt(index)->Identifier), index) << index;
}
