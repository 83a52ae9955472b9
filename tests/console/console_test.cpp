// kelvadoc end to end: the built program runs templates against the test server; its standard
// output is compared whole.
#include "tests/console/console_fixture.h"
#include "tests/support/address_sanitizer.h"

#include <algorithm>

// Runs the built program through a shell, without the fixture, inside a fresh empty directory.
// Each case compares the whole standard output and the exit status. Help words, with or without
// further arguments, print the usage with status 0. A template name that cannot be used prints
// "Bad template filename" with status 2.
TEST(ConsoleUsage, UsageAndBadNames) {
  // mkdtemp overwrites the trailing six X characters in place, so the pattern must be a writable
  // array, not a string literal.
  char pattern[] = "/tmp/kv_console_XXXXXX";
  std::string dir = ::mkdtemp(pattern);
  struct Case {
    std::string Arguments;
    std::string Output;
    int Status;
  };
  const std::string usage = Banner +
                            "Use an *.itm template file as program execution parameter.\n"
                            "To create a template file use Kelvado Wizard.\n";
  // "missing.itm" names no file and "." names a directory, so both kinds of unusable name must
  // give the same message and status 2. "? more" shows that words after a help word do not change
  // the result.
  const Case cases[] = {
      {"", usage, 0},
      {"HELP", usage, 0},
      {"/H", usage, 0},
      {"? more", usage, 0},
      {"missing.itm", Banner + "Bad template filename\n", 2},
      {".", Banner + "Bad template filename\n", 2},
  };
  for (const Case& c : cases) {
    // Changing into the empty directory makes a relative template name resolve there. Standard
    // error is thrown away, so only standard output is compared.
    std::string command = "cd " + dir + " && " + KV_KELVADOC + " " + c.Arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    // Reads until fread returns 0, so all of the output is collected before pclose waits for the
    // program to end.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    // pclose gives the wait status of the shell, and WEXITSTATUS takes the program's exit code
    // from it.
    int status = ::pclose(pipe);
    EXPECT_EQ(output, c.Output) << c.Arguments;
    EXPECT_EQ(WEXITSTATUS(status), c.Status) << c.Arguments;
  }
  std::filesystem::remove_all(dir);
}

// The connection section is built from "wrong" where the other tests pass the server's password.
// The run must stop after "Connection failed." with status 3, and no file section is processed.
TEST_F(Console, AFailedConnectionImportsNothing) {
  Write("t.itm", Connection("wrong") + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + dir +
                     "/a.csv\nImportType=3\n");
  TRun run = Run({"t.itm"});
  EXPECT_EQ(run.Output, Banner + "Connecting to " + server.Host + "...\nConnection failed.\n");
  EXPECT_EQ(run.Status, 3);
  // The wrong password must never be echoed to standard output.
  EXPECT_EQ(run.Output.find("wrong"), std::string::npos);
}

