/*
 * Holds the connection parameters, hands them to the driver handle on connect, create and drop,
 * and keeps lists of the attached datasets and transactions. Connecting connects every listed
 * transaction. Disconnecting closes every dataset and then disconnects the connected transactions,
 * ignoring each member's errors. Lists are walked as copies, so changes made to them during the
 * calls cannot disturb the walk; destroyed members leave through Notification.
 */
#include "mysql/components/database.h"

#include <algorithm>
#include <utility>

#include "mysql/components/database_error.h"
#include "mysql/components/interaction_hooks.h"
#include "mysql/components/transact.h"
#include "platform/dataset.h"

namespace {

// Runs a step on a member of a list, ignoring what it raises: every member gets its turn.
template <typename Step>
void IgnoringErrors(Step step) {
  try {
    step();
  } catch (...) {
  }
}

// Answers false for null or an item already listed, so the free notification is registered once.
template <typename T>
bool AddOnce(std::vector<T*>& list, T* item) {
  if (!item || std::find(list.begin(), list.end(), item) != list.end()) return false;
  list.push_back(item);
  return true;
}

template <typename T>
bool RemoveFrom(std::vector<T*>& list, T* item) {
  auto found = std::find(list.begin(), list.end(), item);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

}  // namespace

TZDatabase::TZDatabase(std::unique_ptr<TDirConnect> handle) : handle_(std::move(handle)) {}

TZDatabase::~TZDatabase() {
  IgnoringErrors([&] { Disconnect(); });  // being destroyed: nothing can be reported any more
  // Transactions leave while this component can still answer them; datasets hear of it through the
  // destroy notification.
  std::vector<TZTransact*> transactions = transactions_;
  for (TZTransact* transaction : transactions) transaction->SetDatabase(nullptr);
}

void TZDatabase::SetHost(const std::string& value) {
  if (value == host_) return;
  // Disconnecting first means the new value takes effect through CopyParametersToDriver on the
  // next connect.
  Disconnect();
  host_ = value;
}

void TZDatabase::SetDatabase(const std::string& value) {
  if (value == database_) return;
  Disconnect();
  database_ = value;
}

void TZDatabase::SetConnected(bool value) {
  if (value == connected_) return;
  value ? Connect() : Disconnect();
}

void TZDatabase::Fire(const TNotifyEvent& event) {
  if (event) event(this);
}

void TZDatabase::CopyParametersToDriver() {
  handle_->Host = host_;
  handle_->Database = database_;
  handle_->Port = Port;
  handle_->Login = Login;
  handle_->Password = Password;
}

void TZDatabase::CheckDriverStatus() {
  if (handle_->Status != dirOk) DriverError(handle_->GetErrorText(), Encoding);
}

void TZDatabase::Connect() {
  if (connected_) return;
  TWaitCursor cursor(true);
  try {
    Fire(BeforeConnect);
    if (LoginPrompt) {
      const auto& dialog = InteractionHooks().LoginDialog;
      std::string login = Login, password = Password;
      // Without a login dialog, or when it is declined, Connect returns quietly and stays
      // disconnected; the edited login and password are kept only when accepted.
      if (!dialog || !dialog(database_, login, password)) return;
      Login = login;
      Password = password;
    }
    CopyParametersToDriver();
    handle_->Connect();
    CheckDriverStatus();
    // When the driver reports no error but is not active, no transaction is connected and
    // AfterConnect is not fired.
    connected_ = handle_->Active;
    if (!connected_) return;
    ConnectTransactions();
    Fire(AfterConnect);
  } catch (...) {
    // Any failure, also one from a transaction, leaves the component marked disconnected.
    connected_ = false;
    throw;
  }
}

void TZDatabase::Disconnect() {
  if (!connected_) return;
  TWaitCursor cursor(true);
  Fire(BeforeDisconnect);
  CloseDatasets();
  DisconnectTransactions();
  // Cleared before the driver call, so a driver error still leaves the component disconnected,
  // though AfterDisconnect is then not fired.
  connected_ = false;
  handle_->Disconnect();
  CheckDriverStatus();
  Fire(AfterDisconnect);
}

void TZDatabase::CreateDatabase(const std::string& parameters) {
  TWaitCursor cursor(true);
  if (connected_) Disconnect();
  Fire(BeforeCreate);
  CopyParametersToDriver();
  handle_->CreateDatabase(parameters);
  CheckDriverStatus();
  // Connect may still return without a connection when the login dialog is declined.
  Connect();
  Fire(AfterCreate);
}

void TZDatabase::DropDatabase() {
  TWaitCursor cursor(true);
  Fire(BeforeDrop);
  Disconnect();
  CopyParametersToDriver();
  handle_->DropDatabase();
  CheckDriverStatus();
  Fire(AfterDrop);
}

void TZDatabase::GetTableNameList(const std::string& pattern, std::vector<std::string>& list) {
  list.clear();
  TZTransact* transaction = FirstTransaction();
  // The query handle comes from the first transaction, so with none the list stays empty.
  if (!transaction) return;
  TDirQuery* query = transaction->QueryHandle();
  query->ShowTables(pattern);
  for (; query->Active && !query->IsEof(); query->MoveNext()) list.push_back(query->FieldValueText(TableNameColumn()));
  query->Close();
}

void TZDatabase::GetColumnNameList(const std::string& table, std::vector<std::string>& list) {
  list.clear();
  TZTransact* transaction = FirstTransaction();
  if (!transaction) return;
  TDirQuery* query = transaction->QueryHandle();
  query->ShowColumns(table, "");
  for (; query->Active && !query->IsEof(); query->MoveNext()) list.push_back(query->FieldValueText(1));
  query->Close();
}

void TZDatabase::AddDataset(TDataSet* dataset) {
  if (AddOnce(datasets_, dataset)) FreeNotification(dataset);
}

void TZDatabase::RemoveDataset(TDataSet* dataset) {
  if (std::find(datasets_.begin(), datasets_.end(), dataset) == datasets_.end()) return;
  // The dataset is closed before it leaves, and a failing close does not keep it listed.
  IgnoringErrors([&] { dataset->Close(); });
  if (RemoveFrom(datasets_, dataset)) RemoveFreeNotification(dataset);
}

void TZDatabase::AddTransaction(TZTransact* transaction) {
  if (AddOnce(transactions_, transaction)) FreeNotification(transaction);
}

void TZDatabase::RemoveTransaction(TZTransact* transaction) {
  if (std::find(transactions_.begin(), transactions_.end(), transaction) == transactions_.end()) return;
  IgnoringErrors([&] { transaction->Disconnect(); });
  if (RemoveFrom(transactions_, transaction)) RemoveFreeNotification(transaction);
}

void TZDatabase::CloseDatasets() {
  std::vector<TDataSet*> datasets = datasets_;
  for (TDataSet* dataset : datasets) IgnoringErrors([&] { dataset->Close(); });
}

void TZDatabase::ConnectTransactions() {
  std::vector<TZTransact*> transactions = transactions_;
  try {
    for (TZTransact* transaction : transactions) transaction->Connect();
  } catch (...) {
    // A failure part way disconnects those already connected before the error goes on.
    DisconnectTransactions();
    throw;
  }
}

void TZDatabase::DisconnectTransactions() {
  std::vector<TZTransact*> transactions = transactions_;
  for (TZTransact* transaction : transactions)
    if (transaction->Connected()) IgnoringErrors([&] { transaction->Disconnect(); });
}

void TZDatabase::Notification(TComponent* component, TOperation operation) {
  if (operation != opRemove) return;
  // A destroyed component is dropped from whichever list holds it, without closing or
  // disconnecting it.
  datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), component), datasets_.end());
  transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), component), transactions_.end());
}
