#pragma once
// The MySQL connection parameters, and the one routine that opens a server connection with them.
#include <mysql.h>

#include <cstdint>
#include <string>

#include "mysql/driver/dir_sql.h"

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
// the port text begins with "/". Answers whether the server accepted the connection.
bool RealConnect(const TDirConnect& connection, MYSQL* handle, const std::string& database,
                 unsigned long clientFlags);

// Sets the character set of a connected handle, so that option files naming another one have no say;
// a server without utf8mb4 gets its older three-byte utf8. Answers the set in use, empty when the
// server took neither.
std::string SettleCharacterSet(MYSQL* handle, const std::string& charset);