// Two databases with scripts that work and scripts that fail, bulk loads of every source type, a
// shared SQL log and the template written back.
TEST_F(Console, BulkRunWithScriptsOfTwoDatabases) {
  // The table name "fix t" contains a space, and the template names two databases so that scripts
  // and loads run in both.
  admin->Exec("CREATE TABLE `" + database + "`.csv_t (id INT PRIMARY KEY, name VARCHAR(40), price DECIMAL(10,2))");
  admin->Exec("CREATE TABLE `" + database + "`.`fix t` (code CHAR(3) PRIMARY KEY, qty INT)");
  admin->Exec("CREATE TABLE `" + other + "`.xls_t (id INT PRIMARY KEY, name VARCHAR(40))");
  admin->Exec("CREATE TABLE `" + other + "`.dbf_t (name VARCHAR(20) PRIMARY KEY, qty INT)");
  // Row 2 exists before the load. The expected row "2:kept:1.00" shows the bulk load leaves this
  // row as it was rather than taking the source's "pear, green" and 3.
  admin->Exec("INSERT INTO `" + database + "`.csv_t VALUES (2, 'kept', 1)");
  // The quoted field with a comma stays one field. The third row keeps its backslash and pipe
  // literally, as the expected "3:back\\slash|bar:0.50" shows.
  std::string csv = Write("a.csv", "1,apple,2.50\n2,\"pear, green\",3\n3,\"back\\slash|bar\",0.5\n");
  // SkipRows=1 drops "skip me". The map entries read as start and length: in "AB1  12", "0;3"
  // gives "AB1" and "3;4" gives "  12", which is stored as 12. The second line gives "CD2" and 7.
  std::string fixed = Write("b.txt", "skip me\nAB1  12\nCD2   7\n");
  std::string fixtures = KV_FIXTURES;
  // FILE_00 and FILE_01 share one SQL log. FILE_02 reads cells A2 to A5 and B2 to B5 of a sheet.
  // FILE_03 keeps its temporary CSV through DeleteTempCSV=0. The scripts of the second database
  // refer to a table that does not exist, so both of them fail.
  std::string templateText =
      "; a comment that the rewrite drops\n" + Connection(server.Password) +
      "[FILE_00]\nDatabase=" + database + "\nTable=csv_t\nFileName=" + csv + "\nImportType=3\n"
      "[FILE_00_MAP]\nid=1\nname=2\nprice=3\n"
      "[FILE_00_IMPORT_OPTIONS]\nImportKind=1\nEnableSQLLog=1\nSQLLogFileName=shared.sql\n"
      "[FILE_01]\nDatabase=" + database + "\nTable=fix t\nFileName=" + fixed + "\nImportType=2\n"
      "[FILE_01_TXT]\nSkipRows=1\n[FILE_01_MAP]\ncode=0;3\nqty=3;4\n"
      "[FILE_01_IMPORT_OPTIONS]\nImportKind=1\nEnableSQLLog=1\nSQLLogFileName=shared.sql\nDuplicateSolution=1\n"
      "[FILE_02]\nDatabase=" + other + "\nTable=xls_t\nFileName=" + fixtures + "/readers/xlwt_basic.xls\nImportType=0\n"
      "[FILE_02_MAP]\nid=A2-A5\nname=B2-B5\n[FILE_02_IMPORT_OPTIONS]\nImportKind=1\n"
      "[FILE_03]\nDatabase=" + other + "\nTable=dbf_t\nFileName=" + fixtures + "/readers/lo_dbase.dbf\nImportType=1\n"
      "[FILE_03_MAP]\nname=NAME\nqty=QTY\n[FILE_03_IMPORT_OPTIONS]\nImportKind=1\nDeleteTempCSV=0\n"
      "[" + database + "_BEFORE_IMPORT_SCRIPT]\nline0=create table s (i int);\nline1=insert into s values (1);\n"
      "[" + other + "_BEFORE_IMPORT_SCRIPT]\nline0=insert into nowhere values (1);\n"
      "[" + database + "_AFTER_IMPORT_SCRIPT]\nline0=insert into s values (2);\n"
      "[" + other + "_AFTER_IMPORT_SCRIPT]\nline0=drop table nowhere;\n";
  std::string path = Write("t.itm", templateText);
  ::chmod(path.c_str(), 0644);
  TRun run = Run({"t.itm"});
  std::string db = database;
  // Every before-import script runs before any file, and a failing script is reported without
  // stopping the run. Bulk loads print only their "Importing" line. After-import scripts follow
  // the last file with no blank line before them.
  EXPECT_EQ(run.Output,
            Banner + "Connecting to " + server.Host + "...\nConnection successful.\n\n" +
                db + " - Executing before import script\nScript executed successfully\n\n" +
                other + " - Executing before import script\n" + other +
                " - Script before import executed with errors\nError  - Table '" + other +
                ".nowhere' doesn't exist\n\n"
                "Importing file " + csv + " to " + db + ".csv_t...\n\n"
                "Importing file " + fixed + " to " + db + ".fix t...\n\n"
                "Importing file " + fixtures + "/readers/xlwt_basic.xls to " + other + ".xls_t...\n\n"
                "Importing file " + fixtures + "/readers/lo_dbase.dbf to " + other + ".dbf_t...\n" +
                db + " - Executing after import script\nScript executed successfully\n" +
                other + " - Executing after import script\n" + other +
                " - Script after import executed with errors\nError  - Unknown table '" + other + ".nowhere'\n");
  // Status 5 comes even though every file is loaded, which points to the script errors as its
  // cause.
  EXPECT_EQ(run.Status, 5);
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT_WS(':', id, name, price) ORDER BY id SEPARATOR ';') FROM `" + db + "`.csv_t"),
            "1:apple:2.50;2:kept:1.00;3:back\\slash|bar:0.50");
  // Expected values follow the fixed-width trace above: AB1 with 12 and CD2 with 7.
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(code, qty) ORDER BY code) FROM `" + db + "`.`fix t`"), "AB112,CD27");
  // Four cells per column give four rows, including text with a comma, a quote and a pipe.
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(id, name) ORDER BY id SEPARATOR ';') FROM `" + other + "`.xls_t"),
            "1Smith, John;2O\"Brien | x;3M\u00fcller;70000big int");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM `" + other + "`.dbf_t"), "3");
  // Table s is created and filled by the before-import script and gets a second row from the
  // after-import script, so both scripts ran on the first database.
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(i ORDER BY i) FROM `" + db + "`.s"), "1,2");

  // A relative SQLLogFileName resolves under home + "/.zarn/.kelvado".
  std::string log = ReadFile(home + "/.zarn/.kelvado/shared.sql");
  std::string header1 = "-- Import data from " + csv + " to " + db + "/csv_t\n\n";
  std::string header2 = "-- Import data from " + fixed + " to " + db + "/fix t\n\n";
  ASSERT_GT(log.size(), 40u);
  EXPECT_EQ(log.substr(0, 3), "-- ");
  // FILE_00's header must be preceded by a newline and followed by another "-- " line. The log
  // must end exactly with FILE_01's header.
  EXPECT_NE(log.find("\n" + header1 + "-- "), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - header2.size()), header2) << log;
  // The temporary CSV is named from database, table and source name, the dot turned into "_":
  // a.csv into csv_t gives db + "_csv_t_a_csv.csv". It is removed by default and kept only where
  // DeleteTempCSV=0.
  EXPECT_FALSE(std::filesystem::exists(home + "/.zarn/.kelvado/" + db + "_csv_t_a_csv.csv"));
  EXPECT_TRUE(std::filesystem::exists(home + "/.zarn/.kelvado/" + other + "_dbf_t_lo_dbase_dbf.csv"));

  // The template is written back beginning with its connection section, and the leading comment
  // line is gone.
  std::string rewritten = ReadFile(path);
  EXPECT_EQ(rewritten.substr(0, 12), "[CONNECTION]");
  EXPECT_EQ(rewritten.find("comment"), std::string::npos);
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The rewritten template is readable only by its owner, although the test set mode 0644 before
  // the run.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A second run replaces the log of the first.
  run = Run({dir + "/t.itm"});
  log = ReadFile(home + "/.zarn/.kelvado/shared.sql");
  // Six newlines remain, the same log as a single run would write, which holds only if the file is
  // rewritten.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 6) << log;
}

