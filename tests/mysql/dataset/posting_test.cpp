// Posting: the INSERT, UPDATE and DELETE statements the dataset sends, the table afterwards, failed
// posts and the dataset's state after them.
#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/format_settings.h"
#include "tests/mysql/sql/decimal_separator_guard.h"
#include "tests/mysql/dataset/dataset_fixture.h"

using namespace std::string_literals;

namespace {

const char* const ValuesTable =
    "CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(30), born DATE, amount DECIMAL(20,2),"
    " big BIGINT UNSIGNED, data BLOB, note TEXT, flag CHAR(1))";

}  // namespace

TEST_F(DatasetTest, AppendedRecordBecomesOneInsertWithEscapedValues) {
  Admin(ValuesTable);
  Open("select * from t limit 0");
  Sent();
  query.Append();
  query.FieldByName("id").SetAsInteger(1);
  query.FieldByName("name").SetAsString(std::string("it's a \\ \0 z", 12));
  query.FieldByName("born").SetAsString("2024-02-29");
  query.FieldByName("amount").SetAsString("123456789012345678.90");
  query.FieldByName("big").SetAsString("18446744073709551615");
  query.FieldByName("data").SetAsString(std::string("\x01\x00'\"\\", 5));
  query.FieldByName("note").SetAsString("line\nnext");
  query.Post();
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        "INSERT INTO `t` (`id`, `name`, `born`, `amount`, `big`, `data`, `note`, `flag`) VALUES (1, "
                        "'it\\'s a \\\\ \\0 z', '2024-02-29', 123456789012345678.9, 18446744073709551615, "
                        "X'010027225C', 'line\\nnext', NULL)"}));
  EXPECT_EQ(Rows("t"), "1|it's a \\ \0 z|2024-02-29|123456789012345678.90|18446744073709551615|\x01\0'\"\\|line\nnext|NULL"s);
  EXPECT_EQ(query.State(), dsBrowse);
  EXPECT_EQ(query.RecordCount(), 1);
}

// Emptying the change cache after a write frees its blob bytes and says so through OnProgress; a table
// without blob columns reports nothing.
TEST_F(DatasetTest, WritingTheChangesOfATableWithBlobsReportsTheirRelease) {
  struct Case {
    const char* table;
    bool reported;
  };
  for (const Case& c : {Case{"CREATE TABLE t (id INT PRIMARY KEY, data BLOB)", true},
                        Case{"CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(10))", false}}) {
    SCOPED_TRACE(c.table);
    Admin("DROP TABLE IF EXISTS t");
    Admin(c.table);
    Open("select * from t limit 0");
    std::vector<std::string> closing;
    query.OnProgress = [&](TZDataset*, TZProgressStage stage, TZProgressProc process, int position, int maximum,
                           bool&) {
      if (process == ppClosing) closing.push_back(std::to_string(stage) + ":" + std::to_string(position) + "/" +
                                                  std::to_string(maximum));
    };
    query.Append();
    query.FieldByName("id").SetAsInteger(1);
    query.Post();
    query.OnProgress = nullptr;
    const std::vector<std::string> expected = {std::to_string(psStarting) + ":0/1", std::to_string(psRunning) + ":1/1",
                                               std::to_string(psEnding) + ":1/1"};
    EXPECT_EQ(closing, c.reported ? expected : std::vector<std::string>{});
    EXPECT_EQ(Rows("t"), "1|NULL");
    query.Close();
  }
}

// Only the changed columns are set, a cleared one to NULL.
TEST_F(DatasetTest, EditSetsTheChangedColumnsAClearedOneToNull) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(10), note VARCHAR(10), code INT)");
  Admin("INSERT INTO t VALUES (1, 'a', 'x', 5)");
  Open("select * from t");
  Sent();
  query.Edit();
  query.FieldByName("name").Clear();
  query.FieldByName("note").SetAsString("y");
  query.FieldByName("code").SetAsInteger(5);
  query.Post();
  EXPECT_EQ(Sent(), std::vector<std::string>{"UPDATE `t` SET `name`= NULL, `note`= 'y' WHERE `id`=1"});
  EXPECT_EQ(Rows("t"), "1|NULL|y|5");
}

