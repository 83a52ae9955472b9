#pragma once
// The database type byte of transactions, datasets and SQL scanners. Every MySQL component of the
// system carries sdMySql; the others exist for the dialect branches of the SQL text functions.
#include <cstdint>

enum TSqlDialect : uint8_t {
  sdMySql = 0,
  sdPostgreSql = 1,
  sdInterBase = 2,
  sdMsSql = 3,
  sdOracle = 4,
  sdUnspecified = 6,
};
