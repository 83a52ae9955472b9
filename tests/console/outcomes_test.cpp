// What kelvadoc says happened against what the server holds: values the server would change under a
// lenient sql_mode, fractions beyond a column's precision, databases whose names differ in case, and a
// connection killed while its COMMIT waits.
#include <chrono>
#include <thread>

#include "tests/console/console_fixture.h"

// Under a server whose sql_mode is not strict (set here for kelvadoc's sessions alone, by the client
// option file in its home) an invalid UUID would be stored as NULL with a warning, in a new row and
// over a stored one. Each road reports and stores under it exactly what it does under the server's
// default mode: row by row the two bad rows fail and are not in the table, and the stored UUID is
// untouched; in bulk the server stores the new bad row's UUID as NULL with a warning, which the run
// reports with the row's line, and IGNORE leaves the other out as a duplicate key.
TEST_F(Console, AnInvalidValueUnderALenientSqlMode) {
  const std::string csv = Write("a.csv", "1,zzz\n2,yyy\n3,00000000-0000-0000-0000-000000000003\n");
  struct Road {
    int Kind;
    std::string Output, Stored;
    std::vector<std::string> Said;
  };
  const Road roads[] = {
      {0, "Inserted rows - 1\nError count - 2\nImport finished with errors.\n\n",
       "2:00000000-0000-0000-0000-000000000002;3:00000000-0000-0000-0000-000000000003",
       {": line 1: Incorrect uuid value: 'zzz'", ": line 2: Incorrect uuid value: 'yyy'"}},
      {1, "", "1:-;2:00000000-0000-0000-0000-000000000002;3:00000000-0000-0000-0000-000000000003",
       {"records 3, deleted 0, skipped 1, warnings 3", "line 1: stored as the server changed it (1292: Incorrect uuid "
        "value: 'zzz'"}},
  };
  for (const Road& road : roads) {
    TRun reference;  // under the server's default mode
    for (const bool lenient : {false, true}) {
      SCOPED_TRACE(std::string(road.Kind == 0 ? "row by row" : "bulk") + (lenient ? ", sql_mode ''" : ", default mode"));
      std::filesystem::remove(home + "/.my.cnf");
      if (lenient) std::ofstream(home + "/.my.cnf") << "[client]\ninit-command=SET SESSION sql_mode = ''\n";
      admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
      admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, u UUID) ENGINE=InnoDB");
      admin->Exec("INSERT INTO `" + database + "`.t VALUES (2, '00000000-0000-0000-0000-000000000002')");
      Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "id=1\nu=2\n",
                              "ImportMode=3\nImportKind=" + std::to_string(road.Kind) +
                                  "\n[FILE_00_KEY_COLUMNS]\nItem_0=id\n"));
      TRun run = Run({"t.itm"});
      EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".t...\n" + road.Output);
      EXPECT_EQ(run.Status, 5);
      for (const std::string& said : road.Said) EXPECT_TRUE(Contains(run.Errors, said)) << said << "\n" << run.Errors;
      EXPECT_FALSE(Contains(run.Errors, "line 2: stored")) << run.Errors;  // the duplicate stored nothing
      // As text first: IFNULL of a UUID column would take '-' as a UUID, and hide the row.
      EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(id, ':', IFNULL(CAST(u AS CHAR), '-')) ORDER BY id SEPARATOR ';') FROM `" +
                     database +
                     "`.t"),
                road.Stored);
      if (!lenient) reference = run;
      else EXPECT_EQ(run.Errors, reference.Errors);
    }
  }
  std::filesystem::remove(home + "/.my.cnf");
}

// Digits of a second beyond a column's precision are cut, on both roads, and the row counts as
// imported: the server gets no more digits than the column keeps, and says nothing.
TEST_F(Console, FractionsBeyondTheColumnsPrecisionAreCut) {
  const std::string csv = Write("a.csv", "1,2024-01-02 10:11:12.1234567,10:11:12.9999999,2024-01-02 10:11:12.5\n");
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind == 0 ? "row by row" : "bulk");
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, d DATETIME(6), t TIME(6), s DATETIME) "
                "ENGINE=InnoDB");
    Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "id=1\nd=2\nt=3\ns=4\n",
                            "ImportKind=" + std::to_string(kind) + "\n"));
    TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".t...\n" +
                              (kind == 0 ? "Inserted rows - 1\nImport finished successfully.\n\n" : ""));
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Errors, kind == 0 ? "" : "kelvadoc: " + csv + ": records 1, deleted 0, skipped 0, warnings 0\n");
    EXPECT_EQ(Rows("SELECT CONCAT_WS(';', d, t, s) FROM `" + database + "`.t"),
              "2024-01-02 10:11:12.123456;10:11:12.999999;2024-01-02 10:11:12");
  }
}

