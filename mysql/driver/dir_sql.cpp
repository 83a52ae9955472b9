/*
 * Gives the driver's abstract classes their fallback behaviour. Connect, transaction and statement
 * operations of the base classes do no work and only record a not-supported or not-done status.
 * The cursor moves, name lookup and escaping are written against the virtual FieldCount,
 * RecordCount and FieldName, so a concrete query inherits them. An empty result keeps Bof and Eof
 * both true.
 */
#include "mysql/driver/dir_sql.h"

#include <charconv>

#include "mysql/sql/sql_literals.h"
#include "mysql/sql/sql_text.h"

std::string TDirConnect::GetErrorText() { return "Not connected"; }

void TDirConnect::Connect() {
  if (Active) Disconnect();
  Status = dirNotSupported;
}

void TDirConnect::Disconnect() {
  Active = false;
  Status = dirNotSupported;
}

void TDirConnect::CreateDatabase(const std::string&) {
  if (Active) Disconnect();
  Status = dirNotSupported;
}

void TDirConnect::DropDatabase() {
  if (Active) Disconnect();
  Status = dirNotSupported;
}

std::string TDirTransact::GetErrorText() {
  // No text while the last operation succeeded or when there is no connection to ask; otherwise
  // the connection supplies it.
  if (Status == dirOk || !Connection) return "";
  return Connection->GetErrorText();
}

void TDirTransact::Connect() {
  if (Active) Disconnect();
  Status = dirNotSupported;
}

void TDirTransact::Disconnect() { Status = dirNotSupported; }
void TDirTransact::Start() { Status = dirNotSupported; }
void TDirTransact::Rollback() { Status = dirNotSupported; }
void TDirTransact::Commit() { Status = dirNotSupported; }
void TDirTransact::RollbackAndRestart() { Status = dirNotSupported; }

std::string TDirQuery::GetErrorText() {
  // A query with an open result or a finished statement has no error text; otherwise the
  // transaction supplies it.
  if (Status == qryRows || Status == qryDone || !Transaction) return "";
  return Transaction->GetErrorText();
}

int64_t TDirQuery::ExecSqlWithParams(const std::vector<TVariant>&) { return ExecSql(); }

int64_t TDirQuery::ExecSql() {
  if (Active) Close();
  Status = qryNotDone;
  RowsAffected = 0;
  return 0;
}

void TDirQuery::Open() {
  if (Active) Close();
  RowsAffected = 0;
  Status = qryNotDone;
}

void TDirQuery::Close() {
  Active = false;
  RowsAffected = 0;
  Bof = true;
  Eof = true;
  RecNo = 0;
  Status = qryNotDone;
}

void TDirQuery::ShowDatabases(const std::string&) {
  if (Active) Close();
  Status = qryNotDone;
}

void TDirQuery::ShowTables(const std::string&) {
  if (Active) Close();
  Status = qryNotDone;
}

void TDirQuery::ShowColumns(const std::string&, const std::string&) {
  if (Active) Close();
  Status = qryNotDone;
}

void TDirQuery::ShowIndex(const std::string&) {
  if (Active) Close();
  Status = qryNotDone;
}

void TDirQuery::MoveFirst() {
  RecNo = 0;
  Bof = Eof = RecordCount() <= 0;
}

void TDirQuery::MoveLast() {
  int64_t count = RecordCount();
  RecNo = count > 0 ? count - 1 : 0;
  Bof = Eof = count <= 0;
}

void TDirQuery::MovePrior() {
  Eof = false;
  if (RecNo > 0) {
    --RecNo;
    Bof = false;
  } else {
    Bof = true;
  }
  if (RecordCount() <= 0) Bof = Eof = true;
}

void TDirQuery::MoveNext() {
  Bof = false;
  int64_t count = RecordCount();
  // At the last row the position stays and only Eof is raised: with 3 rows and RecNo 2, RecNo
  // stays 2.
  if (RecNo < count - 1) {
    ++RecNo;
    Eof = false;
  } else {
    Eof = true;
  }
  if (count <= 0) Bof = Eof = true;
}

void TDirQuery::MoveTo(int64_t row) {
  int64_t count = RecordCount();
  RecNo = row;
  // Clamped into the result: row 7 of 5 rows lands on 4 with Eof false; with no rows RecNo goes to
  // -1, then to 0, and Eof is true.
  if (RecNo > count - 1) RecNo = count - 1;
  if (RecNo < 0) RecNo = 0;
  Bof = false;
  Eof = count <= RecNo;
}

std::string TDirQuery::FieldAlias(int column) {
  std::string name = FieldName(column);
  int repeats = 0;
  for (int i = 0; i < column; ++i)
    if (TextEquals(FieldName(i), name)) ++repeats;
  // Columns named id, name, ID give the third the alias ID_1, since the comparison ignores case.
  return repeats == 0 ? name : name + "_" + std::to_string(repeats);
}

int TDirQuery::FieldIndex(const std::string& name) {
  int count = FieldCount();
  if (count <= 0) return -1;
  for (int i = 0; i < count; ++i)
    if (TextEquals(FieldName(i), name)) return i;
  // Without an exact match the name is read as base_N. It is split at its first underscore, and N
  // is at most 10 characters that must all be digits.
  size_t underscore = name.find('_');
  if (underscore == std::string::npos) return -1;
  std::string base = name.substr(0, underscore);
  std::string suffix = name.substr(underscore + 1, 10);
  int repeat = 0;
  auto [end, error] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), repeat);
  if (error != std::errc() || end != suffix.data() + suffix.size()) repeat = 0;
  int occurrence = repeat + 1;
  // An N of 0 or one that does not parse is refused. "id_1" counts occurrence down from 2 and
  // answers the second column named id.
  if (occurrence < 2) return -1;
  for (int i = 0; i < count; ++i)
    if (TextEquals(FieldName(i), base) && --occurrence == 0) return i;
  return -1;
}

std::string TDirQuery::EscapeString(const std::string& value) const {
  std::string escaped;
  AppendEscapedText(escaped, value, LiteralEscaping());
  return escaped;
}
