// What kelvadoc says against what the table holds when the server ends a statement or the whole
// transaction while a key search reads its rows, and when the server changes a value on its way in,
// in tables with and without transactions.
#include "tests/console/console_fixture.h"
#include "tests/support/poll.h"

namespace {

// The server connection ids of the sessions that wait for a row lock in a SELECT, of those newer
// than the session with id `after`.
// The server refreshes its table of transactions only when nobody read it for 0.1 s, so it may still
// show an earlier case's sessions (older ones); it is read less often (PollEvery).
std::string WaitingSearches(TDriverSession& session, const std::string& after) {
  return session.Value("SELECT IFNULL(GROUP_CONCAT(trx_mysql_thread_id), '') FROM information_schema.INNODB_TRX "
                       "WHERE trx_state = 'LOCK WAIT' AND trx_query LIKE 'SELECT%' AND trx_mysql_thread_id > " + after);
}

constexpr std::chrono::milliseconds PollEvery(150);

}  // namespace

// kelvadoc updates six rows by a key with an index of its own, committing every two, in serializable
// sessions (set for its connections alone by the client option file in its home), where every read
// locks the rows it reads. A second session holds row 4, so line 4's key search waits for it and its
// error arrives while its rows are read. A statement's own failure fails its line, with its message,
// and the run goes on; a failure that ends the transaction (a deadlock, the connection killed) ends
// the file at once, with one account of the rows, and nothing after it is written.
TEST_F(Console, AKeySearchWhoseStatementOrTransactionTheServerEnds) {
  struct Case {
    std::string Name;
    int LockWaitTimeout;
    std::string Ending;  // what the test does once line 4 waits: "deadlock", "KILL QUERY", "KILL" or nothing
    std::string Output, Stored;
    std::vector<std::string> Said;
  };
  const std::string failed = "Import failed.\n\n";
  const Case cases[] = {
      {"lock wait timeout", 5, "", "Updated rows - 5\nError count - 1\nImport finished with errors.\n\n",
       "1new,2new,3new,4old,5new,6new", {": line 4: Lock wait timeout exceeded"}},
      {"statement killed", 60, "KILL QUERY", "Updated rows - 5\nError count - 1\nImport finished with errors.\n\n",
       "1new,2new,3new,4old,5new,6new", {": line 4: Query execution was interrupted"}},
      {"deadlock", 60, "deadlock", failed, "1new,2new,3old,4old,5old,6old",
       {": line 4: Deadlock found",
        ": The server rolled back the open transaction, and with it the rows since the last commit: Deadlock found",
        ": 2 rows were committed before the failure\n", ": 1 rows reported since the last commit were rolled back\n"}},
      {"connection killed", 60, "KILL", failed, "1new,2new,3old,4old,5old,6old",
       {": line 4: ", ": The connection to the server was lost, and with it the open transaction: ",
        ": 2 rows were committed before the failure\n", ": 1 rows reported since the last commit were rolled back\n"}},
  };
  const std::string csv = Write("a.csv", "1,new\n2,new\n3,new\n4,new\n5,new\n6,new\n");
  Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "k=1\nv=2\n",
                             "ImportMode=2\nCommitRecCount=2\n[FILE_00_KEY_COLUMNS]\nItem_0=k\n"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::ofstream(home + "/.my.cnf") << "[client]\ninit-command=SET SESSION tx_isolation = 'SERIALIZABLE', "
                                        "SESSION innodb_lock_wait_timeout = "
                                     << c.LockWaitTimeout << "\n";
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.heavy");
    admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, k INT, v VARCHAR(10), KEY (k)) ENGINE=InnoDB");
    admin->Exec("CREATE TABLE `" + database + "`.heavy (id INT PRIMARY KEY) ENGINE=InnoDB");
    // Enough rows that each key search reads through the index, locking only its own rows.
    admin->Exec("INSERT INTO `" + database + "`.t SELECT seq, seq, 'old' FROM `" + database + "`.seq_1_to_1000");
    admin->Exec("ANALYZE TABLE `" + database + "`.t");
    auto holder = Session(true);
    ASSERT_TRUE(holder->Open());
    holder->Exec("BEGIN");
    // The heavier side is not a deadlock's victim.
    holder->Exec("INSERT INTO heavy SELECT seq FROM seq_1_to_500");
    holder->Exec("UPDATE t SET v = 'held' WHERE id = 4");
    const std::string holderId = holder->Value("SELECT CONNECTION_ID()");
    TRun run;
    std::thread importer([&] { run = Run({"t.itm"}); });
    std::string kelvadoc;
    const bool waiting = PollUntil([&] { return !(kelvadoc = WaitingSearches(*admin, holderId)).empty(); }, PollEvery);
    EXPECT_TRUE(waiting) << "line 4 never waited";
    if (c.Ending == "deadlock") holder->Exec("UPDATE t SET v = 'held' WHERE id = 3");  // kelvadoc holds it
    else if (waiting && !c.Ending.empty()) admin->Exec(c.Ending + " " + kelvadoc);
    importer.join();
    holder->Exec("ROLLBACK");
    EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".t...\n" + c.Output);
    EXPECT_EQ(run.Status, c.Output == failed ? 4 : 5);
    for (const std::string& said : c.Said) EXPECT_TRUE(Contains(run.Errors, said)) << said << "\n" << run.Errors;
    // Line 4's failure is the only line of a failed row: no later row fails on its own.
    EXPECT_FALSE(Contains(run.Errors, ": line 5: ")) << run.Errors;
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(id, v) ORDER BY id) FROM `" + database + "`.t WHERE id <= 6"), c.Stored);
  }
  std::filesystem::remove(home + "/.my.cnf");
}