// On a server that tells names apart by case (lower_case_table_names=0, the Linux default) shop_A and
// shop_a are two databases: each file goes into its own, each with its own script.
TEST_F(Console, DatabasesWhoseNamesDifferOnlyInCase) {
  ASSERT_EQ(Rows("SELECT @@lower_case_table_names"), "0");
  const std::string upper = database.substr(0, 55) + "_A", lower = database.substr(0, 55) + "_a";
  for (const std::string& name : {upper, lower}) {
    admin->Exec("DROP DATABASE IF EXISTS `" + name + "`");
    admin->Exec("CREATE DATABASE `" + name + "`");
  }
  const std::string a = Write("a.csv", "1\n"), b = Write("b.csv", "2\n");
  Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + upper + "\nTable=t\nFileName=" + a +
                     "\nImportType=3\n[FILE_00_MAP]\nid=1\n[FILE_01]\nDatabase=" + lower + "\nTable=t\nFileName=" + b +
                     "\nImportType=3\n[FILE_01_MAP]\nid=1\n[" + upper +
                     "_BEFORE_IMPORT_SCRIPT]\nline0=CREATE TABLE t (id INT, script CHAR(1) DEFAULT 'A')\n[" + lower +
                     "_before_import_script]\nline0=CREATE TABLE t (id INT, script CHAR(1) DEFAULT 'a')\n");
  TRun run = Run({"t.itm"});
  EXPECT_EQ(run.Status, 0) << run.Errors;
  EXPECT_EQ(run.Errors, "");
  EXPECT_TRUE(Contains(run.Output, "Importing file " + a + " to " + upper + ".t...\nInserted rows - 1\n")) << run.Output;
  EXPECT_TRUE(Contains(run.Output, "Importing file " + b + " to " + lower + ".t...\nInserted rows - 1\n")) << run.Output;
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(id, script)) FROM `" + upper + "`.t"), "1A");
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(id, script)) FROM `" + lower + "`.t"), "2a");
  for (const std::string& name : {upper, lower}) admin->Exec("DROP DATABASE IF EXISTS `" + name + "`");
}

// The connection killed while the file's COMMIT waits (a backup's block of commits holds it, and the
// kill comes once it waits): nobody can say whether the server made it. Both roads say so, with the
// number of rows, and never that they were not committed.
TEST_F(Console, AConnectionKilledDuringCommit) {
  const std::string csv = Write("a.csv", "1\n2\n3\n");
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind == 0 ? "row by row" : "bulk");
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY) ENGINE=InnoDB");
    Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "id=1\n", "ImportKind=" + std::to_string(kind) + "\n"));
    auto backup = Session(true);
    ASSERT_TRUE(backup->Open());
    backup->Exec("BACKUP STAGE START");
    backup->Exec("BACKUP STAGE BLOCK_COMMIT");
    TRun run;
    std::thread importer([&] { run = Run({"t.itm"}); });
    auto watcher = Session(true);
    ASSERT_TRUE(watcher->Open());
    watcher->Exec("SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
    // The three rows are written and a COMMIT waits: the one that would keep them.
    std::string waiting;
    for (int i = 0; i < 2000 && waiting.empty(); ++i) {
      if (watcher->Value("SELECT COUNT(*) FROM t") == "3")
        waiting = watcher->Value("SELECT IFNULL(MAX(ID), '') FROM information_schema.PROCESSLIST WHERE INFO = 'COMMIT' "
                                 "AND STATE = 'Waiting for backup lock' AND DB = '" + database + "'");
      if (waiting.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The block holds every session's commits, other tests' too: it never outlasts the wait.
    EXPECT_FALSE(waiting.empty());
    if (waiting.empty()) backup->Exec("BACKUP STAGE END");
    else watcher->Exec("KILL " + waiting);
    importer.join();
    if (!waiting.empty()) backup->Exec("BACKUP STAGE END");
    EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".t...\nImport failed.\n\n");
    EXPECT_EQ(run.Status, 4);
    EXPECT_TRUE(Contains(run.Errors, "kelvadoc: " + csv + ": The connection was lost while COMMIT was on its way: "))
        << run.Errors;
    EXPECT_TRUE(Contains(run.Errors, "kelvadoc: " + csv +
                                         ": 3 rows since the last commit may or may not have been kept by the server: "
                                         "the connection was lost while their COMMIT was on its way\n"))
        << run.Errors;
    EXPECT_FALSE(Contains(run.Errors, "not committed")) << run.Errors;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM `" + database + "`.t"), "0");  // here the kill came first
  }
}
