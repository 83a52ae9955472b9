/*
 * Implements the transaction component on a driver transaction and a driver query that share the
 * database's driver connection. Connect asks the database to connect, then opens the driver
 * transaction if that did not already happen. Statements run on query_, and their server notes are
 * kept before the optional AutoCommit commit. Failures pass through RaiseStatementError or
 * RaiseEndFailure, so that a transaction the server ended on its own surfaces as ETransactionEnded
 * or ECommitOutcomeUnknown rather than a plain EDatabaseError. RunScript splits a script with the
 * dialect's scanner and sends each statement through ExecuteSql, with batch events around it.
 */
#include "mysql/components/transact.h"

#include "mysql/components/database.h"
#include "mysql/components/database_error.h"
#include "mysql/components/interaction_hooks.h"
#include "mysql/sql/dialect_scanners.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {

// The statement's first word in upper case; words end at blanks, tabs and line ends.
std::string FirstWord(const std::string& statement) {
  auto isSeparator = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  size_t start = 0;
  while (start < statement.size() && isSeparator(statement[start])) ++start;
  size_t end = start;
  while (end < statement.size() && !isSeparator(statement[end])) ++end;
  // Leading separators are skipped, so "  update t" gives "UPDATE", and an empty or blank
  // statement gives an empty word.
  return AnsiUpperCase(std::string_view(statement).substr(start, end - start));
}

}  // namespace

TZTransact::TZTransact(std::unique_ptr<TDirTransact> transact, const TQueryMaker& makeQuery,
                       TSqlDialect databaseType)
    : databaseType_(databaseType), transact_(std::move(transact)), query_(makeQuery(transact_.get())) {}

TZTransact::~TZTransact() {
  try {
    Disconnect();
  } catch (...) {
    // Being destroyed: nothing can be reported any more.
  }
  // The database's list is left only after the disconnect attempt, whether or not that attempt
  // threw.
  if (database_) database_->RemoveTransaction(this);
}

void TZTransact::Fire(const TNotifyEvent& event) {
  if (event) event(this);
}

void TZTransact::FireAfterBatchExec(int64_t& result) {
  if (OnAfterBatchExec) OnAfterBatchExec(this, result);
}

void TZTransact::CheckConnected() const {
  if (!connected_) DatabaseError("Not connected yet");
}

void TZTransact::RaiseDriverError(const std::string& errorText) {
  DriverError(errorText, database_ ? database_->Encoding : etNone);
}

void TZTransact::SetConnected(bool value) {
  if (value == connected_) return;
  value ? Connect() : Disconnect();
}

void TZTransact::UseDriverConnection(TDirConnect* connection) {
  transact_->Connection = connection;
  query_->Connection = connection;
}

void TZTransact::SetDatabase(TZDatabase* database) {
  // Disconnect does nothing when not connected; if it fails, it throws before the database is
  // changed.
  Disconnect();
  if (database_) database_->RemoveTransaction(this);
  database_ = database;
  if (database_) database_->AddTransaction(this);
  UseDriverConnection(database_ ? database_->Handle() : nullptr);
}

void TZTransact::Notification(TComponent* component, TOperation operation) {
  // Only the removal of this transaction's own database matters; every other notification is
  // ignored.
  if (operation != opRemove || component != database_) return;
  // The database is gone: its driver connection with it.
  UseDriverConnection(nullptr);
  database_ = nullptr;
  // connected_ is cleared directly, without Disconnect, so no disconnect events fire and no driver
  // error is raised here.
  connected_ = false;
  transact_->Disconnect();
}

std::unique_ptr<TZSqlScanner> TZTransact::CreateSqlScanner() { return CreateDialectScanner(databaseType_); }

void TZTransact::Connect() {
  if (connected_) return;
  // The cursor object puts the remembered cursor back on every exit, including the throws below.
  TWaitCursor cursor(ShowsWaitCursor());
  if (!database_) DatabaseError("Database component not defined");
  Fire(OnBeforeConnect);
  // A database that was not connected connects all its transactions, this one included.
  database_->Connect();
  // A database that stays disconnected without throwing is reported here.
  if (!database_->Connected()) DatabaseError("Server connection error");
  // Active is already true when the database's connect opened this driver transaction, so it is
  // opened here only otherwise.
  if (!transact_->Active) {
    transact_->Connect();
    if (transact_->Status != dirOk) RaiseDriverError(transact_->GetErrorText());
  }
  connected_ = transact_->Active;
  Fire(OnAfterConnect);
}