// A file that fails ends the run with status 4. The following file and the after-import script
// never run, so t stays empty in both cases.
TEST_F(Console, AFailingFileEndsTheRunWithoutTheAfterScripts) {
  std::string csv = Write("a.csv", "1\n");
  struct Case {
    std::string Name;
    std::string File;  // sections of the failing file FILE_00
  };
  const Case cases[] = {
      {"missing table", "[FILE_00]\nDatabase=" + database + "\nTable=nowhere\nFileName=" + csv +
                            "\nImportType=3\n[FILE_00_MAP]\nid=1\n[FILE_00_IMPORT_OPTIONS]\nImportKind=1\n"},
      {"unreadable source", "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + dir +
                                "/none.csv\nImportType=3\n[FILE_00_MAP]\nid=1\n[FILE_00_IMPORT_OPTIONS]\nImportKind=1\n"},
  };
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Takes the source path from the case's own FileName line; 9 is the length of "FileName=". For
    // "FileName=/d/a.csv\n..." this yields "/d/a.csv".
    std::string source = c.File.substr(c.File.find("FileName=") + 9);
    source = source.substr(0, source.find('\n'));
    // FILE_01 would insert row 1 and the after-import script row 9, so an empty t proves that
    // neither ran.
    Write("t.itm", Connection(server.Password) + c.File + "[FILE_01]\nDatabase=" + database +
                       "\nTable=t\nFileName=" + csv + "\nImportType=3\n[FILE_01_MAP]\nid=1\n"
                       "[FILE_01_IMPORT_OPTIONS]\nImportKind=1\n[" + database +
                       "_AFTER_IMPORT_SCRIPT]\nline0=insert into t values (9);\n");
    TRun run = Run({"t.itm"});
    // The failed file is named with the table its case asked for, and "Import failed." ends the
    // output.
    EXPECT_EQ(run.Output, Banner + "Connecting to " + server.Host + "...\nConnection successful.\n\n"
                          "Importing file " + source + " to " + database + "." +
                          (c.Name == "missing table" ? "nowhere" : "t") + "...\nImport failed.\n\n");
    EXPECT_EQ(run.Status, 4);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM `" + database + "`.t"), "0");
  }
}

