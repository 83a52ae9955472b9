#include "mysql/driver/mysql_dir_query.h"

#include <algorithm>

#include "mysql/driver/client_calls.h"
#include "mysql/driver/column_types.h"
#include "mysql/driver/mysql_dir_connect.h"
#include "mysql/driver/mysql_dir_transact.h"
#include "mysql/driver/sql_monitor.h"
#include "mysql/driver/statement_stop.h"
#include "mysql/sql/sql_literals.h"
#include "mysql/sql/sql_text.h"
#include "platform/string_utils.h"

namespace {

// The statement as it is sent: a part of the query's text, without copying it.
std::string_view StatementText(const std::string& sql) { return StripTrailingSemicolons(Trim(sql)); }

// Monitors hear of every statement with its outcome; without any, the error text is not read.
void ReportToMonitors(std::string_view statement, TDirMySqlTransact& transaction, bool failed) {
  if (GlobalMonitorList().Count() == 0) return;
  NotifyMonitors(std::string(statement), transaction.GetErrorText(), failed);
}

std::string LikeClause(TDirQuery& query, const std::string& pattern) {
  return pattern.empty() ? "" : " LIKE " + query.QuotedLiteral(pattern);
}

// Reads and frees the further results a statement may answer with (a procedure call), so that the
// connection is ready for the next statement. False when one of them failed.
bool DrainResults(MYSQL* handle) {
  int next;
  while ((next = CliNextResult(handle)) == 0)
    if (MYSQL_RES* result = CliStoreResult(handle)) CliFreeResult(result);
  return next < 0;
}

}  // namespace

TDirMySqlQuery::TDirMySqlQuery(TDirMySqlConnect* connection, TDirMySqlTransact* transaction)
    : TDirQuery(connection, transaction) {}

TDirMySqlQuery::~TDirMySqlQuery() {
  if (result_) Close();
}

// Every statement asks: the cast is made again only when Transaction has been changed.
TDirMySqlTransact* TDirMySqlQuery::MySqlTransaction() const {
  if (Transaction != castTransaction_) {
    castTransaction_ = Transaction;
    mySqlTransaction_ = dynamic_cast<TDirMySqlTransact*>(Transaction);
  }
  return mySqlTransaction_;
}

bool TDirMySqlQuery::IsEof() { return StoreResult ? Eof : CurrentRow == nullptr; }

bool TDirMySqlQuery::ReadStatementResults(MYSQL* handle) {
  // ExecSql has emptied Info: only the counts of a statement that gave some are copied in.
  if (const char* info = CliInfo(handle); *info != '\0') Info.assign(info);
  WarningCount = CliWarningCount(handle);
  if (CliFieldCount(handle) > 0) {
    MYSQL_RES* result = CliStoreResult(handle);
    if (!result) return false;
    RowsAffected = static_cast<int64_t>(CliResultRowCount(result));
    CliFreeResult(result);
  } else {
    RowsAffected = static_cast<int64_t>(CliAffectedRows(handle));
  }
  return DrainResults(handle);
}

int64_t TDirMySqlQuery::ExecSql() {
  TDirQuery::ExecSql();
  Status = qryFailed;
  Info.clear();
  WarningCount = 0;
  TDirMySqlTransact* transaction = MySqlTransaction();
  if (!Connection || !Connection->Active || !transaction || !transaction->Active) return 0;
  const TStoppableStatement running(*transaction);  // until its last result is read
  const std::string_view text = StatementText(Sql);
  MYSQL* handle = transaction->Handle();
  if (transaction->SendStatement(text) != 0) {
    RowsAffected = 0;
  } else if (ReadStatementResults(handle)) {
    Status = qryDone;
  } else {
    RowsAffected = 0;
    transaction->NoteStatementFailure();
  }
  ReportToMonitors(text, *transaction, Status != qryDone);
  return RowsAffected;
}

void TDirMySqlQuery::Open() {
  TDirMySqlTransact* transaction = MySqlTransaction();
  if (!transaction || !transaction->Active) return;
  TDirQuery::Open();
  Active = false;
  RowsAffected = 0;
  CurrentRow = nullptr;
  const TStoppableStatement running(*transaction);  // a stored result is read whole
  const std::string_view text = StatementText(Sql);
  MYSQL* handle = transaction->Handle();
  if (transaction->SendStatement(text) == 0) {
    // An error that arrives with the rows (the statement was killed, or its transaction ended while
    // it read them) is the statement's failure, as one in its answer would be.
    if (CliFieldCount(handle) == 0) {
      if (!DrainResults(handle)) transaction->NoteStatementFailure();
    } else if ((result_ = StoreResult ? CliStoreResult(handle) : CliUseResult(handle)) == nullptr) {
      transaction->NoteStatementFailure();
    } else {
      Active = true;
      Status = qryRows;
      FetchRow();
    }
  }
  MoveFirst();
  ReportToMonitors(text, *transaction, Status != qryRows);
}

