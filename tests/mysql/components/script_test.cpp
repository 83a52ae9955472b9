// Scripts: a batch component on a transaction of its own, as the server operations run them.
#include <memory>
#include <string>
#include <vector>

#include "mysql/components/batch_sql.h"
#include "platform/errors.h"
#include "tests/mysql/components/components_fixture.h"

// Fixture that runs scripts through a batch component. The transaction's hooks record each
// statement handed to the server and each result reported, so tests can compare both lists.
class Scripts : public Components {
 protected:
  void SetUp() override {
    Components::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    transact.SetDatabase(&db);  // auto-commit on, transaction safety off
    batch.SetTransaction(&transact);
    // The handler receives the statement by reference, so a test that swaps it in can change what
    // is sent (see TheHandlerMayRewriteAStatement).
    transact.OnBeforeBatchExec = [this](TZTransact*, std::string& statement) { statements.push_back(statement); };
    // Fires after each statement that succeeds and once more when the run ends, so a clean script
    // of n statements leaves n+1 results.
    transact.OnAfterBatchExec = [this](TZTransact*, int64_t& result) { results.push_back(result); };
  }

  TZMySqlTransact transact;
  TZBatchSql batch;
  std::vector<std::string> statements;
  std::vector<int64_t> results;
};

// The text holds five statements. The empty ";;" and lone ";" add none. Semicolons inside quotes
// and inside the procedure body do not split a statement. Comments before a statement stay in its
// text. The last statement, having no semicolon, gets a trailing newline.
TEST_F(Scripts, StatementsRunAsWrittenOneAfterTheOther) {
  batch.Sql.SetText(
      "-- fill the table\n"
      "INSERT INTO t VALUES (1, 'a;b');   # after the statement\n"
      "/* a block\n"
      "   comment */ INSERT INTO t VALUES (2, 'it\\'s');;\n"
      ";\n"
      "CREATE PROCEDURE p() BEGIN INSERT INTO t VALUES (3, 'p;'); END;\n"
      "CALL p();\n"
      "SELECT * FROM t ORDER BY id");
  int afterExecute = 0;
  batch.OnAfterExecute = [&](TZBatchSql*) { ++afterExecute; };
  batch.ExecuteBatch();
  EXPECT_TRUE(transact.Connected());
  ASSERT_EQ(statements.size(), 5u);
  EXPECT_EQ(statements[0], "-- fill the table\nINSERT INTO t VALUES (1, 'a;b');");
  EXPECT_EQ(statements[1], "# after the statement\n/* a block\n   comment */ INSERT INTO t VALUES (2, 'it\\'s');");
  EXPECT_EQ(statements[2], "CREATE PROCEDURE p() BEGIN INSERT INTO t VALUES (3, 'p;'); END;");
  EXPECT_EQ(statements[4], "SELECT * FROM t ORDER BY id\n");
  EXPECT_EQ(admin->Value("SELECT GROUP_CONCAT(v ORDER BY id) FROM `" + database + "`.t"), "a;b,it's,p;");
  EXPECT_EQ(batch.RowsAffected(), 3);  // the rows of the last statement
  EXPECT_EQ(results.size(), statements.size() + 1);  // and once more at the end
  EXPECT_EQ(afterExecute, 1);
}

// The first script runs alone so that RowsAffected has a known value of 1 before the failing run.
TEST_F(Scripts, TheFirstFailingStatementEndsTheScript) {
  batch.Sql.SetText("INSERT INTO t VALUES (1, 'a')");
  batch.ExecuteBatch();
  ASSERT_EQ(batch.RowsAffected(), 1);
  statements.clear();
  results.clear();
  bool afterExecute = false;
  batch.OnAfterExecute = [&](TZBatchSql*) { afterExecute = true; };
  batch.Sql.SetText(
      "INSERT INTO t VALUES (2, 'b');\n"
      "INSERT INTO missing VALUES (1);\n"
      "INSERT INTO t VALUES (3, 'c');");
  std::string message = ErrorOf([&] { batch.ExecuteBatch(); });
  EXPECT_EQ(message, "Table '" + database + ".missing' doesn't exist");
  EXPECT_EQ(statements.size(), 2u);
  // The first line is 31 characters including its newline, so the failing statement starts at 32
  // counted from 1. Its 31 characters run up to and including its semicolon.
  EXPECT_EQ(transact.BatchCurPos(), 32);  // where the failing statement stands in the script
  EXPECT_EQ(transact.BatchCurLen(), 31);
  EXPECT_EQ(results, (std::vector<int64_t>{1, 1}));  // the first statement, then the end of the run
  EXPECT_EQ(Rows(), "2");                             // the first one committed, the third never ran
  EXPECT_FALSE(afterExecute);
  EXPECT_EQ(batch.RowsAffected(), 1);
}

TEST_F(Scripts, AnErrorHandlerMaySkipTheFailingStatement) {
  std::vector<std::string> errors;
  transact.OnBatchError = [&](TZTransact*, const EDatabaseError& error, bool& stop) {
    errors.push_back(error.what());
    stop = false;
  };
  // The duplicate INSERT and the misspelled SELEC both fail and are skipped. The three results are
  // the first INSERT, the DELETE of one row, and the end of the run.
  batch.Sql.SetText("INSERT INTO t VALUES (1, 'a');\nINSERT INTO t VALUES (1, 'again');\nDELETE FROM t;\nSELEC 1;");
  batch.ExecuteBatch();
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_TRUE(Contains(errors[0], "Duplicate entry '1'")) << errors[0];
  EXPECT_EQ(batch.RowsAffected(), 1);  // the DELETE: the last statement that succeeded
  EXPECT_EQ(results, (std::vector<int64_t>{1, 1, 1}));
}

TEST_F(Scripts, TheHandlerMayRewriteAStatement) {
  // Replaces the fixture's hook, so the statements list stays empty. The DELETE becomes "DELETE
  // FROM t WHERE id > 1" and removes two of the three rows.
  transact.OnBeforeBatchExec = [](TZTransact*, std::string& statement) { statement += " WHERE id > 1"; };
  admin->Exec("INSERT INTO `" + database + "`.t VALUES (1, 'a'), (2, 'b'), (3, 'c')");
  batch.Sql.SetText("DELETE FROM t");
  batch.ExecuteBatch();
  EXPECT_EQ(batch.RowsAffected(), 2);
  EXPECT_EQ(Rows(), "1");
}

TEST_F(Scripts, AScriptOfCommentsAloneRunsNothing) {
  transact.Connect();
  // With no statement to run, only the end-of-run result 0 is reported.
  EXPECT_EQ(transact.RunScript("-- nothing\n/* at all */\n   # here\n"), 0);
  EXPECT_TRUE(statements.empty());
  EXPECT_EQ(results, std::vector<int64_t>{0});
}

TEST(BatchSql, NeedsATransaction) {
  TZBatchSql batch;
  EXPECT_EQ(ErrorOf([&] { batch.ExecuteBatch(); }), "Transaction component not defined");
  auto transact = std::make_unique<TZMySqlTransact>();
  batch.SetTransaction(transact.get());
  EXPECT_EQ(ErrorOf([&] { batch.ExecuteBatch(); }), "Database component not defined");
  transact.reset();
  // Destroying the transaction clears the batch's pointer to it.
  EXPECT_EQ(batch.Transaction(), nullptr);
}
