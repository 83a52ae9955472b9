// The connection and transaction components: connecting, events, transactions and statements.
#include <chrono>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "mysql/components/interaction_hooks.h"
#include "mysql/components/mysql_database.h"
#include "mysql/components/mysql_transact.h"
#include "mysql/driver/mysql_dir_connect.h"
#include "platform/errors.h"
#include "tests/support/poll.h"
#include "tests/mysql/components/components_fixture.h"
#include "tests/support/memory_dataset.h"

// Without the server: what the connection component does on its own.
TEST(MySqlDatabase, WithoutTransactionsItConnectsWithoutTheServer) {
  TZMySqlDatabase db;
  db.SetHost("no-such-host.invalid");
  int connects = 0;
  db.AfterConnect = [&](TZDatabase*) { ++connects; };
  db.Connect();
  EXPECT_TRUE(db.Connected());
  db.Connect();  // a second connect fires nothing
  EXPECT_EQ(connects, 1);
  db.Port = "3307";  // takes effect at the next connect
  EXPECT_TRUE(db.Connected());
  db.SetHost("no-such-host.invalid");
  EXPECT_TRUE(db.Connected());
  db.SetDatabase("other");
  EXPECT_FALSE(db.Connected());
  EXPECT_EQ(db.Version(), 50300);
  EXPECT_EQ(db.TableNameColumn(), 0);
}

TEST(MySqlDatabase, ClientFlagsAsTheFlagWord) {
  TZMySqlDatabase db;
  EXPECT_TRUE(db.ClientFlag().empty());
  db.SetClientFlag({cfTransactions});
  EXPECT_EQ(db.MySqlHandle()->ClientFlag, 8196u);
  EXPECT_EQ(db.ClientFlag(), (TZMySqlClientFlag{cfLongFlag, cfTransactions}));
  db.SetClientFlag({cfFoundRows, cfCompress});
  EXPECT_EQ(db.MySqlHandle()->ClientFlag, 34u);
  EXPECT_EQ(db.ClientFlag(), (TZMySqlClientFlag{cfFoundRows, cfCompress}));
}

TEST(MySqlTransact, StatementsNeedAConnection) {
  TZMySqlTransact transact;
  EXPECT_EQ(ErrorOf([&] { transact.ExecuteSql("SELECT 1"); }), "Not connected yet");
  EXPECT_EQ(ErrorOf([&] { transact.EvaluateExpression("1"); }), "Not connected yet");
  EXPECT_EQ(ErrorOf([&] { transact.Commit(); }), "Not connected yet");
  EXPECT_EQ(ErrorOf([&] { transact.Rollback(); }), "Not connected yet");
  EXPECT_EQ(ErrorOf([&] { transact.Connect(); }), "Database component not defined");
  EXPECT_EQ(transact.GetServerVersionText(), "");
}

TEST(MySqlTransact, ComponentsForgetOneAnotherWhenDestroyed) {
  auto transact = std::make_unique<TZMySqlTransact>();
  {
    TZMySqlDatabase db;
    transact->SetDatabase(&db);
    EXPECT_EQ(db.FirstTransaction(), transact.get());
  }
  EXPECT_EQ(transact->Database(), nullptr);
  EXPECT_EQ(transact->TransactHandle()->Connection, nullptr);

  TZMySqlDatabase db;
  transact->SetDatabase(&db);
  transact.reset();
  EXPECT_TRUE(db.Transactions().empty());
}

