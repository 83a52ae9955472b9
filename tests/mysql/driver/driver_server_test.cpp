// The driver against the test server: connections, transactions, statements, results and catalogue.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mysql/driver/client_calls.h"
#include "mysql/driver/column_types.h"
#include "mysql/driver/server_version.h"
#include "mysql/driver/sql_monitor.h"
#include "mysql/sql/sql_text.h"
#include "platform/errors.h"
#include "tests/mysql/driver/server_fixture.h"

namespace {

// Server messages carry more text than is checked, so only a part is looked for.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Upper-case hex with two digits per byte, the form of the server's HEX(), so returned bytes are
// compared whatever escaping carried them.
std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) hex.append({kDigits[c >> 4], kDigits[c & 15]});
  return hex;
}

}  // namespace

using DriverServer = ServerTest;

TEST_F(DriverServer, ConnectsBySocketAndByTcpInUtf8mb4) {
  struct Case {
    bool bySocket;
    const char* clientHost;  // as the server sees it
  } cases[] = {{true, "localhost"}, {false, "127.0.0.1"}};
  for (const Case& c : cases) {
    auto session = Session(c.bySocket);
    ASSERT_TRUE(session->Open()) << session->Transact.GetErrorText();
    EXPECT_EQ(session->Value("SELECT DATABASE()"), database);
    // For a TCP client the HOST column holds host:port. SUBSTRING_INDEX keeps the part before the
    // colon.
    EXPECT_EQ(session->Value("SELECT SUBSTRING_INDEX(HOST, ':', 1) FROM information_schema.PROCESSLIST "
                             "WHERE ID = CONNECTION_ID()"),
              c.clientHost);
    for (const char* variable : {"client", "connection", "results"})
      EXPECT_EQ(session->Value(std::string("SELECT @@character_set_") + variable), "utf8mb4") << variable;
    EXPECT_EQ(session->Transact.CharacterSet(), "utf8mb4");
    EXPECT_TRUE(TakesBacktickQuotes(CliGetServerInfo(session->Transact.Handle())));
    // A backtick inside the name is doubled and the whole name wrapped in backticks.
    EXPECT_EQ(QuoteIdentifier(session->Transact.Handle(), "a`b"), "`a``b`");
  }
}

TEST_F(DriverServer, AnEmptyHostWithASocketPathConnectsLocally) {
  auto session = Session(true);
  // A blank host with a socket path in Port, padded with spaces, still connects through that
  // socket.
  session->Connect.Host = "  ";
  session->Connect.Port = " " + server.Socket + " ";
  ASSERT_TRUE(session->Open()) << session->Transact.GetErrorText();
  EXPECT_EQ(session->Value("SELECT 1"), "1");
}

TEST_F(DriverServer, WithoutADatabaseTheConnectWithDbFlagIsDropped) {
  auto session = Session(false, "");
  // With no database name, the connect succeeds although ClientFlag is 8, and the session has no
  // current database.
  session->Connect.ClientFlag = 8;
  ASSERT_TRUE(session->Open()) << session->Transact.GetErrorText();
  EXPECT_EQ(session->Value("SELECT DATABASE() IS NULL"), "1");
}

TEST_F(DriverServer, RefusedConnectionsReportTheLibrarysMessage) {
  struct Case {
    const char* what;
    bool bySocket;
    // When bySocket is set, port holds the socket path.
    std::string port, password, message;
  } cases[] = {
      {"wrong password", false, server.Port, "wrong", "Access denied for user"},
      {"wrong port", false, "1", server.Password, "Can't connect to server on '127.0.0.1'"},
      {"wrong socket", true, "/nonexistent/mysqld.sock", server.Password, "Can't connect to local server"},
  };
  for (const Case& c : cases) {
    auto session = Session(c.bySocket);
    session->Connect.Port = c.port;
    session->Connect.Password = c.password;
    EXPECT_FALSE(session->Open()) << c.what;
    EXPECT_EQ(session->Transact.Status, dirFailed) << c.what;
    std::string error = session->Transact.GetErrorText();
    EXPECT_TRUE(Contains(error, c.message)) << c.what << ": " << error;
    // The statement of a query on the refused connection does not run.
    EXPECT_EQ(session->Exec("SELECT 1"), 0) << c.what;
    EXPECT_EQ(session->Query.Status, qryFailed) << c.what;
  }
}

