#pragma once
// A connection of the driver alone, for tests that set up or read back the server's tables beside
// the connection under test.
#include <string>

#include "mysql/driver/mysql_dir_connect.h"
#include "mysql/driver/mysql_dir_query.h"
#include "mysql/driver/mysql_dir_transact.h"

// One driver connection: parameters, transaction and query.
struct TDriverSession {
  TDirMySqlConnect Connect;
  TDirMySqlTransact Transact{&Connect};
  TDirMySqlQuery Query{&Connect, &Transact};

  bool Open() {
    Connect.Connect();
    Transact.Connect();
    return Transact.Active;
  }
  int64_t Exec(const std::string& sql) {
    Query.Sql = sql;
    return Query.ExecSql();
  }
  // Column 0 of the first row of a query, "<failed: message>" when it does not open.
  std::string Value(const std::string& sql) {
    Query.Sql = sql;
    Query.Open();
    std::string value = Query.Status == qryRows ? Query.FieldValueText(0) : "<failed: " + Query.GetErrorText() + ">";
    Query.Close();
    return value;
  }
};