// Against the server.
TEST_F(Components, ConnectingTheDatabaseConnectsItsTransactions) {
  TZMySqlTransact first, second;
  first.SetDatabase(&db);
  second.SetDatabase(&db);
  std::vector<std::string> events;
  db.BeforeConnect = [&](TZDatabase*) { events.push_back("db before"); };
  db.AfterConnect = [&](TZDatabase*) { events.push_back("db after"); };
  first.OnBeforeConnect = [&](TZTransact*) { events.push_back("first before"); };
  first.OnAfterConnect = [&](TZTransact*) { events.push_back("first after"); };
  first.Connect();
  EXPECT_TRUE(db.Connected());
  EXPECT_TRUE(first.Connected());
  EXPECT_TRUE(second.Connected());
  // The database connects this transaction inside the outer call: its events fire twice.
  EXPECT_EQ(events, (std::vector<std::string>{"first before", "db before", "first before", "first after",
                                              "db after", "first after"}));
  EXPECT_FALSE(first.GetServerVersionText().empty());
  db.Disconnect();
  EXPECT_FALSE(first.Connected());
  EXPECT_FALSE(second.Connected());
}

TEST_F(Components, ARefusedConnectionLeavesEverythingDisconnected) {
  TZMySqlTransact transact;
  transact.SetDatabase(&db);
  db.Password = "wrong";
  std::string message = ErrorOf([&] { db.Connect(); });
  EXPECT_TRUE(Contains(message, "Access denied for user")) << message;
  EXPECT_FALSE(db.Connected());
  EXPECT_FALSE(transact.Connected());

  db.Password = server.Password;
  db.SetHost("127.0.0.1");
  db.Port = "1";
  message = ErrorOf([&] { transact.Connect(); });
  EXPECT_TRUE(Contains(message, "Can't connect to server on '127.0.0.1'")) << message;
  EXPECT_FALSE(db.Connected());
}

TEST_F(Components, ALoginPromptNeedsTheProgramsDialog) {
  TZMySqlTransact transact;
  transact.SetDatabase(&db);
  db.LoginPrompt = true;
  db.Login = "nobody";
  // The console program lends no dialog: the component does not connect, and says nothing.
  EXPECT_EQ(ErrorOf([&] { db.Connect(); }), "");
  EXPECT_FALSE(db.Connected());
  EXPECT_EQ(ErrorOf([&] { transact.Connect(); }), "Server connection error");

  std::string asked;
  bool confirm = false;
  InteractionHooks().LoginDialog = [&](const std::string& name, std::string& login, std::string& password) {
    asked = name + "/" + login;
    login = server.User;
    password = server.Password;
    return confirm;
  };
  db.Connect();
  EXPECT_EQ(asked, database + "/nobody");
  EXPECT_FALSE(db.Connected());
  confirm = true;
  db.Connect();
  EXPECT_TRUE(db.Connected());
  EXPECT_TRUE(transact.Connected());
  EXPECT_EQ(db.Login, server.User);
  InteractionHooks().LoginDialog = nullptr;
}

TEST_F(Components, TheWaitCursorShowsWhileTheServerWorks) {
  int shown = 0, restored = 0;
  InteractionHooks().ShowWaitCursor = [&] { ++shown; };
  InteractionHooks().RestoreCursor = [&] { ++restored; };
  TZMySqlTransact transact;
  transact.SetDatabase(&db);
  transact.Connect();
  shown = restored = 0;
  transact.ExecuteSql("SELECT 1");  // and its commit
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(restored, 2);
  ErrorOf([&] { transact.ExecuteSql("SELEC 1"); });
  EXPECT_EQ(shown, restored);
  transact.Options.clear();
  transact.ExecuteSql("SELECT 1");
  EXPECT_EQ(shown, 3);
  InteractionHooks() = {};
}

