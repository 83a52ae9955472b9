// The SQL log of row-by-row runs, replayed by the server's own command-line client into an empty copy
// of the table in the same sql_mode, gives the same table: texts with quotes, backslashes and line
// ends, and binary columns holding the bytes 0x00, 0x27, 0x5C and 0xFF, in the keys of an UPDATE and
// a DELETE too.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/jobs/destination_table.h"
#include "import/jobs/import_file.h"
#include "import/jobs/server_operations.h"
#include "import/jobs/sql_log_file.h"
#include "import/readers/import_ascii.h"
#include "mysql/components/mysql_transact.h"
#include "mysql/dataset/mysql_dataset.h"
#include "mysql/sql/sql_literals.h"
#include "tests/import/jobs/temp_dir.h"
#include "tests/mysql/driver/server_fixture.h"

namespace {

std::string Hex(const std::string& bytes) {
  std::string hex;
  AppendHexDigits(hex, bytes);
  return hex;
}

const char* const kSetModes[] = {"", "SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')"};

class SqlLogReplay : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CreateConnection();
    ConnectToServer(server.Host, server.Port, server.User, server.Password);
    databases.Add().Name = database;
    files.Databases = &databases;
    replayDatabase = database + "_replay";
  }
  void TearDown() override {
    FreeConnection();
    if (admin) admin->Exec("DROP DATABASE IF EXISTS `" + replayDatabase + "`");
    ServerTest::TearDown();
  }

  // A fresh table t of the columns in the test's database, and an empty copy of it in the replay
  // database; `rows` (an INSERT's VALUES part) go into both.
  void CreateTables(const std::string& columns, const std::string& rows = "") {
    EndReadTransaction();
    admin->Exec("DROP DATABASE IF EXISTS `" + replayDatabase + "`");
    admin->Exec("CREATE DATABASE `" + replayDatabase + "`");
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t");
    admin->Exec("CREATE TABLE `" + database + "`.t (" + columns + ") ENGINE=InnoDB");
    admin->Exec("CREATE TABLE `" + replayDatabase + "`.t LIKE `" + database + "`.t");
    for (const std::string& db : {database, replayDatabase})
      if (!rows.empty()) admin->Exec("INSERT INTO `" + db + "`.t VALUES " + rows);
    usedLogPaths.clear();
  }

  // Runs the job file in the import mode with the sql_mode's statement (if any) sent first, writing
  // the SQL log of its rows as the wizard does: the statement of each row after its post.
  void Run(TkvImportFile& file, TQImportMode mode, const std::string& setMode) {
    TQImport& source = file.Importer();
    source.ImportMode = mode;
    source.ErrorLog = true;
    source.ErrorLogFileName = "";
    std::unique_ptr<TFileStream> log = OpenSQLLog(dir.File("t.sql"), usedLogPaths);
    log->Write(SQLLogHeader(file, "127.0.0.1"));
    source.OnAfterPost = [&](TQImport*, TQImportRow&) { file.WriteSQLStatement(*log); };
    source.OnNeedCommit = [](TQImport*) { ServerTransaction()->Commit(); };
    source.SetDataSet(OpenDestination(file));  // as the programs open it
    if (!setMode.empty()) ExecuteCommand(database, setMode);
    source.Execute();
    EXPECT_EQ(source.Errors().Count(), 0) << (source.Errors().Count() ? source.Errors()[0] : "");
  }

  // The log of the runs, replayed by the command-line client into the replay database's table in
  // the sql_mode; its output when it failed.
  std::string Replay(const std::string& setMode) {
    std::string command = "mariadb --no-defaults --batch --host=" + server.Host + " --port=" + server.Port +
                          " --user=" + server.User + " --password='" + server.Password + "'";
    if (!setMode.empty()) command += " --init-command=\"" + setMode + "\"";
    command += " " + replayDatabase + " < " + dir.File("t.sql") + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "popen failed";
    std::string output;
    char buffer[512];
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, read);
    return ::pclose(pipe) == 0 ? "" : output;
  }

  // The rows of a table, each column as hex digits (NULL as N), in the order of the columns.
  std::string Content(const std::string& db, const std::vector<std::string>& columns) {
    std::string hexed, order;
    for (const std::string& column : columns) {
      hexed += (hexed.empty() ? "" : ", ") + std::string("IFNULL(HEX(") + column + "), 'N')";
      order += (order.empty() ? "" : ", ") + column;
    }
    return admin->Value("SELECT GROUP_CONCAT(CONCAT_WS('|', " + hexed + ") ORDER BY " + order +
                        " SEPARATOR ';') FROM `" + db + "`.t");
  }
  void ExpectReplayGivesTheSameTable(const std::string& setMode, const std::vector<std::string>& columns) {
    const std::string log = dir.Read("t.sql");
    EXPECT_EQ(Replay(setMode), "") << log;
    EXPECT_EQ(Content(replayDatabase, columns), Content(database, columns)) << log;
  }

  TTempDir dir;
  TkvImportDatabases databases;
  TkvImportFiles files;
  std::string replayDatabase;
  std::set<std::string> usedLogPaths;
};

}  // namespace

