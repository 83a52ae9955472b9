/*
 * Checks a bounded list of lines whose limit, when positive, drops the oldest line to make room.
 * Add and Insert refuse a line already present, ignoring letter case. SetValue edits name=value
 * lines in place. Zero and negative limits keep every line, and Limit never reads below 0.
 */
#include <gtest/gtest.h>

#include "wizard/common/kv_limited_strings.h"

namespace {

TStringList Lines(std::initializer_list<std::string> lines) { return TStringList(lines); }

TEST(KvLimitedStrings, AddKeepsFirstAddedOrderDropsOldestAndRefusesDuplicates) {
  struct Case {
    int Limit;
    std::vector<std::string> Added;
    std::vector<int> Answers;
    TStringList Expected;
  };
  // For the first case, with limit 3: a goes to index 0, b to 1, and A gets -1 as a duplicate of
  // a. c goes to 2. d finds the list full, so a goes and d takes index 2, leaving b, c, d.
  const Case cases[] = {
      {3, {"a", "b", "A", "c", "d"}, {0, 1, -1, 2, 2}, Lines({"b", "c", "d"})},
      {0, {"a", "b", "c", "d"}, {0, 1, 2, 3}, Lines({"a", "b", "c", "d"})},
      {-4, {"a", "b", "c", "B"}, {0, 1, 2, -1}, Lines({"a", "b", "c"})},
      {1, {"host", "HOST", "other"}, {0, -1, 0}, Lines({"other"})},
  };
  for (const Case& c : cases) {
    TKvLimitedStrings list(c.Limit);
    EXPECT_GE(list.Limit(), 0);
    for (size_t i = 0; i < c.Added.size(); ++i) EXPECT_EQ(list.Add(c.Added[i]), c.Answers[i]) << c.Added[i];
    EXPECT_EQ(list.Lines(), c.Expected) << "limit " << c.Limit;
  }
}

TEST(KvLimitedStrings, InsertFollowsTheSameRules) {
  TKvLimitedStrings list(2);
  list.Add("a");
  // Insert takes an index, and a line inserted at 0 comes before the lines already there.
  list.Insert(0, "b");
  EXPECT_EQ(list.Lines(), Lines({"b", "a"}));
  list.Insert(0, "B");
  EXPECT_EQ(list.Lines(), Lines({"b", "a"}));
  list.Insert(0, "c");  // full: "b" goes first
  EXPECT_EQ(list.Lines(), Lines({"c", "a"}));
}

TEST(KvLimitedStrings, SetValueReplacesInPlaceAddsAtTheEndAndRemovesOnEmpty) {
  TKvLimitedStrings list(3);
  for (const char* line : {".xls=0", ".dbf=1", ".txt=2"}) list.Add(line);
  // An existing name keeps its place and only its value changes; an empty value removes the line.
  list.SetValue(".dbf", "3");
  EXPECT_EQ(list.Lines(), Lines({".xls=0", ".dbf=3", ".txt=2"}));
  list.SetValue(".csv", "3");  // full: the oldest line goes
  EXPECT_EQ(list.Lines(), Lines({".dbf=3", ".txt=2", ".csv=3"}));
  list.SetValue(".txt", "");
  EXPECT_EQ(list.Lines(), Lines({".dbf=3", ".csv=3"}));
}

}  // namespace
