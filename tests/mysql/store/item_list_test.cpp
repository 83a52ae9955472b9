/*
 * Tests TZItemList<int>, a list that keeps each item in a slot and shows a separate visible order
 * over those slots. Slots come in blocks that add capacity without moving items, so item addresses
 * stay valid. Delete and filtering mark slots (ssDeleted, ssHidden) but keep them in slot order.
 * Exchange and Sort change only the visible order, while Insert and Move also change slot order.
 * RebuildVisible rebuilds the visible order from slot order, so each test compares Visible and
 * SlotOrder to tell the two apart. Bad indexes must raise EListError with a fixed message and
 * leave the list as it was.
 */
#include "mysql/store/item_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

using TIntList = TZItemList<int>;

// A list of the given values, added in order.
void Fill(TIntList& list, const std::vector<int>& values) {
  // Add returns a pointer to the new item's slot, and the value is written through it.
  for (int v : values) *list.Add() = v;
}

// Reads the visible order through Items, which can differ from slot order after Exchange, Sort or
// a filter.
std::vector<int> Visible(const TIntList& list) {
  std::vector<int> result;
  for (int i = 0; i < list.Count(); ++i) result.push_back(*list.Items(i));
  return result;
}

// Reads every used slot in slot order, including slots marked deleted or hidden, which Visible
// skips.
std::vector<int> SlotOrder(const TIntList& list) {
  std::vector<int> result;
  for (int i = 0; i < list.UsedSlots(); ++i) result.push_back(list.SlotAt(i).Item);
  return result;
}

// Capacity stays 0 until the first Add, then rises one block at a time; the first item's address
// survives the growth.
TEST(ItemList, GrowthKeepsItemAddresses) {
  TIntList list;
  EXPECT_EQ(list.Capacity(), 0);
  int* first = list.Add();
  *first = 42;
  EXPECT_EQ(list.Capacity(), 1024);
  for (int i = 1; i < 1024; ++i) *list.Add() = i;
  // Items 0 to 1023 fill the first block, so this 1025th Add opens a second block and doubles the
  // capacity.
  int* item1025 = list.Add();
  EXPECT_EQ(list.Capacity(), 2048);
  EXPECT_EQ(*item1025, 0);  // a fresh slot holds a zero item
  EXPECT_EQ(list.Items(0), first);
  EXPECT_EQ(*first, 42);
}

// Delete returns the deleted item and only marks its slot, so the next Add takes a new slot: two
// used slots, one visible item.
TEST(ItemList, DeletedSlotIsNotReused) {
  TIntList list;
  Fill(list, {1});
  EXPECT_EQ(*list.Delete(0), 1);
  EXPECT_EQ(list.SlotAt(0).Status, ssDeleted);
  Fill(list, {2});
  EXPECT_EQ(list.UsedSlots(), 2);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(Visible(list), std::vector<int>{2});
}

// Deleting at either end or inside hides the item from the visible list only; an insert after it
// finds its place in slot order past the deleted slot.
TEST(ItemList, DeleteAtEitherEndOrInside) {
  // index is the item to delete, visible is the list after the delete, and afterInsert is the list
  // after 9 is inserted at visible position 1.
  struct Case {
    int index;
    std::vector<int> visible, afterInsert;
  };
  const Case cases[] = {
      {0, {2, 3, 4}, {2, 9, 3, 4}},
      {1, {1, 3, 4}, {1, 9, 3, 4}},
      {3, {1, 2, 3}, {1, 9, 2, 3}},
  };
  // For index 0: deleting 1 leaves {2,3,4}, and Insert(1) goes in before the visible 3, giving
  // {2,9,3,4}; the deleted 1 still leads slot order.
  for (const Case& c : cases) {
    TIntList list;
    Fill(list, {1, 2, 3, 4});
    EXPECT_EQ(*list.Delete(c.index), c.index + 1) << c.index;
    EXPECT_EQ(Visible(list), c.visible) << c.index;
    // The deleted item keeps its slot, so slot order is unchanged.
    EXPECT_EQ(SlotOrder(list), (std::vector<int>{1, 2, 3, 4})) << c.index;
    *list.Insert(1) = 9;
    EXPECT_EQ(Visible(list), c.afterInsert) << c.index;
    // Rebuilding from slot order gives the same list, which proves the insert's slot was placed
    // where its visible position implies.
    list.RebuildVisible();
    EXPECT_EQ(Visible(list), c.afterInsert) << c.index;
  }
}

// Insert(0) on {1,2,3} gives {9,1,2,3}; Insert(2) then goes in before 2, giving {9,1,8,2,3} in
// both orders.
TEST(ItemList, InsertKeepsItsPlaceInSlotOrder) {
  TIntList list;
  Fill(list, {1, 2, 3});
  *list.Insert(0) = 9;
  *list.Insert(2) = 8;
  EXPECT_EQ(Visible(list), (std::vector<int>{9, 1, 8, 2, 3}));
  EXPECT_EQ(SlotOrder(list), (std::vector<int>{9, 1, 8, 2, 3}));
  list.RebuildVisible();
  EXPECT_EQ(Visible(list), (std::vector<int>{9, 1, 8, 2, 3}));
  *list.Insert(list.Count()) = 7;  // inserting at Count appends
  EXPECT_EQ(Visible(list).back(), 7);
}

