#pragma once
// The MySQL connection parameters, and the one routine that opens a server connection with them.
#include <mysql.h>

#include <cstdint>
#include <string>

#include "mysql/driver/dir_sql.h"
#include "mysql/driver/local_infile.h"

// How long connecting, and the server's greeting, may take; an option file's connect-timeout in the
// "client" group has the last word. Statements have no time limit: only a stop ends them.
inline constexpr unsigned int ConnectTimeoutSeconds = 30;

class TDirMySqlConnect : public TDirConnect {
 public:
  TDirMySqlConnect() { Port = "3306"; }
  ~TDirMySqlConnect() override;

  std::string GetErrorText() override;
  // Marks the parameters usable; every transaction opens its own server connection.
  void Connect() override;
  void Disconnect() override;
  // Each runs on a server connection of its own for the length of the statement.
  void CreateDatabase(const std::string& parameters) override;
  void DropDatabase() override;

  // The tunnel address to initialise handles with: empty unless the tunnel is on.
  std::string TunnelAddressInUse() const { return UseTunnel ? TunnelAddress : ""; }

  std::string ErrorText;
  uint32_t ClientFlag = 0;  // the library's client flags
  bool UseTunnel = false;
  std::string TunnelAddress;
  bool TunnelBatching = true;
  // The character set the connections ask for; servers older than utf8mb4 get utf8 instead.
  std::string Charset = "utf8mb4";
};

// Opens the server connection of an initialised handle with the host, port, login and password of the
// connection parameters. An empty host or "localhost" connects locally, through the socket path when
// the port text begins with "/". Answers whether the server accepted the connection. With a
// `stopDescriptor`, the connect gives up once that is readable and sets `*stopped`.
bool RealConnect(const TDirConnect& connection, MYSQL* handle, const std::string& database,
                 unsigned long clientFlags, int stopDescriptor = -1, bool* stopped = nullptr);

// A handle of its own for one statement beside the connections of the run; closed with it.
class TTemporaryHandle {
 public:
  explicit TTemporaryHandle(const TDirMySqlConnect& connection);
  ~TTemporaryHandle();
  TTemporaryHandle(const TTemporaryHandle&) = delete;
  TTemporaryHandle& operator=(const TTemporaryHandle&) = delete;

  bool Connect(const TDirMySqlConnect& connection, const std::string& database, unsigned long flags);
  MYSQL* Handle() { return &handle_; }

 private:
  MYSQL handle_{};
  bool initialised_ = false;
  TLocalInfileGuard guard_;
};

// Sets the character set of a connected handle, so that option files naming another one have no say;
// a server without utf8mb4 gets its older three-byte utf8. Answers the set in use, empty when the
// server took neither.
std::string SettleCharacterSet(MYSQL* handle, const std::string& charset);
