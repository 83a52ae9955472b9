/*
 * Opens server connections for the MySQL connection parameters, and runs CREATE and DROP DATABASE
 * on a short-lived handle of their own. RealConnect turns the host and port text into the
 * library's host, port and socket arguments, adds found-rows counting and the connect timeout,
 * then applies the tunnel batching setting. TTemporaryHandle initialises a compressed handle that
 * reads the "client" option group and carries a local-file guard expecting no statement; it
 * connects, settles the character set, and is closed by its destructor. Connect and Disconnect
 * only mark the parameters active or inactive and reset the status.
 */
#include "mysql/driver/mysql_dir_connect.h"

#include <charconv>

#include "mysql/driver/client_calls.h"
#include "mysql/driver/local_infile.h"
#include "mysql/driver/server_version.h"
#include "mysql/driver/sql_monitor.h"
#include "platform/string_utils.h"

namespace {

constexpr unsigned int kDefaultPort = 3306;

// Anything but a whole number up to 65535 after trimming falls back to 3306: " 3307 " gives 3307,
// while "", "abc" and "70000" give 3306, as does a socket path like "/tmp/s.sock".
unsigned int PortNumber(const std::string& portText) {
  std::string_view text = Trim(portText);
  unsigned int port = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || port > 65535) return kDefaultPort;
  return port;
}

}  // namespace

TTemporaryHandle::TTemporaryHandle(const TDirMySqlConnect& connection) {
  initialised_ = CliInit(&handle_, connection.TunnelAddressInUse()) != nullptr;
  if (!initialised_) return;
  CliOptions(&handle_, MYSQL_OPT_COMPRESS, nullptr);
  CliOptions(&handle_, MYSQL_READ_DEFAULT_GROUP, "client");
  guard_.Install(&handle_);  // no statement of this handle may send a local file
}

TTemporaryHandle::~TTemporaryHandle() {
  if (initialised_) CliClose(&handle_);
}

bool TTemporaryHandle::Connect(const TDirMySqlConnect& connection, const std::string& database, unsigned long flags) {
  if (!initialised_ || !RealConnect(connection, &handle_, database, flags)) return false;
  SettleCharacterSet(&handle_, connection.Charset);  // names in the statement are UTF-8
  return true;
}

bool RealConnect(const TDirConnect& connection, MYSQL* handle, const std::string& database,
                 unsigned long clientFlags, int stopDescriptor, bool* stopped) {
  std::string host(Trim(connection.Host));
  std::string portText(Trim(connection.Port));
  unsigned int port = PortNumber(portText);
  const char* hostArgument = host.c_str();
  const char* socket = nullptr;
  // A null host argument makes the library connect locally; a port text starting with '/' is
  // passed as the socket path instead.
  if (host.empty() || host == "localhost") {
    hostArgument = nullptr;
    if (!portText.empty() && portText[0] == '/') socket = portText.c_str();
  }
  // Found rows, not changed rows: an UPDATE that matches its row but changes no value counts as done.
  clientFlags |= CLIENT_FOUND_ROWS;
  // Set on the handle before the connect call, which is the call that uses it.
  CliOptions(handle, MYSQL_OPT_CONNECT_TIMEOUT, &ConnectTimeoutSeconds);
  bool stoppedHere = false;
  MYSQL* connected = CliRealConnectUnlessStopped(handle, hostArgument, connection.Login.c_str(),
                                                 connection.Password.c_str(),
                                                 database.empty() ? nullptr : database.c_str(), port, socket,
                                                 clientFlags, stopDescriptor, stoppedHere);
  if (stopped) *stopped = stoppedHere;
  auto* mysqlConnection = dynamic_cast<const TDirMySqlConnect*>(&connection);
  // Applied whether or not the connect succeeded; parameters that are not MySQL ones get batching
  // on.
  CliSetTunnelBatching(handle, mysqlConnection ? mysqlConnection->TunnelBatching : true);
  return connected != nullptr;
}

std::string SettleCharacterSet(MYSQL* handle, const std::string& charset) {
  if (charset.empty()) return "";
  if (CliSetCharacterSet(handle, charset.c_str()) == 0) return charset;
  // Example: a server that rejects "utf8mb4" but takes "utf8" yields "utf8"; any other rejected
  // set yields "".
  if (charset == "utf8mb4" && CliSetCharacterSet(handle, "utf8") == 0) return "utf8";
  return "";
}

TDirMySqlConnect::~TDirMySqlConnect() {
  if (Active) Disconnect();
}

std::string TDirMySqlConnect::GetErrorText() {
  if (Status == dirOk) return "";
  return ErrorText.substr(0, MaxDriverErrorText);
}

void TDirMySqlConnect::Connect() {
  TDirConnect::Connect();
  Status = dirOk;
  Active = true;
}

void TDirMySqlConnect::Disconnect() {
  Status = dirOk;
  Active = false;
}

void TDirMySqlConnect::CreateDatabase(const std::string& parameters) {
  if (Active) Disconnect();
  // Failed until the statement succeeds, so every early path reports failure.
  Status = dirFailed;
  TTemporaryHandle temporary(*this);
  std::string statement;
  if (!temporary.Connect(*this, "", 0)) {
    ErrorText = "Server connection error";
    // Without a connection there is no handle to quote with, so monitors hear the unquoted
    // statement.
    statement = "CREATE DATABASE " + Database;
  } else {
    statement = "CREATE DATABASE " + QuoteIdentifier(temporary.Handle(), Database);
    if (!parameters.empty()) statement += " " + parameters;
    if (CliRealQuery(temporary.Handle(), statement.data(), statement.size()) != 0)
      ErrorText = "Database creating error";
    else
      Status = dirOk;
  }
  NotifyMonitors(statement, ErrorText, Status != dirOk);
}

void TDirMySqlConnect::DropDatabase() {
  if (Active) Disconnect();
  Status = dirFailed;
  ErrorText = "Server connection error";
  TTemporaryHandle temporary(*this);
  std::string statement = "DROP DATABASE " + Database;
  // Unlike CreateDatabase, this connects to the database being dropped and uses the stored
  // ClientFlag.
  if (temporary.Connect(*this, Database, ClientFlag)) {
    statement = "DROP DATABASE " + QuoteIdentifier(temporary.Handle(), Database);
    if (CliRealQuery(temporary.Handle(), statement.data(), statement.size()) == 0) Status = dirOk;
  }
  // Monitors get "Fail." as the error text, whatever happened.
  NotifyMonitors(statement, "Fail.", Status != dirOk);
}
