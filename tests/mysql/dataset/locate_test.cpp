// Locate and lookup by key fields, the local filter and sorting.
#include <gtest/gtest.h>

#include "tests/mysql/dataset/dataset_fixture.h"

namespace {

// Wraps a literal as a string variant, so that most searches give text and the dataset converts it
// to each field's type.
TVariant Text(const char* text) { return TVariant::String(text); }

// A search from the first record and the record it must find.
struct LocateCase {
  const char* fields;
  std::vector<TVariant> values;
  TLocateOptions options;
  // Searches run in the order given, and each one starts again from the first record.
  int found;  // the value of column n, 0 for none
};

template <size_t N>
void ExpectLocates(TZMySqlQuery& query, const LocateCase (&cases)[N]) {
  for (const LocateCase& c : cases) {
    query.First();
    const bool found = query.Locate(c.fields, c.values, c.options);
    // The pointer difference is the case's index in the array, which tells apart failures of cases
    // with the same field list.
    EXPECT_EQ(found, c.found != 0) << c.fields << " #" << (&c - cases);
    if (found) {
      EXPECT_EQ(query.FieldByName("n").AsInteger(), c.found) << c.fields << " #" << (&c - cases);
    }
  }
}

}  // namespace

// Rows come from the server as navigation needs them, so a search that stops at the third row
// leaves only three rows read.
TEST_F(DatasetTest, LocateReadsRowsOnlyUntilItFindsTheKey) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY)");
  Admin("INSERT INTO t SELECT seq FROM seq_1_to_1000");
  Open("select * from t order by id");
  EXPECT_TRUE(query.Locate("id", {Text("3")}, {true, false}));
  EXPECT_EQ(query.Store().Count(), 3);
  EXPECT_EQ(query.RecNo(), 3);
  // A failed search has to read all 1000 rows to be sure, and it leaves the current record where
  // it was, at 3.
  EXPECT_FALSE(query.Locate("id", {Text("5000")}, {true, false}));
  EXPECT_EQ(query.Store().Count(), 1000);
  EXPECT_EQ(query.RecNo(), 3);
}

TEST_F(DatasetTest, LocateCompares) {
  Admin("CREATE TABLE t (n INT, a VARCHAR(10), b VARCHAR(10), d DATE)");
  Admin(
      "INSERT INTO t VALUES (1, 'ABC', 'x', '2024-01-02'), (7, 'abc', 'y', NULL), (8, NULL, 'y', NULL),"
      " (9, 'abd', NULL, '2024-01-02')");
  Open("select * from t");
  // The two options are case-insensitivity and partial key. With case ignored, 'abc' meets row 1's
  // 'ABC' before row 7, while the exact search skips row 1 and finds 7.
  const LocateCase cases[] = {
      {"n", {Text("007")}, {true, false}, 7},                     // canonical text of the value
      {"a", {Text("abc")}, {true, false}, 1},                     // case-insensitive: the first wins
      {"a", {Text("abc")}, {false, false}, 7},
      {"a", {Text("ab")}, {true, true}, 1},                       // partial key
      {"a", {Text("ab")}, {true, false}, 0},
      {"a;b", {Text("ABC"), Text("y")}, {true, false}, 7},        // two fields
      {"a,b", {Text("abc"), Text("x")}, {false, false}, 0},
      {"a;b", {TVariant(), Text("y")}, {true, false}, 8},         // null values match nulls
      {"b", {TVariant()}, {false, false}, 9},
      {"d;a", {Text("2024-01-02"), Text("abd")}, {true, false}, 9},
      {"n", {TVariant::Integer(8)}, {false, false}, 8},           // typed comparison without options
  };
  // The comma case finds nothing because no row holds exactly abc and x.
  ExpectLocates(query, cases);
  // Three values for two fields is refused before any row is compared.
  EXPECT_EQ(ErrorOf([&] { query.Locate("a;b", {Text("1"), Text("2"), Text("3")}, {}); }), "Incorrect arguments number");
  // The message shows the unknown field name in upper case.
  EXPECT_EQ(ErrorOf([&] { query.Locate("nope", {Text("1")}, {}); }), "Unknown field NOPE");
}

