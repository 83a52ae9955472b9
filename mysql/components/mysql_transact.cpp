/*
 * Binds the transaction component to the MySQL driver: a driver transaction, a driver query made
 * on it and the MySQL dialect. TransactSafe, the session setup and the server version are read or
 * written on the driver transaction. Monitors are registered with the global monitor list rather
 * than with this transaction.
 */
#include "mysql/components/mysql_transact.h"

#include <memory>

#include "mysql/driver/client_calls.h"
#include "mysql/driver/mysql_dir_query.h"
#include "mysql/driver/mysql_dir_transact.h"
#include "mysql/driver/sql_monitor.h"

TZMySqlTransact::TZMySqlTransact()
    : TZTransact(
          std::make_unique<TDirMySqlTransact>(),
          [](TDirTransact* transact) {
            return std::make_unique<TDirMySqlQuery>(nullptr, static_cast<TDirMySqlTransact*>(transact));
          },
          sdMySql) {}

TDirMySqlTransact* TZMySqlTransact::MySqlTransactHandle() const {
  return static_cast<TDirMySqlTransact*>(TransactHandle());
}

TDirMySqlQuery* TZMySqlTransact::MySqlQueryHandle() const { return static_cast<TDirMySqlQuery*>(QueryHandle()); }

bool TZMySqlTransact::TransactSafe() const { return TransactHandle()->TransactSafe; }

void TZMySqlTransact::SetTransactSafe(bool value) {
  TDirTransact* transact = TransactHandle();
  // An unchanged value returns early, so no transaction is started or rolled back for it.
  if (value == transact->TransactSafe) return;
  if (Connected()) {
    if (value) {
      transact->TransactSafe = true;
      transact->Start();
    } else {
      // The rollback runs while TransactSafe is still set; the flag is cleared only after it.
      transact->Rollback();
    }
  }
  transact->TransactSafe = value;
}

const std::string& TZMySqlTransact::SessionSetup() const { return MySqlTransactHandle()->SessionSetup; }

void TZMySqlTransact::SetSessionSetup(const std::string& statement) { MySqlTransactHandle()->SessionSetup = statement; }

std::string TZMySqlTransact::GetServerVersionText() const {
  if (!Connected()) return "";
  const char* version = CliGetServerInfo(MySqlTransactHandle()->Handle());
  // A null version text gives an empty string, and a longer text is cut to MaxDriverErrorText
  // characters.
  return std::string(version ? version : "").substr(0, MaxDriverErrorText);
}

// Both go to the global list, not to state held by this transaction.
void TZMySqlTransact::AddMonitor(TZMonitor* monitor) { GlobalMonitorList().AddMonitor(monitor); }
void TZMySqlTransact::DeleteMonitor(TZMonitor* monitor) { GlobalMonitorList().RemoveMonitor(monitor); }