TEST_F(SqlLogReplay, TextsNumbersAndDatesReplayToTheSameTable) {
  for (const std::string setMode : kSetModes) {
    SCOPED_TRACE(setMode);
    CreateTables("id INT PRIMARY KEY, name VARCHAR(40), note TEXT, price DECIMAL(10,2), ratio DOUBLE, day DATE, "
                 "at TIME, stamp DATETIME");
    auto csv = [&](const std::string& lines) -> TkvImportFile& {
      TkvImportFile& file = files.AddFile(iftCSV, 0, dir.Write("in" + std::to_string(files.Count()) + ".csv", lines), "t");
      auto& source = static_cast<TQImportASCII&>(file.Importer());
      source.Delimiter = ';';
      source.Formats().DecimalSeparator = ',';
      source.Formats().ThousandSeparator = '.';
      source.Formats().DateSeparator = '.';
      source.Formats().ShortDateFormat = "dd.mm.yyyy";
      source.Formats().NullValues = {"-"};
      source.SetMap({"id=1", "name=2", "note=3", "price=4", "ratio=5", "day=6", "at=7", "stamp=8"});
      source.KeyColumns().Add("id");
      return file;
    };
    Run(csv("1;back\\slash 'single' \"double\";tab\there;1.234,50;0,1;05.03.2024;10:20:30;05.03.2024 10:20:30\n"
            "2;\xc3\xbcnic\xc3\xb6" "de \\' -- ;-;-;-;-;-;-\n"
            "3;plain;\\n and \\0;-2,5;1e300;29.02.2024;00:00:01;31.12.1999 23:59:59\n"),
        qimInsertAll, setMode);
    Run(csv("1;new 'name';note;7;;01.01.2000;;\n4;four;;0;0;;;\n"), qimUpdateOrInsert, setMode);
    Run(csv("2\n"), qimDelete, setMode);
    const std::string log = dir.Read("t.sql");
    // A row that changes nothing writes nothing, though the dataset still holds the last statement.
    Run(csv("9;nine\n"), qimUpdate, setMode);
    const std::string added = dir.Read("t.sql").substr(log.size());
    EXPECT_EQ(added.find(";\n"), std::string::npos) << added;
    for (const char* statement : {"INSERT INTO", "UPDATE", "DELETE FROM"})
      EXPECT_NE(log.find(statement), std::string::npos) << statement << " in " << log;
    EXPECT_EQ(Content(database, {"id"}), "1;3;4");  // HEX of a number is its own hex digits
    ExpectReplayGivesTheSameTable(setMode, {"id", "name", "note", "price", "ratio", "day", "at", "stamp"});
  }
}

// A table without a key, so that the UPDATE and the DELETE find their row by every column, the
// binary ones too. The DBF's memos reach the binary columns as the memo file holds them.
TEST_F(SqlLogReplay, BinaryValuesReplayToTheSameTable) {
  std::string allBytes;
  for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
  const std::string table = std::string(KV_FIXTURES) + "/readers/foxpro/fp_bytes.dbf";
  for (const std::string setMode : kSetModes) {
    SCOPED_TRACE(setMode);
    CreateTables("name VARCHAR(10), bytes BLOB, pic VARBINARY(20)", "('bytes', X'00275CFF', X'FF5C2700')");
    auto dbf = [&]() -> TkvImportFile& {
      TkvImportFile& file = files.AddFile(iftDBF, 0, table, "t");
      file.Importer().SetMap({"name=NAME", "bytes=BLOB", "pic=PIC"});
      file.Importer().KeyColumns().Add("name");
      return file;
    };
    Run(dbf(), qimUpdate, setMode);
    Run(dbf(), qimDelete, setMode);
    Run(dbf(), qimInsertAll, setMode);
    const std::string log = dir.Read("t.sql");
    for (const char* statement : {"INSERT INTO", "UPDATE", "DELETE FROM"})
      EXPECT_NE(log.find(statement), std::string::npos) << statement << " in " << log;
    EXPECT_EQ(Content(database, {"name", "bytes", "pic"}),
              Hex("bytes") + "|" + Hex(allBytes) + "|" + Hex(std::string("\0\1PIC\x1A\x8D", 7)));
    ExpectReplayGivesTheSameTable(setMode, {"name", "bytes", "pic"});
  }
}