// A key of each column type, searched with and without options; most searches repeat the field
// list of the one before.
TEST_F(DatasetTest, LocateByKeysOfEachType) {
  // Each row fills every column except the key n, and row 3 holds NULL in all columns but c. This
  // lets a null value be searched per type and find row 3 (or row 2 for c).
  Admin("CREATE TABLE t (n INT, s SMALLINT, b BIGINT, u BIGINT UNSIGNED, f DOUBLE, m DECIMAL(10,2), d DATE,"
        " dt DATETIME, tm TIME, c CHAR(3))");
  Admin(
      "INSERT INTO t VALUES (1, 5, 9000000000, 18446744073709551615, 1.5, 12.50, '2024-01-02',"
      " '2024-01-02 10:11:12', '10:11:12', 'x'), (2, -5, -9000000000, 1, -0.25, -0.05, '1999-12-31',"
      " '1999-12-31 23:59:59', '23:59:59', NULL), (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'y')");
  Open("select * from t");
  // exact leaves both options off, and anyCase turns on only case-insensitivity.
  const TLocateOptions exact{false, false}, anyCase{true, false};
  // The largest unsigned BIGINT must compare without overflow. A case-insensitive "Y" finds row
  // 3's 'y', but the exact one finds none. In the last case, m = -0.05 and n = 1 never meet in one
  // row, so it finds none.
  const LocateCase cases[] = {
      {"s", {Text("-5")}, anyCase, 2},
      {"s", {Text("5")}, exact, 1},
      {"b", {Text("9000000000")}, anyCase, 1},
      {"b", {Text("-9000000000")}, exact, 2},
      {"u", {Text("18446744073709551615")}, anyCase, 1},
      {"u", {Text("1")}, exact, 2},
      {"f", {Text("-0.25")}, anyCase, 2},
      {"f", {TVariant::Double(1.5)}, exact, 1},
      {"m", {Text("12.50")}, anyCase, 1},
      {"m", {Text("-0.05")}, exact, 2},
      {"m", {TVariant()}, exact, 3},
      {"m", {Text("7")}, anyCase, 0},
      {"d", {Text("1999-12-31")}, anyCase, 2},
      {"dt", {Text("2024-01-02 10:11:12")}, anyCase, 1},
      {"tm", {Text("23:59:59")}, exact, 2},
      {"c", {Text("Y")}, anyCase, 3},
      {"c", {Text("Y")}, exact, 0},
      {"c", {TVariant()}, anyCase, 2},
      {"m;n", {Text("-0.05"), Text("2")}, anyCase, 2},
      {"m;n", {Text("-0.05"), Text("1")}, anyCase, 0},
  };
  ExpectLocates(query, cases);
}

// The fields of a search are those of the dataset as it is open now.
TEST_F(DatasetTest, LocateAfterReopeningWithOtherFields) {
  Admin("CREATE TABLE t (id INT, code VARCHAR(5))");
  Admin("INSERT INTO t VALUES (1, 'a'), (2, 'b')");
  const TLocateOptions options{true, false};
  Open("select id, code from t");
  ASSERT_TRUE(query.Locate("code", {Text("b")}, options));
  query.Close();
  // After reopening, code is the first column, so a search for "2" failing shows that fields are
  // matched by name, not by position.
  Open("select code, id from t");
  EXPECT_FALSE(query.Locate("code", {Text("2")}, options));
  ASSERT_TRUE(query.Locate("code", {Text("b")}, options));
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 2);
  query.Close();
  Open("select id from t");
  // A field that was in the earlier open but not this one is unknown again.
  EXPECT_EQ(ErrorOf([&] { query.Locate("code", {Text("b")}, options); }), "Unknown field CODE");
}

// Without regard to case, letters beyond ASCII match their other case too.
TEST_F(DatasetTest, LocateIgnoresTheCaseOfUnicodeLetters) {
  Admin("CREATE TABLE t (n INT, a VARCHAR(20)) DEFAULT CHARACTER SET utf8mb4");
  Admin("INSERT INTO t VALUES (1, '\u00e9cole'), (2, '\u03a3\u039f\u03a6\u038c\u03a3'), "
        "(3, '\u041c\u043e\u0441\u043a\u0432\u0430'), (4, '\u6771\u4eac\U0001F600')");
  Open("select * from t");
  struct Case {
    const char* key;
    TLocateOptions options;
    int found;  // the value of n, 0 for none
  };
  // "σοφός" ends in a final sigma and still matches the capital Σ that ends row 2. "ecole" finds
  // nothing because é and e differ by more than case.
  const Case cases[] = {
      {"\u00c9COLE", {true, false}, 1},
      {"\u00c9COLE", {false, false}, 0},
      {"\u03c3\u03bf\u03c6\u03cc\u03c2", {true, false}, 2},  // final sigma meets the capital
      {"\u043c\u043e\u0441\u043a\u0432\u0430", {true, false}, 3},
      {"\u043c\u041e\u0441", {true, true}, 3},                     // partial key
      {"\u6771\u4eac\U0001F600", {true, false}, 4},
      {"ecole", {true, false}, 0},                                   // an accent is no case
  };
  for (const Case& c : cases) {
    query.First();
    const bool found = query.Locate("a", {Text(c.key)}, c.options);
    EXPECT_EQ(found, c.found != 0) << c.key;
    if (found) {
      EXPECT_EQ(query.FieldByName("n").AsInteger(), c.found) << c.key;
    }
  }
}