TEST_F(Components, CommittedRowsStayRolledBackAndUncommittedOnesGo) {
  TZMySqlTransact shared;
  MakeShared(shared);
  int commits = 0, rollbacks = 0;
  shared.OnCommit = [&](TZTransact*) { ++commits; };
  shared.OnRollback = [&](TZTransact*) { ++rollbacks; };
  shared.Connect();
  EXPECT_EQ(shared.ExecuteSql("INSERT INTO t VALUES (1, 'a'), (2, 'b')"), 2);
  EXPECT_EQ(Rows(), "0");
  shared.Commit();
  EXPECT_EQ(Rows(), "2");
  shared.ExecuteSql("INSERT INTO t VALUES (3, 'c')");
  shared.Rollback();
  EXPECT_EQ(shared.EvaluateExpression("COUNT(*) FROM t"), "2");
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(rollbacks, 1);

  // Switching the connection component to another database closes its datasets and rolls back.
  TMemoryDataSet dataset;
  dataset.FieldDefs.Add("id", ftInteger);
  dataset.Open();
  db.AddDataset(&dataset);
  shared.ExecuteSql("INSERT INTO t VALUES (4, 'd')");
  db.SetDatabase("mysql");
  EXPECT_FALSE(db.Connected());
  EXPECT_FALSE(shared.Connected());
  EXPECT_FALSE(dataset.Active());
  EXPECT_EQ(Rows(), "2");
  db.RemoveDataset(&dataset);
}

// The server ends the open transaction on its own: a deadlock (its victim is the lighter side), or
// the connection killed. What the transaction held is gone; no statement and no COMMIT is sent until
// a rollback, so that nothing after the loss becomes permanent in its place.
TEST_F(Components, ATransactionTheServerEndedIsNeitherUsedNorCommitted) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "deadlock");
    admin->Exec("DELETE FROM `" + database + "`.t");
    admin->Exec("INSERT INTO `" + database + "`.t VALUES (5, 'x')");
    TZMySqlTransact shared;
    MakeShared(shared);
    shared.Connect();
    shared.ExecuteSql("INSERT INTO t VALUES (1, 'a')");
    std::string failure;
    if (killed) {
      admin->Exec("KILL " + shared.EvaluateExpression("CONNECTION_ID()"));
      failure = ErrorOf([&] { shared.ExecuteSql("INSERT INTO t VALUES (2, 'b')"); });
    } else {
      auto holder = Session(true);
      ASSERT_TRUE(holder->Open());
      holder->Exec("BEGIN");
      holder->Exec("INSERT INTO t VALUES (6, 'y'), (7, 'y'), (8, 'y')");
      holder->Exec("SELECT * FROM t WHERE id = 5 FOR UPDATE");
      const std::string waiterId = shared.EvaluateExpression("CONNECTION_ID()");
      std::thread waiter([&] { failure = ErrorOf([&] { shared.ExecuteSql("UPDATE t SET v = 'e' WHERE id = 5"); }); });
      // The deadlock needs the waiter queued for row 5 first. The server refreshes the table of
      // transactions only when nobody read it for 0.1 s.
      EXPECT_TRUE(PollUntil(
          [&] {
            return admin->Value("SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE trx_state = 'LOCK WAIT' "
                                "AND trx_mysql_thread_id = " + waiterId) == "1";
          },
          std::chrono::milliseconds(150)))
          << "the update never waited for row 5";
      holder->Exec("SELECT * FROM t WHERE id = 1 FOR UPDATE");
      waiter.join();
      holder->Exec("ROLLBACK");
      EXPECT_TRUE(Contains(failure, "Deadlock")) << failure;
    }
    EXPECT_EQ(shared.TransactionLost().empty(), false) << failure;
    EXPECT_TRUE(Contains(ErrorOf([&] { shared.ExecuteSql("INSERT INTO t VALUES (3, 'c')"); }), "Statement not sent"));
    EXPECT_TRUE(Contains(ErrorOf([&] { shared.Commit(); }), "COMMIT not sent"));
    EXPECT_EQ(admin->Value("SELECT GROUP_CONCAT(id ORDER BY id) FROM `" + database + "`.t"), "5");
    if (killed) continue;
    shared.Rollback();  // the next transaction is used again
    EXPECT_EQ(shared.TransactionLost(), "");
    shared.ExecuteSql("INSERT INTO t VALUES (4, 'd')");
    shared.Commit();
    EXPECT_EQ(admin->Value("SELECT GROUP_CONCAT(id ORDER BY id) FROM `" + database + "`.t"), "4,5");
  }
}

