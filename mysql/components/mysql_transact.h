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
  // On a connected transaction switching off rolls back first and switching on starts a transaction.
  void SetTransactSafe(bool value);
  // A statement sent on every server connection the transaction opens, before its transaction starts
  // (TDirMySqlTransact::SessionSetup); it takes effect at the next connect.
  const std::string& SessionSetup() const;
  void SetSessionSetup(const std::string& statement);

  // The server's version text of the open connection; empty when not connected.
  std::string GetServerVersionText() const;

  void AddMonitor(TZMonitor* monitor) override;
  void DeleteMonitor(TZMonitor* monitor) override;

  TDirMySqlTransact* MySqlTransactHandle() const;
  TDirMySqlQuery* MySqlQueryHandle() const;
};
