// kelvadoc's reasons on standard error: each failure class gives its "kelvadoc: " lines while
// standard output stays as it was.
#include <regex>

#include "tests/console/console_fixture.h"

namespace {

// The sections of file 00 (a single-digit number).
std::string FileSections(const std::string& database, const std::string& table, const std::string& path, int type,
                         const std::string& extra) {
  // Builds the [FILE_00] section from its arguments, with extra appended as given after
  // ImportType's newline so callers can add sections such as [FILE_00_MAP]. For example,
  // FileSections("db", "t", "a.csv", 3, "") gives
  // "[FILE_00]\nDatabase=db\nTable=t\nFileName=a.csv\nImportType=3\n".
  return "[FILE_00]\nDatabase=" + database + "\nTable=" + table + "\nFileName=" + path +
         "\nImportType=" + std::to_string(type) + "\n" + extra;
}

}  // namespace

// Each case breaks the connection one way. Standard output must name only the failure, standard
// error must carry the server's reason, and the status must be 3.
TEST_F(Console, ConnectionFailuresSayWhy) {
  struct Case {
    std::string Name;
    std::string Port, Password;
    std::string Errors;  // a pattern
  };
  // Port "1" is used so that no server answers. The patterns leave the host open with [^']* and
  // the error number open with [0-9]+.
  const Case cases[] = {
      {"wrong password", server.Port, "not-the-password",
       "kelvadoc: Access denied for user '" + server.User + "'@'[^']*' \\(using password: YES\\)\n"},
      {"nobody listening", "1", server.Password, "kelvadoc: Can't connect to server on '[^']*' \\([0-9]+\\)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Write("t.itm", "[CONNECTION]\nHost=" + server.Host + "\nPort=" + c.Port + "\nLogin=" + server.User +
                       "\nPassword=" + c.Password + "\n" + FileSections(database, "t", "a.csv", 3, ""));
    TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Output, Banner + "Connecting to " + server.Host + "...\nConnection failed.\n");
    // regex_match must match the whole error text, so any extra line on standard error fails the
    // case. The text is streamed on failure.
    EXPECT_TRUE(std::regex_match(run.Errors, std::regex(c.Errors))) << run.Errors;
    // The password given in the file must not appear anywhere in the error text.
    EXPECT_EQ(run.Errors.find(c.Password), std::string::npos);
    EXPECT_EQ(run.Status, 3);
  }
}

TEST_F(Console, AFailedFileSaysWhich) {
  // Table t exists for every case except "missing table", which names nowhere to get the server's
  // own message.
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY)");
  std::string csv = Write("a.csv", "1\n");
  // The length argument keeps the embedded zero bytes, which a plain C string literal would cut
  // off at the first zero.
  std::string broken = Write("broken.dbf", std::string("\x03\x7c\x01\x01\x05\x00\x00\x00", 8));
  std::string map = "[FILE_00_MAP]\nid=1\n";
  struct Case {
    std::string Name;
    std::string Sections;
    std::string Errors;  // a pattern
  };
  // In the relative-name case, the message keeps the name as the file wrote it, while the "does
  // not exist" part gives it joined to dir.
  const Case cases[] = {
      {"missing source file", FileSections(database, "t", dir + "/none.csv", 3, map),
       "kelvadoc: " + dir + "/none.csv: File " + dir + "/none.csv does not exist\n"},
      {"missing source file by a relative name", FileSections(database, "t", "none.csv", 3, map),
       "kelvadoc: none.csv: File " + dir + "/none.csv does not exist\n"},
      {"missing table", FileSections(database, "nowhere", csv, 3, map),
       "kelvadoc: " + csv + ": Table '" + database + ".nowhere' doesn't exist\n"},
      {"a reader's message", FileSections(database, "t", broken, 1, "[FILE_00_MAP]\nid=ID\n"),
       "kelvadoc: " + broken + ": .+\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Recovers the FileName value from the case's sections. Nine is the length of "FileName=", and
    // the next newline ends the value, so output is checked against the source exactly as written.
    std::string source = c.Sections.substr(c.Sections.find("FileName=") + 9);
    source = source.substr(0, source.find('\n'));
    // Only the missing-table case targets nowhere; every other case imports into t.
    std::string table = c.Sections.find("Table=nowhere") != std::string::npos ? "nowhere" : "t";
    Write("t.itm", Connection(server.Password) + c.Sections);
    TRun run = Run({"t.itm"});
    EXPECT_EQ(run.Output, Connected() + "Importing file " + source + " to " + database + "." + table +
                              "...\nImport failed.\n\n");
    EXPECT_TRUE(std::regex_match(run.Errors, std::regex(c.Errors))) << run.Errors;
    // Status 4 marks a file that failed as a whole, unlike 3 for a failed connection and 5 for a
    // run that finished with errors.
    EXPECT_EQ(run.Status, 4);
  }
}

