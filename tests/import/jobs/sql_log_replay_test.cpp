// The SQL log of row-by-row runs, replayed into an empty copy of the table in the same sql_mode,
// gives the same table.
#include <gtest/gtest.h>

#include "import/jobs/destination_table.h"
#include "import/jobs/import_file.h"
#include "import/jobs/server_operations.h"
#include "import/readers/import_ascii.h"
#include "mysql/components/mysql_transact.h"
#include "mysql/dataset/mysql_dataset.h"
#include "tests/import/jobs/temp_dir.h"
#include "tests/mysql/driver/server_fixture.h"

namespace {

class SqlLogReplay : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CreateConnection();
    ConnectToServer(server.Host, server.Port, server.User, server.Password);
    databases.Add().Name = database;
    files.Databases = &databases;
  }
  void TearDown() override {
    FreeConnection();
    ServerTest::TearDown();
  }

  // Runs the lines through a CSV job file in the mode, with the sql_mode's statement (if any) sent
  // first, and answers the log of the rows applied.
  std::string Run(const std::string& lines, TQImportMode mode, const std::string& setMode) {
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
    source.ImportMode = mode;
    source.ErrorLog = true;
    source.ErrorLogFileName = "";
    std::string log;
    source.OnAfterPost = [&](TQImport*, TQImportRow& row) { log += file.SQLStatement(row); };
    source.OnNeedCommit = [](TQImport*) { ServerTransaction()->Commit(); };
    source.SetDataSet(OpenDestination(file));  // as the programs open it
    if (!setMode.empty()) ExecuteCommand(database, setMode);
    source.Execute();
    EXPECT_EQ(source.Errors().Count(), 0) << (source.Errors().Count() ? source.Errors()[0] : "");
    return log;
  }
  std::string Content(const std::string& table) {
    return admin->Value("SELECT GROUP_CONCAT(CONCAT_WS('|', id, IFNULL(HEX(name), 'N'), IFNULL(HEX(note), 'N'), "
                        "IFNULL(price, 'N'), IFNULL(ratio, 'N'), IFNULL(day, 'N'), IFNULL(at, 'N'), "
                        "IFNULL(stamp, 'N')) ORDER BY id SEPARATOR ';') FROM `" + database + "`." + table);
  }

  TTempDir dir;
  TkvImportDatabases databases;
  TkvImportFiles files;
};

}  // namespace

TEST_F(SqlLogReplay, ALoggedRunReplaysToTheSameTable) {
  for (const std::string setMode : {"", "SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')"}) {
    SCOPED_TRACE(setMode);
    EndReadTransaction();
    admin->Exec("DROP TABLE IF EXISTS `" + database + "`.t, `" + database + "`.copy");
    admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, name VARCHAR(40), note TEXT, "
                "price DECIMAL(10,2), ratio DOUBLE, day DATE, at TIME, stamp DATETIME) ENGINE=InnoDB");
    std::string log = Run(
        "1;back\\slash 'single' \"double\";tab\there;1.234,50;0,1;05.03.2024;10:20:30;05.03.2024 10:20:30\n"
        "2;\xc3\xbcnic\xc3\xb6" "de \\' -- ;-;-;-;-;-;-\n"
        "3;plain;\\n and \\0;-2,5;1e300;29.02.2024;00:00:01;31.12.1999 23:59:59\n",
        qimInsertAll, setMode);
    log += Run("1;new 'name';note;7;;01.01.2000;;\n4;four;;0;0;;;\n", qimUpdateOrInsert, setMode);
    log += Run("2\n", qimDelete, setMode);
    ASSERT_NE(log.find("DELETE"), std::string::npos) << log;
    ASSERT_NE(log.find("UPDATE"), std::string::npos) << log;

    admin->Exec("CREATE TABLE `" + database + "`.copy LIKE `" + database + "`.t");
    // Statement by statement, in the session's mode: a script's splitter reads backslash escapes.
    auto session = Session();
    ASSERT_TRUE(session->Open());
    if (!setMode.empty()) session->Exec(setMode);
    for (size_t at = 0, end; (end = log.find(";\n\n", at)) != std::string::npos; at = end + 3) {
      std::string statement = log.substr(at, end - at);
      statement.replace(statement.find("`t`"), 3, "`copy`");
      session->Exec(statement);
      ASSERT_EQ(session->Query.Status, qryDone) << statement << ": " << session->Query.GetErrorText();
    }

    std::string original = Content("t");
    EXPECT_EQ(std::count(original.begin(), original.end(), ';'), 2) << original;  // rows 1, 3 and 4
    EXPECT_EQ(Content("copy"), original) << log;
  }
}