// A dataset's Insert puts every new record in front: past a block of slots too, the slot order
// follows, and the items keep their addresses.
TEST(ItemList, InsertsInFrontAcrossBlocks) {
  // Each insert goes to the front, so after 2500 of them the last inserted comes first, and the
  // list crosses two block boundaries.
  TIntList list;
  std::vector<int> expected;
  std::vector<int*> addresses;
  for (int i = 0; i < 2500; ++i) {
    int* item = list.Insert(0);
    *item = i;
    expected.insert(expected.begin(), i);
    addresses.insert(addresses.begin(), item);
  }
  EXPECT_EQ(Visible(list), expected);
  EXPECT_EQ(SlotOrder(list), expected);
  // 2500 items need three 1024-slot blocks.
  EXPECT_EQ(list.Capacity(), 3072);
  // The addresses were recorded as they were returned, and each still matches its item, so
  // inserting in front reorders slots without moving items.
  for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(list.Items(i), addresses[static_cast<size_t>(i)]) << i;
  list.RebuildVisible();
  EXPECT_EQ(Visible(list), expected);
}

// Move takes the item out and puts it in at the target. For example, 0 to 2 on {1,2,3,4} gives
// {2,3,1,4}. Slot order changes the same way.
TEST(ItemList, MoveChangesVisibleAndSlotOrderAlike) {
  struct Case {
    int from, to;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, 2, {2, 3, 1, 4}},
      {3, 1, {1, 4, 2, 3}},
      {1, 1, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    TIntList list;
    Fill(list, {1, 2, 3, 4});
    list.Move(c.from, c.to);
    EXPECT_EQ(Visible(list), c.expected) << c.from << "->" << c.to;
    EXPECT_EQ(SlotOrder(list), c.expected) << c.from << "->" << c.to;
  }
}

// Exchange swaps visible positions only, so rebuilding brings back slot order {1,2,3}.
TEST(ItemList, ExchangeLeavesSlotOrder) {
  TIntList list;
  Fill(list, {1, 2, 3});
  list.Exchange(0, 1);
  EXPECT_EQ(Visible(list), (std::vector<int>{2, 1, 3}));
  list.RebuildVisible();
  EXPECT_EQ(Visible(list), (std::vector<int>{1, 2, 3}));
}

// Each call runs on a fresh three-item list. Insert(3) would append, so Insert(4) is the first bad
// insert index. SetCapacity fails both below the count and at 134217728.
TEST(ItemList, BadIndexesRaiseAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(TIntList&)> call;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"Delete past end", [](TIntList& l) { l.Delete(3); }, "List Index Error at 3"},
      {"Delete negative", [](TIntList& l) { l.Delete(-1); }, "List Index Error at -1"},
      {"Items past end", [](TIntList& l) { l.Items(3); }, "List Index Error at 3"},
      {"Move to past end", [](TIntList& l) { l.Move(0, 3); }, "List Index Error at 3"},
      {"Move from past end", [](TIntList& l) { l.Move(5, 1); }, "List Index Error at 1"},
      {"Exchange second bad", [](TIntList& l) { l.Exchange(0, 7); }, "List Index Error at 7"},
      {"Insert past count", [](TIntList& l) { l.Insert(4); }, "List Index Error at 4"},
      {"SlotAt past used", [](TIntList& l) { l.SlotAt(3); }, "List Index Error at 3"},
      {"FilterItem past end", [](TIntList& l) { l.FilterItem(3); }, "List Index Error at 3"},
      {"Capacity below count", [](TIntList& l) { l.SetCapacity(2); }, "List Capacity Error at 2"},
      {"Capacity too large", [](TIntList& l) { l.SetCapacity(134217728); },
       "List Capacity Error at 134217728"},
  };
  for (const auto& c : cases) {
    TIntList list;
    Fill(list, {1, 2, 3});
    try {
      c.call(list);
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const EListError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
    // After the throw, the visible items, used slots and capacity are as they were before the
    // call.
    EXPECT_EQ(Visible(list), (std::vector<int>{1, 2, 3})) << c.name;
    EXPECT_EQ(list.UsedSlots(), 3) << c.name;
    EXPECT_EQ(list.Capacity(), 1024) << c.name;
  }
}

