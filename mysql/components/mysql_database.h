#pragma once
// The MySQL connection component.
#include <cstdint>
#include <set>

#include "mysql/components/database.h"

class TDirMySqlConnect;

enum TZMySqlClientFlagItem {
  cfLongPassword,
  cfFoundRows,
  cfLongFlag,
  cfConnectWithDB,
  cfNoSchema,
  cfCompress,
  cfODBC,
  cfLocalFiles,
  cfIgnoreSpace,
  cfChangeUser,
  cfInteractive,
  cfSSL,
  cfIgnoreSigpipe,
  cfTransactions,
};
using TZMySqlClientFlag = std::set<TZMySqlClientFlagItem>;

// The client-flag bits of each member; cfTransactions stands for 8192 together with cfLongFlag's 4.
uint32_t ClientFlagValue(TZMySqlClientFlagItem item);

class TZMySqlDatabase : public TZDatabase {
 public:
  TZMySqlDatabase();

  int TableNameColumn() const override { return 0; }

  // Stored as the driver connection's client-flag word; writing disconnects a connected component.
  TZMySqlClientFlag ClientFlag() const;
  void SetClientFlag(const TZMySqlClientFlag& flags);

  TDirMySqlConnect* MySqlHandle() const;
};
