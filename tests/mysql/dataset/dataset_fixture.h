#pragma once
// A table query on the import's shared transaction against the test server, with every statement
// the driver sends collected in order.
#include <string>
#include <vector>

#include "mysql/components/mysql_transact.h"
#include "mysql/dataset/mysql_dataset.h"
#include "mysql/driver/sql_monitor.h"
#include "tests/support/components_server_fixture.h"

class DatasetTest : public ComponentsServerTest {
 protected:
  void SetUp() override {
    ComponentsServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    MakeShared(transact);
    query.SetDatabase(&db);
    query.SetTransaction(&transact);
    query.SetRequestLive(true);
    monitor.OnMonitorEvent = [this](TZMonitor*, const std::string& statement, const std::string&) {
      sent.push_back(statement);
    };
    transact.AddMonitor(&monitor);
  }
  void TearDown() override {
    transact.DeleteMonitor(&monitor);
    query.Close();
    transact.Disconnect();  // its open transaction would hold the tables the clean-up drops
    ComponentsServerTest::TearDown();
  }

  // Runs a statement in the test database through the administrator's connection.
  void Admin(const std::string& sql) {
    admin->Exec("USE `" + database + "`");
    admin->Exec(sql);
    ASSERT_EQ(admin->Query.Status, qryDone) << sql << ": " << admin->Query.GetErrorText();
    sent.clear();  // the monitor hears every connection
  }
  void Open(const std::string& sql) {
    query.SetSql(sql);
    query.Open();
  }
  // The committed rows, each as its columns joined by "|" (NULL for null), rows joined by ";".
  std::string Rows(const std::string& table, const std::string& order = "1") {
    transact.Commit();
    admin->Query.Sql = "SELECT * FROM `" + database + "`.`" + table + "` ORDER BY " + order;
    admin->Query.Open();
    std::string rows;
    for (; admin->Query.Active && !admin->Query.IsEof(); admin->Query.MoveNext()) {
      if (!rows.empty()) rows += ";";
      for (int c = 0; c < admin->Query.FieldCount(); ++c) {
        if (c > 0) rows += "|";
        rows += admin->Query.IsFieldNull(c) ? "NULL" : admin->Query.FieldValueText(c);
      }
    }
    admin->Query.Close();
    sent.clear();
    return rows;
  }
  // The statements sent since the last call that change rows or read tables.
  std::vector<std::string> Sent() {
    std::vector<std::string> statements;
    for (const std::string& s : sent)
      if (s.rfind("START TRANSACTION", 0) != 0 && s.rfind("COMMIT", 0) != 0 && s.rfind("ROLLBACK", 0) != 0 &&
          s.rfind("CONNECT", 0) != 0) statements.push_back(s);
    sent.clear();
    return statements;
  }

  TZMySqlTransact transact;
  TZMySqlQuery query;
  TZMonitor monitor;
  std::vector<std::string> sent;
};
