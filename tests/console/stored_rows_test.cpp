// What kelvadoc reports against what the table holds: a transaction the server rolls back, import
// modes on the bulk road, sql_modes that change how literals are read, key collations, and a
// file-size limit.
#include <chrono>
#include <cstring>
#include <regex>
#include <thread>

#include "tests/console/console_fixture.h"

// A second connection holds row 5 and, once kelvadoc waits for it, asks for a row kelvadoc wrote: a
// deadlock whose victim is kelvadoc's lighter transaction (as a cluster's certification conflict
// would arrive). The file fails; nothing on standard output claims a row, and standard error says
// what was committed and what was rolled back.
TEST_F(Console, ADeadlockFailsTheFile) {
  struct Case {
    int Kind;
    std::string Stored;
    std::vector<std::string> Said;
  };
  const Case cases[] = {
      {0, "1a,2b,5x",
       {": line 4: Deadlock found", "2 rows were committed before the failure",
        "1 rows reported since the last commit were rolled back",
        "The server rolled back the open transaction, and with it the rows since the last commit: Deadlock found"}},
      {1, "5x", {": Deadlock found"}},
  };
  const std::string csv = Write("a.csv", "1,a\n2,b\n3,c\n5,e\n6,f\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Kind);
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.heavy");
    admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, name VARCHAR(10)) ENGINE=InnoDB");
    admin->Exec("CREATE TABLE `" + database + "`.heavy (id INT PRIMARY KEY) ENGINE=InnoDB");
    admin->Exec("INSERT INTO `" + database + "`.t VALUES (5, 'x')");
    Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "id=1\nname=2\n",
                            "ImportMode=3\nCommitRecCount=2\nImportKind=" + std::to_string(c.Kind) +
                                "\n[FILE_00_KEY_COLUMNS]\nItem_0=id\n"));
    auto holder = Session(true);
    ASSERT_TRUE(holder->Open());
    holder->Exec("BEGIN");
    // The heavier side is not the deadlock's victim.
    holder->Exec("INSERT INTO heavy WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                 "SELECT i FROM n");
    holder->Exec("SELECT * FROM t WHERE id = 5 FOR UPDATE");
    TRun run;
    std::thread importer([&] { run = Run({"t.itm"}); });
    // Once kelvadoc has written row 3 (seen before its commit), the holder asks for it: the deadlock
    // comes whether kelvadoc waits for row 5 already or only later.
    auto watcher = Session(true);
    ASSERT_TRUE(watcher->Open());
    watcher->Exec("SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
    for (int i = 0; i < 400 && watcher->Value("SELECT COUNT(*) FROM t WHERE id = 3") != "1"; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    holder->Exec("SELECT * FROM t WHERE id = 3 FOR UPDATE");
    importer.join();
    holder->Exec("ROLLBACK");
    EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".t...\nImport failed.\n\n");
    EXPECT_EQ(run.Status, 4);
    for (const std::string& said : c.Said) EXPECT_TRUE(Contains(run.Errors, said)) << said << "\n" << run.Errors;
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(id, name) ORDER BY id) FROM `" + database + "`.t"), c.Stored);
  }
}