// Line 4 makes the server round a stored generated value, with a note, after the first two lines
// were committed. A table with transactions (also behind a view) rolls back: the file fails, and only
// the two committed rows are called committed. A table without (MyISAM, Aria, a view over MyISAM)
// keeps the line whatever is done: it is stored, and standard error says so with the server's note.
TEST_F(Console, AValueTheServerRoundsInTablesWithAndWithoutTransactions) {
  struct Case {
    std::string Engine;
    bool View;
    std::string Output, Stored, Errors;
  };
  const std::string csv = Write("a.csv", "1,3\n2,6\n3,9\n4,10\n5,12\n");
  const std::string note = "Note 1265: Data truncated for column 'g' at row 1";
  const std::string rolledBack = "Import failed.\n\n";
  const std::string failure =
      "kelvadoc: " + csv + ": line 4: Data truncated for column 'g' at row 1\nkelvadoc: " + csv +
      ": The server changed a value on its way in (" + note +
      "), which cannot be taken back alone: the open transaction was rolled back, and with it the rows since the "
      "last commit\nkelvadoc: " + csv + ": 2 rows were committed before the failure\nkelvadoc: " + csv +
      ": 1 rows reported since the last commit were rolled back\n";
  const std::string stored = "Inserted rows - 5\nImport finished successfully.\n\n";
  const std::string storedSaid = "kelvadoc: " + csv + ": line 4: stored with the server's warning: " + note + "\n";
  const Case cases[] = {
      {"InnoDB", false, rolledBack, "1,2", failure},
      {"InnoDB", true, rolledBack, "1,2", failure},
      {"MyISAM", false, stored, "1,2,3,4,5", storedSaid},
      {"Aria", false, stored, "1,2,3,4,5", storedSaid},
      {"MyISAM", true, stored, "1,2,3,4,5", storedSaid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Engine + (c.View ? " view" : ""));
    admin->Exec("DROP VIEW IF EXISTS `" + database + "`.t");
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.base");
    const std::string table = c.View ? "base" : "t";
    admin->Exec("CREATE TABLE `" + database + "`." + table +
                " (id INT PRIMARY KEY, v INT, g DECIMAL(6,2) AS (v / 3) PERSISTENT) ENGINE=" + c.Engine);
    if (c.View) admin->Exec("CREATE VIEW `" + database + "`.t AS SELECT id, v FROM `" + database + "`.base");
    Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "id=1\nv=2\n", "CommitRecCount=2\n"));
    TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".t...\n" + c.Output);
    EXPECT_EQ(run.Errors, c.Errors);
    EXPECT_EQ(run.Status, c.Output == rolledBack ? 4 : 5);
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(id ORDER BY id) FROM `" + database + "`." + table), c.Stored);
  }
  admin->Exec("DROP VIEW IF EXISTS `" + database + "`.t");
}