TEST_F(DatasetTest, EditAndDeleteUseTheBestKeyWithValuesFromBeforeTheEdit) {
  struct Case {
    const char* table;
    const char* update;
    const char* remove;
    const char* rows;
    const char* remaining;
  };
  const Case cases[] = {
      {"CREATE TABLE t (id INT PRIMARY KEY, code INT UNIQUE, name VARCHAR(10), note VARCHAR(10))",
       "UPDATE `t` SET `name`= 'b' WHERE `id`=1", "DELETE FROM `t` WHERE `id`=1", "(1, 7, 'a', NULL), (2, 8, 'a', NULL)", "2|8|a|NULL"},
      {"CREATE TABLE t (id INT, code INT NOT NULL UNIQUE, name VARCHAR(10), note VARCHAR(10))",
       "UPDATE `t` SET `name`= 'b' WHERE `code`=7", "DELETE FROM `t` WHERE `code`=7", "(1, 7, 'a', NULL), (2, 8, 'a', NULL)", "2|8|a|NULL"},
      {"CREATE TABLE t (id INT, code INT, name VARCHAR(10), note VARCHAR(10))",
       "UPDATE `t` SET `name`= 'b' WHERE `id`=1 AND `code`=7 AND `name`='a' AND `note` IS NULL LIMIT 1",
       "DELETE FROM `t` WHERE `id`=1 AND `code`=7 AND `name`='b' AND `note` IS NULL LIMIT 1",
       "(1, 7, 'a', NULL), (1, 7, 'a', NULL)", "1|7|a|NULL"},
      // A unique key with a nullable column names no row: NULLs are all alike to it.
      {"CREATE TABLE t (id INT NOT NULL, code INT UNIQUE, name VARCHAR(10), note VARCHAR(10))",
       "UPDATE `t` SET `name`= 'b' WHERE `id`=1 AND `code` IS NULL AND `name`='a' AND `note` IS NULL LIMIT 1",
       "DELETE FROM `t` WHERE `id`=1 AND `code` IS NULL AND `name`='b' AND `note` IS NULL LIMIT 1",
       "(1, NULL, 'a', NULL), (2, NULL, 'a', NULL)", "2|NULL|a|NULL"},
  };
  for (const Case& c : cases) {
    Admin("DROP TABLE IF EXISTS t");
    Admin(c.table);
    Admin(std::string("INSERT INTO t VALUES ") + c.rows);
    Open("select * from t order by id");
    Sent();
    query.Edit();
    query.FieldByName("name").SetAsString("b");
    query.Post();
    EXPECT_EQ(Sent(), std::vector<std::string>{c.update}) << c.table;
    query.Delete();
    EXPECT_EQ(Sent(), std::vector<std::string>{c.remove}) << c.table;
    EXPECT_EQ(query.RecordCount(), 1) << c.table;
    EXPECT_EQ(Rows("t"), c.remaining) << c.table;
    query.Close();
  }
}

TEST_F(DatasetTest, ChangesThatAreNoChangesSendNothing) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, code CHAR(5), name VARCHAR(10))");
  Admin("INSERT INTO t VALUES (1, 'ab', 'x')");
  Open("select * from t");
  Sent();
  query.Edit();
  query.FieldByName("code").SetAsString("ab  ");  // trailing blanks alone
  query.FieldByName("name").SetAsString("x");
  query.Post();
  EXPECT_TRUE(Sent().empty());
  Open("select id from t where id = 2");  // a SELECT without the written columns
}

// An edit writes the fields whose texts changed: trailing blanks alone are no change, nor is a
// decimal typed with the process's separator (",") for the one the table holds, at its scale.
TEST_F(DatasetTest, OnlyChangedTextsAreWritten) {
  struct Case {
    const char* type;
    const char* stored;  // as SQL
    std::string typed;
    std::string sent;  // empty: nothing
  };
  const Case cases[] = {
      {"DECIMAL(10,2)", "12.50", "12,50", ""},
      {"DECIMAL(10,2)", "12.50", "12,5", ""},
      {"DECIMAL(10,2)", "12.50", "12,51", "UPDATE `t` SET `v`= 12.51 WHERE `id`=1"},
      {"DECIMAL(10,2)", "-0.07", "0,07", "UPDATE `t` SET `v`= 0.07 WHERE `id`=1"},
      {"DECIMAL(10,2)", "NULL", "0", "UPDATE `t` SET `v`= 0 WHERE `id`=1"},
      {"VARCHAR(10)", "'ab'", "ab  ", ""},
      {"VARCHAR(10)", "'ab'", " ab", "UPDATE `t` SET `v`= ' ab' WHERE `id`=1"},
      {"VARCHAR(10)", "'ab  '", "ab", ""},
      {"VARCHAR(10)", "'ab  '", "abc", "UPDATE `t` SET `v`= 'abc' WHERE `id`=1"},
      {"VARCHAR(10)", "'NULL'", "NULL", ""},
      {"VARCHAR(10)", "''", "", ""},
      {"INT", "7", "7", ""},
      {"INT", "7", "-7", "UPDATE `t` SET `v`= -7 WHERE `id`=1"},
      {"INT", "NULL", "7", "UPDATE `t` SET `v`= 7 WHERE `id`=1"},
      {"BIGINT UNSIGNED", "18446744073709551615", "18446744073709551615", ""},
      {"BIGINT UNSIGNED", "18446744073709551615", "18446744073709551614",
       "UPDATE `t` SET `v`= 18446744073709551614 WHERE `id`=1"},
      {"DATE", "'2024-02-29'", "2024-02-29", ""},
      {"DATE", "'2024-02-29'", "2024-03-01", "UPDATE `t` SET `v`= '2024-03-01' WHERE `id`=1"},
  };
  DecimalSeparatorGuard separator(',');
  for (const Case& c : cases) {
    Admin("DROP TABLE IF EXISTS t");
    Admin(std::string("CREATE TABLE t (id INT PRIMARY KEY, v ") + c.type + ")");
    Admin(std::string("INSERT INTO t VALUES (1, ") + c.stored + ")");
    Open("select * from t");
    Sent();
    query.Edit();
    query.FieldByName("v").SetAsString(c.typed);
    query.Post();
    EXPECT_EQ(Sent(), c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent})
        << c.type << " " << c.stored << " -> " << c.typed;
    query.Close();
    transact.Commit();  // lets the next case drop the table
  }
}

