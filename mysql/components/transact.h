#pragma once
// The transaction component: one server connection (through its driver transaction), single
// statements and single-value queries on it, commit and rollback, and scripts run statement by
// statement with events around each.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mysql/components/interaction_hooks.h"
#include "mysql/driver/dir_sql.h"
#include "mysql/sql/sql_dialect.h"
#include "platform/component.h"
#include "platform/errors.h"
#include "platform/variant.h"

class TDataSet;
class TZDatabase;
class TZMonitor;
class TZSqlScanner;

// A warning the server left after a statement, as SHOW WARNINGS gives it.
struct TServerWarning {
  std::string Level;  // "Note", "Warning", "Error"
  int Code = 0;
  std::string Message;
};

enum TZTransactOption { toHourGlass };  // show the busy cursor while working with the server
using TZTransactOptions = std::set<TZTransactOption>;

class TZTransact : public TComponent {
 public:
  using TNotifyEvent = std::function<void(TZTransact* sender)>;
  using TApplyUpdatesEvent = std::function<void(TDataSet* sender)>;
  using TOnBeforeBatchExec = std::function<void(TZTransact* sender, std::string& statement)>;
  using TOnAfterBatchExec = std::function<void(TZTransact* sender, int64_t& result)>;
  using TOnBatchError = std::function<void(TZTransact* sender, const EDatabaseError& error, bool& stop)>;

  ~TZTransact() override;

  bool Connected() const { return connected_; }
  void SetConnected(bool value);
  TZDatabase* Database() const { return database_; }
  // Disconnects (also for the current database), leaves the old database and joins the new one.
  void SetDatabase(TZDatabase* database);
  TSqlDialect DatabaseType() const { return databaseType_; }
  int Version() const { return 50300; }
  // Where the statement that RunScript is running stands in the script: start (from 1), length, line.
  int64_t BatchCurPos() const { return batchCurPos_; }
  int64_t BatchCurLen() const { return batchCurLen_; }
  int64_t BatchCurrentLine() const { return batchCurrentLine_; }

  bool AutoCommit = true;  // commit after every statement that succeeds
  TZTransactOptions Options = {toHourGlass};

  // The splitter of scripts for this transaction's database type.
  virtual std::unique_ptr<TZSqlScanner> CreateSqlScanner();
  virtual void Connect();
  virtual void Disconnect();
  // Runs one statement; answers the rows affected (for a statement with rows, their count).
  virtual int64_t ExecuteSql(const std::string& statement);
  virtual int64_t ExecuteSqlWithParams(const std::string& statement, const std::vector<TVariant>& params);
  // Of the last statement that ExecuteSql ran: the server's counts ("Records: 3  Deleted: 0  Skipped: 1
  // Warnings: 2"; empty when it gave none), the number of warnings it left, and the first ten of them.
  const std::string& LastInfo() const { return lastInfo_; }
  unsigned int LastWarningCount() const { return lastWarningCount_; }
  const std::vector<TServerWarning>& LastWarnings() const { return lastWarnings_; }
  // The text of "SELECT " + expression: column 0 of the first row; empty for NULL or no row.
  virtual std::string EvaluateExpression(const std::string& expression);
  virtual void Commit();
  virtual void Rollback();
  // Why the server ended the open transaction on its own (see TDirTransact::TransactionLost); empty
  // while it stands. The statement or COMMIT that ended it raises ETransactionEnded (ECommitOutcomeUnknown
  // for a COMMIT that may have been made), and until a rollback the driver sends no statement,
  // expression or COMMIT, which each raise ETransactionEnded: outside the transaction they would each
  // become permanent at once.
  const std::string& TransactionLost() const { return transact_->TransactionLost; }
  // How every statement's failure on this transaction's connection is raised, whoever ran it (the
  // component, a dataset's search, re-read or column question): ETransactionEnded while the server
  // has ended the transaction, else EDatabaseError with the driver's error text.
  [[noreturn]] void RaiseStatementError(const std::string& errorText);
  // For a statement whose failure is passed over: raises as RaiseStatementError when the server has
  // ended the transaction, else returns.
  void RaiseIfTransactionEnded(const std::string& errorText);
  // Called with false just before a statement's error is raised.
  virtual void BeforeStatementError(bool) {}
  virtual void AddMonitor(TZMonitor* monitor) = 0;
  virtual void DeleteMonitor(TZMonitor* monitor) = 0;

  // Runs the statements of a script one after the other; answers the result of the last one that ran.
  // The first failing statement ends the script unless OnBatchError clears its stop flag.
  int64_t RunScript(const std::string& script);

  TDirTransact* TransactHandle() const { return transact_.get(); }
  TDirQuery* QueryHandle() const { return query_.get(); }

  TNotifyEvent OnBeforeConnect, OnAfterConnect, OnBeforeDisconnect, OnAfterDisconnect;
  TNotifyEvent OnDataChange, OnCommit, OnRollback;
  TApplyUpdatesEvent OnApplyUpdates;
  TOnBeforeBatchExec OnBeforeBatchExec;
  TOnAfterBatchExec OnAfterBatchExec;
  TOnBatchError OnBatchError;

 protected:
  using TQueryMaker = std::function<std::unique_ptr<TDirQuery>(TDirTransact* transact)>;
  // The driver query is made for the driver transaction, with no connection until a database is set.
  TZTransact(std::unique_ptr<TDirTransact> transact, const TQueryMaker& makeQuery, TSqlDialect databaseType);
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // Asked for every statement: the options are looked at only when the program lent a busy cursor.
  bool ShowsWaitCursor() const { return InteractionHooks().ShowWaitCursor && Options.count(toHourGlass) != 0; }
  void Fire(const TNotifyEvent& event);
  void FireAfterBatchExec(int64_t& result);
  void CheckConnected() const;
  // A driver's error text converted from the connection's encoding.
  std::string DriverErrorText(const std::string& errorText) const;
  [[noreturn]] void RaiseDriverError(const std::string& errorText);
  int64_t Execute(const std::string& statement, const std::vector<TVariant>* params);
  void NotifyDataChange(const std::string& statement);
  // Keeps what the server said beside the statement that query_ has just run.
  void KeepStatementNotes();
  // Commit or rollback on the driver transaction, then the event.
  void EndTransaction(void (TDirTransact::*step)(), const TNotifyEvent& event);
  [[noreturn]] void RaiseEndFailure(bool commit);
  void UseDriverConnection(TDirConnect* connection);

  bool connected_ = false;
  TZDatabase* database_ = nullptr;
  TSqlDialect databaseType_;
  int64_t batchCurPos_ = 0;
  int64_t batchCurLen_ = 0;
  int64_t batchCurrentLine_ = 0;
  std::unique_ptr<TDirTransact> transact_;
  std::unique_ptr<TDirQuery> query_;
  std::string lastInfo_;
  unsigned int lastWarningCount_ = 0;
  std::vector<TServerWarning> lastWarnings_;
};