// A COMMIT that does not come back well ends the transaction for the component. The server refuses it
// (it waits for a backup's block of commits longer than the session's lock_wait_timeout), or the
// connection is killed while it waits: then nobody can say whether the server made it. Either way the
// next statement, expression and COMMIT are refused until a rollback, so that nothing sent after it
// becomes permanent in its place.
TEST_F(Components, AStatementAfterAFailedCommitIsRefused) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed during COMMIT" : "COMMIT rejected");
    admin->Exec("DELETE FROM `" + database + "`.t");
    TZMySqlTransact shared;
    MakeShared(shared);
    shared.Connect();
    const std::string id = shared.EvaluateExpression("CONNECTION_ID()");
    if (!killed) shared.ExecuteSql("SET SESSION lock_wait_timeout = 1");
    shared.ExecuteSql("INSERT INTO t VALUES (1, 'a')");
    auto backup = Session(true);
    ASSERT_TRUE(backup->Open());
    backup->Exec("BACKUP STAGE START");
    backup->Exec("BACKUP STAGE BLOCK_COMMIT");
    bool unknown = false, ended = false;
    std::string failure;
    std::thread committer([&] {
      try {
        shared.Commit();
      } catch (const ECommitOutcomeUnknown& error) {
        unknown = true;
        failure = error.what();
      } catch (const ETransactionEnded& error) {
        ended = true;
        failure = error.what();
      }
    });
    auto watcher = Session(true);
    ASSERT_TRUE(watcher->Open());
    const std::string inProcessList = "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + id;
    if (killed) {
      // Once the COMMIT waits for the block, and not before, the connection is killed.
      EXPECT_TRUE(PollUntil([&] { return watcher->Value(inProcessList + " AND STATE = 'Waiting for backup lock'") == "1"; },
                            std::chrono::milliseconds(5), std::chrono::seconds(60)))
          << "the COMMIT never waited for the backup lock";
      watcher->Exec("KILL " + id);
    }
    committer.join();
    // The client sees the lost connection before the server has rolled the killed session back: its
    // rows are gone once it has left the process list.
    if (killed) {
      EXPECT_TRUE(PollUntil([&] { return watcher->Value(inProcessList) == "0"; }, std::chrono::milliseconds(25),
                            std::chrono::seconds(60)))
          << "the killed session never ended";
    }
    // The server takes back what a COMMIT that did not come back well held: a reader of uncommitted
    // rows sees none of it.
    auto dirty = Session(true);
    ASSERT_TRUE(dirty->Open());
    dirty->Exec("SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
    EXPECT_EQ(dirty->Value("SELECT COUNT(*) FROM t"), "0");
    backup->Exec("BACKUP STAGE END");
    EXPECT_EQ(unknown, killed) << failure;
    EXPECT_EQ(ended, !killed) << failure;
    EXPECT_TRUE(killed ? Contains(failure, "Lost connection") || Contains(failure, "killed")
                       : Contains(failure, "Lock wait timeout"))
        << failure;
    EXPECT_NE(shared.TransactionLost(), "");
    EXPECT_THROW(shared.ExecuteSql("INSERT INTO t VALUES (2, 'b')"), ETransactionEnded);
    EXPECT_TRUE(Contains(ErrorOf([&] { shared.ExecuteSql("INSERT INTO t VALUES (2, 'b')"); }), "Statement not sent"));
    EXPECT_TRUE(Contains(ErrorOf([&] { shared.EvaluateExpression("1"); }), "Statement not sent"));
    EXPECT_TRUE(Contains(ErrorOf([&] { shared.Commit(); }), "COMMIT not sent"));
    EXPECT_EQ(admin->Value("SELECT COUNT(*) FROM `" + database + "`.t"), "0");
    if (killed) continue;
    shared.Rollback();  // the next transaction is used again
    shared.ExecuteSql("INSERT INTO t VALUES (3, 'c')");
    shared.Commit();
    EXPECT_EQ(admin->Value("SELECT GROUP_CONCAT(id ORDER BY id) FROM `" + database + "`.t"), "3");
  }
}