TEST_F(DatasetTest, NullsAndTheExcludeNullOption) {
  Admin("CREATE TABLE t (id INT NOT NULL, name VARCHAR(10) NOT NULL, note VARCHAR(10))");
  Open("select * from t limit 0");
  query.Append();
  for (int i = 0; i < query.FieldCount(); ++i) query.Fields(i)->Clear();
  query.Fields(0)->Required = query.Fields(1)->Required = false;
  Sent();
  EXPECT_NE(ErrorOf([&] { query.Post(); }), "");
  EXPECT_EQ(Sent(), std::vector<std::string>{"INSERT INTO `t` (`id`, `name`, `note`) VALUES (NULL, NULL, NULL)"});
  query.Cancel();

  TZDatasetOptions options = query.Options();
  options.Include(doInsertExcludeNullIfNeed);
  query.SetOptions(options);
  query.Append();
  query.FieldByName("id").SetAsInteger(4);
  EXPECT_EQ(ErrorOf([&] { query.Post(); }), "Field 'name' doesn't have a default value");
  EXPECT_EQ(Sent(), std::vector<std::string>{"INSERT INTO `t` (`id`, `note`) VALUES (4, NULL)"});
}

TEST_F(DatasetTest, DefaultsOfNewRecords) {
  Admin(
      "CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, n INT NOT NULL DEFAULT 7, s VARCHAR(20) DEFAULT 'it''s',"
      " must INT NOT NULL, created TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, tag VARCHAR(36) DEFAULT uuid())");
  Open("select * from t limit 0");
  EXPECT_FALSE(query.FieldByName("created").Required);
  Sent();
  query.Append();
  EXPECT_EQ(query.FieldByName("n").AsInteger(), 7);
  EXPECT_EQ(query.FieldByName("s").AsString(), "it's");
  EXPECT_EQ(query.FieldByName("must").AsInteger(), 0);
  EXPECT_TRUE(query.FieldByName("created").IsNull());
  EXPECT_TRUE(query.FieldByName("tag").IsNull());
  EXPECT_TRUE(query.FieldByName("id").IsNull());
  query.Post();
  // Nothing was asked of the server for the defaults; the expressions are left to it.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"INSERT INTO `t` (`id`, `n`, `s`, `must`) VALUES (NULL, 7, 'it\\'s', 0)",
                                              "SELECT LAST_INSERT_ID()"}));
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 1);
  query.Append();
  query.FieldByName("id").SetAsInteger(40);
  query.Post();
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 40);
  query.Append();
  query.Post();
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 41);
  transact.Commit();
  EXPECT_EQ(admin->Value("SELECT COUNT(*) FROM `" + database + "`.t WHERE created IS NOT NULL AND LENGTH(tag) = 36"), "3");
}

// Defaults that "SHOW COLUMNS" shows alike are told apart by the catalogue: a new record takes each
// as declared (no quotes kept, an empty text not taken for no default, the text NULL for no NULL).
TEST_F(DatasetTest, DefaultsReadAsDeclared) {
  Admin(
      "CREATE TABLE t (id INT PRIMARY KEY, a TEXT DEFAULT 'abc', b VARCHAR(5) NOT NULL DEFAULT '',"
      " c VARCHAR(5) DEFAULT 'NULL', j JSON DEFAULT '[]', q VARCHAR(9) DEFAULT 'it''s', n INT DEFAULT -5,"
      " g INT AS (id + 1) VIRTUAL)");
  Open("select * from t limit 0");
  query.Append();
  struct Case {
    const char* field;
    const char* value;
  };
  for (const Case& c : {Case{"a", "abc"}, Case{"b", ""}, Case{"c", "NULL"}, Case{"j", "[]"}, Case{"q", "it's"},
                        Case{"n", "-5"}}) {
    EXPECT_FALSE(query.FieldByName(c.field).IsNull()) << c.field;
    EXPECT_EQ(query.FieldByName(c.field).AsString(), c.value) << c.field;
  }
  EXPECT_TRUE(query.DescriptorOf(query.FieldByName("g"))->Generated);
  EXPECT_FALSE(query.DescriptorOf(query.FieldByName("a"))->Generated);
  query.Cancel();
}

