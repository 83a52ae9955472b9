/*
 * Holds one process-wide set of server objects (a database, the shared transaction, a command
 * query and a table query), built by CreateConnection and released by FreeConnection. Every other
 * function reaches them through Objects(), which throws while they do not exist, so
 * CreateConnection must come first and ConnectToServer before any statement. ConnectToServer also
 * decides from the server's version whether names are backtick-quoted, and QuoteName follows that
 * flag. Queries and commands use the shared transaction, while ExecuteScript runs its statements
 * on an autocommit transaction object of its own over the same database object.
 */
#include "import/jobs/server_operations.h"

#include <memory>

#include "import/jobs/import_session.h"
#include "mysql/components/batch_sql.h"
#include "mysql/components/mysql_database.h"
#include "mysql/components/mysql_transact.h"
#include "mysql/dataset/mysql_dataset.h"
#include "mysql/driver/mysql_dir_transact.h"
#include "mysql/driver/server_version.h"
#include "mysql/sql/sql_literals.h"
#include "platform/errors.h"
#include "platform/finally.h"
#include "platform/string_utils.h"

namespace {

// Connection texts are short texts on the server side of the original protocol.
constexpr size_t MaxConnectionText = 255;

// The two queries and the transaction point at the database object, so they are released before
// it.
struct TServerObjects {
  std::unique_ptr<TZMySqlDatabase> Database;
  std::unique_ptr<TZMySqlTransact> Transaction;
  std::unique_ptr<TZMySqlQuery> CommandQuery;
  std::unique_ptr<TZMySqlQuery> TableQuery;
};

// Null before CreateConnection and after FreeConnection.
std::unique_ptr<TServerObjects> objects;
// False until ConnectToServer reads the server's version.
bool useBackQuotes = false;

TServerObjects& Objects() {
  if (!objects) throw Exception("The server objects are not created");
  return *objects;
}

// Keeps at most the first 255 characters; a shorter text is returned whole.
std::string Cut(const std::string& text) { return text.substr(0, MaxConnectionText); }

// Opens `query` on `sql` through the shared objects, closing it first.
void OpenQuery(TZMySqlQuery& query, const std::string& sql) {
  // Closing first lets the same query object take each new statement, even when an earlier call
  // left it open.
  query.Close();
  query.SetTransaction(Objects().Transaction.get());
  query.SetDatabase(Objects().Database.get());
  query.SetSql(sql);
  query.Open();
}

// Column 0 of every row of the open query, after `list` is emptied.
void FirstColumnValues(TZMySqlQuery& query, TStringList& list) {
  list.Clear();
  for (query.First(); !query.Eof(); query.Next()) list.Add(query.Fields(0)->AsString());
}

}  // namespace

// Replaces any earlier set of objects. The shared transaction does not autocommit and is given
// ImportSessionSetup as its session setup, and both queries are bound to it and to the one
// database object.
void CreateConnection() {
  auto created = std::make_unique<TServerObjects>();
  created->Database = std::make_unique<TZMySqlDatabase>();
  created->Transaction = std::make_unique<TZMySqlTransact>();
  created->Transaction->AutoCommit = false;
  created->Transaction->SetTransactSafe(true);
  created->Transaction->SetDatabase(created->Database.get());
  created->Transaction->SetSessionSetup(ImportSessionSetup());
  for (auto* query : {&created->CommandQuery, &created->TableQuery}) {
    *query = std::make_unique<TZMySqlQuery>();
    (*query)->SetTransaction(created->Transaction.get());
    (*query)->SetDatabase(created->Database.get());
    // The programs build every statement themselves: nothing in them is a parameter or a macro.
    (*query)->SetParamCheck(false);
    (*query)->SetMacroCheck(false);
  }
  created->TableQuery->SetRequestLive(true);
  objects = std::move(created);
  useBackQuotes = false;
}