void TZTransact::Disconnect() {
  if (!connected_) return;
  {
    // The inner braces end the busy cursor before OnAfterDisconnect fires.
    TWaitCursor cursor(ShowsWaitCursor());
    Fire(OnBeforeDisconnect);
    // connected_ is cleared before the driver disconnect, so a failing disconnect still leaves the
    // component disconnected, and OnAfterDisconnect is skipped by the throw.
    connected_ = false;
    transact_->Disconnect();
    if (transact_->Status != dirOk) RaiseDriverError(transact_->GetErrorText());
  }
  Fire(OnAfterDisconnect);
}

std::string TZTransact::DriverErrorText(const std::string& errorText) const {
  return ConvertEncoding(errorText, database_ ? database_->Encoding : etNone, etNone);
}

// What became of the transaction is told by the failure that ended it, also when a later statement
// was refused for it.
void TZTransact::RaiseIfTransactionEnded(const std::string& errorText) {
  // While the transaction stands this returns at once, so callers can call it after any failure.
  if (TransactionLost().empty()) return;
  BeforeStatementError(false);
  const std::string cause = DriverErrorText(TransactionLost());
  // The statement's own error text goes first; ConnectionLost chooses between the lost-connection
  // and server-rollback explanations of the earlier cause.
  throw ETransactionEnded(DriverErrorText(errorText),
                          transact_->ConnectionLost
                              ? "The connection to the server was lost, and with it the open transaction: " + cause
                              : "The server rolled back the open transaction, and with it the rows since the last "
                                "commit: " + cause);
}

void TZTransact::RaiseStatementError(const std::string& errorText) {
  // The ended-transaction check comes first, so a refused statement becomes ETransactionEnded
  // carrying the original cause rather than a plain EDatabaseError.
  RaiseIfTransactionEnded(errorText);
  BeforeStatementError(false);
  RaiseDriverError(errorText);
}

int64_t TZTransact::Execute(const std::string& statement, const std::vector<TVariant>* params) {
  TWaitCursor cursor(ShowsWaitCursor());
  // A disconnected transaction throws before the notes are cleared, so the previous statement's
  // notes survive that failure; any statement that does run, including a failing one, starts with
  // empty notes.
  CheckConnected();
  lastInfo_.clear();
  lastWarningCount_ = 0;
  lastWarnings_.clear();
  query_->Sql = statement;
  params ? query_->ExecSqlWithParams(*params) : query_->ExecSql();
  if (query_->Status != qryDone) {
    std::string error = query_->GetErrorText();
    // Sql is cleared before raising, just as it is after success.
    query_->Sql.clear();
    RaiseStatementError(error);
  }
  // OnDataChange fires only after success and before the AutoCommit commit, so it has already
  // fired when a failing commit throws.
  NotifyDataChange(statement);
  int64_t rows = query_->RowsAffected;
  // Most statements leave neither counts nor warnings, and the query has emptied both before it ran.
  if (!query_->Info.empty() || query_->WarningCount != 0) KeepStatementNotes();
  query_->Sql.clear();
  // With AutoCommit, a failing commit throws here and the row count is not returned, although the
  // statement itself ran.
  if (AutoCommit) Commit();
  return rows;
}

// The warnings are read before a commit, which would clear them.
void TZTransact::KeepStatementNotes() {
  if (!query_->Info.empty()) lastInfo_ = query_->Info;  // Execute has emptied it
  lastWarningCount_ = query_->WarningCount;
  if (lastWarningCount_ == 0) return;
  // query_ is reused, replacing the statement's Sql. LIMIT 10 caps LastWarnings at ten even when
  // LastWarningCount is higher.
  query_->Sql = "SHOW WARNINGS LIMIT 10";
  query_->Open();
  // If SHOW WARNINGS gives no rows, the count is still kept, LastWarnings stays empty and no error
  // is raised.
  if (query_->Status == qryRows) {
    for (; !query_->IsEof(); query_->MoveNext()) {
      int64_t code = 0;
      TryStrToInt64(query_->FieldValueText(1), code);
      lastWarnings_.push_back({query_->FieldValueText(0), static_cast<int>(code), query_->FieldValueText(2)});
    }
  }
  query_->Close();
}

int64_t TZTransact::ExecuteSql(const std::string& statement) { return Execute(statement, nullptr); }

int64_t TZTransact::ExecuteSqlWithParams(const std::string& statement, const std::vector<TVariant>& params) {
  return Execute(statement, &params);
}

void TZTransact::NotifyDataChange(const std::string& statement) {
  if (!OnDataChange) return;
  // Only the first word is checked, so "insert into t" fires the event while "REPLACE ..." or a
  // statement starting with a comment does not.
  std::string word = FirstWord(statement);
  if (word == "UPDATE" || word == "INSERT" || word == "DELETE") OnDataChange(this);
}