// One open dataset through a row of new records: each follows the options, the field's own default
// expression and the decimal separator in force when it is made.
TEST_F(DatasetTest, NewRecordsFollowTheOptionsInForce) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, n INT NOT NULL, d DECIMAL(6,2) DEFAULT '2.50', s VARCHAR(20))");
  Open("select * from t limit 0");
  struct Case {
    const char* name;
    bool autoFill, calcDefault;
    const char* expression;  // of field s
    char separator;
    const char* values;  // n|d|s
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {"as the table declares them", true, false, "", '.', "0|2.5|NULL", {}},
      {"without auto-fill", false, false, "", '.', "NULL|2.5|NULL", {}},
      {"auto-fill again", true, false, "", '.', "0|2.5|NULL", {}},
      {"a field expression as its text", true, false, "concat('a', 'b')", '.', "0|2.5|concat('a', 'b')", {}},
      {"a field expression computed", true, true, "concat('a', 'b')", '.', "0|2.5|ab", {"SELECT concat('a', 'b')"}},
      {"a literal field expression", true, true, "'it''s'", '.', "0|2.5|it's", {}},
      {"a decimal default under a comma", true, false, "", ',', "0|2.5|NULL", {}},
  };
  const char saved = FormatSettings().DecimalSeparator;
  for (const Case& c : cases) {
    TZDatasetOptions options = query.Options();
    c.autoFill ? options.Include(doAutoFillDefs) : options.Exclude(doAutoFillDefs);
    c.calcDefault ? options.Include(doCalcDefault) : options.Exclude(doCalcDefault);
    query.SetOptions(options);
    query.FieldByName("s").DefaultExpression = c.expression;
    FormatSettings().DecimalSeparator = c.separator;
    Sent();
    query.Append();
    FormatSettings().DecimalSeparator = saved;
    std::string values;
    for (const char* name : {"n", "d", "s"}) {
      const TField& field = query.FieldByName(name);
      values += (values.empty() ? "" : "|") + (field.IsNull() ? "NULL"s : field.AsString());
    }
    EXPECT_EQ(values, c.values) << c.name;
    EXPECT_EQ(Sent(), c.sent) << c.name;
    query.Cancel();
  }
}

TEST_F(DatasetTest, DecimalsUseThePointWhateverTheSeparator) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, amount DECIMAL(10,3), ratio DOUBLE)");
  Open("select * from t limit 0");
  const char saved = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = ',';
  query.Append();
  query.FieldByName("id").SetAsInteger(1);
  query.FieldByName("amount").SetAsString("12,5");
  query.FieldByName("ratio").SetAsString("0,25");
  Sent();
  query.Post();
  FormatSettings().DecimalSeparator = saved;
  EXPECT_EQ(Sent(), std::vector<std::string>{"INSERT INTO `t` (`id`, `amount`, `ratio`) VALUES (1, 12.5, 0.25)"});
}

TEST_F(DatasetTest, ExactNumbersSurviveAnEdit) {
  Admin("CREATE TABLE t (amount DECIMAL(20,2), big BIGINT UNSIGNED, neg BIGINT, note VARCHAR(5))");
  Admin("INSERT INTO t VALUES (123456789012345678.90, 18446744073709551615, -9223372036854775808, 'a')");
  Open("select * from t");
  EXPECT_EQ(query.FieldByName("amount").AsString(), "123456789012345678.9");
  EXPECT_EQ(query.FieldByName("big").AsString(), "18446744073709551615");
  Sent();
  query.Edit();
  query.FieldByName("note").SetAsString("b");
  query.Post();
  EXPECT_EQ(Sent(), std::vector<std::string>{"UPDATE `t` SET `note`= 'b' WHERE `amount`=123456789012345678.9 AND "
                                             "`big`=18446744073709551615 AND `neg`=-9223372036854775808 AND "
                                             "`note`='a' LIMIT 1"});
  EXPECT_EQ(Rows("t"), "123456789012345678.90|18446744073709551615|-9223372036854775808|b");
}

