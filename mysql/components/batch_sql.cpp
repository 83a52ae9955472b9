/*
 * Runs the component's lines as one script through a borrowed transaction, connecting it first and
 * firing events around the run.
 */
#include "mysql/components/batch_sql.h"

#include "mysql/components/database_error.h"
#include "mysql/components/transact.h"

void TZBatchSql::SetTransaction(TZTransact* transaction) {
  if (transaction == transaction_) return;
  // Moving the free notification with the pointer lets Notification clear it when that transaction
  // is destroyed.
  if (transaction_) RemoveFreeNotification(transaction_);
  transaction_ = transaction;
  if (transaction_) FreeNotification(transaction_);
}

void TZBatchSql::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == transaction_) transaction_ = nullptr;
}

void TZBatchSql::ExecuteBatch() {
  if (!transaction_) DatabaseError("Transaction component not defined");
  if (OnBeforeExecute) OnBeforeExecute(this);
  transaction_->SetConnected(true);
  rowsAffected_ = transaction_->RunScript(Sql.Text());
  if (OnAfterExecute) OnAfterExecute(this);
}