TEST_F(DatasetTest, LocateFollowsPostsAndDeletes) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, code VARCHAR(5))");
  Admin("INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')");
  Open("select * from t order by id");
  const TLocateOptions options{true, false};
  ASSERT_TRUE(query.Locate("code", {Text("B")}, options));
  query.Edit();
  query.FieldByName("code").SetAsString("q");
  query.Post();
  // The edited value replaces the old one in later searches: "b" is gone and "Q" finds the edited
  // id 2.
  EXPECT_FALSE(query.Locate("code", {Text("b")}, options));
  EXPECT_TRUE(query.Locate("code", {Text("Q")}, options));
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 2);

  query.Append();
  query.FieldByName("id").SetAsInteger(4);
  query.FieldByName("code").SetAsString("b");
  query.Post();
  // The appended row 4 now holds the only "b".
  EXPECT_TRUE(query.Locate("code", {Text("b")}, options));
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 4);

  ASSERT_TRUE(query.Locate("code", {Text("a")}, options));
  query.Delete();
  EXPECT_FALSE(query.Locate("code", {Text("a")}, options));
  EXPECT_TRUE(query.Locate("code", {Text("c")}, options));

  // A failed edit puts the old key back.
  query.Edit();
  // Id 4 already belongs to the appended row, so the primary key makes the post fail.
  query.FieldByName("id").SetAsInteger(4);
  query.FieldByName("code").SetAsString("zz");
  EXPECT_NE(ErrorOf([&] { query.Post(); }), "");
  // Cancel restores row 3's id and code, so the search for zz fails and c finds id 3 again.
  query.Cancel();
  EXPECT_FALSE(query.Locate("code", {Text("zz")}, options));
  EXPECT_TRUE(query.Locate("code", {Text("c")}, options));
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 3);
}

TEST_F(DatasetTest, LookupLeavesTheCurrentRecord) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(5))");
  Admin("INSERT INTO t VALUES (1, 'a'), (2, 'b')");
  Open("select * from t order by id");
  // Values come back in the order of the requested field list, and id comes back as a 64-bit
  // integer.
  EXPECT_EQ(query.LookupValues("id", {TVariant::Integer(2)}, "name;id"),
            (std::vector<TVariant>{TVariant::String("b"), TVariant::Int64(2)}));
  // An unmatched key yields one null per requested field.
  EXPECT_EQ(query.LookupValues("id", {TVariant::Integer(5)}, "name"), std::vector<TVariant>{TVariant()});
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 1);
}

TEST_F(DatasetTest, FilterShowsTheRecordsItAccepts) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, n INT)");
  Admin("INSERT INTO t VALUES (1, 5), (2, 0), (3, 12), (4, NULL)");
  Open("select * from t order by id");
  struct Case {
    const char* filter;
    int count;
    int first;
  };
  // A bare expression accepts a record when its value is non-zero and not NULL. "n - 5" gives 0
  // for id 1, -5 for id 2, 7 for id 3 and NULL for id 4, so it keeps 2 records, the first being id
  // 2. "n" keeps ids 1 and 3.
  const Case cases[] = {{"n > 4", 2, 1}, {"n - 5", 2, 2}, {"n", 2, 1}, {"", 4, 1}};
  query.SetFiltered(true);
  for (const Case& c : cases) {
    query.SetFilter(c.filter);
    EXPECT_EQ(query.RecordCount(), c.count) << c.filter;
    EXPECT_EQ(query.FieldByName("id").AsInteger(), c.first) << c.filter;
  }
  query.SetFilter("n > 4");
  // A filtered-out record cannot be located: id 2 fails n > 4.
  EXPECT_FALSE(query.Locate("id", {TVariant::String("2")}, {true, false}));
  query.SetFiltered(false);
  EXPECT_EQ(query.RecordCount(), 4);
  // With filtering off, FindFirst and FindNext still step through the records that the filter text
  // accepts: ids 1 and 3.
  EXPECT_TRUE(query.FindFirst());
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 1);
  EXPECT_TRUE(query.FindNext());
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 3);
  EXPECT_FALSE(query.FindNext());
}

TEST_F(DatasetTest, SortingByFieldsOrIndex) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(5), KEY byname (name))");
  Admin("INSERT INTO t VALUES (1, 'c'), (2, 'a'), (3, 'b')");
  Open("select * from t order by id");
  auto ids = [&] {
    std::string text;
    for (query.First(); !query.Eof(); query.Next()) text += query.FieldByName("id").AsString();
    return text;
  };
  // Sorting by name orders a, b, c, which are ids 2, 3, 1. The PRIMARY index orders by id, and
  // clearing the field names falls back to the query's own order.
  query.SetIndexFieldNames("name");
  EXPECT_EQ(ids(), "231");
  query.SetIndexName("PRIMARY");
  EXPECT_EQ(ids(), "123");
  query.SetIndexFieldNames("");
  EXPECT_EQ(ids(), "123");
}

TEST_F(DatasetTest, SqlFilterRunsTheQueryAgainWithTheCondition) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, n INT)");
  Admin("INSERT INTO t VALUES (1, 5), (2, 0), (3, 12)");
  TZDatasetOptions options = query.Options();
  options.Include(doSqlFilter);
  query.SetOptions(options);
  Open("select * from t order by id");
  query.SetFilter("n > 4");
  query.SetFiltered(true);
  EXPECT_EQ(query.RecordCount(), 2);
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 1);
  // With doSqlFilter, the filter is sent to the server as part of the last statement instead of
  // being checked on each record.
  const std::vector<std::string> sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_NE(sent.back().find("n > 4"), std::string::npos) << sent.back();
}
