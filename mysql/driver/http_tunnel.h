#pragma once
// The HTTP tunnel client: stands in for the client library when a connection is to reach the server
// through an HTTP gateway. Commands go out as text in a request and the reply comes back as a list of
// items. Nothing switches the tunnel on, and on this platform the transport itself is not supported,
// so every command that needs a request fails with that message.
#include <mysql.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mysql/driver/client_calls.h"

// Marks a tunnel result object, as TunnelHandleTag marks a tunnel connection object.
inline constexpr uintptr_t ResultTag = 123456790;

// Sends the pending commands to the gateway and answers its reply text. Raises Exception
// "Http proxy under linux is not supported".
void HttpTransport(const std::string& gatewayAddress, const std::string& driverName, const std::string& host,
                   const std::string& port, const std::string& user, const std::string& password,
                   const std::string& database, const std::vector<std::string>& commands, bool commit,
                   std::string& reply);

// Cuts a reply into its items: a length byte (255: a little-endian 32-bit length follows), then that
// many bytes, again and again.
std::vector<std::string> SplitTunnelReply(const std::string& reply);

class TZHttpConnection {
 public:
  const uintptr_t Marker = TunnelHandleTag;

  explicit TZHttpConnection(std::string gatewayAddress);
  virtual ~TZHttpConnection() = default;
  TZHttpConnection(const TZHttpConnection&) = delete;
  TZHttpConnection& operator=(const TZHttpConnection&) = delete;

  virtual void SetTunnelError(const std::string& text) = 0;
  virtual std::string TunnelDriverName() const = 0;
  virtual bool TunnelConnect(const std::string& host, const std::string& port, const std::string& user,
                             const std::string& password, const std::string& database);

  // Runs one command; "begin", "commit"/"end" and "rollback" steer the batch of pending commands.
  bool TunnelExecute(const std::string& command);

  std::string ReplyText(size_t index) const;
  int64_t ReplyInt(size_t index) const;

  std::string GatewayAddress;
  std::string Host, Port, Database, User, Password;
  bool InBatch = false;
  std::vector<std::string> PendingCommands;
  bool Batching = true;
  std::vector<std::string> Reply;
};

// The tunnel connection behind one client handle block.
class TZMyHttpConnection : public TZHttpConnection {
 public:
  TZMyHttpConnection(std::string gatewayAddress, MYSQL* handle);

  void SetTunnelError(const std::string& text) override;  // into the handle's error message
  std::string TunnelDriverName() const override { return "mysql"; }
  bool TunnelConnect(const std::string& host, const std::string& port, const std::string& user,
                     const std::string& password, const std::string& database) override;

  MYSQL* Handle() const { return handle_; }
  uint64_t AffectedRows = 0;  // stored by the last command without result

  // From the connect reply: the server version text (items 0), two texts (1, 3) and a number (2).
  std::string ServerVersion;
  std::string ConnectText1, ConnectText3;
  int64_t ConnectNumber2 = 0;

 private:
  MYSQL* handle_;
};

class TZHttpResult {
 public:
  const uintptr_t Marker = ResultTag;

  explicit TZHttpResult(TZHttpConnection* connection);
  virtual ~TZHttpResult() = default;
  TZHttpResult(const TZHttpResult&) = delete;
  TZHttpResult& operator=(const TZHttpResult&) = delete;

  std::string ResultItemText(size_t index) const;
  int64_t ResultItemInt(size_t index) const;

  TZHttpConnection* Connection;
  std::vector<std::string> Items;  // the connection's reply when the result was made
  int64_t ColumnCount;
  int64_t RowCount;
};

// A tunnel result in the client library's result layout: reply items 0 and 1 are the column and row
// counts, four items per column follow (name, type code, flags, length), then the values row by row;
// an empty value item is NULL, any other stands for its text without its first character.
class TZMyHttpResult : public TZHttpResult {
 public:
  explicit TZMyHttpResult(TZMyHttpConnection* connection);

  MYSQL_RES* Block() { return block_.get(); }
  MYSQL_ROW FetchTunnelRow();
  void SeekRow(uint64_t row) { currentRow_ = static_cast<uint32_t>(row); }
  MYSQL_FIELD_OFFSET SeekField(MYSQL_FIELD_OFFSET field);
  MYSQL_FIELD* FetchField();
  unsigned long* Lengths();

 private:
  std::unique_ptr<MYSQL_RES> block_;
  std::vector<std::string> names_;
  std::vector<MYSQL_FIELD> fields_;
  std::vector<char*> values_;
  std::vector<unsigned long> lengths_;
  bool hasRow_ = false;
  uint32_t currentRow_ = 0;
  MYSQL_FIELD_OFFSET currentField_ = 0;
};
