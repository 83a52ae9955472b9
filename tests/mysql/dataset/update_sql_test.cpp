// The Update SQL component: statements of the user's own in place of the generated ones.
#include <gtest/gtest.h>

#include "mysql/dataset/sql_update.h"
#include "tests/mysql/dataset/dataset_fixture.h"

class UpdateSqlTest : public DatasetTest {
 protected:
  void SetUp() override {
    DatasetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Admin("CREATE TABLE t (id INT, a VARCHAR(10))");
    Admin("INSERT INTO t VALUES (NULL, 'old'), (2, 'two')");
    query.SetUpdateObject(&update);
    Open("select * from t order by id");
  }
  // Prepares the modify text (the given one, or the one set before) for an edit of the current
  // record that sets a to x; the write is then abandoned with a silent abort.
  void Prepare(const std::string& text) {
    if (!text.empty()) {
      TStringList lines;
      lines.SetText(text);
      update.SetModifySql(lines);
    }
    query.OnUpdateRecord = [&](TDataSet*, TUpdateKind kind, TUpdateAction& action) {
      action = uaAbort;
      update.PrepareSql(kind);
    };
    query.Edit();
    query.FieldByName("a").SetAsString("x");
    try {
      query.Post();
    } catch (...) {
      query.Cancel();
      query.OnUpdateRecord = nullptr;
      throw;
    }
    query.OnUpdateRecord = nullptr;
  }

  // The prepared text, or the message of the failure while preparing it; the abandoned write
  // answers with a silent abort.
  std::string ErrorOrPrepared(const std::string& text) {
    const std::string error = ErrorOf([&] { Prepare(text); });
    return error == "Operation aborted" ? update.PreparedSql(ukModify) : error;
  }

  TZSqlUpdate update;
};

TEST_F(UpdateSqlTest, ParametersBecomeLiteralsAndNullComparisonsBecomeIs) {
  struct Case {
    const char* text;
    const char* prepared;
  };
  const Case cases[] = {
      {"UPDATE t SET a = :a WHERE id = :OLD_id", "UPDATE t SET a = 'x' WHERE id  IS NULL"},
      {"UPDATE t SET a = :NEW_a, id = :id WHERE a = :old_a", "UPDATE t SET a = 'x', id = NULL WHERE a = 'old'"},
      {"UPDATE t SET a = :a WHERE id = :id ORDER BY id = :id", "UPDATE t SET a = 'x' WHERE id  IS NULL ORDER BY id = NULL"},
      {"UPDATE t\n   SET a =\t'y'", "UPDATE t SET a = 'y'"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOrPrepared(c.text), c.prepared) << c.text;
  EXPECT_EQ(ErrorOrPrepared("UPDATE t SET a = :nothing"), "Parameter 'nothing' not found");
}

TEST_F(UpdateSqlTest, TheDatasetRunsTheUserStatements) {
  TStringList modify, remove;
  modify.SetText("UPDATE t SET a = CONCAT(:a, '!') WHERE id = :OLD_id; UPDATE t SET a = 'also' WHERE id = 2");
  remove.SetText("DELETE FROM t WHERE a = :OLD_a");
  update.SetModifySql(modify);
  update.SetDeleteSql(remove);
  query.Next();
  Sent();
  query.Edit();
  query.FieldByName("a").SetAsString("b");
  query.Post();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"UPDATE t SET a = CONCAT('b', '!') WHERE id = 2",
                                              "UPDATE t SET a = 'also' WHERE id = 2"}));
  EXPECT_EQ(Rows("t", "id"), "NULL|old;2|also");
  query.Delete();
  EXPECT_EQ(Rows("t", "id"), "NULL|old;2|also");  // its old value b is in no row
  query.Append();
  EXPECT_EQ(ErrorOf([&] { query.Post(); }), "UpdateSql query is empty");
  query.Cancel();
  TZSqlUpdate unlinked;
  EXPECT_EQ(ErrorOf([&] { unlinked.Apply(ukModify); }), "Dataset component not defined");
}

TEST_F(UpdateSqlTest, ParamCheckFillsParamsFromTheTexts) {
  TStringList modify;
  modify.SetText("UPDATE t SET a = :a, b = :extra");
  update.SetModifySql(modify);
  EXPECT_EQ(update.Params.Count(), 0);
  update.SetParamCheck(true);
  ASSERT_EQ(update.Params.Count(), 2);
  update.Params.ParamByName("extra").Value = TVariant::String("e");
  update.SetParamCheck(true);
  EXPECT_EQ(update.Params.ParamByName("extra").Value, TVariant::String("e"));
  EXPECT_EQ(ErrorOrPrepared(""), "UPDATE t SET a = 'x', b = 'e'");
}

TEST_F(UpdateSqlTest, TheOldValuesOfAnInsertAreItsOwn) {
  TStringList insert;
  insert.SetText("INSERT INTO t (id, a) VALUES (:OLD_id, CONCAT(:OLD_a, '/', :a))");
  update.SetInsertSql(insert);
  query.Append();
  query.FieldByName("id").SetAsInteger(7);
  query.FieldByName("a").SetAsString("new");
  query.Post();
  EXPECT_EQ(Rows("t", "id"), "NULL|old;2|two;7|new/new");
  EXPECT_EQ(query.FieldByName("a").AsString(), "new");
}