// A lock-wait timeout ends only the statement on a server that does not roll back the transaction for
// it (innodb_rollback_on_timeout off, the default): the transaction stands and commits what it holds.
TEST_F(Components, ALockWaitTimeoutLeavesTheTransactionStanding) {
  ASSERT_EQ(admin->Value("SELECT @@innodb_rollback_on_timeout"), "0");
  admin->Exec("INSERT INTO `" + database + "`.t VALUES (5, 'x')");
  TZMySqlTransact shared;
  MakeShared(shared);
  shared.Connect();
  shared.ExecuteSql("SET SESSION innodb_lock_wait_timeout = 1");
  shared.ExecuteSql("INSERT INTO t VALUES (1, 'a')");
  auto holder = Session(true);
  ASSERT_TRUE(holder->Open());
  holder->Exec("BEGIN");
  holder->Exec("SELECT * FROM t WHERE id = 5 FOR UPDATE");
  EXPECT_TRUE(Contains(ErrorOf([&] { shared.ExecuteSql("UPDATE t SET v = 'e' WHERE id = 5"); }), "Lock wait timeout"));
  holder->Exec("ROLLBACK");
  EXPECT_EQ(shared.TransactionLost(), "");
  shared.Commit();
  EXPECT_EQ(admin->Value("SELECT GROUP_CONCAT(CONCAT(id, v) ORDER BY id) FROM `" + database + "`.t"), "1a,5x");
}

// Any failed statement after which the server holds no transaction open marks the one open before it
// ended, whatever the error (a cluster's writeset limit, for one): here a statement that commits what
// came before it and then fails.
TEST_F(Components, AnyErrorAfterWhichNoTransactionIsOpenEndsIt) {
  TZMySqlTransact shared;
  MakeShared(shared);
  shared.Connect();
  shared.ExecuteSql("INSERT INTO t VALUES (1, 'a')");
  EXPECT_TRUE(Contains(ErrorOf([&] { shared.ExecuteSql("CREATE TABLE t (id INT)"); }), "already exists"));
  EXPECT_NE(shared.TransactionLost(), "");
  EXPECT_TRUE(Contains(ErrorOf([&] { shared.ExecuteSql("INSERT INTO t VALUES (2, 'b')"); }), "Statement not sent"));
  EXPECT_TRUE(Contains(ErrorOf([&] { shared.Commit(); }), "COMMIT not sent"));
  EXPECT_EQ(admin->Value("SELECT GROUP_CONCAT(id ORDER BY id) FROM `" + database + "`.t"), "1");
  // Without a transaction open before it (a statement committed implicitly), a failure loses nothing.
  shared.Rollback();
  shared.ExecuteSql("CREATE TABLE u (id INT PRIMARY KEY)");
  shared.ExecuteSql("INSERT INTO u VALUES (1)");
  EXPECT_TRUE(Contains(ErrorOf([&] { shared.ExecuteSql("INSERT INTO u VALUES (1)"); }), "Duplicate entry"));
  EXPECT_EQ(shared.TransactionLost(), "");
}