void FreeConnection() {
  if (!objects) return;
  // Releases in the reverse order of the links made in CreateConnection: queries, then
  // transaction, then database.
  objects->TableQuery->Close();
  objects->TableQuery.reset();
  objects->CommandQuery.reset();
  objects->Transaction.reset();
  objects->Database.reset();
  objects.reset();
  useBackQuotes = false;  // no server to decide it any more
}

TZMySqlDatabase* ServerDatabase() { return Objects().Database.get(); }
TZMySqlTransact* ServerTransaction() { return Objects().Transaction.get(); }
TZMySqlQuery* CommandQuery() { return Objects().CommandQuery.get(); }
TZMySqlQuery* TableQuery() { return Objects().TableQuery.get(); }

void ConnectToServer(const std::string& host, const std::string& port, const std::string& login,
                     const std::string& password) {
  TZMySqlDatabase& database = *Objects().Database;
  // An existing connection is dropped so that the new settings apply; SelectDatabase("mysql") then
  // connects afresh.
  if (database.Connected()) database.Disconnect();
  database.SetHost(Cut(host));
  database.Port = Cut(port);
  database.Login = Cut(login);
  database.Password = Cut(password);
  SelectDatabase("mysql");
  // Decided only after the connect, from the connected server's version text.
  useBackQuotes = TakesBacktickQuotes(Objects().Transaction->GetServerVersionText());
}

void SelectDatabase(const std::string& name) {
  TZMySqlDatabase& database = *Objects().Database;
  // The name is set on every call, but Connect runs only when there is no connection.
  database.SetDatabase(Cut(name));
  if (!database.Connected()) database.Connect();
}

TZMySqlQuery* OpenTable(const std::string& database, const std::string& table, bool limitZero) {
  SelectDatabase(database);
  TZMySqlQuery& query = *Objects().TableQuery;
  // With limitZero, "limit 0" returns the table's columns without any rows. The name is quoted
  // only when the server takes backticks.
  std::string sql = "select * from " + QuoteName(table);
  if (limitZero) sql += " limit 0";
  OpenQuery(query, sql);
  return &query;
}

TZMySqlQuery* GetCommandQuery(const std::string& database) {
  SelectDatabase(database);
  return Objects().CommandQuery.get();
}

// Does nothing without objects or without a connection, and swallows any error from the rollback.
void EndReadTransaction() {
  TZMySqlTransact* transaction = objects ? objects->Transaction.get() : nullptr;
  if (!transaction || !transaction->Connected()) return;
  try {
    transaction->Rollback();
  } catch (const std::exception&) {
  }
}

void GetDatabaseNames(TStringList& list) {
  TZMySqlQuery& query = *Objects().CommandQuery;
  OpenQuery(query, "Show databases");
  FirstColumnValues(query, list);
  query.Close();
}

void GetTableNames(TStringList& list) {
  TZMySqlQuery& query = *Objects().CommandQuery;
  OpenQuery(query, "Show tables");
  FirstColumnValues(query, list);
  query.Close();
}

// Appends to `list` without clearing it first. "where 1 = 0" returns the columns with no rows, and
// the TFinally closes the query even if reading a field throws.
void GetFieldNames(const std::string& database, const std::string& table, TStringList& list) {
  SelectDatabase(database);
  TZMySqlQuery& query = *Objects().CommandQuery;
  OpenQuery(query, "Select * from " + QuoteName(table) + " where 1 = 0");
  TFinally close([&query] { query.Close(); });
  for (int i = 0; i < query.FieldCount(); ++i) list.Add(query.Fields(i)->FieldName());
}

void GetColumnCharsets(const std::string& database, const std::string& table, TStringList& list) {
  SelectDatabase(database);
  TZMySqlQuery& query = *Objects().CommandQuery;
  OpenQuery(query, "SHOW FULL COLUMNS FROM " + QuoteName(table));
  TFinally close([&query] { query.Close(); });
  list.Clear();
  for (query.First(); !query.Eof(); query.Next()) {
    TField& collation = query.FieldByName("Collation");
    if (collation.IsNull()) continue;  // not a text column
    // A collation's name begins with its character set's: "latin1_swedish_ci", "utf8mb4_bin".
    const std::string name = collation.AsString();
    // Example: column "a" with collation "latin1_swedish_ci" is added as "a=latin1".
    list.Add(query.FieldByName("Field").AsString() + "=" + name.substr(0, name.find('_')));
  }
}

