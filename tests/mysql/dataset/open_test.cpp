// Opening a table query: the table's description before the SELECT, field and index definitions,
// fetching on demand, and the failures of an open.
#include <gtest/gtest.h>

#include "tests/mysql/dataset/dataset_fixture.h"

// The table's columns, their defaults, generation and character sets, and then its indexes, are
// read before the select itself.
TEST_F(DatasetTest, OpenSendsTheTableDescriptionBeforeTheSelect) {
  Admin("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(30))");
  Open("select * from `t` limit 0");
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        "SHOW COLUMNS FROM `t`",
                        "SELECT COLUMN_NAME, COLUMN_DEFAULT, IS_GENERATED, CHARACTER_SET_NAME FROM "
                        "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 't'",
                        "SHOW INDEX FROM `t`", "select * from `t` limit 0"}));
  ASSERT_EQ(query.FieldCount(), 2);
  EXPECT_TRUE(query.IsEmpty());
  // Even with limit 0 and no rows, the table description makes the dataset writable.
  EXPECT_TRUE(query.CanModify());
}

TEST_F(DatasetTest, FieldDefinitionsFromTheColumns) {
  Admin(
      "CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(30) NOT NULL, code CHAR(3),"
      " amount DECIMAL(20,2), big BIGINT UNSIGNED, ratio DOUBLE, born DATE, stamp DATETIME(6), at TIME(3),"
      " flags BIT(8), data BLOB, note TEXT, uid UUID, addr INET6, small TINYINT, wide VARCHAR(10000))");
  Open("select * from t");
  struct Case {
    const char* name;
    TFieldType type;
    int size;
    bool required;
  };
  // DECIMAL(20,2) takes its scale 2 as size. VARCHAR(10000) is held at a size of 8192. Temporal
  // types with fractions become strings, while DATE stays a date. BIT, UUID and INET6 become blob
  // or memo fields. NOT NULL makes name required.
  const Case cases[] = {
      {"id", ftLargeint, 0, false},     {"name", ftString, 30, true},     {"code", ftString, 3, false},
      {"amount", ftBCD, 2, false},      {"big", ftLargeint, 0, false},    {"ratio", ftFloat, 0, false},
      {"born", ftDate, 0, false},       {"stamp", ftString, 26, false},   {"at", ftString, 14, false},
      {"flags", ftBlob, 0, false},      {"data", ftBlob, 0, false},       {"note", ftMemo, 0, false},
      {"uid", ftMemo, 0, false},        {"addr", ftMemo, 0, false},       {"small", ftInteger, 0, false},
      {"wide", ftString, 8192, false},
  };
  ASSERT_EQ(query.FieldDefs.Count(), static_cast<int>(std::size(cases)));
  for (const Case& c : cases) {
    const TFieldDef* def = query.FieldDefs.Find(c.name);
    ASSERT_NE(def, nullptr) << c.name;
    EXPECT_EQ(def->DataType, c.type) << c.name;
    EXPECT_EQ(def->Size, c.size) << c.name;
    EXPECT_EQ(def->Required, c.required) << c.name;
  }
}

TEST_F(DatasetTest, IndexDefinitionsOfEachKeyKind) {
  Admin("CREATE TABLE pk (a INT, b INT, c INT, PRIMARY KEY (a, b), UNIQUE KEY u (c), KEY plain (b))");
  Open("select * from pk");
  // Primary, unique and plain keys all appear, in the order the server lists them.
  ASSERT_EQ(query.IndexDefs.size(), 3u);
  EXPECT_EQ(query.IndexDefs[0].Name, "PRIMARY");
  EXPECT_EQ(query.IndexDefs[0].Fields, "a,b");
  EXPECT_TRUE(query.IndexDefs[0].Options.Primary);
  EXPECT_EQ(query.IndexDefs[1].Name, "u");
  EXPECT_TRUE(query.IndexDefs[1].Options.Unique);
  EXPECT_FALSE(query.IndexDefs[1].Options.Primary);
  EXPECT_FALSE(query.IndexDefs[2].Options.Unique);
}

