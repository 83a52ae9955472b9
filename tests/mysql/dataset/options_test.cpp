// Dataset options, constraints, progress reports and reading rows one by one from the server.
#include <gtest/gtest.h>

#include "tests/mysql/dataset/dataset_fixture.h"

namespace {

TZDatasetOptions With(TZDatasetOptions options, TZDatasetOption option) {
  options.Include(option);
  return options;
}

}  // namespace

TEST_F(DatasetTest, OptionsChangeOpeningAndWriting) {
  Admin("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, a VARCHAR(5), b VARCHAR(5))");
  Admin("INSERT INTO t (a, b) VALUES ('a', 'b'), ('c', 'd'), ('e', 'f')");

  query.SetOptions(With(query.Options(), doQueryAllRecords));
  Open("select * from t");
  EXPECT_EQ(query.Store().Count(), 3);
  query.Close();

  query.SetOptions(With(TZDatasetOptions{}, doEnableAutoInc));
  Open("select * from t");
  EXPECT_EQ(query.FieldByName("id").DataType(), ftAutoInc);
  query.Close();

  // A query without the table's key cannot be written with doReadOnlyPartialQuery.
  query.SetOptions(With(TZDatasetOptions{}, doReadOnlyPartialQuery));
  Open("select a from t");
  EXPECT_FALSE(query.CanModify());
  Open("select id, a from t");
  EXPECT_TRUE(query.CanModify());
  query.Close();

  // doQuickOpen leaves a read-only query's tables unread.
  query.SetRequestLive(false);
  query.SetOptions(With(TZDatasetOptions{}, doQuickOpen));
  Sent();
  Open("select * from t");
  EXPECT_EQ(Sent(), std::vector<std::string>{"select * from t"});
  query.Close();
  query.SetRequestLive(true);

  // doRefreshAfterPost reads a written record back: the server's trigger value shows.
  transact.Commit();  // the open transaction would keep the table from taking a trigger
  Admin("CREATE TRIGGER upper_b BEFORE UPDATE ON t FOR EACH ROW SET NEW.b = UPPER(NEW.a)");
  query.SetOptions(With(TZDatasetOptions{}, doRefreshAfterPost));
  Open("select * from t order by id");
  query.Edit();
  query.FieldByName("a").SetAsString("x");
  query.Post();
  EXPECT_EQ(query.FieldByName("b").AsString(), "X");
}

TEST_F(DatasetTest, ConstraintsRefuseAPost) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, n INT)");
  Open("select * from t limit 0");
  query.FieldByName("n").CustomConstraint = "n > 0";
  query.Append();
  query.FieldByName("id").SetAsInteger(1);
  query.FieldByName("n").SetAsInteger(0);
  EXPECT_EQ(ErrorOf([&] { query.Post(); }), "Record or field constraint failed  : n > 0");
  EXPECT_EQ(query.State(), dsInsert);
  query.FieldByName("n").SetAsInteger(3);
  query.Constraints.push_back({"id < n", "", ""});
  query.Post();
  query.Append();
  query.FieldByName("id").SetAsInteger(5);
  query.FieldByName("n").SetAsInteger(4);
  EXPECT_EQ(ErrorOf([&] { query.Post(); }), "Record or field constraint failed  : id < n");
  query.Cancel();
  EXPECT_EQ(Rows("t"), "1|3");
}

TEST_F(DatasetTest, ProgressIsReportedWhileRowsAreRead) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY)");
  Admin("INSERT INTO t VALUES (1), (2), (3)");
  int running = 0, starts = 0;
  query.OnProgress = [&](TZDataset*, TZProgressStage stage, TZProgressProc process, int, int maximum, bool&) {
    if (process != ppFetching) return;
    if (stage == psStarting) ++starts;
    if (stage == psRunning) {
      ++running;
      EXPECT_EQ(maximum, 3);
    }
  };
  Open("select * from t");
  query.Last();
  EXPECT_EQ(running, 4);  // three rows and the end
  EXPECT_GE(starts, 1);
}

// The connection of their own begins with the transaction's session set-up, as its own does.
TEST_F(DatasetTest, RowsReadOneByOneUseAConnectionOfTheirOwn) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY)");
  Admin("INSERT INTO t VALUES (1), (2), (3)");
  query.ExtraOptions = {};
  const std::pair<std::string, std::string> cases[] = {{"", "123"}, {"SET SESSION sql_select_limit = 2", "12"}};
  for (const auto& [setup, expected] : cases) {
    SCOPED_TRACE(setup);
    transact.SetSessionSetup(setup);
    Open("select * from t order by id");
    std::string ids;
    for (; !query.Eof(); query.Next()) ids += query.FieldByName("id").AsString();
    EXPECT_EQ(ids, expected);
    query.Close();
  }
}

TEST_F(DatasetTest, RefreshBeforeEditReadsTheRecordAgain) {
  Admin("CREATE TABLE t (id INT PRIMARY KEY, a VARCHAR(5), b VARCHAR(5))");
  Admin("INSERT INTO t VALUES (1, 'a', 'b')");
  query.SetOptions(With(query.Options(), doRefreshBeforeEdit));
  Open("select * from t");
  transact.ExecuteSql("UPDATE t SET b = 'new' WHERE id = 1");
  query.Edit();
  EXPECT_EQ(query.FieldByName("b").AsString(), "new");
  query.FieldByName("a").SetAsString("x");
  Sent();
  query.Post();
  EXPECT_EQ(Sent(), std::vector<std::string>{"UPDATE `t` SET `a`= 'x' WHERE `id`=1"});
}

TEST_F(DatasetTest, ComponentsFindOneAnother) {
  TZMySqlQuery alone;
  alone.SetDatabase(&db);  // takes the database's first transaction
  EXPECT_EQ(alone.Transaction(), &transact);
  {
    TZMySqlTransact other;
    TZMySqlQuery second;
    second.SetTransaction(&other);
    other.SetDatabase(&db);
    second.SetSql("select 1");
    second.SetRequestLive(true);
    second.Open();  // the transaction's database is adopted on opening
    EXPECT_EQ(second.Database(), &db);
    alone.SetTransaction(&other);
  }
  EXPECT_EQ(alone.Transaction(), nullptr);  // the destroyed transaction is forgotten
  EXPECT_FALSE(alone.RequestLive());
}