// The bulk road inserts whatever the mode, with the file's IGNORE or REPLACE, and says so once.
TEST_F(Console, ImportModesOnTheBulkRoad) {
  const std::string csv = Write("a.csv", "2,B2\n3,c\n");
  struct Case {
    int Mode, Duplicates;
    std::string Warning, Stored;
  };
  const Case cases[] = {
      {0, 0, "", "1a,2b,3c"},
      {1, 0, "ImportMode 1 (insert new) does not apply to a bulk load: its rows are inserted with IGNORE", "1a,2b,3c"},
      {2, 0, "ImportMode 2 (update) does not apply to a bulk load: its rows are inserted with IGNORE", "1a,2b,3c"},
      {3, 1, "ImportMode 3 (update or insert) does not apply to a bulk load: its rows are inserted with REPLACE",
       "1a,2B2,3c"},
      {4, 0, "ImportMode 4 (delete) does not apply to a bulk load: its rows are inserted with IGNORE", "1a,2b,3c"},
      {5, 1, "ImportMode 5 (delete or insert) does not apply to a bulk load: its rows are inserted with REPLACE",
       "1a,2B2,3c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, name VARCHAR(10)) ENGINE=InnoDB");
    admin->Exec("INSERT INTO `" + database + "`.t VALUES (1, 'a'), (2, 'b')");
    Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "id=1\nname=2\n",
                            "ImportKind=1\nImportMode=" + std::to_string(c.Mode) +
                                "\nDuplicateSolution=" + std::to_string(c.Duplicates) +
                                "\n[FILE_00_KEY_COLUMNS]\nItem_0=id\n"));
    TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Status, 0);
    const std::string counts = "kelvadoc: " + csv + ": records 2, deleted " + (c.Duplicates ? "1" : "0") +
                               ", skipped " + (c.Duplicates ? "0" : "1") + ", warnings " + (c.Duplicates ? "0" : "1") +
                               "\n";
    EXPECT_EQ(run.Errors.substr(0, run.Errors.find(counts)),
              c.Warning.empty() ? "" : "kelvadoc: " + csv + ": " + c.Warning + "\n");
    EXPECT_TRUE(Contains(run.Errors, counts)) << run.Errors;
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(id, name) ORDER BY id) FROM `" + database + "`.t"), c.Stored);
  }
}

// Under sql_modes that change how literals and names are read, both roads store the source's bytes.
TEST_F(Console, ValuesAreExactUnderEverySqlMode) {
  const std::string csv = Write("a.csv", "1,\"a\\b\\\\c\"\n2,\"say \"\"hi\"\" 'there'\"\n3,\"one\ntwo\"\n4,x|y\n"
                                         "5,\"\\n\\\"\"\"\n");
  const std::string expected = "1:a\\b\\\\c;2:say \"hi\" 'there';3:one\ntwo;4:x|y;5:\\n\\\"";
  for (const char* mode : {"DEFAULT", "'NO_BACKSLASH_ESCAPES'", "'ANSI_QUOTES'", "'ANSI_QUOTES,NO_BACKSLASH_ESCAPES'"}) {
    std::ofstream(home + "/.my.cnf") << "[client]\ninit-command=SET SESSION sql_mode = " << mode << "\n";
    for (int kind : {0, 1}) {
      SCOPED_TRACE(std::string(mode) + (kind == 0 ? " row by row" : " bulk"));
      admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t, `" + database + "`.seen");
      admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, v VARCHAR(40)) ENGINE=InnoDB");
      // The script's connection reads the same option file: the mode was in force.
      Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "id=1\nv=2\n",
                              "ImportKind=" + std::to_string(kind) + "\n") +
                         "[" + database + "_AFTER_IMPORT_SCRIPT]\nline0=CREATE TABLE seen AS SELECT @@SESSION.sql_mode AS m\n");
      TRun run = Run({"t.itm"});
      EXPECT_EQ(run.Status, 0) << run.Errors;
      // The server names the modes in its own order, which the list follows.
      const std::string names = std::string(mode) == "DEFAULT" ? "STRICT_TRANS_TABLES" : std::string(mode + 1, std::strlen(mode) - 2);
      EXPECT_EQ(Rows("SELECT INSTR(m, '" + names + "') > 0 FROM `" + database + "`.seen"), "1");
      EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(id, ':', v) ORDER BY id SEPARATOR ';') FROM `" + database + "`.t"),
                expected);
    }
  }
}

// The JSON columns are told apart under NO_BACKSLASH_ESCAPES too: a bad text fails its row with its
// column's reason before the server sees it.
TEST_F(Console, JsonColumnsAreKnownUnderNoBackslashEscapes) {
  const std::string csv = Write("a.csv", "1,[],{bad}\n2,[],[]\n");
  std::ofstream(home + "/.my.cnf") << "[client]\ninit-command=SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'\n";
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, a JSON, b JSON) ENGINE=InnoDB");
  Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "id=1\na=2\nb=3\n", ""));
  TRun run = Run({"t.itm"});
  EXPECT_TRUE(Contains(run.Errors, "Column 'b': '{bad}' is not valid JSON")) << run.Errors;
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(id) FROM `" + database + "`.t"), "2");
}