TEST_F(DatasetTest, RowsAreFetchedAsNavigationNeedsThem) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY)");
  Admin("INSERT INTO t SELECT seq FROM seq_1_to_1000");
  Open("select * from t order by id");
  // Opening reads only the first row. SetRecNo(10) reads up to the tenth, and SetRecNo(2000) reads
  // every row and stops on the last, 1000.
  EXPECT_EQ(query.Store().Count(), 1);
  query.SetRecNo(10);
  EXPECT_EQ(query.Store().Count(), 10);
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 10);
  query.SetRecNo(2000);
  EXPECT_EQ(query.Store().Count(), 1000);
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 1000);
  query.Next();
  // Next on the last row reaches the end without moving past it.
  EXPECT_TRUE(query.Eof());
  query.Last();
  EXPECT_EQ(query.RecNo(), 1000);
  query.First();
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 1);
}

TEST_F(DatasetTest, BookmarksFollowRecords) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY)");
  Admin("INSERT INTO t VALUES (1), (2), (3)");
  Open("select * from t order by id");
  const auto first = query.GetBookmark();
  query.Last();
  const auto last = query.GetBookmark();
  EXPECT_EQ(query.CompareBookmarks(first, last), -1);
  EXPECT_EQ(query.CompareBookmarks(last, first), 1);
  // A missing bookmark compares equal to any other.
  EXPECT_EQ(query.CompareBookmarks(first, std::nullopt), 0);
  query.GotoBookmark(*first);
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 1);
  // A bookmark naming no read record fails instead of moving.
  EXPECT_EQ(ErrorOf([&] { query.GotoBookmark(77); }), "Bookmark not found");
}

TEST_F(DatasetTest, StringsThatFillTheirFieldLoseTrailingBlanks) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(4))");
  Admin("INSERT INTO t VALUES (1, 'ab  '), (2, 'a ')");
  Open("select * from t order by id");
  // 'ab  ' fills all four characters, so its blanks are cut. 'a ' is shorter than the field and
  // keeps its blank.
  EXPECT_EQ(query.FieldByName("s").AsString(), "ab");
  query.Next();
  EXPECT_EQ(query.FieldByName("s").AsString(), "a ");
}

TEST_F(DatasetTest, OpenFailures) {
  struct Case {
    const char* sql;
    const char* message;
  };
  const Case cases[] = {
      {"", "Empty Query"},
      {"select * from missing", "Table 'kv_datasettest_openfailures.missing' doesn't exist"},
  };
  for (const Case& c : cases) {
    query.SetSql(c.sql);
    EXPECT_EQ(ErrorOf([&] { query.Open(); }), c.message) << c.sql;
    // A failed open leaves the dataset closed.
    EXPECT_FALSE(query.Active());
  }
  TZMySqlQuery alone;
  alone.SetSql("select 1");
  // A query with no database fails before sending anything.
  EXPECT_EQ(ErrorOf([&] { alone.Open(); }), "Database component not defined");
}

TEST_F(DatasetTest, SameSqlTextKeepsTheDatasetOpen) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY)");
  Open("select * from t");
  // A change in trailing whitespace only counts as the same text, so the dataset stays open.
  // Another column list closes it.
  query.SetSql("select * from t\n");
  EXPECT_TRUE(query.Active());
  query.SetSql("select id from t");
  EXPECT_FALSE(query.Active());
}

TEST_F(DatasetTest, ExecSqlKeepsTheAffectedRowsUntilTheNextOpen) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY)");
  Admin("INSERT INTO t VALUES (1), (2), (3)");
  query.SetSql("update t set id = id + 10");
  query.ExecSql();
  EXPECT_EQ(query.RowsAffected(), 3);
  Open("select * from t");
  // Opening a select resets the count of the earlier update from 3 to 0.
  EXPECT_EQ(query.RowsAffected(), 0);
}
