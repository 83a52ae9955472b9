/*
 * Tests the base directory query through TFakeQuery, which only supplies column names and a row
 * count. Repeated names get numbered aliases regardless of case. Lookup works by name or alias,
 * cursor moves stay inside the rows and set Bof or Eof, and the base operations run nothing.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mysql/driver/dir_sql.h"

namespace {

// A query whose result columns and row count are given.
class TFakeQuery : public TDirQuery {
 public:
  // Both arguments are nullptr, so the query has no connection or transaction behind it.
  TFakeQuery(std::vector<std::string> names, int64_t rows) : TDirQuery(nullptr, nullptr), names_(names), rows_(rows) {}
  int FieldCount() override { return static_cast<int>(names_.size()); }
  int64_t RecordCount() override { return rows_; }
  std::string FieldName(int column) override { return names_.at(column); }

 private:
  std::vector<std::string> names_;
  int64_t rows_;
};

struct TPosition {
  int64_t recNo;
  bool bof, eof;
  bool operator==(const TPosition&) const = default;
};

TPosition PositionOf(const TDirQuery& query) { return {query.RecNo, query.Bof, query.Eof}; }

}  // namespace

TEST(DirQuery, RepeatedColumnNamesGetNumberedAliases) {
  TFakeQuery query({"a", "b", "A", "a"}, 0);
  EXPECT_EQ(query.FieldAlias(0), "a");
  EXPECT_EQ(query.FieldAlias(1), "b");
  // Later repeats, counted without regard to case, take _1, _2 in order and keep their own
  // spelling.
  EXPECT_EQ(query.FieldAlias(2), "A_1");
  EXPECT_EQ(query.FieldAlias(3), "a_2");
  struct Case {
    const char* name;
    int index;
  } cases[] = {{"A_2", 3}, {"a_1", 2}, {"a_5", -1}, {"b", 1}, {"B", 1}, {"a_0", -1}, {"a_x", -1}, {"c", -1}};
  // Lookup ignores case and takes aliases. A suffix beyond the repeats, _0 or a non-number gives
  // -1.
  for (const Case& c : cases) EXPECT_EQ(query.FieldIndex(c.name), c.index) << c.name;
}

TEST(DirQuery, AColumnNamedWithAnUnderscoreIsFoundByName) {
  TFakeQuery query({"id", "first_name", "id"}, 0);
  // A real name containing an underscore is found as itself, not read as an alias.
  EXPECT_EQ(query.FieldIndex("first_name"), 1);
  EXPECT_EQ(query.FieldIndex("id_1"), 2);
  TFakeQuery empty({}, 0);
  EXPECT_EQ(empty.FieldIndex("id"), -1);
}

TEST(DirQuery, NavigationStaysWithinTheRows) {
  TFakeQuery query({"a"}, 3);
  query.MoveFirst();
  EXPECT_EQ(PositionOf(query), (TPosition{0, false, false}));
  // MovePrior from the first row stays at 0 and sets Bof. MoveNext past the last stays at 2 and
  // sets Eof. MoveTo clamps 7 to 2 and -4 to 0 and clears both flags.
  query.MovePrior();
  EXPECT_EQ(PositionOf(query), (TPosition{0, true, false}));
  query.MoveNext();
  query.MoveNext();
  EXPECT_EQ(PositionOf(query), (TPosition{2, false, false}));
  query.MoveNext();
  EXPECT_EQ(PositionOf(query), (TPosition{2, false, true}));
  query.MoveTo(7);
  EXPECT_EQ(PositionOf(query), (TPosition{2, false, false}));
  query.MoveTo(-4);
  EXPECT_EQ(PositionOf(query), (TPosition{0, false, false}));
  query.MoveLast();
  EXPECT_EQ(PositionOf(query), (TPosition{2, false, false}));

  TFakeQuery empty({"a"}, 0);
  // With no rows, each of the four moves leaves both Bof and Eof set.
  for (auto move : {&TDirQuery::MoveFirst, &TDirQuery::MoveLast, &TDirQuery::MovePrior, &TDirQuery::MoveNext}) {
    (empty.*move)();
    EXPECT_TRUE(empty.Bof && empty.Eof);
  }
}

TEST(DirQuery, BaseOperationsDoNothing) {
  TFakeQuery query({"a"}, 1);
  EXPECT_EQ(query.ExecSql(), 0);
  EXPECT_EQ(query.Status, qryNotDone);
  EXPECT_EQ(query.GetErrorText(), "");
  // A quote is doubled, and so is a backslash.
  EXPECT_EQ(query.EscapeString("it's"), "it''s");
  EXPECT_EQ(query.EscapeString("a\\b"), "a\\\\b");  // no session to ask: no mode may misread it
  TDirConnect connect;
  EXPECT_EQ(connect.GetErrorText(), "Not connected");
  connect.Connect();
  // The base connect runs nothing and reports dirNotSupported.
  EXPECT_EQ(connect.Status, dirNotSupported);
}