// Also where the session reads statements in another grammar from its first statement on: the
// transaction starts in a form that every sql_mode reads.
TEST_F(DriverServer, TransactionsCommitRollBackAndCloseWithARollback) {
  // A CREATE TABLE would commit the writer's open transaction: the table comes first.
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY) ENGINE=InnoDB");
  // Each round runs once in the default grammar and once with sql_mode ORACLE set by SessionSetup.
  for (const std::string setup : {"", "SET SESSION sql_mode = 'ORACLE'"}) {
    SCOPED_TRACE(setup);
    // Rows committed in the previous round are removed so that each round counts from zero.
    admin->Exec("DELETE FROM `" + database + "`.t");
    auto writer = Session();
    writer->Transact.TransactSafe = true;
    writer->Transact.SessionSetup = setup;
    auto reader = Session();
    ASSERT_TRUE(writer->Open() && reader->Open());
    // The reader is a second connection, so it sees only committed rows.
    auto visible = [&] { return reader->Value("SELECT COUNT(*) FROM t"); };

    writer->Exec("INSERT INTO t VALUES (1)");
    EXPECT_EQ(visible(), "0");
    writer->Transact.Commit();
    EXPECT_EQ(writer->Transact.Status, dirOk);
    EXPECT_EQ(visible(), "1");

    writer->Exec("INSERT INTO t VALUES (2)");
    // Row 2 is discarded. The writer is again inside a transaction, so row 3 below is lost when it
    // disconnects.
    writer->Transact.RollbackAndRestart();
    EXPECT_EQ(writer->Transact.Status, dirOk);
    EXPECT_EQ(writer->Value("SELECT COUNT(*) FROM t"), "1");

    writer->Exec("INSERT INTO t VALUES (3)");  // still inside a transaction after the rollback
    writer->Transact.Disconnect();
    EXPECT_FALSE(writer->Transact.Active);
    EXPECT_EQ(visible(), "1");
  }
}

// The session set-up that the server refuses fails the connect with the server's reason.
TEST_F(DriverServer, ARefusedSessionSetupFailsTheConnect) {
  auto session = Session();
  session->Transact.TransactSafe = true;
  session->Transact.SessionSetup = "SET SESSION no_such_setting = 1";
  EXPECT_FALSE(session->Open());
  EXPECT_NE(session->Transact.Status, dirOk);
  EXPECT_TRUE(Contains(session->Transact.GetErrorText(), "Unknown system variable 'no_such_setting'"))
      << session->Transact.GetErrorText();
}

TEST_F(DriverServer, WithoutTransactSafeTheServerCommitsEachStatement) {
  auto writer = Session();
  auto reader = Session();
  ASSERT_TRUE(writer->Open() && reader->Open());
  // Without TransactSafe the reader sees the row at once. Commit succeeds with nothing pending,
  // and Commit after Disconnect fails.
  writer->Exec("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
  writer->Exec("INSERT INTO t VALUES (1)");
  EXPECT_EQ(reader->Value("SELECT COUNT(*) FROM t"), "1");
  writer->Transact.Commit();
  EXPECT_EQ(writer->Transact.Status, dirOk);
  writer->Transact.Disconnect();
  writer->Transact.Commit();
  EXPECT_EQ(writer->Transact.Status, dirFailed);
}

TEST_F(DriverServer, AFailedCommitIsReportedAsAFailure) {
  admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY) ENGINE=InnoDB");
  auto writer = Session();
  writer->Transact.TransactSafe = true;
  ASSERT_TRUE(writer->Open());
  writer->Exec("INSERT INTO t VALUES (1)");
  std::string id = writer->Value("SELECT CONNECTION_ID()");
  // KILL from the admin connection ends the writer's connection, so its commit cannot reach the
  // server and row 1 is never stored.
  admin->Exec("KILL " + id);
  ASSERT_EQ(admin->Query.Status, qryDone) << admin->Query.GetErrorText();
  writer->Transact.Commit();
  EXPECT_EQ(writer->Transact.Status, dirFailed);
  EXPECT_FALSE(writer->Transact.GetErrorText().empty());
  EXPECT_EQ(admin->Value("SELECT COUNT(*) FROM `" + database + "`.t"), "0");
}

