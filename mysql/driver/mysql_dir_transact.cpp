#include "mysql/driver/mysql_dir_transact.h"

#include "mysql/driver/client_calls.h"
#include "mysql/driver/growing_file.h"
#include "mysql/driver/mysql_dir_connect.h"
#include "mysql/driver/sql_monitor.h"
#include "mysql/driver/statement_stop.h"
#include "mysql/sql/sql_literals.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {

constexpr unsigned long kClientConnectWithDb = 8;

// Read alike in every sql_mode: ORACLE's grammar takes "BEGIN" for the start of a block.
constexpr const char* kStartTransaction = "START TRANSACTION";

std::string HandleError(MYSQL* handle) { return std::string(Trim(CliErrorText(handle))); }

// Errors that end the connection: a statement on its way may or may not have been carried out.
bool LosesConnection(unsigned int errorNumber) {
  switch (errorNumber) {
    case 1053:  // server shutdown in progress
    case 1927:  // connection killed
    case 4031:  // disconnected by the server for inactivity
    case 2006:  // server has gone away
    case 2013:  // lost connection during a query
    case 2055:  // lost connection, with the system error
      return true;
    default:
      return false;
  }
}

// A cluster node that is not part of its Primary component (it lost the quorum) answers every
// statement, COMMIT included, with this error ("WSREP has not yet prepared node for application use").
constexpr unsigned int kNodeOutOfQuorum = 1047;

// Errors after which the server holds nothing of the open transaction any more, whatever its settings.
// Others may end it too (a lock-wait timeout where the server is set to roll back the transaction, a
// cluster's writeset limit): the server's status after the error tells.
bool EndsTransaction(unsigned int errorNumber) {
  // 1213: deadlock, or a cluster's conflict
  return errorNumber == 1213 || errorNumber == kNodeOutOfQuorum || LosesConnection(errorNumber);
}

// A COMMIT that failed with these may have been made or not.
bool LeavesCommitUnknown(unsigned int errorNumber) {
  return errorNumber == kNodeOutOfQuorum || LosesConnection(errorNumber);
}

// The first column of the first row of a one-value question sent on the handle; empty on failure.
std::string AskValue(MYSQL* handle, const char* question) {
  if (CliQuery(handle, question) != 0) return "";
  MYSQL_RES* result = CliStoreResult(handle);
  if (!result) return "";
  MYSQL_ROW row = CliFetchRow(result);
  std::string value = row && row[0] ? row[0] : "";
  CliFreeResult(result);
  return value;
}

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
  bool stopped = false;
  if (!RealConnect(*Connection, &handle_, Connection->Database, flags, StopDescriptor(), &stopped)) {
    std::string message = HandleError(&handle_);
    if (stopped) message = "The connection was given up: a stop was asked for";
    KeepError(message.empty() ? "Server connection error" : message);
    CliClose(&handle_);
    NotifyMonitors(connectText, ErrorText, true);
    return;
  }
  characterSet_ = SettleCharacterSet(&handle_, charset);
  maxAllowedPacketRead_ = false;
  NotifyMonitors(connectText, "", false);
  if (SessionSetup.empty() || SendOwnStatement(SessionSetup.c_str())) Start();
  Active = Status == dirOk;
  if (!Active) CliClose(&handle_);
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
  TransactionLost.clear();
  ConnectionLost = false;
  if (TransactSafe && !SendOwnStatement(kStartTransaction)) return;
  Active = true;
  Status = dirOk;
}

bool TDirMySqlTransact::SendOwnStatement(const char* statement) {
  errorKept_ = false;
  const bool failed = CliQuery(&handle_, statement) != 0;
  const std::string error = failed ? HandleError(&handle_) : "";
  NotifyMonitors(statement, error, failed);
  if (failed) KeepError(error.empty() ? std::string(statement) + " failed" : error);
  return !failed;
}

void TDirMySqlTransact::Rollback() {
  if (Active && TransactSafe) {
    CliQuery(&handle_, "ROLLBACK");
    NotifyMonitors("ROLLBACK", "", false);
  }
  Status = dirOk;
}

// A transaction the server has ended is not committed: its rows are gone, and a COMMIT now would only
// make the statements sent since then permanent in their place.
void TDirMySqlTransact::Commit() {
  Status = dirFailed;
  CommitOutcomeUnknown = false;
  if (!Active) return;
  if (!TransactionLost.empty()) {
    KeepError("COMMIT not sent: the server ended the transaction (" + TransactionLost + ")");
    return;
  }
  Status = dirOk;
  if (!TransactSafe) return;
  const unsigned int error = SendAndRestart("COMMIT");
  if (Status == dirOk) return;
  CommitOutcomeUnknown = LeavesCommitUnknown(error);
  ConnectionLost = LosesConnection(error);
  if (TransactionLost.empty()) TransactionLost = ErrorText;
}