// For a base table, the answer comes from its engine. For a name that the first subquery joins to
// no engine, the answer comes from the least of the engines of the tables whose quoted
// `schema`.`table` occurs in the view's definition. A view naming no table, or an unknown name,
// gives NULL, then 0, then false. Any EDatabaseError gives nullopt.
std::optional<bool> TableHasTransactions(const std::string& table) {
  try {
    const std::string name = QuoteLiteral(table);
    // A view writes to the tables it reads from, each named in its definition as `schema`.`table`:
    // it rolls back when all of them do. Only for a view are all the server's tables looked at.
    return Objects().Transaction->EvaluateExpression(
               "COALESCE((SELECT e.TRANSACTIONS = 'YES' FROM information_schema.TABLES t JOIN information_schema.ENGINES e"
               " ON e.ENGINE = t.ENGINE WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_NAME = " + name +
               "), (SELECT MIN(e.TRANSACTIONS = 'YES') FROM information_schema.VIEWS v JOIN information_schema.TABLES t"
               " ON LOCATE(CONCAT('`', REPLACE(t.TABLE_SCHEMA, '`', '``'), '`.`', REPLACE(t.TABLE_NAME, '`', '``'), '`'),"
               " v.VIEW_DEFINITION) > 0 JOIN information_schema.ENGINES e ON e.ENGINE = t.ENGINE"
               " WHERE v.TABLE_SCHEMA = DATABASE() AND v.TABLE_NAME = " + name + "), 0)") == "1";
  } catch (const EDatabaseError&) {
    return std::nullopt;
  }
}

void ExecuteScript(const std::string& database, const TStringList& lines, std::string* failedStatement) {
  auto batch = std::make_unique<TZBatchSql>();
  auto transaction = std::make_unique<TZMySqlTransact>();
  transaction->AutoCommit = true;
  // Each statement is kept as it succeeds: after a stop, the script ends before its next one.
  transaction->MySqlTransactHandle()->SendsNothingAfterStop = true;
  transaction->SetDatabase(Objects().Database.get());
  std::string running;
  // Records each statement just before it runs, so that on a failure `running` holds the one that
  // failed. If SelectDatabase throws first, it is still "".
  transaction->OnBeforeBatchExec = [&running](TZTransact*, std::string& statement) { running = statement; };
  batch->SetTransaction(transaction.get());
  try {
    SelectDatabase(database);
    batch->Sql = lines;
    batch->ExecuteBatch();
  } catch (...) {
    // Set only when the caller asked for it; the error is always rethrown.
    if (failedStatement) *failedStatement = running;
    throw;
  }
}

int64_t ExecuteCommand(const std::string& database, const std::string& statement) {
  SelectDatabase(database);
  // Runs on the shared transaction, not on a script's own transaction.
  return Objects().Transaction->ExecuteSql(statement);
}

int64_t GetServerVersion() { return VersionToNumber(Objects().Transaction->GetServerVersionText()); }

bool UseBackQuotes() { return useBackQuotes; }

std::string QuoteName(const std::string& name) { return useBackQuotes ? BacktickQuoted(name) : name; }

std::string QuoteLiteral(std::string_view text) {
  // Unlike most functions here, this works before CreateConnection: without objects or a handle,
  // it quotes with TLiteralEscaping::UnknownMode.
  const TDirMySqlTransact* handle = objects ? objects->Transaction->MySqlTransactHandle() : nullptr;
  return QuotedLiteral(text, handle ? handle->LiteralEscaping() : TLiteralEscaping::UnknownMode);
}

std::string ConnectionCharset() {
  TDirMySqlTransact* handle = Objects().Transaction->MySqlTransactHandle();
  // Gives "" when the transaction has no handle, but throws, through Objects(), when there are no
  // objects.
  return handle ? handle->CharacterSet() : "";
}