// Status 1 comes both from faults in the template, found before connecting, and from a SQL log
// that cannot be opened, found after connecting.
TEST_F(Console, FailuresOutsideTheRunGiveStatusOne) {
  struct Case {
    std::string Name;
    std::string Template;
    std::string Error;  // a part of standard error
    bool BeforeConnecting;  // a fault of the template itself
  };
  // Each case appends its own log name after "SQLLogFileName=".
  const std::string logOptions = "[FILE_00_IMPORT_OPTIONS]\nEnableSQLLog=1\nSQLLogFileName=";
  // "nodir/../log.sql" passes through a directory that does not exist, so the log cannot be
  // created there. Only "log.sql" must appear in the error.
  const Case cases[] = {
      {"unknown import type", "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=x\nImportType=7\n",
       "Unknown import type", true},
      {"unknown import mode", "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=x\nImportType=3\n"
                              "[FILE_00_IMPORT_OPTIONS]\nImportMode=77\n", "Unknown import mode", true},
      {"date format without a day", "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=x\nImportType=3\n"
                                    "[FILE_00_BASE_FORMATS]\nShortDate=TT.MM.JJJJ\n",
       "Date format that lacks d, m or y \"TT.MM.JJJJ\" in section FILE_00_BASE_FORMATS, key ShortDate", true},
      {"SQL log that cannot be created",
       "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=x\nImportType=3\n" + logOptions + "nodir/../log.sql\n",
       "log.sql", false},
      {"SQL log in a missing data directory",
       "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=x\nImportType=3\n" + logOptions + "log.sql\n",
       "create it with: mkdir -p " + home + "/.zarn/.kelvado/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts without the data directory. Only the missing-data-directory case leaves it
    // absent, and its error must give the mkdir command.
    std::filesystem::remove_all(home + "/.zarn");
    if (c.Name.find("missing data directory") == std::string::npos)
      std::filesystem::create_directories(home + "/.zarn/.kelvado");
    Write("t.itm", Connection(server.Password) + c.Template);
    TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Errors.find(c.Error), std::string::npos) << run.Errors;
    // With a template fault, "Connecting" never appears. Otherwise it must start right after the
    // banner, at offset Banner.size().
    EXPECT_EQ(run.Output.find("Connecting"), c.BeforeConnecting ? std::string::npos : Banner.size()) << run.Output;
  }
}

// Every import mode row by row on a table holding ids 1 and 2, from a source with ids 2 and 3; the
// rows are committed by the time kelvadoc ends.
TEST_F(Console, RowByRowImportModes) {
  // The source holds ids 2 and 3, and the table is refilled with 1a and 2b before each mode.
  std::string csv = Write("a.csv", "2,B2\n3,c\n");
  struct Case {
    int Mode;
    std::string Printed;
    std::string Rows;
    int Status;
  };
  // Mode 0 inserts 3 and counts the duplicate 2 as an error with status 5. Mode 1 inserts 3 and
  // passes over 2. Mode 2 only updates 2. Mode 3 inserts and updates. Mode 4 deletes the matching
  // 2. Mode 5 inserts 3 and deletes 2.
  const Case cases[] = {
      {0, "Inserted rows - 1\nError count - 1\nImport finished with errors.\n", "1a,2b,3c", 5},
      {1, "Inserted rows - 1\nImport finished successfully.\n", "1a,2b,3c", 0},
      {2, "Updated rows - 1\nImport finished successfully.\n", "1a,2B2", 0},
      {3, "Inserted rows - 1\nUpdated rows - 1\nImport finished successfully.\n", "1a,2B2,3c", 0},
      {4, "Deleted rows - 1\nImport finished successfully.\n", "1a", 0},
      {5, "Inserted rows - 1\nDeleted rows - 1\nImport finished successfully.\n", "1a,3c", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    // The table is recreated so every mode starts from the same two rows.
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, name VARCHAR(10)) ENGINE=InnoDB");
    admin->Exec("INSERT INTO `" + database + "`.t VALUES (1, 'a'), (2, 'b')");
    // CommitRecCount=1 and a key column id let the keyed modes find the existing rows.
    Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + csv +
                       "\nImportType=3\n[FILE_00_MAP]\nid=1\nname=2\n[FILE_00_IMPORT_OPTIONS]\nImportMode=" +
                       std::to_string(c.Mode) + "\nCommitRecCount=1\n[FILE_00_KEY_COLUMNS]\nItem_0=id\n");
    TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Output, Banner + "Connecting to " + server.Host + "...\nConnection successful.\n\n"
                          "Importing file " + csv + " to " + database + ".t...\n" + c.Printed + "\n");
    EXPECT_EQ(run.Status, c.Status);
    // The rows are read through another connection, so only committed changes are visible.
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(id, name) ORDER BY id) FROM `" + database + "`.t"), c.Rows);
  }
}