TEST(ItemList, FilterHidesAndShowsBySlotOrder) {
  TIntList list;
  Fill(list, {5, 1, 4, 2, 3});
  // With OnFilter unset, ApplyFilter leaves Filtered false and shows every item.
  list.ApplyFilter();  // no filter bound: nothing changes
  EXPECT_FALSE(list.Filtered);
  EXPECT_EQ(Visible(list), (std::vector<int>{5, 1, 4, 2, 3}));

  int threshold = 3;
  // The lambda captures threshold by reference, so raising it later changes what the next
  // ApplyFilter keeps.
  list.OnFilter = [&](const int* item) { return *item >= threshold; };
  // The difference's sign gives the order, so equal values compare as 0.
  list.OnCompare = [](const int* a, const int* b) { return *a - *b; };
  list.Sort();
  list.ApplyFilter();  // sorted lists are sorted again after filtering
  EXPECT_TRUE(list.Filtered);
  EXPECT_EQ(Visible(list), (std::vector<int>{3, 4, 5}));
  // Slot 1 holds the value 1, which is below the threshold and so hidden rather than deleted.
  EXPECT_EQ(list.SlotAt(1).Status, ssHidden);

  threshold = 100;
  list.ApplyFilter();
  EXPECT_EQ(list.Count(), 0);
  // With every slot hidden, Count is 0, so even FilterItem(0) is out of range.
  for (int i = 0; i < list.UsedSlots(); ++i) EXPECT_EQ(list.SlotAt(i).Status, ssHidden);
  EXPECT_THROW(list.FilterItem(0), EListError);
}

// FilterItem returns true when no filter is bound or when the filter refuses the item and hides
// it; it returns false when the item is accepted.
TEST(ItemList, FilterItemAnswersWhetherThePositionMustBeClamped) {
  TIntList list;
  Fill(list, {1, 2, 3});
  EXPECT_TRUE(list.FilterItem(0));  // no filter
  EXPECT_EQ(list.Count(), 3);
  list.OnFilter = [](const int* item) { return *item != 2; };
  EXPECT_FALSE(list.FilterItem(0));  // accepted
  EXPECT_TRUE(list.FilterItem(1));   // refused: leaves the visible list
  EXPECT_EQ(Visible(list), (std::vector<int>{1, 3}));
  EXPECT_EQ(list.SlotAt(1).Status, ssHidden);
}

TEST(ItemList, SortOrdersVisibleItemsOnly) {
  TIntList empty;
  int calls = 0;
  // The comparer counts its calls, so the test can check that sorting an empty list never compares
  // but still sets Sorted.
  empty.OnCompare = [&](const int*, const int*) { return ++calls, 0; };
  empty.Sort();
  EXPECT_TRUE(empty.Sorted);
  EXPECT_EQ(calls, 0);

  // A fixed seed keeps runs repeatable; values drawn from 0 to 49 give duplicates in the larger
  // sizes.
  std::mt19937 random(7);
  for (int size : {1, 2, 3, 10, 1000}) {
    TIntList list;
    std::vector<int> values;
    for (int i = 0; i < size; ++i) values.push_back(static_cast<int>(random() % 50));
    Fill(list, values);
    list.OnCompare = [](const int* a, const int* b) { return *a - *b; };
    list.Sort();
    std::sort(values.begin(), values.end());
    EXPECT_EQ(Visible(list), values) << size;
    list.RebuildVisible();  // back to slot order, no longer sorted
    EXPECT_FALSE(list.Sorted);
  }
}

// Clear frees every block, so capacity drops to 0, but the Sorted flag survives. The list takes
// new items afterwards.
TEST(ItemList, ClearFreesEverything) {
  TIntList list;
  Fill(list, {1, 2});
  list.Sorted = true;
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.UsedSlots(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_TRUE(list.Sorted);
  Fill(list, {3});
  EXPECT_EQ(Visible(list), std::vector<int>{3});
}

// A list emptied again and again (a change cache) keeps its first block of slots and hands them out
// again from the first; a larger list gives its further blocks back.
TEST(ItemList, ClearKeepingFirstBlockReusesTheFirstBlock) {
  // ClearKeepingFirstBlock keeps one block of capacity, and the next Add gets the first slot's
  // address again.
  TIntList list;
  Fill(list, {1, 2, 3});
  const int* first = list.Items(0);
  list.ClearKeepingFirstBlock();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.UsedSlots(), 0);
  EXPECT_EQ(list.Capacity(), TIntList::BlockSize);
  EXPECT_EQ(list.Add(), first);
  EXPECT_EQ(list.UsedSlots(), 1);

  // 2*BlockSize+5 items need three blocks. The clear keeps only the first, and new items start
  // again at slot 0.
  std::vector<int> many(TIntList::BlockSize * 2 + 5);
  std::iota(many.begin(), many.end(), 0);
  Fill(list, many);
  list.ClearKeepingFirstBlock();
  EXPECT_EQ(list.Capacity(), TIntList::BlockSize);
  Fill(list, {7, 8});
  EXPECT_EQ(Visible(list), (std::vector<int>{7, 8}));
  EXPECT_EQ(SlotOrder(list), (std::vector<int>{7, 8}));
}

}  // namespace