// A failed row is named by its source file and its place there: the line of a text file (header
// lines counted), the record of a DBF table, the row of a worksheet.
TEST_F(Console, FailedRowsNameTheirPlace) {
  std::string fixtures = KV_FIXTURES;
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, name VARCHAR(40)) ENGINE=InnoDB");
  admin->Exec("CREATE TABLE `" + database + "`.d (qty INT PRIMARY KEY) ENGINE=InnoDB");
  std::string csv = Write("a.csv", "id,name\n1,a\n2,b\n\n3,c\n");
  struct Case {
    std::string Name;
    std::string Sections;
    std::string Setup;  // makes one row fail
    std::string Place;
    int Inserted;
  };
  // Each Setup stores one key that the source also holds, so exactly one row fails on the primary
  // key. Inserted counts the rest; in the text case, ids 1 and 2 go in before id 3 fails.
  const Case cases[] = {
      {"text line", FileSections(database, "t", csv, 3, "[FILE_00_CSV]\nSkipRows=1\n[FILE_00_MAP]\nid=1\nname=2\n"),
       "INSERT INTO t VALUES (3, 'x')", "line 5", 2},
      {"DBF record", FileSections(database, "d", fixtures + "/readers/lo_dbase.dbf", 1, "[FILE_00_MAP]\nqty=QTY\n"),
       "INSERT INTO d VALUES (0)", "record 3", 2},
      {"sheet row", FileSections(database, "t", fixtures + "/readers/xlwt_basic.xls", 0, "[FILE_00_MAP]\nid=A2-A5\n"),
       "INSERT INTO t VALUES (2, 'x')", "row 3", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both tables are emptied per case so that only the Setup row is stored. USE lets Setup name
    // its table without the database.
    admin->Exec("DELETE FROM `" + database + "`.t");
    admin->Exec("DELETE FROM `" + database + "`.d");
    admin->Exec("USE `" + database + "`");
    admin->Exec(c.Setup);
    std::string source = c.Sections.substr(c.Sections.find("FileName=") + 9);
    source = source.substr(0, source.find('\n'));
    Write("t.itm", Connection(server.Password) + c.Sections);
    TRun run = Run({"t.itm"});
    // Only the DBF case targets d; the others import into t.
    std::string table = c.Sections.find("Table=d") != std::string::npos ? "d" : "t";
    EXPECT_EQ(run.Output, Connected() + "Importing file " + source + " to " + database + "." + table +
                              "...\nInserted rows - " + std::to_string(c.Inserted) +
                              "\nError count - 1\nImport finished with errors.\n\n");
    // Each dot in the source path is escaped as [.], so it matches only a literal dot. The
    // duplicated key value is left open.
    EXPECT_TRUE(std::regex_match(run.Errors, std::regex("kelvadoc: " + std::regex_replace(source, std::regex("[.]"), "[.]") +
                                                         ": " + c.Place + ": Duplicate entry '[^']*' for key 'PRIMARY'\n")))
        << run.Errors;
    EXPECT_EQ(run.Status, 5);
  }
}

// At most 100 lines per file, then the number left out; the next file counts afresh.
TEST_F(Console, FailedRowLinesAreBounded) {
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY) ENGINE=InnoDB");
  // The stored id 1 makes every row of both files, each holding only 1, a duplicate. That gives
  // 103 failures in many.csv and 2 in few.csv.
  admin->Exec("INSERT INTO `" + database + "`.t VALUES (1)");
  std::string many, few = "1\n1\n";
  for (int i = 0; i < 103; ++i) many += "1\n";
  std::string first = Write("many.csv", many), second = Write("few.csv", few);
  Write("t.itm", Connection(server.Password) + FileSections(database, "t", first, 3, "[FILE_00_MAP]\nid=1\n") +
                     "[FILE_01]\nDatabase=" + database + "\nTable=t\nFileName=" + second +
                     "\nImportType=3\n[FILE_01_MAP]\nid=1\n");
  TRun run = Run({"t.itm"});
  // Standard output still reports the full error counts, 103 and 2, although standard error lists
  // fewer lines.
  EXPECT_EQ(run.Output, Connected() + "Importing file " + first + " to " + database +
                            ".t...\nError count - 103\nImport finished with errors.\n\n\n"
                            "Importing file " + second + " to " + database +
                            ".t...\nError count - 2\nImport finished with errors.\n\n");
  std::string expected;
  for (int line = 1; line <= 100; ++line)
    expected += "kelvadoc: " + first + ": line " + std::to_string(line) + ": Duplicate entry '1' for key 'PRIMARY'\n";
  expected += "kelvadoc: " + first + ": 3 more failed rows not listed\n";
  for (int line = 1; line <= 2; ++line)
    expected += "kelvadoc: " + second + ": line " + std::to_string(line) + ": Duplicate entry '1' for key 'PRIMARY'\n";
  EXPECT_EQ(run.Errors, expected);
}

TEST_F(Console, AFailedScriptStatementIsNamed) {
  // t has no key, so both the script's insert of 5 and the file's row 1 can be stored.
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT)");
  std::string csv = Write("a.csv", "1\n");
  // The failing statement spans line1 and line2. The expected error names it by the text of line1
  // alone, "insert into".
  Write("t.itm", Connection(server.Password) + FileSections(database, "t", csv, 3, "[FILE_00_MAP]\nid=1\n") + "[" +
                     database + "_BEFORE_IMPORT_SCRIPT]\nline0=insert into t values (5);\nline1=insert into\n"
                     "line2=nowhere values (1);\n");
  TRun run = Run({"t.itm"});
  // The script's failure is reported, but the file import that follows still runs and succeeds.
  EXPECT_EQ(run.Output, Connected() + database + " - Executing before import script\n" + database +
                            " - Script before import executed with errors\nError  - Table '" + database +
                            ".nowhere' doesn't exist\n\nImporting file " + csv + " to " + database +
                            ".t...\nInserted rows - 1\nImport finished successfully.\n\n");
  EXPECT_EQ(run.Status, 5);
  EXPECT_EQ(run.Errors, "kelvadoc: " + database + " before import script: statement \"insert into\" failed: Table '" +
                            database + ".nowhere' doesn't exist\n");
  // Both 5 from line0 and 1 from the CSV remain, so the statement that ran before the failing one
  // was kept.
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(id ORDER BY id) FROM `" + database + "`.t"), "1,5");
}
