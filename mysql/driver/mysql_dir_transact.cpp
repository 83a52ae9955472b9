#include "mysql/driver/mysql_dir_transact.h"

#include "mysql/driver/client_calls.h"
#include "mysql/driver/growing_file.h"
#include "mysql/driver/mysql_dir_connect.h"
#include "mysql/driver/sql_monitor.h"
#include "platform/string_utils.h"

namespace {

constexpr unsigned long kClientConnectWithDb = 8;

std::string HandleError(MYSQL* handle) { return std::string(Trim(CliErrorText(handle))); }

}  // namespace

TDirMySqlTransact::TDirMySqlTransact(TDirMySqlConnect* connection) { Connection = connection; }

TDirMySqlTransact::~TDirMySqlTransact() {
  // Closing the connection as well: the server would otherwise hold it until it times out.
  if (Active) Disconnect();
}

std::string TDirMySqlTransact::GetErrorText() {
  if (Connection && !errorKept_) ErrorText = HandleError(&handle_);
  return ErrorText.substr(0, MaxDriverErrorText);
}

void TDirMySqlTransact::KeepError(std::string message) {
  ErrorText = std::move(message);
  errorKept_ = true;
}

void TDirMySqlTransact::Connect() {
  TDirTransact::Connect();
  Status = dirFailed;
  errorKept_ = false;
  characterSet_.clear();
  if (!Connection || !Connection->Active) return;
  auto* mysqlConnection = dynamic_cast<TDirMySqlConnect*>(Connection);
  if (!CliInit(&handle_, mysqlConnection ? mysqlConnection->TunnelAddressInUse() : "")) {
    KeepError("Server connection error");
    return;
  }
  std::string charset = mysqlConnection ? mysqlConnection->Charset : "";
  if (!charset.empty()) CliOptions(&handle_, MYSQL_SET_CHARSET_NAME, charset.c_str());
  CliOptions(&handle_, MYSQL_OPT_LOCAL_INFILE, nullptr);  // bulk loads send local files
  CliOptions(&handle_, MYSQL_READ_DEFAULT_GROUP, "client");
  infileGuard_.Install(&handle_);

  unsigned long flags = mysqlConnection ? mysqlConnection->ClientFlag : 0;
  if (Connection->Database.empty() && (flags & kClientConnectWithDb)) flags -= kClientConnectWithDb;
  std::string connectText = "CONNECT " + Connection->Database;
  if (!RealConnect(*Connection, &handle_, Connection->Database, flags)) {
    std::string message = HandleError(&handle_);
    KeepError(message.empty() ? "Server connection error" : message);
    CliClose(&handle_);
    NotifyMonitors(connectText, ErrorText, true);
    return;
  }
  characterSet_ = SettleCharacterSet(&handle_, charset);
  NotifyMonitors(connectText, "", false);
  Start();
  Active = Status == dirOk;
}

void TDirMySqlTransact::Disconnect() {
  Rollback();
  if (Active) {
    CliClose(&handle_);
    if (Connection) NotifyMonitors("DISCONNECT " + Connection->Database, "", false);
  }
  Active = false;
  characterSet_.clear();
}

void TDirMySqlTransact::Start() {
  Status = dirFailed;
  if (!Connection) return;
  if (TransactSafe) {
    CliQuery(&handle_, "BEGIN");
    NotifyMonitors("BEGIN", "", false);
  }
  Active = true;
  Status = dirOk;
}

void TDirMySqlTransact::Rollback() {
  if (Active && TransactSafe) {
    CliQuery(&handle_, "ROLLBACK");
    NotifyMonitors("ROLLBACK", "", false);
  }
  Status = dirOk;
}

void TDirMySqlTransact::Commit() {
  Status = dirFailed;
  if (!Active) return;
  Status = dirOk;
  if (TransactSafe) SendAndRestart("COMMIT");
}

void TDirMySqlTransact::RollbackAndRestart() {
  Status = dirFailed;
  if (!Active) return;
  Status = dirOk;
  if (TransactSafe) SendAndRestart("ROLLBACK");
}

// The statement is judged by its own answer; "BEGIN" follows either way so that the connection stays
// inside a transaction.
void TDirMySqlTransact::SendAndRestart(const char* statement) {
  errorKept_ = false;
  bool failed = CliQuery(&handle_, statement) != 0;
  std::string error = failed ? HandleError(&handle_) : "";
  if (failed && error.empty()) error = std::string(statement) + " failed";
  NotifyMonitors(statement, error, failed);
  bool beginFailed = CliQuery(&handle_, "BEGIN") != 0;
  NotifyMonitors("BEGIN", HandleError(&handle_), beginFailed);
  if (failed) {
    KeepError(error);
    Status = dirFailed;
  } else if (beginFailed) {
    Status = dirFailed;
  }
}

int TDirMySqlTransact::SendStatement(std::string_view statement) {
  errorKept_ = false;
  infileGuard_.Expect(statement);
  auto send = [&] { return CliRealQuery(&handle_, statement.data(), static_cast<unsigned long>(statement.size())); };
  const std::shared_ptr<TGrowingFile> growing = infileGuard_.ExpectedGrowingFile();
  const int answer = growing ? growing->SendWhileWriting(send) : send();
  infileGuard_.StatementDone();
  return answer;
}
