#pragma once
// Runs MySQL statements on a driver transaction's connection and reads their results: stored whole by
// the client library (the default), or row by row from the server.
#include <mysql.h>

#include <string>

#include "mysql/driver/dir_sql.h"

class TDirMySqlConnect;
class TDirMySqlTransact;

class TDirMySqlQuery : public TDirQuery {
 public:
  TDirMySqlQuery(TDirMySqlConnect* connection, TDirMySqlTransact* transaction);
  ~TDirMySqlQuery() override;

  bool IsEof() override;
  // Runs the statement and reads and frees whatever it answered; the server's answer tells whether
  // rows came back (their count is the result), else the affected-row count is.
  int64_t ExecSql() override;
  // Opens the statement's result; a statement without result columns leaves the query closed. An
  // error while the rows come leaves it closed too (stored result) or makes it qryFailed at the row
  // where it came (rows read one by one).
  void Open() override;
  void Close() override;

  void ShowDatabases(const std::string& pattern) override;
  void ShowTables(const std::string& pattern) override;
  void ShowColumns(const std::string& table, const std::string& pattern) override;
  void ShowIndex(const std::string& table) override;

  void MoveFirst() override;
  void MoveLast() override;
  void MovePrior() override;
  void MoveNext() override;
  void MoveTo(int64_t row) override;

  int FieldCount() override;
  int64_t RecordCount() override;
  std::string FieldName(int column) override;
  int64_t ValueLength(int column) override;
  int64_t FieldSize(int column) override;
  int FieldDecimals(int column) override;
  int FieldTypeCode(int column) override;
  TFieldType FieldType(int column) override;
  bool IsFieldNull(int column) override;
  std::string FieldValueText(int column) override;
  const char* FieldValuePointer(int column) override;
  // As the session's sql_mode reads literals; an unknown mode without a session.
  TLiteralEscaping LiteralEscaping() const override;

  MYSQL_RES* Result() const { return result_; }

  bool StoreResult = true;
  MYSQL_ROW CurrentRow = nullptr;

 private:
  TDirMySqlTransact* MySqlTransaction() const;
  MYSQL_FIELD* ColumnRecord(int column);
  void FetchCurrent();
  void FetchRow();
  bool ReadStatementResults(MYSQL* handle);

  MYSQL_RES* result_ = nullptr;
  // Transaction as MySqlTransaction last found it, and what it was then.
  mutable TDirTransact* castTransaction_ = nullptr;
  mutable TDirMySqlTransact* mySqlTransaction_ = nullptr;
};
