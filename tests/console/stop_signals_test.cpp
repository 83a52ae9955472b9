// SIGINT and SIGTERM stop a run at the next row: what is open is rolled back, standard error says how
// many rows of the file were committed, and exactly those are in the table.
#include <signal.h>

#include "tests/console/console_fixture.h"

namespace {

struct TStopSignal {
  int Signal;
  const char* Name;
  int Status;
};
const TStopSignal StopSignals[] = {{SIGINT, "SIGINT", 130}, {SIGTERM, "SIGTERM", 143}};

}  // namespace

// The run waits on row 550, which a third session holds, when the signal comes; 500 rows were
// committed by then. The row goes in once the session lets go, and the run stops there.
TEST_F(Console, AStopSignalDuringARowByRowImport) {
  const std::string table = "`" + database + "`.t";
  const std::string csv = Write("a.csv", NumberLines(1, 1000));
  Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + csv +
                     "\nImportType=3\n[FILE_00_MAP]\nid=1\n[FILE_00_IMPORT_OPTIONS]\nCommitRecCount=100\n");
  for (const TStopSignal& stop : StopSignals) {
    SCOPED_TRACE(stop.Name);
    admin->Exec("DROP TABLE IF EXISTS " + table);
    admin->Exec("CREATE TABLE " + table + " (id INT PRIMARY KEY) ENGINE=InnoDB");
    auto holder = Session(true);
    ASSERT_TRUE(holder->Open());
    holder->Exec("BEGIN");
    holder->Exec("INSERT INTO t VALUES (550)");
    const pid_t pid = Start({"t.itm"}, "run");
    const bool waiting = WaitForStatement("INSERT%(550)");
    ::kill(pid, stop.Signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the signal is noted before the row ends
    holder->Exec("ROLLBACK");
    const TRun run = Finish(pid, "run");
    ASSERT_TRUE(waiting) << run.Errors;
    EXPECT_EQ(run.Status, stop.Status);
    EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".t...\n");
    EXPECT_EQ(run.Errors, "kelvadoc: " + csv + ": stopped by " + stop.Name +
                              "; 500 rows of the file were committed\nkelvadoc: " + csv +
                              ": 50 rows reported since the last commit were rolled back\n");
    EXPECT_EQ(Rows("SELECT CONCAT(COUNT(*), ' ', MAX(id)) FROM " + table), "500 500");
  }
}

// The load waits for a lock that a third session holds when the signal comes: it is aborted at once,
// nothing of the file is committed and the bulk file is removed as the template asks.
TEST_F(Console, AStopSignalDuringABulkLoad) {
  const std::string table = "`" + database + "`.t";
  const std::string csv = Write("a.csv", NumberLines(1, 2000));
  const std::string bulk = home + "/.zarn/.kelvado/bulk.csv";
  Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + csv +
                     "\nImportType=3\n[FILE_00_MAP]\nid=1\n[FILE_00_IMPORT_OPTIONS]\nImportKind=1\nTempCSV=bulk.csv\n"
                     "DeleteTempCSV=1\n");
  for (const TStopSignal& stop : StopSignals) {
    SCOPED_TRACE(stop.Name);
    admin->Exec("DROP TABLE IF EXISTS " + table);
    admin->Exec("CREATE TABLE " + table + " (id INT PRIMARY KEY) ENGINE=InnoDB");
    auto locker = Session(true);
    ASSERT_TRUE(locker->Open());
    locker->Exec("LOCK TABLES t READ");
    const pid_t pid = Start({"t.itm"}, "run");
    const bool waiting = WaitForStatement("LOAD DATA%");
    ::kill(pid, stop.Signal);
    const TRun run = Finish(pid, "run");  // while the lock is still held
    locker->Exec("UNLOCK TABLES");
    ASSERT_TRUE(waiting) << run.Errors;
    EXPECT_EQ(run.Status, stop.Status);
    EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".t...\n");
    EXPECT_EQ(run.Errors, "kelvadoc: " + csv + ": stopped by " + stop.Name + "; 0 rows of the file were committed\n");
    EXPECT_FALSE(std::filesystem::exists(bulk));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + table), "0");
  }
}
