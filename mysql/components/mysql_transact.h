#pragma once
// The MySQL transaction component. With TransactSafe on, its server connection always stays inside
// one open transaction and disconnecting rolls back what was not committed; with it off the server
// commits each statement by itself.
#include <string>

#include "mysql/components/transact.h"

class TDirMySqlTransact;
class TDirMySqlQuery;

class TZMySqlTransact : public TZTransact {
 public:
  TZMySqlTransact();

  bool TransactSafe() const;
  // On a connected transaction switching off rolls back first and switching on sends "BEGIN".
  void SetTransactSafe(bool value);

  // The server's version text of the open connection; empty when not connected.
  std::string GetServerVersionText() const;

  void AddMonitor(TZMonitor* monitor) override;
  void DeleteMonitor(TZMonitor* monitor) override;

  TDirMySqlTransact* MySqlTransactHandle() const;
  TDirMySqlQuery* MySqlQueryHandle() const;
};