void TDirMySqlTransact::RollbackAndRestart() {
  Status = dirFailed;
  if (!Active) return;
  Status = dirOk;
  if (!TransactSafe) return;
  SendAndRestart("ROLLBACK");
  if (Status != dirOk) return;
  TransactionLost.clear();
  ConnectionLost = false;
}

// The statement is judged by its own answer; a new transaction starts either way so that the
// connection stays inside a transaction.
unsigned int TDirMySqlTransact::SendAndRestart(const char* statement) {
  errorKept_ = false;
  bool failed = CliQuery(&handle_, statement) != 0;
  const unsigned int errorNumber = failed ? CliErrorNumber(&handle_) : 0;
  std::string error = failed ? HandleError(&handle_) : "";
  if (failed && error.empty()) error = std::string(statement) + " failed";
  NotifyMonitors(statement, error, failed);
  bool beginFailed = CliQuery(&handle_, kStartTransaction) != 0;
  NotifyMonitors(kStartTransaction, HandleError(&handle_), beginFailed);
  if (failed) {
    KeepError(error);
    Status = dirFailed;
  } else if (beginFailed) {
    Status = dirFailed;
  }
  return errorNumber;
}

int TDirMySqlTransact::SendStatement(std::string_view statement) {
  errorKept_ = false;
  if (SendsNothingAfterStop && StopRequested()) {
    KeepError("The statement was not sent: a stop was asked for");
    return 1;
  }
  if (TransactSafe && !TransactionLost.empty()) {
    KeepError("Statement not sent: the server ended the transaction (" + TransactionLost + ")");
    return 1;
  }
  // The server's least max_allowed_packet: a shorter statement needs no question. A statement goes in
  // one command packet with one byte before it.
  constexpr size_t kLeastMaxPacket = 1024;
  if (statement.size() >= kLeastMaxPacket) {
    const uint64_t limit = MaxAllowedPacket();
    if (limit > 0 && statement.size() + 1 > limit) {
      KeepError("The statement of " + std::to_string(statement.size()) +
                " bytes is larger than the server's max_allowed_packet of " + std::to_string(limit) +
                " bytes; it was not sent");
      return 1;
    }
  }
  inTransactionBefore_ = CliInTransaction(&handle_);
  infileGuard_.Expect(statement, LiteralEscaping());
  auto send = [&] { return CliRealQuery(&handle_, statement.data(), static_cast<unsigned long>(statement.size())); };
  const std::shared_ptr<TGrowingFile> growing = infileGuard_.ExpectedGrowingFile();
  const unsigned long threadId = CliThreadId(&handle_);
  const int answer =
      growing ? growing->SendWhileWriting(send, [this, threadId] { InterruptStatement(threadId); }) : send();
  infileGuard_.StatementDone();
  if (answer != 0) NoteStatementFailure();
  return answer;
}

bool TDirMySqlTransact::InterruptStatement(unsigned long threadId) {
  auto* connection = dynamic_cast<TDirMySqlConnect*>(Connection);
  if (threadId == 0 || !connection) return false;
  TTemporaryHandle interrupter(*connection);
  if (!interrupter.Connect(*connection, "", 0)) return false;
  const std::string statement = "KILL QUERY " + std::to_string(threadId);
  return CliQuery(interrupter.Handle(), statement.c_str()) == 0;
}

TLiteralEscaping TDirMySqlTransact::LiteralEscaping() const {
  const std::optional<bool> noBackslashEscapes = Active ? CliNoBackslashEscapes(&handle_) : std::nullopt;
  if (!noBackslashEscapes) return TLiteralEscaping::UnknownMode;
  return *noBackslashEscapes ? TLiteralEscaping::QuotesDoubled : TLiteralEscaping::Backslash;
}

void TDirMySqlTransact::NoteEndedTransaction(bool wasInTransaction) {
  if (!TransactSafe || !wasInTransaction || !TransactionLost.empty()) return;
  const unsigned int number = CliErrorNumber(&handle_);
  // The question below would replace the statement's error in the handle.
  KeepError(HandleError(&handle_));
  if (!EndsTransaction(number) && TransactionStillOpen()) return;
  TransactionLost = ErrorText;
  ConnectionLost = LosesConnection(number);
}

// An error packet carries no status: the answer to a statement that does nothing tells whether the
// server still holds a transaction open on this connection.
bool TDirMySqlTransact::TransactionStillOpen() {
  return CliQuery(&handle_, "DO 0") == 0 && CliInTransaction(&handle_);
}

uint64_t TDirMySqlTransact::MaxAllowedPacket() {
  if (!maxAllowedPacketRead_) {
    maxAllowedPacketRead_ = true;
    maxAllowedPacket_ = 0;
    if (!TryStrToUInt64(AskValue(&handle_, "SELECT @@max_allowed_packet"), maxAllowedPacket_)) maxAllowedPacket_ = 0;
  }
  return maxAllowedPacket_;
}