void TDirMySqlQuery::Close() {
  TDirQuery::Close();
  if (result_) {
    CliFreeResult(result_);
    result_ = nullptr;
    TDirMySqlTransact* transaction = MySqlTransaction();
    if (transaction && transaction->Active) DrainResults(transaction->Handle());
  }
  Active = false;
  CurrentRow = nullptr;
}

void TDirMySqlQuery::ShowDatabases(const std::string& pattern) {
  if (Active) Close();
  Sql = "SHOW DATABASES" + LikeClause(*this, pattern);
  Open();
}

void TDirMySqlQuery::ShowTables(const std::string& pattern) {
  if (Active) Close();
  Sql = "SHOW TABLES" + LikeClause(*this, pattern);
  Open();
}

void TDirMySqlQuery::ShowColumns(const std::string& table, const std::string& pattern) {
  if (Active) Close();
  Sql = "SHOW COLUMNS FROM " + table + LikeClause(*this, pattern);
  Open();
}

void TDirMySqlQuery::ShowIndex(const std::string& table) {
  if (Active) Close();
  Sql = "SHOW INDEX FROM " + table;
  Open();
}

// With a stored result the row at RecNo is fetched; rows read one by one cannot be sought.
void TDirMySqlQuery::FetchCurrent() {
  if (!StoreResult || !result_) return;
  CliDataSeek(result_, static_cast<uint64_t>(RecNo));
  CurrentRow = CliFetchRow(result_);
}

void TDirMySqlQuery::MoveFirst() {
  TDirQuery::MoveFirst();
  FetchCurrent();
}

void TDirMySqlQuery::MoveLast() {
  TDirQuery::MoveLast();
  FetchCurrent();
}

void TDirMySqlQuery::MovePrior() {
  TDirQuery::MovePrior();
  FetchCurrent();
}

void TDirMySqlQuery::MoveNext() {
  TDirQuery::MoveNext();
  if (result_) FetchRow();
}

// Rows read one by one from the server may end with an error in place of the next row.
void TDirMySqlQuery::FetchRow() {
  CurrentRow = CliFetchRow(result_);
  if (CurrentRow || StoreResult) return;
  TDirMySqlTransact* transaction = MySqlTransaction();
  if (!transaction || CliErrorNumber(transaction->Handle()) == 0) return;
  Status = qryFailed;
  transaction->NoteStatementFailure();
}

void TDirMySqlQuery::MoveTo(int64_t row) {
  TDirQuery::MoveTo(row);
  FetchCurrent();
}

int TDirMySqlQuery::FieldCount() { return static_cast<int>(CliResultFieldCount(result_)); }

int64_t TDirMySqlQuery::RecordCount() { return static_cast<int64_t>(CliResultRowCount(result_)); }

MYSQL_FIELD* TDirMySqlQuery::ColumnRecord(int column) {
  if (!result_ || column < 0 || column >= FieldCount()) return nullptr;
  CliFieldSeek(result_, static_cast<MYSQL_FIELD_OFFSET>(column));
  return CliFetchField(result_);
}

std::string TDirMySqlQuery::FieldName(int column) {
  MYSQL_FIELD* field = ColumnRecord(column);
  return field && field->name ? std::string(field->name) : std::string();
}

int64_t TDirMySqlQuery::ValueLength(int column) {
  if (!result_ || column < 0 || column >= FieldCount()) return 0;
  unsigned long* lengths = CliFetchLengths(result_);
  return lengths ? static_cast<int64_t>(lengths[column]) : 0;
}

int64_t TDirMySqlQuery::FieldSize(int column) {
  MYSQL_FIELD* field = ColumnRecord(column);
  return field ? static_cast<int64_t>(std::max(field->length, field->max_length)) : 0;
}

int TDirMySqlQuery::FieldDecimals(int column) {
  MYSQL_FIELD* field = ColumnRecord(column);
  return field ? static_cast<int>(field->decimals) : 0;
}

int TDirMySqlQuery::FieldTypeCode(int column) {
  MYSQL_FIELD* field = ColumnRecord(column);
  return field ? static_cast<int>(field->type) : 0;
}

TFieldType TDirMySqlQuery::FieldType(int column) {
  MYSQL_FIELD* field = ColumnRecord(column);
  return field ? FieldTypeFromCode(static_cast<int>(field->type), field->flags) : ftUnknown;
}

bool TDirMySqlQuery::IsFieldNull(int column) { return FieldValuePointer(column) == nullptr; }

std::string TDirMySqlQuery::FieldValueText(int column) {
  if (!result_ || !CurrentRow || column < 0 || column >= FieldCount() || !CurrentRow[column]) return "";
  return std::string(CurrentRow[column], static_cast<size_t>(ValueLength(column)));
}

const char* TDirMySqlQuery::FieldValuePointer(int column) {
  if (!result_ || !CurrentRow || IsEof() || IsBof() || column < 0 || column >= FieldCount()) return nullptr;
  return CurrentRow[column];
}

TLiteralEscaping TDirMySqlQuery::LiteralEscaping() const {
  const TDirMySqlTransact* transaction = MySqlTransaction();
  return transaction ? transaction->LiteralEscaping() : TLiteralEscaping::UnknownMode;
}