TEST_F(Components, StatementsReportDataChangesAndFailures) {
  TZMySqlTransact transact;  // auto-commit, not transaction-safe: as a script's transaction
  transact.SetDatabase(&db);
  transact.Connect();
  int changes = 0, commits = 0, beforeErrors = 0;
  transact.OnDataChange = [&](TZTransact*) { ++changes; };
  transact.OnCommit = [&](TZTransact*) { ++commits; };
  struct Case {
    const char* statement;
    bool dataChange;
  } cases[] = {
      {"INSERT INTO t VALUES (1, 'a')", true},
      {" \n\t update t SET v = 'b'", true},
      {"REPLACE INTO t VALUES (1, 'c')", false},
      {"SELECT * FROM t", false},
      {"DELETE FROM t WHERE id = 5", true},
  };
  for (const Case& c : cases) {
    int before = changes;
    transact.ExecuteSql(c.statement);
    EXPECT_EQ(changes - before, c.dataChange ? 1 : 0) << c.statement;
  }
  EXPECT_EQ(commits, 5);  // after every statement, whatever its kind

  class TCountingTransact : public TZMySqlTransact {
   public:
    int* count;
    void BeforeStatementError(bool) override { ++*count; }
  } counting;
  counting.count = &beforeErrors;
  counting.SetDatabase(&db);
  counting.Connect();
  std::string message = ErrorOf([&] { counting.ExecuteSql("INSERT INTO missing VALUES (1)"); });
  EXPECT_TRUE(Contains(message, "missing' doesn't exist")) << message;
  EXPECT_EQ(beforeErrors, 1);
  EXPECT_TRUE(counting.Connected());
  EXPECT_EQ(counting.EvaluateExpression("1+1"), "2");
  EXPECT_EQ(counting.EvaluateExpression("NULL"), "");
  message = ErrorOf([&] { counting.EvaluateExpression("no_such_function()"); });
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(beforeErrors, 2);
}

TEST_F(Components, SwitchingTransactSafeOnAConnectedTransaction) {
  TZMySqlTransact transact;
  transact.AutoCommit = false;
  transact.SetDatabase(&db);
  transact.Connect();
  transact.SetTransactSafe(true);  // a transaction starts: the next rows wait for a commit
  transact.ExecuteSql("INSERT INTO t VALUES (1, 'a')");
  EXPECT_EQ(Rows(), "0");
  transact.SetTransactSafe(false);  // "ROLLBACK" first
  EXPECT_EQ(transact.EvaluateExpression("COUNT(*) FROM t"), "0");
  transact.ExecuteSql("INSERT INTO t VALUES (2, 'b')");
  EXPECT_EQ(Rows(), "1");
  transact.SetDatabase(&db);  // the same database: disconnects all the same
  EXPECT_FALSE(transact.Connected());
}

TEST_F(Components, ListsOfTablesAndColumns) {
  admin->Exec("CREATE TABLE `" + database + "`.u (a INT)");
  TZMySqlTransact transact;
  transact.SetDatabase(&db);
  std::vector<std::string> list{"stale"};
  db.GetTableNameList("", list);
  EXPECT_TRUE(list.empty());  // not connected
  transact.Connect();
  db.GetTableNameList("", list);
  EXPECT_EQ(list, (std::vector<std::string>{"t", "u"}));
  db.GetTableNameList("u%", list);
  EXPECT_EQ(list, std::vector<std::string>{"u"});
  db.GetColumnNameList("t", list);
  EXPECT_EQ(list, (std::vector<std::string>{"int(11)", "varchar(10)"}));
}

TEST_F(Components, DatabasesAreCreatedAndDropped) {
  TZMySqlDatabase other;
  Configure(other);
  other.SetDatabase(database.substr(0, 50) + "_c");
  std::vector<std::string> events;
  other.AfterConnect = [&](TZDatabase*) { events.push_back("connected"); };
  other.CreateDatabase("");
  EXPECT_TRUE(other.Connected());
  EXPECT_EQ(ErrorOf([&] { other.CreateDatabase(""); }), "Database creating error");
  other.DropDatabase();
  EXPECT_FALSE(other.Connected());
  EXPECT_EQ(ErrorOf([&] { other.DropDatabase(); }), "Server connection error");
  EXPECT_EQ(events, std::vector<std::string>{"connected"});
}