// Each kind of value as its literal: in the INSERT, and in the WHERE part of a table without a key
// (which names every column), where the server must find the row by it again; decimals typed with
// "," as the process's decimal separator.
TEST_F(DatasetTest, EveryKindOfLiteralFindsItsRowAgain) {
  struct Case {
    const char* type;
    std::string value;    // set as text
    std::string literal;  // in every statement
    std::string stored;   // in the table afterwards
  };
  const Case cases[] = {
      {"INT", "-42", "-42", "-42"},
      {"SMALLINT UNSIGNED", "65535", "65535", "65535"},
      {"BIGINT", "-9223372036854775808", "-9223372036854775808", "-9223372036854775808"},
      {"BIGINT UNSIGNED", "18446744073709551615", "18446744073709551615", "18446744073709551615"},
      {"DECIMAL(10,2)", "-12,5", "-12.5", "-12.50"},
      {"DECIMAL(10,2)", "0,07", "0.07", "0.07"},
      {"DOUBLE", "-0,25", "-0.25", "-0.25"},
      {"INT", "0", "0", "0"},
      {"DECIMAL(10,2)", "-99999,99", "-99999.99", "-99999.99"},
      {"DECIMAL(20,2)", "123456789012,5", "123456789012.5", "123456789012.50"},
      {"VARCHAR(20)", "", "''", ""},
      {"VARCHAR(20)", "ab", "'ab'", "ab"},
      {"VARCHAR(20)", "item 123", "'item 123'", "item 123"},
      {"VARCHAR(30)", "plain bytes, then a quote: '", "'plain bytes, then a quote: \\''",
       "plain bytes, then a quote: '"},
      {"VARCHAR(20)", "a'b\"c\\d"s + '\0' + "e\r\n\x1a", "'a\\'b\\\"c\\\\d\\0e\\r\\n\\Z'",
       "a'b\"c\\d"s + '\0' + "e\r\n\x1a"},
      {"VARCHAR(20)", "Grüße, 東京", "'Grüße, 東京'", "Grüße, 東京"},
      {"TEXT", "two\nlines", "'two\\nlines'", "two\nlines"},
      {"BLOB", "\x01\x00'\"\\\xff"s, "X'010027225CFF'", "\x01\x00'\"\\\xff"s},
      {"VARBINARY(10)", "", "X''", ""},
      {"DATE", "2024-02-29", "'2024-02-29'", "2024-02-29"},
      {"DATETIME", "2024-02-29 13:45:06", "'2024-02-29 13:45:06'", "2024-02-29 13:45:06"},
      {"TIME", "13:45:06", "'13:45:06'", "13:45:06"},
  };
  DecimalSeparatorGuard separator(',');
  for (const Case& c : cases) {
    Admin("DROP TABLE IF EXISTS t");
    Admin(std::string("CREATE TABLE t (k INT, v ") + c.type + ")");
    Open("select * from t");
    Sent();
    query.Append();
    query.FieldByName("k").SetAsInteger(1);
    query.FieldByName("v").SetAsString(c.value);
    query.Post();
    EXPECT_EQ(Sent(), std::vector<std::string>{"INSERT INTO `t` (`k`, `v`) VALUES (1, " + c.literal + ")"}) << c.type;
    query.Edit();
    query.FieldByName("k").SetAsInteger(2);
    EXPECT_EQ(ErrorOf([&] { query.Post(); }), "") << c.type;
    EXPECT_EQ(Sent(), std::vector<std::string>{"UPDATE `t` SET `k`= 2 WHERE `k`=1 AND `v`=" + c.literal + " LIMIT 1"})
        << c.type;
    EXPECT_EQ(Rows("t"), "2|" + c.stored) << c.type;
    EXPECT_EQ(ErrorOf([&] { query.Delete(); }), "") << c.type;
    EXPECT_EQ(Sent(), std::vector<std::string>{"DELETE FROM `t` WHERE `k`=2 AND `v`=" + c.literal + " LIMIT 1"})
        << c.type;
    EXPECT_EQ(Rows("t"), "") << c.type;
    query.Close();
  }
}

TEST_F(DatasetTest, FailedPostsLeaveTheRecordAsItWas) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(3))");
  Admin("INSERT INTO t VALUES (1, 'a'), (2, 'b')");
  Open("select * from t order by id");

  // A rejected INSERT: the new record is gone from the store, the dataset stays in insert state.
  query.Append();
  query.FieldByName("id").SetAsInteger(1);
  EXPECT_EQ(ErrorOf([&] { query.Post(); }), "Duplicate entry '1' for key 'PRIMARY'");
  EXPECT_EQ(query.State(), dsInsert);
  EXPECT_EQ(query.Store().Count(), 2);
  query.Cancel();
  EXPECT_EQ(query.RecordCount(), 2);

  // A rejected UPDATE: the stored record keeps its values, the dataset stays in edit state.
  query.First();
  query.Edit();
  query.FieldByName("id").SetAsInteger(2);
  EXPECT_EQ(ErrorOf([&] { query.Post(); }), "Duplicate entry '2' for key 'PRIMARY'");
  EXPECT_EQ(query.State(), dsEdit);
  query.Cancel();
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 1);
  EXPECT_EQ(query.CurrentUpdateStatus(), 0);

  // An UPDATE that finds no row.
  transact.ExecuteSql("DELETE FROM t WHERE id = 1");
  query.Edit();
  query.FieldByName("name").SetAsString("z");
  EXPECT_EQ(ErrorOf([&] { query.Post(); }), "The row with key `id`=1 is no longer in the table");
  query.Cancel();
  EXPECT_EQ(query.FieldByName("name").AsString(), "a");

  // The change cache holds nothing of the failures: the next post writes only its own change.
  query.Next();
  Sent();
  query.Edit();
  query.FieldByName("name").SetAsString("c");
  query.Post();
  EXPECT_EQ(Sent(), std::vector<std::string>{"UPDATE `t` SET `name`= 'c' WHERE `id`=2"});
}