// A keyed mode finds a row as the key column's collation matches: exactly for binary, _bin and _cs
// keys, without regard to case for _ci ones.
TEST_F(Console, KeysAreFoundByTheirCollation) {
  const std::string csv = Write("a.csv", "abc,new\n");
  struct Case {
    std::string Column;
    bool IgnoresCase;
  };
  const Case columns[] = {{"VARCHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin", false},
                          {"VARCHAR(10) CHARACTER SET latin1 COLLATE latin1_general_cs", false},
                          {"VARBINARY(10)", false},
                          {"VARCHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci", true}};
  struct Mode {
    int Number;
    std::string Exact, WithoutCase;
  };
  const Mode modes[] = {{1, "ABC:old;abc:new", "ABC:old"}, {2, "ABC:old", "abc:new"}, {4, "ABC:old", ""}};
  for (const Case& c : columns) {
    for (const Mode& m : modes) {
      SCOPED_TRACE(c.Column + " mode " + std::to_string(m.Number));
      admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
      admin->Exec("CREATE TABLE `" + database + "`.t (k " + c.Column + " PRIMARY KEY, v VARCHAR(10)) ENGINE=InnoDB");
      admin->Exec("INSERT INTO `" + database + "`.t VALUES ('ABC', 'old')");
      Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "k=1\nv=2\n",
                              "ImportMode=" + std::to_string(m.Number) + "\n[FILE_00_KEY_COLUMNS]\nItem_0=k\n"));
      TRun run = Run({"t.itm"});
      EXPECT_EQ(run.Status, 0) << run.Errors;
      EXPECT_EQ(Rows("SELECT IFNULL(GROUP_CONCAT(CONCAT(k, ':', v) ORDER BY BINARY k SEPARATOR ';'), '') FROM `" +
                     database + "`.t"),
                c.IgnoresCase ? m.WithoutCase : m.Exact);
    }
  }
}

// Where the client and the server still disagree (an accent under a _ci key), the client finds no row
// and the server's duplicate-key error fails the row: no other row changes.
TEST_F(Console, AKeyOnlyTheServerMatchesFailsTheRow) {
  const std::string csv = Write("a.csv", "\u00e9t\u00e9,new\n");
  for (int mode : {1, 3}) {
    SCOPED_TRACE(mode);
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("CREATE TABLE `" + database + "`.t (k VARCHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci "
                "PRIMARY KEY, v VARCHAR(10)) ENGINE=InnoDB");
    admin->Exec("INSERT INTO `" + database + "`.t VALUES ('ete', 'old')");
    Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "k=1\nv=2\n",
                            "ImportMode=" + std::to_string(mode) + "\n[FILE_00_KEY_COLUMNS]\nItem_0=k\n"));
    TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Status, 5);
    EXPECT_TRUE(Contains(run.Errors, ": line 1: Duplicate entry")) << run.Errors;
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(k, ':', v) ORDER BY k) FROM `" + database + "`.t"), "ete:old");
  }
}

// A bulk file that reaches the user's file-size limit fails like a full disk: a reason, the file
// removed as asked, and the rows a table without transactions kept reported.
TEST_F(Console, ABulkFilePastTheFileSizeLimit) {
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, v VARCHAR(100)) ENGINE=MyISAM");
  std::string rows;
  for (int i = 1; i <= 40000; ++i) rows += std::to_string(i) + "," + std::string(60, 'x') + "\n";
  const std::string csv = Write("a.csv", rows);
  Write("t.itm", CsvTemplate(Connection(server.Password), database, csv, "id=1\nv=2\n",
                          "ImportKind=1\nDeleteTempCSV=1\nTempCSV=bulk.csv\n"));
  TRun run = Run({"t.itm"}, "ulimit -f 1024 && ");
  EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".t...\nImport failed.\n\n");
  EXPECT_EQ(run.Status, 4);
  EXPECT_TRUE(Contains(run.Errors, "File too large")) << run.Errors;
  EXPECT_FALSE(std::filesystem::exists(home + "/.zarn/.kelvado/bulk.csv"));
  // How far the server got before the writing failed is a race: whatever it kept is reported.
  std::smatch kept;
  const bool reported = std::regex_search(run.Errors, kept, std::regex("([0-9]+) rows loaded before the failure stay "
                                                                        "in the table, which cannot roll them back"));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM `" + database + "`.t"), reported ? kept[1].str() : "0") << run.Errors;
}
