#include "import/jobs/server_operations.h"

#include <memory>

#include "mysql/components/batch_sql.h"
#include "mysql/components/mysql_database.h"
#include "mysql/components/mysql_transact.h"
#include "mysql/driver/mysql_dir_connect.h"
#include "mysql/driver/server_version.h"
#include "platform/errors.h"

namespace {

// Connection texts are short texts on the server side of the original protocol.
constexpr size_t MaxConnectionText = 255;

struct TServerObjects {
  std::unique_ptr<TZMySqlDatabase> Database;
  std::unique_ptr<TZMySqlTransact> Transaction;
};

std::unique_ptr<TServerObjects> objects;
bool useBackQuotes = false;

TServerObjects& Objects() {
  if (!objects) throw Exception("The server objects are not created");
  return *objects;
}

std::string Cut(const std::string& text) { return text.substr(0, MaxConnectionText); }

}  // namespace

void CreateConnection() {
  auto created = std::make_unique<TServerObjects>();
  created->Database = std::make_unique<TZMySqlDatabase>();
  created->Transaction = std::make_unique<TZMySqlTransact>();
  created->Transaction->AutoCommit = false;
  created->Transaction->SetTransactSafe(true);
  created->Transaction->SetDatabase(created->Database.get());
  objects = std::move(created);
  useBackQuotes = false;
}

void FreeConnection() {
  if (!objects) return;
  objects->Transaction.reset();
  objects->Database.reset();
  objects.reset();
}

TZMySqlDatabase* ServerDatabase() { return Objects().Database.get(); }
TZMySqlTransact* ServerTransaction() { return Objects().Transaction.get(); }

void ConnectToServer(const std::string& host, const std::string& port, const std::string& login,
                     const std::string& password) {
  TZMySqlDatabase& database = *Objects().Database;
  if (database.Connected()) database.Disconnect();
  database.SetHost(Cut(host));
  database.Port = Cut(port);
  database.Login = Cut(login);
  database.Password = Cut(password);
  SelectDatabase("mysql");
  useBackQuotes = GetServerVersion() >= BacktickQuotingVersion;
}

void SelectDatabase(const std::string& name) {
  TZMySqlDatabase& database = *Objects().Database;
  database.SetDatabase(Cut(name));
  if (!database.Connected()) database.Connect();
}

TDataSet* OpenTable(const std::string& database, const std::string& table, bool limitZero) {
  SelectDatabase(database);
  throw Exception("Row-by-row imports need the MySQL dataset, which this build does not have yet");
}

void ExecuteScript(const std::string& database, const TStringList& lines) {
  auto batch = std::make_unique<TZBatchSql>();
  auto transaction = std::make_unique<TZMySqlTransact>();
  transaction->AutoCommit = true;
  transaction->SetDatabase(Objects().Database.get());
  batch->SetTransaction(transaction.get());
  SelectDatabase(database);
  batch->Sql = lines;
  batch->ExecuteBatch();
}

int64_t ExecuteCommand(const std::string& database, const std::string& statement) {
  SelectDatabase(database);
  return Objects().Transaction->ExecuteSql(statement);
}

int64_t GetServerVersion() { return VersionToNumber(Objects().Transaction->GetServerVersionText()); }

bool UseBackQuotes() { return useBackQuotes; }

std::string QuoteName(const std::string& name) {
  if (!useBackQuotes) return name;
  std::string quoted = "`";
  for (char c : name) {
    if (c == '`') quoted += '`';
    quoted += c;
  }
  return quoted + '`';
}

std::string ConnectionCharset() { return Objects().Database->MySqlHandle()->Charset; }