TEST_F(DriverServer, EveryStatementIsReadToItsEnd) {
  auto session = Session();
  ASSERT_TRUE(session->Open());
  session->Exec("CREATE TABLE t (id INT PRIMARY KEY, v INT) ENGINE=InnoDB");
  session->Exec("CREATE TABLE u (id INT PRIMARY KEY) ENGINE=InnoDB");
  session->Exec("CREATE PROCEDURE two_rows() SELECT 1 UNION SELECT 2");
  struct Case {
    const char* statement;
    // CHECK TABLE and OPTIMIZE TABLE use -1 because their row counts are not checked.
    int64_t rows;  // -1: any count
  } cases[] = {
      {"  SELECT 1 ;; ", 1},
      {"/* rows */ SELECT 1 UNION SELECT 2", 2},
      {"INSERT INTO t VALUES (1, 5), (2, 5)", 2},
      {"UPDATE t SET v = 5", 2},  // matched rows, although no value changes
      {"DELETE FROM t WHERE id = 99", 0},
      {"SHOW TABLES", 2},
      {"EXPLAIN SELECT * FROM t", 1},
      {"CHECK TABLE t", -1},
      {"OPTIMIZE TABLE t", -1},
      {"CALL two_rows()", 2},
      {"DO 1", 0},
  };
  for (const Case& c : cases) {
    int64_t rows = session->Exec(c.statement);
    EXPECT_EQ(session->Query.Status, qryDone) << c.statement << ": " << session->Query.GetErrorText();
    if (c.rows >= 0) {
      EXPECT_EQ(rows, c.rows) << c.statement;
    }
    // SELECT 7 after each statement shows that all of its results were read. The client library
    // refuses a new statement while results are still pending.
    EXPECT_EQ(session->Value("SELECT 7"), "7") << "after " << c.statement;
  }
}

TEST_F(DriverServer, AFailingStatementLeavesTheServersMessage) {
  auto session = Session();
  ASSERT_TRUE(session->Open());
  // A syntax error gives 0 rows, status qryFailed and the server's text.
  EXPECT_EQ(session->Exec("SELEC 1"), 0);
  EXPECT_EQ(session->Query.Status, qryFailed);
  EXPECT_TRUE(Contains(session->Query.GetErrorText(), "You have an error in your SQL syntax"));
  session->Query.Sql = "SELECT * FROM missing";
  // Opening a query on a missing table leaves it inactive with qryNotDone and the server's text.
  // The connection still answers afterwards.
  session->Query.Open();
  EXPECT_EQ(session->Query.Status, qryNotDone);
  EXPECT_FALSE(session->Query.Active);
  EXPECT_TRUE(Contains(session->Query.GetErrorText(), "missing' doesn't exist"));
  EXPECT_EQ(session->Value("SELECT 2"), "2");
}

TEST_F(DriverServer, StoredResultsMoveBothWays) {
  auto session = Session();
  ASSERT_TRUE(session->Open());
  session->Exec("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(10), b VARBINARY(4))");
  session->Exec("INSERT INTO t VALUES (1, 'one', NULL), (2, '', x'610062'), (3, NULL, NULL)");
  TDirMySqlQuery& q = session->Query;
  q.Sql = "SELECT id, name, b FROM t ORDER BY id";
  q.Open();
  ASSERT_EQ(q.Status, qryRows);
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(q.FieldCount(), 3);
  EXPECT_EQ(q.FieldName(1), "name");
  EXPECT_EQ(q.FieldValueText(1), "one");
  q.MoveNext();
  EXPECT_EQ(q.FieldValueText(0), "2");
  EXPECT_EQ(q.FieldValueText(1), "");
  EXPECT_FALSE(q.IsFieldNull(1));  // an empty string is not NULL
  // The binary value holds a zero byte, so its text keeps the length 3 that ValueLength reports.
  EXPECT_EQ(q.FieldValueText(2), std::string("a\0b", 3));
  EXPECT_EQ(q.ValueLength(2), 3);
  q.MoveLast();
  EXPECT_EQ(q.FieldValueText(0), "3");
  // A NULL reads as "", so only IsFieldNull tells it from an empty string.
  EXPECT_TRUE(q.IsFieldNull(1));
  EXPECT_EQ(q.FieldValueText(1), "");
  q.MoveNext();
  EXPECT_TRUE(q.IsEof());
  // MoveTo takes a zero-based row, and MovePrior from row 1 returns to row 0.
  q.MoveTo(0);
  EXPECT_EQ(q.FieldValueText(0), "1");
  q.MoveTo(1);
  q.MovePrior();
  EXPECT_EQ(q.FieldValueText(0), "1");
  q.Close();
  EXPECT_FALSE(q.Active);
  // Once the query is closed there is no row, and value text is "".
  EXPECT_EQ(q.FieldValueText(0), "");
}