// A row-by-row file whose rows all fail, then a bulk file of another database: blocks apart by one
// empty line, and the bulk load stays although the connection then switches back.
TEST_F(Console, AllRowsFailingAndFilesOfTwoDatabases) {
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY) ENGINE=InnoDB");
  admin->Exec("INSERT INTO `" + database + "`.t VALUES (1), (2)");
  admin->Exec("CREATE TABLE `" + other + "`.u (id INT PRIMARY KEY) ENGINE=InnoDB");
  std::string csv = Write("a.csv", "1\n2\n");
  // The pattern takes the file number in three places, then database, table and import kind, in
  // the order snprintf is given them below.
  std::string file = "[FILE_0%d]\nDatabase=%s\nTable=%s\nFileName=" + csv +
                     "\nImportType=3\n[FILE_0%d_MAP]\nid=1\n[FILE_0%d_IMPORT_OPTIONS]\nImportKind=%d\n";
  auto section = [&](int n, const std::string& db, const char* table, int kind) {
    char text[1024];
    std::snprintf(text, sizeof text, file.c_str(), n, db.c_str(), table, n, n, kind);
    return std::string(text);
  };
  // Files 0 and 2 insert row by row into t, which already holds ids 1 and 2, so each row fails.
  // File 1 bulk-loads the same source into the other database.
  Write("t.itm", Connection(server.Password) + section(0, database, "t", 0) + section(1, other, "u", 1) +
                     section(2, database, "t", 0));
  TRun run = Run({"t.itm"});
  std::string failed = "Error count - 2\nImport finished with errors.\n\n";
  // Each block is separated from the next by one empty line, and the bulk block has only its
  // "Importing" line.
  EXPECT_EQ(run.Output, Banner + "Connecting to " + server.Host + "...\nConnection successful.\n\n" +
                            "Importing file " + csv + " to " + database + ".t...\n" + failed +
                            "\nImporting file " + csv + " to " + other + ".u...\n" +
                            "\nImporting file " + csv + " to " + database + ".t...\n" + failed);
  EXPECT_EQ(run.Status, 5);
  // Both rows of the bulk load stay in u after the connection moves back to the first database.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM `" + other + "`.u"), "2");
}

// Commit options that never commit: the rows reported are still committed before the next file
// switches the connection to another database and before kelvadoc disconnects.
TEST_F(Console, ReportedRowsAreCommitted) {
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY) ENGINE=InnoDB");
  admin->Exec("CREATE TABLE `" + other + "`.u (id INT PRIMARY KEY) ENGINE=InnoDB");
  std::string csv = Write("a.csv", "1\n2\n");
  // "%" stands for the file number in the options section's name. The text continues a "[FILE_0n"
  // that the lambda writes.
  std::string options = "_MAP]\nid=1\n[FILE_0%_IMPORT_OPTIONS]\nCommitRecCount=0\nCommitAfterDone=0\n";
  auto file = [&](int n, const std::string& db, const std::string& table) {
    std::string number = std::to_string(n);
    std::string text = "[FILE_0" + number + "]\nDatabase=" + db + "\nTable=" + table + "\nFileName=" + csv +
                       "\nImportType=3\n[FILE_0" + number + options;
    // Replaces the one "%" with the number: for n = 1, "[FILE_0%_IMPORT_OPTIONS]" becomes
    // "[FILE_01_IMPORT_OPTIONS]".
    return text.replace(text.find('%'), 1, number);
  };
  Write("t.itm", Connection(server.Password) + file(0, database, "t") + file(1, other, "u"));
  TRun run = Run({"t.itm"});
  std::string block = "Inserted rows - 2\nImport finished successfully.\n\n";
  EXPECT_EQ(run.Output, Connected() + "Importing file " + csv + " to " + database + ".t...\n" + block +
                            "\nImporting file " + csv + " to " + other + ".u...\n" + block);
  // Standard error stays empty, so committing at the switch and at disconnect reports nothing.
  EXPECT_EQ(run.Errors, "");
  // Both tables are read through another connection, so their rows were committed although neither
  // option asks for a commit.
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(id ORDER BY id) FROM `" + database + "`.t"), "1,2");
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(id ORDER BY id) FROM `" + other + "`.u"), "1,2");
}

