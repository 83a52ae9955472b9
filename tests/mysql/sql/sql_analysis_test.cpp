/*
 * Tests the text helpers that find the parts of a SQL statement without a full parser. They skip
 * leading comments, read one clause item or token, recognise clause keywords per dialect, cut a
 * SELECT into fields and tables, find and use insertion points for a filter and an ordering, split
 * a table list into names and aliases, and unquote identifiers. Helpers that take a string by
 * reference are checked both for their answer and for the text they leave.
 */
#include "mysql/sql/sql_analysis.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlAnalysis, StripLeadingComments) {
  struct Case {
    std::string text;
    TSqlDialect dialect;
    std::string rest;
    bool removed;
  } cases[] = {
      {" /* a */ # b\n\t-- c", sdMySql, "-- c", true},
      {"/*/ x */y", sdMySql, "x */y", true},  // "/*/" is a whole comment here
      {"/* open", sdMySql, "", true},
      {"# x\r y", sdMySql, "y", true},
      {"// x\n y", sdInterBase, "y", true},
      {"-- x\n y", sdPostgreSql, "y", true},
      {" /* x */", sdMsSql, "/* x */", true},
      {"x", sdMySql, "x", false},
      {"", sdMySql, "", false},
  };
  for (auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(StripLeadingComments(text, c.dialect), c.removed) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

// A parenthesised group is read as one item, with runs of whitespace inside it cut to one space.
// Quotes and brackets keep their contents as they are. The terminator ";" gives an empty item and
// leaves the text unchanged, and an unclosed parenthesis takes the rest.
TEST(SqlAnalysis, ReadClauseItems) {
  struct Case {
    std::string text, item, rest;
  } cases[] = {
      {"/* x */ # y\n(a, [b]) c", "(a, [b])", " c"},
      {"(a,\t (b)) x", "(a, (b))", " x"},
      {"'(' x", "'('", " x"},
      {"; x", "", "; x"},
      {"(open", "(open", ""},
      {"[order lines] o", "[order lines]", " o"},
      {"`a``b` c", "`a``b`", " c"},
  };
  for (auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(ReadClauseItem(text, ";", sdMySql), c.item) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
  // ReadClauseItem returns the line break as an item, while ReadClauseToken skips breaks and
  // returns the next word.
  std::string text = "\n\r\n x";
  EXPECT_EQ(ReadClauseItem(text, ";", sdMySql), "\n");
  text = "\n\r\n x";
  EXPECT_EQ(ReadClauseToken(text, ";", sdMySql), "x");
}

// The keyword set depends on the dialect: UNION counts for InterBase but not MySQL, LIMIT counts
// for MySQL but not sdUnspecified.
TEST(SqlAnalysis, ClauseKeywords) {
  struct Case {
    std::string word;
    TSqlDialect dialect;
    bool keyword;
  } cases[] = {
      {"where", sdMySql, true},     {"Limit", sdMySql, true},      {"UNION", sdMySql, false},
      {"UNION", sdInterBase, true}, {"compute", sdMsSql, true},    {"START", sdOracle, true},
      {"LIMIT", sdUnspecified, false}, {"FOR", sdUnspecified, true}, {"BY", sdMySql, false},
  };
  for (auto& c : cases) EXPECT_EQ(IsClauseKeyword(c.word, c.dialect), c.keyword) << c.word;
}

// Fields and tables run up to the next clause keyword, and a trailing space is kept. INTO @x is
// skipped, and a parenthesised subquery stays whole. A statement that is not a SELECT returns
// false and leaves both outputs empty; with no FROM, tables is empty. The outputs start as "junk"
// to show that they are overwritten.
TEST(SqlAnalysis, ExtractSelectParts) {
  struct Case {
    std::string statement;
    bool select;
    std::string fields, tables;
  } cases[] = {
      {"select a, b from t where x = 1", true, "a, b ", "t "},
      {"update t set a = 1", false, "", ""},
      {"SELECT a INTO @x FROM t", true, "a ", "t"},
      {"select (select 1 from x) y from t order by 1", true, "(select 1 from x) y ", "t "},
      {"select a from `a``b`;", true, "a ", "`a``b`"},
      {"select a where 1", true, "a ", ""},
      {"/* c */ select\n a\nfrom t1, t2", true, "a ", "t1, t2"},
  };
  for (auto& c : cases) {
    std::string fields = "junk", tables = "junk";
    EXPECT_EQ(ExtractSelectParts(c.statement, sdMySql, fields, tables), c.select) << c.statement;
    EXPECT_EQ(fields, c.fields) << c.statement;
    EXPECT_EQ(tables, c.tables) << c.statement;
  }
}

// All positions count from 1 and mark where text is inserted. In "select * from t where a = 1
// order by b", whereStartPos 23 is the 'a' after "where ", wherePos 28 is the space before
// "order", and orderPos 39 is just past the end. A negative wherePos means there is no WHERE and
// the new one goes at its absolute value, as at -16 before " order". Zero means the clause is
// missing and the text is added at the end.
TEST(SqlAnalysis, FindSelectPositionsAndAddFilterAndOrder) {
  struct Case {
    std::string statement;
    int fieldsPos, wherePos, orderPos, whereStartPos;
    std::string condition, ordering, result;
  } cases[] = {
      {"select * from t", 7, 0, 0, 0, "x = 1", "", "select * from t WHERE x = 1"},
      {"select * from t order by a limit 5", 7, -16, 27, 0, "x = 1", "b",
       "select * from t WHERE x = 1 order by a, b limit 5"},
      {"select * from t where a = 1 order by b", 7, 28, 39, 23, "c = 2", "d",
       "select * from t where (a = 1) AND c = 2 order by b, d"},
      {"select distinct all a from t where a = 1", 20, 41, 0, 36, "", "b",
       "select distinct all a from t where a = 1 ORDER BY b"},
      {"select straight_join a from t", 21, 0, 0, 0, "", "", "select straight_join a from t"},
      {"select * from t for update", 7, -16, -16, 0, "c", "d", "select * from t WHERE c ORDER BY d for update"},
      {"select * from t where (a = 1) group by a", 7, 30, 0, 23, "b", "",
       "select * from t where ((a = 1)) AND b group by a"},
      {"select * from (select * from u where x) t limit 1", 7, -42, 0, 0, "c", "",
       "select * from (select * from u where x) t WHERE c limit 1"},
  };
  for (auto& c : cases) {
    int fieldsPos, wherePos, orderPos, whereStartPos;
    EXPECT_TRUE(FindSelectPositions(c.statement, sdMySql, fieldsPos, wherePos, orderPos, whereStartPos)) << c.statement;
    EXPECT_EQ(fieldsPos, c.fieldsPos) << c.statement;
    EXPECT_EQ(wherePos, c.wherePos) << c.statement;
    EXPECT_EQ(orderPos, c.orderPos) << c.statement;
    EXPECT_EQ(whereStartPos, c.whereStartPos) << c.statement;
    EXPECT_EQ(AddFilterAndOrder(c.statement, c.condition, c.ordering, orderPos, wherePos, whereStartPos), c.result);
  }

  // When it fails, every position is reset to 0 from the 9 set here.
  int fieldsPos = 9, wherePos = 9, orderPos = 9, whereStartPos = 9;
  EXPECT_FALSE(FindSelectPositions("update t set a = 1", sdMySql, fieldsPos, wherePos, orderPos, whereStartPos));
  EXPECT_EQ(fieldsPos + wherePos + orderPos + whereStartPos, 0);
  // With all positions zero and nothing to add, the statement comes back unchanged.
  EXPECT_EQ(AddFilterAndOrder("select 1", "", "", 0, 0, 0), "select 1");
}

// A word after a name is taken as its alias, or the name is its own alias. A pair already listed,
// compared without regard to case, is dropped. Quoted parts are unquoted, and the outputs start as
// "junk" to show that they are replaced.
TEST(SqlAnalysis, ParseTableList) {
  struct Case {
    std::string tables;
    std::vector<std::string> names, aliases;
  } cases[] = {
      {"`t`, u AS v", {"t", "u"}, {"t", "v"}},
      {"db.t x", {"db.t"}, {"x"}},
      {"t1 JOIN t2", {"t1", "t2"}, {"JOIN", "t2"}},
      {"t1 LEFT JOIN t2 ON t1.a = t2.b, t3", {"t1", "t2", "t3"}, {"t1", "t2", "t3"}},
      {"t a, T A, t b", {"t", "t"}, {"a", "b"}},
      {"`a``b`", {"a`b"}, {"a`b"}},
      {"`a``b` c", {"a`b"}, {"c"}},
      {"\"db\".\"t\" = x", {"db.t"}, {"x"}},
      {"[order lines] o", {"order lines"}, {"o"}},
      {"( t ) x", {"t"}, {"x"}},
      {"t AS", {"t"}, {"t"}},
      {"", {}, {}},
  };
  for (auto& c : cases) {
    std::vector<std::string> names = {"junk"}, aliases = {"junk"};
    ParseTableList(c.tables, names, aliases);
    EXPECT_EQ(names, c.names) << c.tables;
    EXPECT_EQ(aliases, c.aliases) << c.tables;
  }
}

// Doubled backquotes become single, single quotes keep their doubling, and a bracket on only one
// side is still removed.
TEST(SqlAnalysis, UnquoteIdentifier) {
  struct Case {
    std::string name, unquoted;
  } cases[] = {
      {"`t`", "t"}, {"\"t\"", "t"}, {"[t]", "t"}, {"[t", "t"}, {"t]", "t"}, {"`a``b`", "a`b"}, {"'a''b'", "a''b"},
  };
  for (auto& c : cases) EXPECT_EQ(UnquoteIdentifier(c.name), c.unquoted) << c.name;
}

}  // namespace