// A failed edit after others that were written puts back the values of its own record, from before
// its own edit, whichever record the edits before it changed.
TEST_F(DatasetTest, AFailedEditAfterWrittenOnesRestoresItsOwnRecord) {
  struct Case {
    const char* name;
    int writtenEdits;  // of the first record, before the second one's edit fails
  };
  const Case cases[] = {{"first edit", 0}, {"after one written edit", 1}, {"after many written edits", 50}};
  for (const Case& c : cases) {
    Admin("DROP TABLE IF EXISTS t");
    Admin("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(40))");
    Admin("INSERT INTO t VALUES (1, 'first record''s long name'), (2, 'second')");
    Open("select * from t order by id");
    for (int i = 0; i < c.writtenEdits; ++i) {
      query.First();
      query.Edit();
      query.FieldByName("name").SetAsString("edit number " + std::to_string(i) + " of the first record");
      query.Post();
    }
    query.Last();
    query.Edit();
    query.FieldByName("id").SetAsInteger(1);
    query.FieldByName("name").SetAsString("changed");
    EXPECT_EQ(ErrorOf([&] { query.Post(); }), "Duplicate entry '1' for key 'PRIMARY'") << c.name;
    query.Cancel();
    EXPECT_EQ(query.FieldByName("id").AsInteger(), 2) << c.name;
    EXPECT_EQ(query.FieldByName("name").AsString(), "second") << c.name;
    query.First();
    EXPECT_EQ(query.FieldByName("name").AsString(),
              c.writtenEdits == 0 ? "first record's long name"
                                  : "edit number " + std::to_string(c.writtenEdits - 1) + " of the first record")
        << c.name;
    query.Close();
    transact.Commit();  // the next case drops the table
  }
}

// A failed edit puts back the record's values and change status, whether the change cache's entry
// serves as the backup or the edit keeps one of its own (with a progress handler bound).
TEST_F(DatasetTest, AFailedEditPutsBackItsRecord) {
  for (const bool progressHandler : {false, true}) {
    Admin("DROP TABLE IF EXISTS t");
    Admin("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(40))");
    Admin("INSERT INTO t VALUES (1, 'one'), (2, 'two')");
    if (progressHandler) query.OnProgress = [](TZDataset*, TZProgressStage, TZProgressProc, int, int, bool&) {};
    Open("select * from t order by id");
    query.Last();
    query.Edit();
    query.FieldByName("id").SetAsInteger(1);
    query.FieldByName("name").SetAsString("changed");
    EXPECT_EQ(ErrorOf([&] { query.Post(); }), "Duplicate entry '1' for key 'PRIMARY'") << progressHandler;
    query.Cancel();
    EXPECT_EQ(query.FieldByName("id").AsInteger(), 2) << progressHandler;
    EXPECT_EQ(query.FieldByName("name").AsString(), "two") << progressHandler;
    EXPECT_EQ(query.CurrentUpdateStatus(), 0) << progressHandler;
    // The next edit of the record writes against the values the server holds.
    Sent();
    query.Edit();
    query.FieldByName("name").SetAsString("second");
    query.Post();
    EXPECT_EQ(Sent(), std::vector<std::string>{"UPDATE `t` SET `name`= 'second' WHERE `id`=2"}) << progressHandler;
    query.OnProgress = nullptr;
    query.Close();
    transact.Commit();  // the next case drops the table
  }
}