TEST_F(DriverServer, RowsReadOneByOneFromTheServer) {
  auto session = Session();
  ASSERT_TRUE(session->Open());
  session->Exec("CREATE TABLE t (id INT PRIMARY KEY)");
  session->Exec("INSERT INTO t VALUES (1), (2), (3)");
  TDirMySqlQuery& q = session->Query;
  // With StoreResult off, rows come from the server as they are read. RecordCount is 3 once every
  // row has been read.
  q.StoreResult = false;
  q.Sql = "SELECT id FROM t ORDER BY id";
  q.Open();
  ASSERT_EQ(q.Status, qryRows);
  std::string ids;
  for (; !q.IsEof(); q.MoveNext()) ids += q.FieldValueText(0);
  EXPECT_EQ(ids, "123");
  EXPECT_EQ(q.RecordCount(), 3);
  q.Sql = "SELECT id FROM t";
  q.Open();  // closes the first result half read
  q.MoveNext();
  q.Close();
  q.StoreResult = true;
  // After a half-read result is closed, the connection still runs statements.
  EXPECT_EQ(session->Value("SELECT COUNT(*) FROM t"), "3");
}

TEST_F(DriverServer, ColumnTypesOfEveryFamily) {
  auto session = Session();
  ASSERT_TRUE(session->Open());
  struct Case {
    const char* column;
    const char* definition;
    // The two columns differ where the result and the type text disagree. AUTO_INCREMENT shows
    // only in the result flags. TIMESTAMP NULL, BIT and GEOMETRY read as ftString by code, and
    // BINARY and BIT are ftUnknown by text.
    TFieldType byCode;  // from the result column
    TFieldType byText;  // from the type text of SHOW COLUMNS
    int size;
  } cases[] = {
      {"c_tiny", "TINYINT", ftInteger, ftInteger, 0},
      {"c_small", "SMALLINT", ftInteger, ftInteger, 0},
      {"c_medium", "MEDIUMINT", ftInteger, ftInteger, 0},
      {"c_int", "INT", ftLargeint, ftLargeint, 0},
      {"c_big", "BIGINT", ftLargeint, ftLargeint, 0},
      {"c_auto", "INT AUTO_INCREMENT PRIMARY KEY", ftAutoInc, ftLargeint, 0},
      {"c_decimal", "DECIMAL(10,2)", ftFloat, ftFloat, 0},
      {"c_float", "FLOAT", ftFloat, ftFloat, 0},
      {"c_double", "DOUBLE", ftFloat, ftFloat, 0},
      {"c_date", "DATE", ftDate, ftDate, 0},
      {"c_time", "TIME", ftTime, ftTime, 0},
      {"c_datetime", "DATETIME", ftDateTime, ftDateTime, 0},
      {"c_timestamp", "TIMESTAMP NULL", ftString, ftDateTime, 0},
      {"c_year", "YEAR", ftInteger, ftInteger, 0},
      {"c_char", "CHAR(5)", ftString, ftString, 5},
      {"c_varchar", "VARCHAR(20)", ftString, ftString, 20},
      {"c_binary", "BINARY(4)", ftString, ftUnknown, 0},
      {"c_text", "TEXT", ftMemo, ftMemo, 0},
      {"c_longtext", "LONGTEXT", ftMemo, ftMemo, 0},
      {"c_blob", "BLOB", ftBlob, ftBlob, 0},
      {"c_tinyblob", "TINYBLOB", ftBlob, ftBlob, 0},
      {"c_enum", "ENUM('y','n')", ftString, ftString, 1},
      {"c_set", "SET('a','bb')", ftString, ftString, 8},
      {"c_bit", "BIT(1)", ftString, ftUnknown, 0},
      {"c_geometry", "GEOMETRY", ftString, ftBlob, 0},
  };
  std::string create = "CREATE TABLE t (";
  for (const Case& c : cases) create += std::string(c.column) + " " + c.definition + ",";
  // The loop leaves a comma after the last column, which becomes the closing parenthesis.
  create.back() = ')';
  session->Exec(create);
  ASSERT_EQ(session->Query.Status, qryDone) << session->Query.GetErrorText();

  TDirMySqlQuery& q = session->Query;
  q.Sql = "SELECT * FROM t";
  q.Open();
  ASSERT_EQ(q.Status, qryRows);
  ASSERT_EQ(q.FieldCount(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < q.FieldCount(); ++i) EXPECT_EQ(q.FieldType(i), cases[i].byCode) << cases[i].column;
  q.Close();

  q.ShowColumns("t", "");
  ASSERT_EQ(q.Status, qryRows);
  // SHOW COLUMNS lists the columns in table order, so row i matches cases[i]. Its column 1 holds
  // the type text.
  for (size_t i = 0; !q.IsEof(); q.MoveNext(), ++i) {
    int size = 0, decimals = 0;
    std::string typeText = q.FieldValueText(1);
    EXPECT_EQ(ColumnTypeToFieldType(typeText, size, decimals, false), cases[i].byText) << typeText;
    EXPECT_EQ(size, cases[i].size) << typeText;
  }
  q.Close();
}

TEST_F(DriverServer, CatalogueStatementsListDatabasesTablesColumnsAndIndexes) {
  auto session = Session();
  ASSERT_TRUE(session->Open());
  session->Exec("CREATE TABLE t1 (id INT PRIMARY KEY, code CHAR(3), UNIQUE KEY uk_code (code))");
  session->Exec("CREATE TABLE t2 (a INT)");
  session->Exec("CREATE TABLE other (a INT)");
  TDirMySqlQuery& q = session->Query;
  // Reads one column of every remaining row, then closes the query so the next catalogue statement
  // can run.
  auto column = [&](int index) {
    std::vector<std::string> values;
    for (; !q.IsEof(); q.MoveNext()) values.push_back(q.FieldValueText(index));
    q.Close();
    return values;
  };

  q.ShowDatabases(database);
  EXPECT_EQ(q.Sql, "SHOW DATABASES LIKE '" + database + "'");
  EXPECT_EQ(column(0), std::vector<std::string>{database});
  q.ShowTables("");
  EXPECT_EQ(q.Sql, "SHOW TABLES");
  EXPECT_EQ(column(0), (std::vector<std::string>{"other", "t1", "t2"}));
  q.ShowTables("t%");
  EXPECT_EQ(q.Sql, "SHOW TABLES LIKE 't%'");
  EXPECT_EQ(column(0), (std::vector<std::string>{"t1", "t2"}));
  q.ShowTables("x' OR '1");  // a pattern cannot end its literal early
  EXPECT_EQ(q.Status, qryRows);
  // The pattern is matched as text, so no table appears.
  EXPECT_TRUE(column(0).empty());
  // A name already in backticks is used as given.
  q.ShowColumns("`t1`", "");
  EXPECT_EQ(q.Sql, "SHOW COLUMNS FROM `t1`");
  EXPECT_EQ(column(0), (std::vector<std::string>{"id", "code"}));
  q.ShowColumns("t1", "c%");
  EXPECT_EQ(column(0), std::vector<std::string>{"code"});
  q.ShowIndex("t1");
  EXPECT_EQ(q.Sql, "SHOW INDEX FROM t1");
  // Column 2 of SHOW INDEX holds the key name.
  EXPECT_EQ(column(2), (std::vector<std::string>{"PRIMARY", "uk_code"}));
  q.ShowTables("");
  // The result column of SHOW TABLES is named after the database.
  EXPECT_EQ(q.FieldIndex("Tables_in_" + database), 0);
  q.Close();
}

TEST_F(DriverServer, LocalInfileSendsTheNamedFile) {
  auto session = Session();
  ASSERT_TRUE(session->Open());
  session->Exec("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20))");
  std::filesystem::path file = std::filesystem::temp_directory_path() / ("kv_" + database + ".txt");
  // Two rows, one with a comma inside quotes and one with a UTF-8 name. LOCAL INFILE makes the
  // client send this file.
  std::ofstream(file) << "1|\"Smith, John\"\n2|\"M\xc3\xbcller\"\n";
  std::string load = "LOAD DATA LOCAL INFILE '" + file.string() +
                     "' INTO TABLE t FIELDS TERMINATED BY '|' OPTIONALLY ENCLOSED BY '\"' (id, name)";
  EXPECT_EQ(session->Exec(load), 2) << session->Query.GetErrorText();
  EXPECT_EQ(session->Value("SELECT name FROM t WHERE id = 2"), "M\xc3\xbcller");
  std::filesystem::remove(file);

  // Once the file is removed, the load fails with the driver's message and the table keeps its 2
  // rows.
  EXPECT_EQ(session->Exec(load), 0);
  EXPECT_EQ(session->Query.Status, qryFailed);
  EXPECT_TRUE(Contains(session->Query.GetErrorText(), "Cannot open local file")) << session->Query.GetErrorText();
  EXPECT_EQ(session->Value("SELECT COUNT(*) FROM t"), "2");
}

TEST_F(DriverServer, DatabasesAreCreatedAndDroppedOnConnectionsOfTheirOwn) {
  // The name is cut to 50 characters so that with "_new" it stays within MySQL's 64-character
  // limit.
  std::string name = database.substr(0, 50) + "_new";
  TDirMySqlConnect connect;
  Fill(connect, true, name);
  // The connect was never opened. CreateDatabase creates the database with the given options, and
  // DropDatabase removes it below.
  connect.CreateDatabase("CHARACTER SET latin1");
  EXPECT_EQ(connect.Status, dirOk) << connect.GetErrorText();
  EXPECT_EQ(admin->Value("SELECT DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '" +
                         name + "'"),
            "latin1");
  // Creating a database that already exists fails with this fixed text.
  connect.CreateDatabase("");
  EXPECT_EQ(connect.Status, dirFailed);
  EXPECT_EQ(connect.GetErrorText(), "Database creating error");
  connect.DropDatabase();
  EXPECT_EQ(connect.Status, dirOk);
  // A second drop, and a create with a wrong password, both report a connection error.
  connect.DropDatabase();
  EXPECT_EQ(connect.GetErrorText(), "Server connection error");
  connect.Password = "wrong";
  connect.CreateDatabase("");
  EXPECT_EQ(connect.GetErrorText(), "Server connection error");
}

TEST_F(DriverServer, MonitorsHearEveryStatementAndItsOutcome) {
  std::vector<std::string> heard;
  TZMonitor monitor;
  monitor.OnMonitorEvent = [&](TZMonitor*, const std::string& statement, const std::string& outcome) {
    heard.push_back(statement + " -> " + outcome);
  };
  TZMonitor failing;
  failing.OnMonitorEvent = [](TZMonitor*, const std::string&, const std::string&) { throw Exception("monitor"); };
  // The failing monitor is added first. The seven events below reach the other monitor despite its
  // throws.
  GlobalMonitorList().AddMonitor(&failing);
  GlobalMonitorList().AddMonitor(&monitor);
  auto session = Session();
  session->Transact.TransactSafe = true;
  session->Transact.SessionSetup = "SET SESSION sql_select_limit = 5";
  session->Open();
  session->Exec("SELECT 1;");
  session->Exec("SELEC 1");
  session->Transact.Disconnect();
  GlobalMonitorList().RemoveMonitor(&monitor);
  GlobalMonitorList().RemoveMonitor(&failing);
  // Connect, session setup, START TRANSACTION from TransactSafe, the SELECT without its semicolon,
  // the failed statement with the server's text, ROLLBACK on disconnect, and disconnect.
  ASSERT_EQ(heard.size(), 7u);
  EXPECT_EQ(heard[0], "CONNECT " + database + " -> OK.");
  EXPECT_EQ(heard[1], "SET SESSION sql_select_limit = 5 -> OK.");
  EXPECT_EQ(heard[2], "START TRANSACTION -> OK.");
  EXPECT_EQ(heard[3], "SELECT 1 -> OK.");
  EXPECT_EQ(heard[4].rfind("SELEC 1 -> You have an error", 0), 0u) << heard[4];
  EXPECT_EQ(heard[5], "ROLLBACK -> OK.");
  EXPECT_EQ(heard[6], "DISCONNECT " + database + " -> OK.");
}

// Without a session to ask (none connected yet), literals take the form that no sql_mode misreads:
// every mode reads the text back, NO_BACKSLASH_ESCAPES with each of its backslashes doubled.
TEST_F(DriverServer, LiteralsOfAnUnknownModeAreNeverMisread) {
  TDriverSession unconnected;
  TDirMySqlQuery withoutTransaction(nullptr, nullptr);
  // A session never connected, its query, and a query without a transaction all report
  // UnknownMode.
  EXPECT_EQ(unconnected.Transact.LiteralEscaping(), TLiteralEscaping::UnknownMode);
  EXPECT_EQ(unconnected.Query.LiteralEscaping(), TLiteralEscaping::UnknownMode);
  EXPECT_EQ(withoutTransaction.LiteralEscaping(), TLiteralEscaping::UnknownMode);
  auto session = Session();
  ASSERT_TRUE(session->Open());
  const std::string texts[] = {"plain", "it's", "back\\slash", "\\'", "ends\\", "\\\\'' OR 1 -- ",
                               std::string("nul\0byte", 8), "\n\r\x1a\t", "\"double\"", "\xc3\xbcnic\xc3\xb6" "de", ""};
  for (const char* mode : {"DEFAULT", "'NO_BACKSLASH_ESCAPES'", "'ANSI_QUOTES'", "'ANSI_QUOTES,NO_BACKSLASH_ESCAPES'"}) {
    SCOPED_TRACE(mode);
    session->Exec(std::string("SET SESSION sql_mode = ") + mode);
    ASSERT_EQ(session->Query.Status, qryDone) << session->Query.GetErrorText();
    const bool backslashIsPlain = std::string(mode).find("NO_BACKSLASH_ESCAPES") != std::string::npos;
    for (const std::string& text : texts) {
      SCOPED_TRACE(text);
      // Under NO_BACKSLASH_ESCAPES a backslash is plain, so the doubled backslashes of the
      // unknown-mode form come back doubled. Other modes read each pair as one backslash.
      const std::string read = backslashIsPlain ? ReplaceText(text, "\\", "\\\\") : text;
      // The literal comes from the unconnected query but runs on the connected session.
      EXPECT_EQ(session->Value("SELECT HEX(" + unconnected.Query.QuotedLiteral(text) + ")"), Hex(read));
    }
  }
}

// The session's literals read back as the bytes that were quoted, in each sql_mode that changes how
// a literal is read, and the LIKE of a catalogue statement matches a name with quotes and backslashes.
TEST_F(DriverServer, LiteralsReadBackAsWrittenInEverySqlMode) {
  auto session = Session();
  ASSERT_TRUE(session->Open());
  // The table named with a backslash and a quote must be listed. The one named with a quote alone
  // must not match.
  session->Exec("CREATE TABLE `a\\'b` (id INT)");
  session->Exec("CREATE TABLE `a'b` (id INT)");
  TDirMySqlQuery& q = session->Query;
  const std::string texts[] = {"plain", "it's", "back\\slash", "\\'", "ends\\", std::string("nul\0byte", 8),
                               "\n\r\x1a\t", "\"double\"", "\xc3\xbcnic\xc3\xb6" "de", ""};
  for (const char* mode : {"DEFAULT", "'NO_BACKSLASH_ESCAPES'", "'ANSI_QUOTES'", "'ANSI_QUOTES,NO_BACKSLASH_ESCAPES'"}) {
    SCOPED_TRACE(mode);
    session->Exec(std::string("SET SESSION sql_mode = ") + mode);
    ASSERT_EQ(q.Status, qryDone) << q.GetErrorText();
    for (const std::string& text : texts) {
      SCOPED_TRACE(text);
      // The connected query writes literals for the current mode, so every byte comes back
      // exactly.
      EXPECT_EQ(session->Value("SELECT HEX(" + q.QuotedLiteral(text) + ")"), Hex(text));
    }
    q.ShowTables("a\\\\'b");  // LIKE's own escape before the backslash
    std::vector<std::string> names;
    // Also stops when ShowTables failed, so a failure gives an empty list.
    for (; q.Status == qryRows && !q.IsEof(); q.MoveNext()) names.push_back(q.FieldValueText(0));
    q.Close();
    EXPECT_EQ(names, std::vector<std::string>{"a\\'b"});
  }
}
