/*
 * Tests the SELECT parser against a fake dataset that serves table columns and indexes from
 * in-memory maps, so no server is needed. The fixture fills columns for tables t, u and a`b. Parse
 * hands the text to the parser, takes the built statement and then parses the SELECT; tests then
 * read back tables, aliases, field descriptors, parameters and index definitions. Settings such as
 * LinkCondition, OrderText, the dialect and the parameter switches are set before GetSql, which
 * picks them up when it builds the statement. The last test runs ParseParams on its own.
 */
#include "mysql/sql/parser/select_parser.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "mysql/sql/sql_literals.h"
#include "mysql/sql/sql_values.h"
#include "platform/errors.h"
#include "tests/support/memory_dataset.h"

namespace {

// A dataset as the parser sees it, with tables described in memory.
class FakeDataset : public TSqlParserDataset {
 public:
  TDataSet& AsDataSet() override { return data; }
  TSqlDialect DatabaseType() const override { return dialect; }
  bool ParamCheck() const override { return paramCheck; }
  bool MacroCheck() const override { return macroCheck; }
  char MacroChar() const override { return '%'; }
  TParams& Params() override { return params; }
  TParams& Macros() override { return macros; }
  bool ParamsAsIs() const override { return paramsAsIs; }
  bool SqlFilter() const override { return sqlFilter; }
  bool UseRowId() const override { return true; }
  bool RequestLive() const override { return true; }
  // Counts calls so a test can check that each new text made the dataset drop its definitions.
  void InvalidateDefinitions() override { ++invalidated; }
  // A null gives NULL, and a string is escaped and put in single quotes, so x'y becomes 'x\'y'.
  // Any other value goes through ValueToSqlText.
  std::string ValueToSqlLiteral(const TVariant& value) override {
    if (value.IsNull()) return "NULL";
    if (value.Type() == varString) return "'" + MySqlEscape(value.AsStringRaw()) + "'";
    return ValueToSqlText(value, ftString, dialect);
  }
  // Every column is declared as an integer int(11); only the names come from the map. A table with
  // no entry yields no fields, because operator[] inserts an empty list.
  void LoadFieldDefs(const std::string& table, TSqlFields& fields) override {
    for (const std::string& column : columns[table])
      fields.AddField(table, column, "", "int(11)", ftInteger, 11, 0, 0, true, false, "", 0);
  }
  // Makes one ascending AddIndex call per tuple of name, column list and kind. Two tuples sharing
  // a name, such as "ab" below, are two separate calls.
  void LoadIndexDefs(const std::string& table, TSqlIndices& indices) override {
    for (const auto& [name, list, kind] : indexes[table]) indices.AddIndex(name, table, list, kind, idAscending);
  }
  bool ParamsInText(const std::string&) override { return true; }

  TMemoryDataSet data;
  TSqlDialect dialect = sdMySql;
  // Parameter and macro checks start on, and as-is parameters and SQL filtering start off; tests
  // flip them case by case.
  bool paramCheck = true, macroCheck = true, paramsAsIs = false, sqlFilter = false;
  TParams params, macros;
  int invalidated = 0;
  std::map<std::string, std::vector<std::string>> columns;
  std::map<std::string, std::vector<std::tuple<std::string, std::string, TSqlKeyKind>>> indexes;
};

class SelectParserTest : public testing::Test {
 protected:
  // The table named a`b holds a backquote, so a doubled backquote in the SQL must unquote to that
  // exact name.
  void SetUp() override {
    dataset.columns["t"] = {"a", "b", "id"};
    dataset.columns["u"] = {"id", "c"};
    dataset.columns["a`b"] = {"x"};
  }
  // Sets the SQL, builds it and parses the SELECT; answers the statement that would be sent.
  std::string Parse(const std::string& sql) {
    TStringList lines;
    lines.SetText(sql);
    parser.SetText(lines);
    const std::string built = parser.GetSql();
    parser.ParseSelect();
    return built;
  }
  // "table.column=alias" for every column descriptor, joined by " ".
  std::string AliasList() {
    std::string out;
    for (int i = 0; i < parser.Fields().Count(); ++i) {
      const TSqlField& f = *parser.Fields().FieldAt(i);
      out += (out.empty() ? "" : " ") + f.Table + "." + f.ColumnName + "=" + f.Alias;
    }
    return out;
  }