// The bulk file is its owner's alone, and a failed load removes it when the template asks for that.
// (A name that is taken already fails the file: see the bulk file tests.)
TEST_F(Console, BulkFilesArePrivateAndRemovedWhenAsked) {
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT)");
  std::string csv = Write("a.csv", "1\n");
  // TempCSV=bulk.csv resolves under the data directory, like the SQL log.
  std::string bulk = home + "/.zarn/.kelvado/bulk.csv";
  struct Case {
    std::string Map;
    bool Delete;
    bool Stays;
  };
  // "nocolumn" is not a column of t, so that load fails with status 4. Its temporary file stays
  // only when DeleteTempCSV is 0.
  const Case cases[] = {
      {"id=1", false, true},
      {"nocolumn=1", false, true},
      {"nocolumn=1", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Map + (c.Delete ? " deleted" : " kept"));
    std::filesystem::remove(bulk);  // a kept file is never written again
    Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + csv +
                       "\nImportType=3\n[FILE_00_MAP]\n" + c.Map + "\n[FILE_00_IMPORT_OPTIONS]\nImportKind=1\n"
                       "TempCSV=bulk.csv\nDeleteTempCSV=" + (c.Delete ? "1" : "0") + "\n");
    TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Status, c.Map == "id=1" ? 0 : 4);
    struct stat info;
    // stat succeeding must match whether the case expects the file to stay.
    ASSERT_EQ(::stat(bulk.c_str(), &info) == 0, c.Stays);
    if (c.Stays) {
      EXPECT_EQ(info.st_mode & 0777, 0600u);
      // The temporary file holds each value in double quotes, one row a line.
      EXPECT_EQ(ReadFile(bulk), "\"1\"\n");
    }
  }
}