std::string TZTransact::EvaluateExpression(const std::string& expression) {
  TWaitCursor cursor(ShowsWaitCursor());
  CheckConnected();
  // The expression is placed after SELECT as written; "NOW()", for example, runs SELECT NOW().
  query_->Sql = "SELECT " + expression;
  query_->Open();
  // Anything other than a row set goes through RaiseStatementError, so an ended transaction is
  // still reported as one.
  if (query_->Status != qryRows) RaiseStatementError(query_->GetErrorText());
  std::string value = query_->FieldValueText(0);
  query_->Close();
  // AutoCommit also commits after this SELECT.
  if (AutoCommit) Commit();
  return value;
}

void TZTransact::Commit() { EndTransaction(&TDirTransact::Commit, OnCommit); }

void TZTransact::Rollback() { EndTransaction(&TDirTransact::RollbackAndRestart, OnRollback); }

void TZTransact::EndTransaction(void (TDirTransact::*step)(), const TNotifyEvent& event) {
  {
    TWaitCursor cursor(ShowsWaitCursor());
    CheckConnected();
    (transact_.get()->*step)();
    // Only the commit step passes true, so a failed rollback raises a plain EDatabaseError.
    if (transact_->Status != dirOk) RaiseEndFailure(step == &TDirTransact::Commit);
  }
  // OnCommit or OnRollback fires after the busy cursor is gone, and not at all when the step
  // failed.
  Fire(event);
}

// A COMMIT that failed (refused, rejected by the server, or lost on its way) ended the transaction.
void TZTransact::RaiseEndFailure(bool commit) {
  const std::string text = DriverErrorText(transact_->GetErrorText());
  // A commit whose outcome the driver cannot know is raised apart from one that was refused, which
  // carries on below.
  if (commit && transact_->CommitOutcomeUnknown) {
    const bool connectionLost = transact_->ConnectionLost;
    ECommitOutcomeUnknown unknown(text, std::string(connectionLost ? "The connection was lost"
                                                                   : "The node lost its cluster's quorum") +
                                            " while COMMIT was on its way: " + text);
    // Cause is set only in the quorum case; for a lost connection it keeps the exception's own
    // value.
    if (!connectionLost) unknown.Cause = "the node lost its cluster's quorum";
    throw unknown;
  }
  // A commit refused because the server had already ended the transaction becomes
  // ETransactionEnded; any other failure is a plain EDatabaseError.
  if (commit) RaiseIfTransactionEnded(transact_->GetErrorText());
  throw EDatabaseError(text);
}

int64_t TZTransact::RunScript(const std::string& script) {
  std::unique_ptr<TZSqlScanner> scanner = CreateSqlScanner();
  scanner->ReturnLineEnds = true;
  // All three batch positions are reset before the first statement is read.
  batchCurPos_ = 0;
  batchCurLen_ = 0;
  batchCurrentLine_ = 1;
  int64_t result = 0;
  scanner->SetText(script);
  try {
    for (;;) {
      int start = 0, length = 0, line = 0;
      std::string text;
      scanner->ReadNextStatement(start, length, text, line);
      // Positions are stored before the end check, so after the script finishes they describe
      // where the scanner stopped.
      batchCurPos_ = start;
      batchCurLen_ = length;
      batchCurrentLine_ = line;
      // An empty text ends the script. Otherwise start counts from 1, so a MySQL statement at
      // start 5 with length 8 is script.substr(4, 8).
      if (text.empty()) break;
      // MySQL statements run as written, comments and line breaks included.
      std::string statement = databaseType_ == sdMySql ? script.substr(start - 1, length) : text;
      // The handler receives the statement by reference and may rewrite it before it runs.
      if (OnBeforeBatchExec) OnBeforeBatchExec(this, statement);
      try {
        result = ExecuteSql(statement);
      } catch (const EDatabaseError& error) {
        bool stop = true;
        // If OnBatchError clears stop, the failed statement is skipped: OnAfterBatchExec does not
        // fire for it, and result keeps the previous statement's value.
        if (OnBatchError) OnBatchError(this, error, stop);
        if (stop) throw;
        continue;
      }
      FireAfterBatchExec(result);
    }
  } catch (...) {
    // On any exception, including a rethrown statement error, OnAfterBatchExec fires once more
    // with the last result before the exception propagates.
    FireAfterBatchExec(result);
    throw;
  }
  // The normal end fires OnAfterBatchExec one final time, so a script of two statements that both
  // succeed fires it three times.
  FireAfterBatchExec(result);
  return result;
}
