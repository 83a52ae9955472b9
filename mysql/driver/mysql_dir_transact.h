#pragma once
// One MySQL server connection: opened with the fixed client options, kept inside one open transaction
// when transaction-safe ("BEGIN" after connecting, "COMMIT"/"ROLLBACK" then "BEGIN" again, "ROLLBACK"
// before closing).
#include <mysql.h>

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

  // Sends one statement; a LOAD DATA LOCAL INFILE may send the file it names, and no other.
  int SendStatement(std::string_view statement);

  MYSQL* Handle() { return &handle_; }
  // The character set of the open connection ("utf8mb4", or "utf8" on older servers).
  const std::string& CharacterSet() const { return characterSet_; }
  std::string ErrorText;

 private:
  void SendAndRestart(const char* statement);
  void KeepError(std::string message);

  MYSQL handle_{};
  // Set when ErrorText holds a message that later successful statements must not wipe from the handle.
  bool errorKept_ = false;
  TLocalInfileGuard infileGuard_;
  std::string characterSet_;
};
