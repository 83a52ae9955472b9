#pragma once
// The connection and transaction components against the test server: a connection component set up
// for the test's own database, which holds the table t (id INT PRIMARY KEY, v VARCHAR(10)).
#include <functional>
#include <string>

#include "mysql/components/mysql_database.h"
#include "mysql/components/mysql_transact.h"
#include "tests/mysql/driver/server_fixture.h"

// The message of the exception the action raises; empty when it raises none.
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Components : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, v VARCHAR(10)) ENGINE=InnoDB");
    Configure(db);
  }
  void Configure(TZMySqlDatabase& target) const {
    target.SetHost("localhost");
    target.Port = server.Socket;
    target.SetDatabase(database);
    target.Login = server.User;
    target.Password = server.Password;
  }
  // The import's shared transaction: nothing committed until asked.
  void MakeShared(TZMySqlTransact& transact) {
    transact.AutoCommit = false;
    transact.SetTransactSafe(true);
    transact.SetDatabase(&db);
  }
  std::string Rows() { return admin->Value("SELECT COUNT(*) FROM `" + database + "`.t"); }

  TZMySqlDatabase db;
};

