#pragma once
// One MySQL server connection: opened with the fixed client options, kept inside one open transaction
// when transaction-safe ("START TRANSACTION" after connecting, "COMMIT"/"ROLLBACK" then "START
// TRANSACTION" again, "ROLLBACK" before closing).
#include <mysql.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "mysql/driver/dir_sql.h"
#include "mysql/driver/local_infile.h"

class TDirMySqlConnect;

class TDirMySqlTransact : public TDirTransact {
 public:
  explicit TDirMySqlTransact(TDirMySqlConnect* connection = nullptr);
  ~TDirMySqlTransact() override;
  TDirMySqlTransact(const TDirMySqlTransact&) = delete;
  TDirMySqlTransact& operator=(const TDirMySqlTransact&) = delete;

  // The handle's last error message, or the message kept from a failed connect or commit.
  std::string GetErrorText() override;
  void Connect() override;
  void Disconnect() override;
  void Start() override;
  void Rollback() override;
  void Commit() override;
  void RollbackAndRestart() override;

  // Sends one statement; a LOAD DATA LOCAL INFILE may send the file it names, and no other. A
  // statement larger than the server's max_allowed_packet is not sent: it fails with both sizes.
  // While the server has ended the transaction (TransactionLost) nothing is sent: outside it, every
  // statement would become permanent at once.
  int SendStatement(std::string_view statement);
  // The statement last sent failed after its answer began (while its rows were fetched or its
  // further results read): notes, as for a failure of the sending, whether it ended the transaction.
  void NoteStatementFailure() { NoteEndedTransaction(inTransactionBefore_); }
  // How the session reads string literals, as the server's last answer said: with backslash escapes,
  // or under NO_BACKSLASH_ESCAPES with only single quotes doubled. An unknown mode while not
  // connected, and through the tunnel, whose answers do not say.
  TLiteralEscaping LiteralEscaping() const;

  // Ends the statement that the connection of server id `threadId` runs, from a connection of its
  // own with the same settings. Answers whether the server took the request; should it not, the
  // statement runs to its end.
  bool InterruptStatement(unsigned long threadId);

  MYSQL* Handle() { return &handle_; }
  // The character set of the open connection ("utf8mb4", or "utf8" on older servers).
  const std::string& CharacterSet() const { return characterSet_; }
  std::string ErrorText;
  // After a stop (statement_stop.h) no statement is sent: for connections whose every statement is
  // kept at once, such as a script's.
  bool SendsNothingAfterStop = false;
  // Sent after every connect, before the transaction starts, when not empty: what the session's own
  // statements rely on whatever the server's global settings. Its failure fails the connect.
  std::string SessionSetup;

 private:
  // Sends a statement of the connection's own and tells the monitors; a failure keeps its error.
  bool SendOwnStatement(const char* statement);
  // Answers the statement's error number, 0 when it succeeded.
  unsigned int SendAndRestart(const char* statement);
  void KeepError(std::string message);
  // After a failed statement: notes in TransactionLost when its error ended the transaction that was
  // open before it (none is after a statement that commits implicitly, such as a CREATE TABLE).
  void NoteEndedTransaction(bool wasInTransaction);
  bool TransactionStillOpen();
  // The server's max_allowed_packet, asked once per connection; 0 when it could not be read.
  uint64_t MaxAllowedPacket();

  MYSQL handle_{};
  // Set when ErrorText holds a message that later successful statements must not wipe from the handle.
  bool errorKept_ = false;
  TLocalInfileGuard infileGuard_;
  std::string characterSet_;
  uint64_t maxAllowedPacket_ = 0;
  bool maxAllowedPacketRead_ = false;
  // Whether a transaction was open before the statement last sent, as the server's last answer said.
  bool inTransactionBefore_ = false;
};