// Text arrives exactly in utf8mb4 and latin1 columns on both roads, even when the client option files
// name latin1; a character that a latin1 column cannot hold fails its row instead of landing as "?".
TEST_F(Console, UnicodeTextOnBothRoads) {
  // A client option file in the test's home names latin1, which the run must not let change how
  // text is sent.
  std::ofstream(home + "/.my.cnf") << "[client]\ndefault-character-set=latin1\n";
  // Rows 1 to 6 carry text that column l can take, or "x". Rows 7 and 8 put Greek text and an
  // emoji into the latin1 column, so those two rows must fail.
  const std::string csv = Write("u.csv",
                                "1,Z\u00fcrich \u00e9,Z\u00fcrich \u00e9\n"
                                "2,\u0395\u03bb\u03bb\u03ac\u03b4\u03b1,x\n"
                                "3,\u041c\u043e\u0441\u043a\u0432\u0430,x\n"
                                "4,\u6771\u4eac,x\n"
                                "5,\U0001F600,x\n"
                                "6,\u20ac \u0152,\u20ac \u0152\n"
                                "7,a,\u0395\u03bb\u03bb\u03ac\u03b4\u03b1\n"
                                "8,b,\U0001F600\n");
  // Turns each byte into two uppercase hex digits, high half first, to match the server's HEX().
  // For example, "x" becomes "78".
  auto hex = [](const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string result;
    for (unsigned char c : text) result += {digits[c >> 4], digits[c & 15]};
    return result;
  };
  const std::string x = hex("x");
  // Column u must hold the UTF-8 bytes of the source. Column l holds the bytes written beside it.
  // Rows 7 and 8 are absent.
  const std::string stored = "1:" + hex("Z\u00fcrich \u00e9") + ":5AFC7269636820E9;" +              // latin1 bytes
                             "2:" + hex("\u0395\u03bb\u03bb\u03ac\u03b4\u03b1") + ":" + x + ";" +
                             "3:" + hex("\u041c\u043e\u0441\u043a\u0432\u0430") + ":" + x + ";" +
                             "4:" + hex("\u6771\u4eac") + ":" + x + ";" + "5:" + hex("\U0001F600") + ":" + x + ";" +
                             "6:" + hex("\u20ac \u0152") + ":80208C";                             // Windows-1252 bytes
  // Kind 0 loads row by row and kind 1 in bulk, and both must store the same bytes.
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind == 0 ? "row by row" : "bulk");
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, u VARCHAR(20) CHARACTER SET utf8mb4, "
                "l VARCHAR(20) CHARACTER SET latin1) ENGINE=InnoDB");
    Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + csv +
                       "\nImportType=3\n[FILE_00_MAP]\nid=1\nu=2\nl=3\n[FILE_00_IMPORT_OPTIONS]\nImportKind=" +
                       std::to_string(kind) + "\n");
    TRun run = Run({"t.itm"});
    // Row by row prints its counts; the bulk load prints nothing after the "Importing" line. Both
    // end with status 5.
    const std::string printed = kind == 0 ? "Inserted rows - 6\nError count - 2\nImport finished with errors.\n\n" : "";
    EXPECT_EQ(run.Output, Banner + "Connecting to " + server.Host + "...\nConnection successful.\n\n"
                          "Importing file " + csv + " to " + database + ".t...\n" + printed);
    EXPECT_EQ(run.Status, 5);
    // Row by row the server's own refusal; in bulk the check made before the row is written.
    const std::string reason7 = kind == 0 ? "Incorrect string value: '\\xCE\\x95\\xCE\\xBB\\xCE\\xBB...' for column"
                                          : "Column l cannot hold the value \"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1\": character "
                                            "\"\u0395\" (U+0395) is not in character set latin1";
    const std::string reason8 = kind == 0 ? "Incorrect string value: '\\xF0\\x9F\\x98\\x80' for column"
                                          : "Column l cannot hold the value \"\U0001F600\": character \"\U0001F600\" "
                                            "(U+1F600) is not in character set latin1";
    // Each refusal on standard error names the source file and its line number.
    EXPECT_NE(run.Errors.find("kelvadoc: " + csv + ": line 7: " + reason7), std::string::npos) << run.Errors;
    EXPECT_NE(run.Errors.find("kelvadoc: " + csv + ": line 8: " + reason8), std::string::npos) << run.Errors;
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT_WS(':', id, HEX(u), HEX(l)) ORDER BY id SEPARATOR ';') FROM `" +
                   database + "`.t"),
              stored);
  }
}

// A cell range far past a sheet's data reads only the sheet's used rows, in 1 GiB of address space.
TEST_F(Console, AHugeCellRangeStaysWithinTheSheet) {
  // The address space limit below cannot be used under AddressSanitizer, so the test is skipped
  // there.
  if (kAddressSanitizer) GTEST_SKIP() << kNoAddressLimitUnderSanitizer;
  admin->Exec("CREATE TABLE `" + database + "`.t (v VARCHAR(40))");
  std::string xls = std::string(KV_FIXTURES) + "/readers/xlwt_basic.xls";
  // The range runs in both directions, far past the sheet's data.
  for (const char* range : {"A1-A2147483647", "A2147483647-A1"}) {
    SCOPED_TRACE(range);
    admin->Exec("DELETE FROM `" + database + "`.t");
    Write("t.itm", Connection(server.Password) + "[FILE_00]\nDatabase=" + database + "\nTable=t\nFileName=" + xls +
                       "\nImportType=0\n[FILE_00_MAP]\nv=" + range + "\n");
    // The prefix limits virtual memory to 1048576 KiB, which is 1 GiB. A reader that reserved room
    // for the whole range would exceed this limit and fail.
    TRun run = Run({"t.itm"}, "ulimit -v 1048576 && ");
    EXPECT_EQ(run.Output, Connected() + "Importing file " + xls + " to " + database +
                              ".t...\nInserted rows - 7\nImport finished successfully.\n\n");
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM `" + database + "`.t"), "7");
  }
}
