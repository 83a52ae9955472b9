/*
 * Keeps the MySQL client-flag set as the driver connection's flag word and gives the component the
 * default port. Each member is one bit except cfTransactions, whose value also carries
 * cfLongFlag's bit.
 */
#include "mysql/components/mysql_database.h"

#include <memory>

#include "mysql/driver/mysql_dir_connect.h"

namespace {

constexpr uint32_t kTransactionsBits = 8192 | 4;

}  // namespace

uint32_t ClientFlagValue(TZMySqlClientFlagItem item) {
  // Every other member n gives bit n; for example cfCompress, value 5, gives 32.
  return item == cfTransactions ? kTransactionsBits : uint32_t{1} << static_cast<unsigned>(item);
}

TZMySqlDatabase::TZMySqlDatabase() : TZDatabase(std::make_unique<TDirMySqlConnect>()) { Port = "3306"; }

TDirMySqlConnect* TZMySqlDatabase::MySqlHandle() const { return static_cast<TDirMySqlConnect*>(Handle()); }

TZMySqlClientFlag TZMySqlDatabase::ClientFlag() const {
  uint32_t word = MySqlHandle()->ClientFlag;
  TZMySqlClientFlag flags;
  for (int item = cfLongPassword; item <= cfTransactions; ++item) {
    uint32_t value = ClientFlagValue(static_cast<TZMySqlClientFlagItem>(item));
    // A member counts only when all its bits are set: a word of 4 yields cfLongFlag alone, while
    // 8196 yields both cfLongFlag and cfTransactions.
    if ((word & value) == value) flags.insert(static_cast<TZMySqlClientFlagItem>(item));
  }
  return flags;
}

void TZMySqlDatabase::SetClientFlag(const TZMySqlClientFlag& flags) {
  if (Connected()) Disconnect();
  uint32_t word = 0;
  // Members are ORed together, so including cfTransactions also sets cfLongFlag's bit, and
  // ClientFlag then reports cfLongFlag as included.
  for (TZMySqlClientFlagItem item : flags) word |= ClientFlagValue(item);
  MySqlHandle()->ClientFlag = word;
}