// A statement that the server takes only with warnings (here outside strict mode) changed a value on
// its way in: the post fails with the server's first warning, and the texts kept in the store are
// never cut to the column. The statement cannot be taken back alone: the transaction is rolled back
// with it, so that the row that failed is not stored, and the failure says the transaction ended.
TEST_F(DatasetTest, APostTheServerTookWithWarningsFails) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(3))");
  Open("select * from t limit 0");
  transact.ExecuteSql("SET SESSION sql_mode = ''");
  transact.ExecuteSql("INSERT INTO t VALUES (9, 'old')");
  query.Append();
  query.FieldByName("id").SetAsInteger(1);
  query.FieldByName("name").SetAsString("abcdef");
  EXPECT_EQ(query.FieldByName("name").AsString(), "abcdef");
  std::string consequence;
  try {
    query.Post();
    ADD_FAILURE() << "the post did not fail";
  } catch (const ETransactionEnded& error) {
    EXPECT_EQ(std::string(error.what()), "Data truncated for column 'name' at row 1");
    consequence = error.Consequence;
  }
  EXPECT_EQ(consequence, "The server changed a value on its way in (Warning 1265: Data truncated for column 'name' at "
                         "row 1), which cannot be taken back alone: the open transaction was rolled back, and with it "
                         "the rows since the last commit");
  EXPECT_EQ(transact.LastWarningCount(), 1u);
  EXPECT_EQ(transact.EvaluateExpression("COUNT(*) FROM t"), "0");
  query.Cancel();
  query.Append();
  query.FieldByName("id").SetAsInteger(2);
  query.FieldByName("name").SetAsString("abc");
  EXPECT_EQ(ErrorOf([&] { query.Post(); }), "");
  EXPECT_EQ(transact.LastWarningCount(), 0u);
}

TEST_F(DatasetTest, FailedDeleteShowsTheRecordAgain) {
  Admin("CREATE TABLE parent (id INT PRIMARY KEY) ENGINE=InnoDB");
  Admin("CREATE TABLE child (id INT PRIMARY KEY, parent INT, FOREIGN KEY (parent) REFERENCES parent (id)) ENGINE=InnoDB");
  Admin("INSERT INTO parent VALUES (1), (2)");
  Admin("INSERT INTO child VALUES (1, 1)");
  Open("select * from parent order by id");
  EXPECT_NE(ErrorOf([&] { query.Delete(); }), "");
  EXPECT_EQ(query.RecordCount(), 2);
  EXPECT_EQ(query.FieldByName("id").AsInteger(), 1);
  EXPECT_EQ(query.CurrentUpdateStatus(), 0);
  query.Next();
  query.Delete();
  EXPECT_EQ(query.RecordCount(), 1);
  EXPECT_EQ(Rows("parent"), "1");
}

TEST_F(DatasetTest, ReadOnlyQueriesRefuseChanges) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY)");
  Admin("INSERT INTO t VALUES (1)");
  query.SetRequestLive(false);
  Open("select * from t");
  EXPECT_EQ(ErrorOf([&] { query.Delete(); }), "Cannot modify a read-only dataset");
  EXPECT_EQ(ErrorOf([&] { query.Append(); }), "Cannot modify a read-only dataset");
}

// After a post, inserted or edited, the fields show the record as the store keeps it, just as a
// later read of it does: a value the store converted, a text whose trailing blanks a read cuts, a
// field that a handler wrote while the record was being written.
TEST_F(DatasetTest, APostedRecordShowsWhatAReadOfItShows) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(5), d DECIMAL(6,2))");
  Open("select * from t order by id");
  struct Case {
    const char* name;
    const char* s;
    const char* d;
    bool handlerWrites;
  };
  const Case cases[] = {{"as they stand", "ab", "1.5", false},
                        {"blanks up to the field size", "ab   ", "2", false},
                        {"a decimal with zeros after the point", "c", "1.50", false},
                        {"a handler writing a field", "e", "3", true}};
  int id = 0;
  for (const bool insert : {true, false}) {
    for (const Case& c : cases) {
      query.OnUpdateRecord = nullptr;
      if (c.handlerWrites)
        query.OnUpdateRecord = [](TDataSet* dataSet, TUpdateKind, TUpdateAction&) {
          dataSet->FieldByName("s").SetAsString("hand");
        };
      if (insert) {
        query.Append();
        query.FieldByName("id").SetAsInteger(++id);
      } else {
        query.Edit();
      }
      query.FieldByName("s").SetAsString(c.s);
      query.FieldByName("d").SetAsString(c.d);
      query.Post();
      query.OnUpdateRecord = nullptr;
      const TVariant s = query.FieldByName("s").AsVariant(), d = query.FieldByName("d").AsVariant();
      const TBookmark bookmark = *query.GetBookmark();
      query.First();
      query.GotoBookmark(bookmark);
      EXPECT_EQ(s, query.FieldByName("s").AsVariant()) << c.name << (insert ? " (insert)" : " (edit)");
      EXPECT_EQ(d, query.FieldByName("d").AsVariant()) << c.name << (insert ? " (insert)" : " (edit)");
    }
  }
}

