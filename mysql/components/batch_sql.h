#pragma once
// The script component: runs its lines as one script through a transaction.
#include <cstdint>
#include <functional>

#include "platform/component.h"
#include "platform/string_list.h"

class TZTransact;

class TZBatchSql : public TComponent {
 public:
  using TNotifyEvent = std::function<void(TZBatchSql* sender)>;

  ~TZBatchSql() override = default;

  TZTransact* Transaction() const { return transaction_; }
  void SetTransaction(TZTransact* transaction);  // not owned; cleared when it is destroyed
  int64_t RowsAffected() const { return rowsAffected_; }  // the result of the last script run

  // Connects the transaction when needed and runs the lines, each followed by a line feed. A failure
  // leaves RowsAffected as it was and OnAfterExecute unfired.
  void ExecuteBatch();

  TStringList Sql;
  TNotifyEvent OnBeforeExecute, OnAfterExecute;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TZTransact* transaction_ = nullptr;
  int64_t rowsAffected_ = 0;
};
