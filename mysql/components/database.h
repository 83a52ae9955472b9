#pragma once
// The connection component: server address, database name and credentials, and the transactions and
// datasets that use them. It never talks to the server itself: each registered transaction opens a
// server connection of its own when the component connects, and disconnecting closes every dataset
// and rolls back what the transactions had not committed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mysql/driver/dir_sql.h"
#include "mysql/sql/code_pages.h"
#include "platform/component.h"

class TDataSet;
class TZTransact;

class TZDatabase : public TComponent {
 public:
  using TNotifyEvent = std::function<void(TZDatabase* sender)>;

  ~TZDatabase() override;

  const std::string& Host() const { return host_; }
  void SetHost(const std::string& value);  // disconnects when the value changes
  const std::string& Database() const { return database_; }
  void SetDatabase(const std::string& value);  // disconnects when the value changes
  bool Connected() const { return connected_; }
  void SetConnected(bool value);
  int Version() const { return 50300; }

  // Take effect at the next connect.
  std::string Port;
  std::string Login;
  std::string Password;
  TEncodingType Encoding = etNone;
  bool LoginPrompt = false;

  // The result column of "SHOW TABLES" that holds the table name.
  virtual int TableNameColumn() const { return 1; }
  virtual void Connect();
  virtual void Disconnect();
  // Creates the database on a server connection of its own, then connects.
  virtual void CreateDatabase(const std::string& parameters);
  virtual void DropDatabase();
  virtual void GetTableNameList(const std::string& pattern, std::vector<std::string>& list);
  // The type texts of the table's columns (result column 1 of "SHOW COLUMNS").
  virtual void GetColumnNameList(const std::string& table, std::vector<std::string>& list);

  TZTransact* FirstTransaction() const { return transactions_.empty() ? nullptr : transactions_.front(); }
  // Called by datasets and transactions when they are given this database or leave it.
  void AddDataset(TDataSet* dataset);
  void RemoveDataset(TDataSet* dataset);  // closes it first, ignoring errors
  void AddTransaction(TZTransact* transaction);
  void RemoveTransaction(TZTransact* transaction);  // disconnects it first, ignoring errors
  const std::vector<TDataSet*>& Datasets() const { return datasets_; }
  const std::vector<TZTransact*>& Transactions() const { return transactions_; }

  void CloseDatasets();
  void ConnectTransactions();
  void DisconnectTransactions();

  TDirConnect* Handle() const { return handle_.get(); }  // the driver connection

  TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;
  TNotifyEvent BeforeCreate, AfterCreate, BeforeDrop, AfterDrop;

 protected:
  explicit TZDatabase(std::unique_ptr<TDirConnect> handle);
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void Fire(const TNotifyEvent& event);
  void CopyParametersToDriver();
  void CheckDriverStatus();

  std::string host_;
  std::string database_;
  bool connected_ = false;
  std::vector<TDataSet*> datasets_;
  std::vector<TZTransact*> transactions_;
  std::unique_ptr<TDirConnect> handle_;
};
