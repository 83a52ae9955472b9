#pragma once
// The connection component against the test server, set up for the test's own database, and the
// import's shared transaction on it.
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

class ComponentsServerTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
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

  TZMySqlDatabase db;
};
