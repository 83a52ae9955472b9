#pragma once
// The driver's abstract classes: connection parameters, one server connection (a transaction), and a
// query that runs statements and walks their results. Driver objects never raise for server errors:
// each operation leaves a status and an error text that the components turn into exceptions.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mysql/sql/sql_literals.h"
#include "platform/field_type.h"
#include "platform/variant.h"

enum TDirStatus {
  dirNone,          // fresh object
  dirOk,            // the last operation succeeded
  dirFailed,        // the last operation failed
  dirNotSupported,  // an operation of the abstract class ran
};

enum TDirQueryStatus {
  qryNone,     // fresh object
  qryRows,     // a result with columns is open
  qryDone,     // a statement ran through ExecSql
  qryFailed,   // ExecSql failed, or an error came while the rows of an open result were fetched
  qryNotDone,  // nothing done: closed, or an Open that failed or gave no columns
};

// Error texts of the driver are at most this long.
inline constexpr size_t MaxDriverErrorText = 255;

// The parameters of one connection component, copied in before each connect.
class TDirConnect {
 public:
  virtual ~TDirConnect() = default;

  virtual std::string GetErrorText();
  virtual void Connect();
  virtual void Disconnect();
  virtual void CreateDatabase(const std::string& parameters);
  virtual void DropDatabase();

  std::string Host, Port, Database, Login, Password;
  bool Active = false;
  TDirStatus Status = dirNone;
};

// One connection to the server.
class TDirTransact {
 public:
  virtual ~TDirTransact() = default;

  virtual std::string GetErrorText();
  virtual TDirStatus GetStatus() { return Status; }
  virtual void SetStatus(TDirStatus status) { Status = status; }
  virtual void Connect();
  virtual void Disconnect();
  virtual void Start();
  virtual void Rollback();
  virtual void Commit();
  virtual void RollbackAndRestart();

  TDirStatus Status = dirNone;
  TDirConnect* Connection = nullptr;  // where the parameters come from; not owned
  bool Active = false;                // the connection to the server is open
  bool TransactSafe = false;          // send transaction statements
  // Why the server ended the open transaction on its own (a deadlock, a lock-wait timeout that rolls
  // back, a lost connection, a rejected COMMIT): what it held since the last commit is gone. Empty
  // while the transaction stands; a rollback or a new connection clears it.
  std::string TransactionLost;
  // The failure that ended it (or the last COMMIT) lost the connection: the server rolls back on its
  // own what it held, and nothing more can be sent.
  bool ConnectionLost = false;
  // The last Commit failed while its COMMIT was on its way, with the connection lost or the node out
  // of its cluster's quorum: the server may have made it or not.
  bool CommitOutcomeUnknown = false;
};

// Runs one statement at a time and walks its result.
class TDirQuery {
 public:
  TDirQuery(TDirConnect* connection, TDirTransact* transaction) : Connection(connection), Transaction(transaction) {}
  virtual ~TDirQuery() = default;
  TDirQuery(const TDirQuery&) = delete;
  TDirQuery& operator=(const TDirQuery&) = delete;

  virtual bool IsBof() { return Bof; }
  virtual bool IsEof() { return Eof; }
  virtual std::string GetErrorText();
  virtual int64_t ExecSqlWithParams(const std::vector<TVariant>& params);
  virtual int64_t ExecSql();  // answers the rows affected
  virtual void Open();
  virtual void Close();

  // Catalogue statements: each closes an open result and opens its own.
  virtual void ShowDatabases(const std::string& pattern);
  virtual void ShowTables(const std::string& pattern);
  virtual void ShowColumns(const std::string& table, const std::string& pattern);
  virtual void ShowIndex(const std::string& table);

  virtual void MoveFirst();
  virtual void MoveLast();
  virtual void MovePrior();
  virtual void MoveNext();
  virtual void MoveTo(int64_t row);

  // Columns and values of the open result; a column index runs from 0 to FieldCount() - 1.
  virtual int FieldCount() { return 0; }
  virtual int64_t RecordCount() { return 0; }
  virtual std::string FieldName(int column) { return ""; }
  virtual std::string FieldAlias(int column);  // name, or name_N for the N-th repeat of a name
  virtual int FieldIndex(const std::string& name);  // by name or alias, ignoring case; -1 when none
  virtual int64_t ValueLength(int column) { return 0; }
  virtual int64_t FieldSize(int column) { return 0; }
  virtual int FieldDecimals(int column) { return 0; }
  virtual int FieldTypeCode(int column) { return 0; }
  virtual TFieldType FieldType(int column) { return ftUnknown; }
  virtual bool IsFieldNull(int column) { return true; }
  virtual std::string FieldValueText(int column) { return ""; }
  virtual const char* FieldValuePointer(int column) { return nullptr; }  // null for a SQL NULL
  // How the session reads string literals: here, with no session to ask, as an unknown mode.
  virtual TLiteralEscaping LiteralEscaping() const { return TLiteralEscaping::UnknownMode; }
  std::string EscapeString(const std::string& value) const;  // as LiteralEscaping reads it, no quotes
  // The text as a string literal of the session, in single quotes, appended to out for statements
  // built in one buffer. Only control characters, quotes and the backslash are ever changed: a text
  // without any goes as it is (MayNeedEscape).
  void AppendQuotedLiteral(std::string& out, std::string_view value) const {
    ::AppendQuotedLiteral(out, value, LiteralEscaping());
  }
  std::string QuotedLiteral(std::string_view value) const { return ::QuotedLiteral(value, LiteralEscaping()); }

  TDirConnect* Connection;   // not owned
  TDirTransact* Transaction;  // not owned
  std::string Sql;
  TDirQueryStatus Status = qryNone;
  bool Active = false;  // a result is open
  int64_t RecNo = 0;
  int64_t RowsAffected = 0;
  // Of the last ExecSql: the server's counts of the statement (empty when it gave none) and the number
  // of warnings it left.
  std::string Info;
  unsigned int WarningCount = 0;
  bool Bof = true;
  bool Eof = true;
};
