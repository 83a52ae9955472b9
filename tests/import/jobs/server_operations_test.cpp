/*
 * Runs the connection functions of the import jobs against the test server: connecting, name
 * quoting, scripts, switching databases, LOAD DATA bulk files, table and name lists, and how many
 * rows a destination dataset keeps. The ServerOperations fixture creates the shared connection in
 * SetUp, only when the server fixture neither skipped nor failed, and frees it in TearDown.
 * Connect uses the test server's credentials. Results are checked through the fixture's separate
 * admin session, so they show what the server holds and not what the connection under test sees.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "import/jobs/bulk_load.h"
#include "import/jobs/destination_table.h"
#include "import/jobs/server_operations.h"
#include "mysql/components/mysql_database.h"
#include "mysql/components/mysql_transact.h"
#include "mysql/dataset/mysql_dataset.h"
#include "platform/streams.h"
#include "tests/import/jobs/temp_dir.h"
#include "tests/mysql/driver/server_fixture.h"

namespace {

// Returns the text of a std::exception thrown by the action, or an empty string if it returned
// normally; a non-empty result therefore means it threw.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

// Two uppercase hex digits per byte, high nibble first (e.g. "\n" gives "0A"), in the form the
// server's HEX() returns, so stored bytes can be compared exactly.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

// A source of rows given in the test, values as they stand (no trimming).
class TRowsSource : public TQImport {
 public:
  // One entry per row. A value's index is the source position given in the map, so with "id=0" the
  // id comes from Rows[i][0].
  std::vector<std::vector<std::string>> Rows;  // values by map position

 protected:
  // Opening restarts at the first row.
  void OpenSource() override { next_ = 0; }
  bool HasMoreRows() override { return next_ < Rows.size(); }
  bool SkipCurrentRow() override { return false; }
  void ReadSourceRow() override {
    // Fills each destination column of the row from the source position the map gives for it.
    for (int c = 0; c < Row().Count(); ++c) Row()[c].Value = Rows[next_][MapLineOfColumn(c)];
  }
  void NextSourceRow() override { ++next_; }
  // Closing asks for a final commit, so the rows written are committed when the run ends.
  void CloseSource() override { RequestFinalCommit(); }

 private:
  size_t next_ = 0;
};

class ServerOperations : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // Without a server, or after a failed base set-up, no connection is created.
    if (IsSkipped() || HasFatalFailure()) return;
    CreateConnection();
  }
  void TearDown() override {
    FreeConnection();
    ServerTest::TearDown();
  }
  void Connect() { ConnectToServer(server.Host, server.Port, server.User, server.Password); }
};

}  // namespace

// Before connecting, QuoteName returns the name as it stands. After connecting, it encloses the
// name in backquotes and doubles any backquote inside. The connection first opens the mysql
// database.
TEST_F(ServerOperations, ConnectsToMysqlFirstAndQuotesNamesFromThen) {
  EXPECT_EQ(QuoteName("a`b"), "a`b");
  Connect();
  EXPECT_EQ(ServerDatabase()->Database(), "mysql");
  EXPECT_GE(GetServerVersion(), 32306);
  EXPECT_TRUE(UseBackQuotes());
  EXPECT_EQ(QuoteName("a`b"), "`a``b`");
}

// A wrong password throws, leaves the connection closed and leaves backquote quoting off.
TEST_F(ServerOperations, AFailedConnectLeavesTheConnectionClosed) {
  EXPECT_NE(ErrorOf([&] { ConnectToServer(server.Host, server.Port, server.User, "wrong"); }), "");
  EXPECT_FALSE(ServerDatabase()->Connected());
  EXPECT_FALSE(UseBackQuotes());
}

// The statements run in order and the third one fails, so the fourth insert never runs and the
// table holds only 1.
TEST_F(ServerOperations, ScriptsStopAtTheFirstFailingStatement) {
  Connect();
  std::string error = ErrorOf([&] {
    ExecuteScript(database, {"create table s (i int);", "insert into s values (1);", "insert into nowhere values (2);",
                             "insert into s values (3);"});
  });
  EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
  EXPECT_EQ(admin->Value("SELECT GROUP_CONCAT(i) FROM `" + database + "`.s"), "1");
}

// Switching to mysql rolls back the uncommitted insert of 1. Selecting the same database again
// keeps the insert of 2, so only 2 is committed.
TEST_F(ServerOperations, SwitchingDatabaseRollsBackAndStayingKeepsTheWork) {
  admin->Exec("CREATE TABLE `" + database + "`.t (i INT) ENGINE=InnoDB");
  Connect();
  ExecuteCommand(database, "insert into t values (1)");
  SelectDatabase("mysql");
  ExecuteCommand(database, "insert into t values (2)");
  SelectDatabase(database);
  ServerTransaction()->Commit();
  EXPECT_EQ(admin->Value("SELECT GROUP_CONCAT(i) FROM `" + database + "`.t"), "2");
}

// Every kind of value the bulk file must carry lands in the table unchanged, through a file whose
// path and table and column names need quoting.
TEST_F(ServerOperations, BulkLoadsKeepEveryValue) {
  // A table name containing a backquote and a column name containing a space, so that both must be
  // quoted in the statement.
  admin->Exec("CREATE TABLE `" + database + "`.`odd``table` (id INT PRIMARY KEY, `my value` VARCHAR(100)) ENGINE=InnoDB");
  // Each value carries something the file format must escape or keep: the field delimiter, the
  // quote, the backslash, the texts \N and NULL, line ends, a NUL byte, an empty string,
  // multi-byte UTF-8, a Ctrl-Z byte, edge blanks and commas.
  const std::vector<std::string> values = {
      "plain", "with|bar", "with \"quotes\"", "\"", "back\\slash", "ends with \\", "\\N", "NULL", "line\nfeed",
      "cr\rx", std::string("nul\0x", 5), "", "tab\tx", "utf-8 \xC3\xA9 \xE2\x82\xAC \xE6\x9D\xB1 \xF0\x9F\x98\x80", "'single'", "\x1a ctrl-z", "  blanks  ",
      "x,y", "\\\\\"|\n"};
  TRowsSource source;
  source.SetMap({"id=0", "my value=1"});
  for (size_t i = 0; i < values.size(); ++i) source.Rows.push_back({std::to_string(i), values[i]});
  TTempDir dir;
  // The importer needs a source file name; the file is empty because the rows come from Rows.
  source.SetFileName(dir.Write("source", ""));
  // A directory name with a single quote and a backslash, so that the statement must escape the
  // file path.
  std::filesystem::create_directory(dir.File("it's \\ here"));
  std::string path = dir.File("it's \\ here/bulk.csv");
  {
    // The block closes the stream, so the whole file is written before the server reads it.
    TFileStream stream(path, fmCreate);
    // A bar between fields and double quotes around values, the same characters the statement's
    // FIELDS clause names.
    source.ExecuteToStream(&stream, '|', '"');
  }
  Connect();
  ExecuteCommand(database, LoadDataStatement(path, dsIgnore, "odd`table", source.StreamColumnNames(), ConnectionCharset()));
  ServerTransaction()->Commit();
  // Hex comparison reveals any changed, lost or added byte, including the NUL and trailing blanks.
  for (size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(admin->Value("SELECT HEX(`my value`) FROM `" + database + "`.`odd``table` WHERE id = " + std::to_string(i)),
              Hex(values[i]))
        << i;
}

// Not connected, its literals are those of an unknown sql_mode.
TEST(LoadDataStatement, NamesTheFileTheDuplicateRuleAndTheCharacterSet) {
  // Creates the connection without connecting it, so the statement is built without a live server.
  CreateConnection();
  // The quote in the path is doubled, the character set is named after the table, and each column
  // is written on its own lines.
  EXPECT_EQ(LoadDataStatement("/d/a'b.csv", dsReplace, "t", {"a", "b"}, "latin1"),
            "LOAD DATA LOCAL INFILE '/d/a''b.csv' REPLACE INTO TABLE t CHARACTER SET latin1 FIELDS TERMINATED BY '|' "
            "OPTIONALLY ENCLOSED BY '\"' ESCAPED BY '\\\\' LINES TERMINATED BY '\n'\n (\na\n, \nb\n)");
  // A character set name followed by other text is rejected with an exception.
  EXPECT_THROW(LoadDataStatement("/d/a.csv", dsIgnore, "t", {"a"}, "latin1; drop"), Exception);
  // A NOT NULL column with a default expression takes it where the file holds NULL.
  const TDestinationColumns columns = {DescribeColumn("a", "int(11)", false, "", false),
                                       DescribeColumn("b", "datetime", false, "current_timestamp()", false)};
  // Column b is NOT NULL and has a default expression, so it is read into @kv2 and set through
  // IFNULL(@kv2, DEFAULT(b)). An empty character set leaves out the CHARACTER SET clause.
  EXPECT_EQ(LoadDataStatement("/d/a.csv", dsIgnore, "t", {"a", "b"}, "", columns),
            "LOAD DATA LOCAL INFILE '/d/a.csv' IGNORE INTO TABLE t FIELDS TERMINATED BY '|' OPTIONALLY ENCLOSED BY '\"' "
            "ESCAPED BY '\\\\' LINES TERMINATED BY '\n'\n (\na\n, \n@kv2\n) SET b = IFNULL(@kv2, DEFAULT(b))");
  // A plain TEST has no fixture TearDown, so it frees the connection itself.
  FreeConnection();
}

TEST_F(ServerOperations, TablesOpenInTheTableQueryAndListsComeFromTheCommandQuery) {
  admin->Exec("CREATE TABLE `" + database + "`.`a``b` (id INT PRIMARY KEY, name VARCHAR(10)) ENGINE=InnoDB");
  admin->Exec("INSERT INTO `" + database + "`.`a``b` VALUES (1, 'x'), (2, 'y')");
  Connect();
  struct Case {
    bool LimitZero;
    std::string Sql;
    int Records;
  };
  // With LimitZero the query selects no rows. Either way it runs in the table query, with the name
  // quoted, and is live.
  for (const Case& c : {Case{true, "select * from `a``b` limit 0", 0}, Case{false, "select * from `a``b`", 2}}) {
    TZMySqlQuery* query = OpenTable(database, "a`b", c.LimitZero);
    EXPECT_EQ(query, TableQuery());
    EXPECT_EQ(query->Sql().Text(), c.Sql + "\n");
    EXPECT_EQ(query->RecordCount(), c.Records);
    EXPECT_TRUE(query->RequestLive());
  }

  // GetFieldNames appends after the list's current contents. GetTableNames, as the next check
  // shows, leaves only the table names.
  TStringList names = {"kept"};
  GetFieldNames(database, "a`b", names);
  EXPECT_EQ(names, (TStringList{"kept", "id", "name"}));
  GetTableNames(names);
  EXPECT_EQ(names, TStringList{"a`b"});
  GetDatabaseNames(names);
  EXPECT_GE(names.IndexOf(database), 0);
  EXPECT_GE(names.IndexOf("mysql"), 0);

  TkvImportDatabases databases;
  databases.Add().Name = database;
  TkvImportFiles files;
  files.Databases = &databases;
  TkvImportFile& file = files.AddFile(iftCSV, 0, "a.csv", "a`b");
  file.FieldNames = {"stale"};
  // LoadFieldNames replaces the stale names with the destination table's columns.
  file.LoadFieldNames();
  EXPECT_EQ(file.FieldNames, (TStringList{"id", "name"}));
  EXPECT_EQ(GetCommandQuery(database), CommandQuery());
}

// A destination holds no row of its table but those its import wrote or its key searches found, and
// lets them go every thousand or so before it begins a new row, so that its memory follows neither
// the table nor a file of new rows.
TEST_F(ServerOperations, ADestinationHoldsOnlyTheRowsItsImportWroteOrFound) {
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, name VARCHAR(10)) ENGINE=InnoDB");
  TTempDir dir;
  Connect();
  TkvImportDatabases databases;
  databases.Add().Name = database;
  TkvImportFiles files;
  files.Databases = &databases;
  // Each call adds a job file for the CSV text, maps id and name, keys on id, commits whenever the
  // importer asks, runs the import and returns how many rows the destination dataset still holds.
  auto import = [&](TQImportMode mode, const std::string& rows) {
    TkvImportFile& file = files.AddFile(iftCSV, 0, dir.Write("rows.csv", rows), "t");
    TQImport& importer = file.Importer();
    importer.Map() = {"id=1", "name=2"};
    importer.SetKeyColumns({"id"});
    importer.ImportMode = mode;
    importer.OnNeedCommit = [](TQImport*) { ServerTransaction()->Commit(); };
    TZMySqlQuery* table = OpenDestination(file);
    importer.SetDataSet(table);
    importer.Execute();
    EXPECT_EQ(importer.Errors().Count(), 0);
    return table->RecordCount();
  };
  std::string rows;
  for (int id = 1; id <= 2500; ++id) rows += std::to_string(id) + ",n" + std::to_string(id) + "\n";
  // 2500 rows were inserted, but only 452 (2500 - 2 * 1024) are still held, so the dataset let go
  // of rows twice.
  EXPECT_EQ(import(qimInsertAll, rows), 2500 - 2 * 1024);
  EXPECT_EQ(admin->Value("SELECT COUNT(*) FROM `" + database + "`.t WHERE name = CONCAT('n', id)"), "2500");

  // Inserted, found, found.
  EXPECT_EQ(import(qimUpdateOrInsert, "2501,new\n2,TWO\n2501,NEW\n"), 3);
  // Row 2 was updated, row 2501 was inserted and then found and updated, and row 1 is unchanged.
  EXPECT_EQ(admin->Value("SELECT GROUP_CONCAT(id, '|', name ORDER BY id SEPARATOR ';') FROM `" + database +
                         "`.t WHERE id IN (1, 2, 2501)"),
            "1|n1;2|TWO;2501|NEW");
  rows.clear();
  for (int id = 3000; id <= 6000; ++id) rows += std::to_string(id) + ",m" + std::to_string(id) + "\n";
  // 3001 new rows leave 953 held (3001 - 2048), as in the insert run; the table still receives all
  // of them.
  EXPECT_EQ(import(qimUpdateOrInsert, rows), 3001 - 2 * 1024);
  EXPECT_EQ(admin->Value("SELECT COUNT(*) FROM `" + database + "`.t WHERE name = CONCAT('m', id)"), "3001");
}