// An insert written at once goes the same way whether or not a handler could look at its change-cache
// entry while it is written: the same statements, the auto-increment value read back, the record
// unmodified afterwards; a rejected one leaves the store as it was and the dataset in insert state.
TEST_F(DatasetTest, AnInsertIsWrittenTheSameWithOrWithoutHandlers) {
  struct Case {
    const char* name;
    void (*attach)(TZMySqlQuery& query);
  };
  const Case cases[] = {
      {"no handler", [](TZMySqlQuery&) {}},
      {"an update handler",
       [](TZMySqlQuery& query) { query.OnUpdateRecord = [](TDataSet*, TUpdateKind, TUpdateAction&) {}; }},
      {"an error handler",
       [](TZMySqlQuery& query) { query.OnApplyUpdateError = [](TDataSet*, EDatabaseError&, TDataAction&) {}; }},
  };
  for (const Case& c : cases) {
    Admin("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(10), UNIQUE KEY (name))");
    Open("select * from t");
    Sent();
    c.attach(query);
    query.Insert();
    query.FieldByName("name").SetAsString("a");
    query.Post();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"INSERT INTO `t` (`id`, `name`) VALUES (NULL, 'a')",
                                                "SELECT LAST_INSERT_ID()"}))
        << c.name;
    EXPECT_EQ(query.FieldByName("id").AsInteger(), 1) << c.name;
    EXPECT_EQ(query.CurrentUpdateStatus(), 0) << c.name;

    query.Insert();
    query.FieldByName("name").SetAsString("a");
    EXPECT_EQ(ErrorOf([&] { query.Post(); }), "Duplicate entry 'a' for key 'name'") << c.name;
    EXPECT_EQ(query.State(), dsInsert) << c.name;
    EXPECT_EQ(query.Store().Count(), 1) << c.name;
    query.Cancel();
    EXPECT_EQ(query.FieldByName("name").AsString(), "a") << c.name;
    query.OnUpdateRecord = nullptr;
    query.OnApplyUpdateError = nullptr;
    query.Close();
    transact.Rollback();  // its open transaction would hold the table the next case drops
    Admin("DROP TABLE t");
  }
}

// A new record that the shown record types hide is still written, and shows afterwards as the
// record store leaves it, with or without a handler that could ask for its change-cache entry.
TEST_F(DatasetTest, AHiddenInsertIsWrittenTheSameWithOrWithoutAHandler) {
  std::vector<std::string> seen[2];
  for (const bool withHandler : {false, true}) {
    Admin("CREATE TABLE t (id INT PRIMARY KEY)");
    Admin("INSERT INTO t VALUES (1), (3)");
    Open("select * from t order by id");
    Sent();
    if (withHandler) query.OnUpdateRecord = [](TDataSet*, TUpdateKind, TUpdateAction&) {};
    query.SetShowRecordTypes({ztUnmodified});
    query.Next();
    query.Insert();
    query.FieldByName("id").SetAsInteger(2);
    query.Post();
    std::vector<std::string>& out = seen[withHandler ? 1 : 0];
    out = Sent();
    out.push_back("count " + std::to_string(query.RecordCount()) + ", at " + query.FieldByName("id").AsString() +
                  ", status " + std::to_string(query.CurrentUpdateStatus()));
    query.OnUpdateRecord = nullptr;
    query.Close();
    transact.Rollback();  // its open transaction would hold the table the next round drops
    Admin("DROP TABLE t");
  }
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0].front(), "INSERT INTO `t` (`id`) VALUES (2)");
}

// Letting go of the records sends nothing and leaves the dataset as an open on an empty result,
// ready for the next record. It does nothing while rows of the result are still unread, a record is
// being inserted or a change is still cached: those records are still needed.
TEST_F(DatasetTest, ReleasedRecordsLeaveNothingHeldButWhatIsStillNeeded) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(10))");
  Admin("INSERT INTO t VALUES (1, 'one'), (2, 'two')");
  Open("select * from t");
  Sent();
  query.ReleaseRecords();  // the result's rows are not all read yet
  EXPECT_EQ(query.RecordCount(), 2);
  query.Last();
  query.ReleaseRecords();
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  EXPECT_EQ(query.RecordCount(), 0);
  EXPECT_TRUE(query.IsEmpty());
  for (int id : {3, 4}) {
    query.Append();
    query.FieldByName("id").SetAsInteger(id);
    query.ReleaseRecords();  // the record being inserted stays
    query.FieldByName("name").SetAsString("new");
    query.Post();
    EXPECT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName("id").AsInteger(), id);
    query.ReleaseRecords();
  }
  EXPECT_EQ(Rows("t", "id"), "1|one;2|two;3|new;4|new");

  query.Close();
  Open("select * from t order by id");
  query.CachedUpdates = true;
  query.Edit();
  query.FieldByName("name").SetAsString("ONE");
  query.Post();
  query.ReleaseRecords();  // the cached change still needs its record
  EXPECT_EQ(query.RecordCount(), 4);
  query.WritePendingChanges();
  EXPECT_EQ(Rows("t", "id"), "1|ONE;2|two;3|new;4|new");
}