  FakeDataset dataset;
  TSqlParser parser{&dataset};
};

// Descriptors cover every column of each listed table, and only selected columns get an alias. A
// name already used gets a suffix, as u.id gives id_1. "t.b = bb" sets alias bb, and a statement
// that is not a SELECT leaves everything empty.
TEST_F(SelectParserTest, TablesAndFieldAliases) {
  struct Case {
    std::string sql;
    std::vector<std::string> tables, aliases;
    std::string fieldAliases;
  } cases[] = {
      {"select * from `t` limit 0", {"t"}, {"t"}, "t.a=a t.b=b t.id=id"},
      {"select a, b as c from t x", {"t"}, {"x"}, "t.a=a t.b=c t.id="},
      {"select * from t, u", {"t", "u"}, {"t", "u"}, "t.a=a t.b=b t.id=id u.id=id_1 u.c=c"},
      {"select u.*, x.b from t x, u", {"t", "u"}, {"x", "u"}, "t.a= t.b=b t.id= u.id=id u.c=c"},
      {"select distinct `a` as `the``a`, t.b = bb from t", {"t"}, {"t"}, "t.a=the`a t.b=bb t.id="},
      {"SELECT STRAIGHT_JOIN\na,\nb FROM t", {"t"}, {"t"}, "t.a=a t.b=b t.id="},
      {"select * from `a``b`", {"a`b"}, {"a`b"}, "a`b.x=x"},
      {"update t set a = 1", {}, {}, ""},
  };
  for (auto& c : cases) {
    Parse(c.sql);
    EXPECT_EQ(parser.Tables(), c.tables) << c.sql;
    EXPECT_EQ(parser.Aliases(), c.aliases) << c.sql;
    EXPECT_EQ(AliasList(), c.fieldAliases) << c.sql;
  }
}

// Both 70-character names are cut to 64. The second one clashes, so it is cut to 62 to leave room
// for "_1" and still stay at 64.
TEST_F(SelectParserTest, LongAliasesStayUniqueWithinTheirLength) {
  const std::string name(70, 'n');
  dataset.columns["t"] = {name};
  dataset.columns["u"] = {name};
  Parse("select * from t, u");
  EXPECT_EQ(parser.Fields().FieldAt(0)->Alias, std::string(64, 'n'));
  EXPECT_EQ(parser.Fields().FieldAt(1)->Alias, std::string(62, 'n') + "_1");
}

// An added condition becomes a WHERE, or is ANDed after the old condition in parentheses. Added
// ordering follows the old ORDER BY after ", ". Runs of whitespace shrink to one space and "::"
// becomes ":". The macro %tbl is replaced, while '%y' inside quotes stays. The trailing newline
// comes from the line list.
TEST_F(SelectParserTest, BuiltStatement) {
  struct Case {
    std::string sql, link, order, built;
  } cases[] = {
      {"select * from `t` limit 0", "", "", "select * from `t` limit 0\n"},
      {"select * from t", "m = 1", "", "select * from t\n WHERE m = 1"},
      {"select * from t order by a", "m = 1", "b", "select * from t WHERE m = 1 order by a\n, b"},
      {"select  *\tfrom t where a = 1", "m = 1", "", "select * from t where (a = 1\n) AND m = 1"},
      {"select a::int from t", "", "", "select a:int from t\n"},
      {"select * from %tbl where x = '%y'", "", "", "select * from `u` where x = '%y'\n"},
  };
  for (auto& c : cases) {
    parser.LinkCondition = c.link;
    parser.OrderText = c.order;
    TStringList lines;
    lines.SetText(c.sql);
    parser.SetText(lines);
    // The macro tbl exists only after SetText has found it in the text, and its value must be set
    // before GetSql reads it.
    if (TParam* table = dataset.macros.FindParam("tbl")) table->Value = TVariant::String("`u`");
    EXPECT_EQ(parser.GetSql(), c.built) << c.sql;
  }
}

// A parameter with no value goes in as NULL. With paramsAsIs set, values go in as plain text,
// without quotes or escapes.
TEST_F(SelectParserTest, ParametersBecomeLiteralsOrPlainText) {
  Parse("select * from t where a = :a and b = :\"b\"");
  ASSERT_EQ(dataset.params.Count(), 2);
  dataset.params.ParamByName("a").Value = TVariant::String("x'y");
  EXPECT_EQ(parser.GetSql(), "select * from t where a = 'x\\'y' and b = NULL\n");
  dataset.paramsAsIs = true;
  dataset.params.ParamByName("b").Value = TVariant::Integer(7);
  EXPECT_EQ(parser.GetSql(), "select * from t where a = x'y and b = 7\n");
}

// New text closes an open dataset. A parameter that is found again, here matching :A to a without
// regard to case, keeps its value, and new names start null. Each new text invalidates the
// definitions once. With paramCheck off, the parameter list is not rebuilt.
TEST_F(SelectParserTest, NewTextKeepsValuesOfNamesItHadAndClosesTheDataset) {
  dataset.data.FieldDefs.Add("a", ftInteger);
  dataset.data.Open();
  Parse("select * from t where a = :a");
  EXPECT_FALSE(dataset.data.Active());
  dataset.params.ParamByName("a").Value = TVariant::Integer(5);
  Parse("select * from t where a = :A or b = :b");
  EXPECT_EQ(dataset.params.Count(), 2);
  EXPECT_EQ(dataset.params.ParamByName("a").Value, TVariant::Integer(5));
  EXPECT_TRUE(dataset.params.ParamByName("b").IsNull());
  EXPECT_EQ(dataset.invalidated, 2);

  dataset.paramCheck = false;
  Parse("select * from t where c = :c");
  EXPECT_EQ(dataset.params.Count(), 2);  // the lists stay as they were
}

// Parameters in LinkCondition must already be in the list; otherwise GetSql throws EDatabaseError
// naming the missing one.
TEST_F(SelectParserTest, UnknownParameterInAddedConditionFails) {
  Parse("select * from t");
  parser.LinkCondition = "a = :missing";
  try {
    parser.GetSql();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Parameter 'missing' not found");
  }
}

// The dataset filter is added after the link condition only while the dataset is filtered. Its
// alias c is written as t.b because the SELECT reads b as c.
TEST_F(SelectParserTest, SqlFilterUsesTableColumnsForAliases) {
  dataset.sqlFilter = true;
  dataset.data.SetFilter("c > 1 and a < 2");
  dataset.data.SetFiltered(true);
  Parse("select a, b as c from t where id = 1");
  parser.LinkCondition = "m = 1";
  EXPECT_EQ(parser.GetSql(), "select a, b as c from t where (id = 1\n) AND m = 1 AND t.b > 1 and a < 2");
  dataset.data.SetFiltered(false);
  EXPECT_EQ(parser.GetSql(), "select a, b as c from t where (id = 1\n) AND m = 1");
}

// The list starts with a junk entry to show that FillIndexDefs replaces it. Columns are given as
// field aliases, so a becomes x. Index bz loses column z, which is not selected, and is no longer
// unique. Index zz has no selected column and is dropped, which leaves three entries.
TEST_F(SelectParserTest, IndexDefinitionsByFieldAlias) {
  dataset.indexes["t"] = {{"PRIMARY", "id", kkPrimary}, {"ab", "a", kkUnique}, {"ab", "b", kkUnique},
                          {"bz", "b;z", kkUnique}, {"zz", "z", kkNonUnique}};
  Parse("select id, a as x, b from t");
  std::vector<TIndexDef> defs = {TIndexDef{"junk", "", {}}};
  parser.FillIndexDefs(defs);
  ASSERT_EQ(defs.size(), 3u);
  EXPECT_EQ(defs[0].Name, "PRIMARY");
  EXPECT_EQ(defs[0].Fields, "id");
  EXPECT_TRUE(defs[0].Options.Primary && defs[0].Options.Unique);
  EXPECT_EQ(defs[1].Fields, "x,b");
  EXPECT_TRUE(!defs[1].Options.Primary && defs[1].Options.Unique);
  EXPECT_EQ(defs[2].Fields, "b");  // z is no field: a plain index
  EXPECT_FALSE(defs[2].Options.Unique);
}

// For PostgreSQL the oid of the first alias goes in front of the fields. WhereStartPos counts from
// 1: "select x.oid, a from t x where " is 31 characters, so the condition starts at 32.
TEST_F(SelectParserTest, PostgreSqlRowId) {
  dataset.dialect = sdPostgreSql;
  EXPECT_EQ(Parse("select a from t x where a = 1"), "select x.oid, a from t x where a = 1\n");
  EXPECT_TRUE(parser.RowIdAdded());
  EXPECT_EQ(parser.WhereStartPos(), 32);
  dataset.dialect = sdMySql;
  Parse("select a from t x where a = 1");
  EXPECT_FALSE(parser.RowIdAdded());
}

TEST_F(SelectParserTest, ClearEmptiesTablesAndDescriptors) {
  Parse("select * from t");
  parser.Clear();
  EXPECT_TRUE(parser.Tables().empty());
  EXPECT_EQ(parser.Fields().Count(), 0);
}

// Names are added once each, in text order, after the existing "old". ':b' sits inside quotes,
// a::int is a cast, :A repeats a without regard to case, and :old already exists. Quoted names
// lose their quotes, and each new parameter has type ftUnknown.
TEST(Params, ParseParamsFindsEachNameOnce) {
  TParams params;
  params.CreateParam(ftInteger, "old", ptInput);
  ParseParams(params, "select :a, ':b', :\"c d\", a::int, :A, :old, :`e`", ':');
  std::vector<std::string> names;
  for (const TParam& p : params) names.push_back(p.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"old", "a", "c d", "e"}));
  EXPECT_EQ(params.Items(1).DataType, ftUnknown);
}

}  // namespace
