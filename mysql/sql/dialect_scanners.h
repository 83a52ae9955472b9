#pragma once
// The scanners of the other dialects, and the choice of a scanner by database type. Every
// transaction of this system is MySQL, so only TZMySqlScanner runs; the others follow their dialect.
#include <cstdint>
#include <memory>
#include <string>

#include "mysql/sql/mysql_scanner.h"

class TZPgSqlScanner : public TZSqlScanner {
 public:
  TZPgSqlScanner() : TZSqlScanner(sdPostgreSql) {}

  // A $tag$ ... $tag$ block is one string token when this is on.
  bool DollarQuoting = false;

  std::string UnquoteLiteral(const std::string& literal) const override;

 protected:
  TScanTokenKind ReadComment(std::string& token) override;
  TScanTokenKind ReadString(std::string& token) override;
  // A CREATE RULE statement does not end at a ";" inside its bracketed action list.
  bool IsStatementEnd(const std::string& statement, const std::string& token) override;

 private:
  bool inRuleAction_ = false;
  char actionBracket_ = '\0';
  int bracketDepth_ = 0;
};

class TZIbSqlScanner : public TZSqlScanner {
 public:
  TZIbSqlScanner() : TZSqlScanner(sdInterBase) {}
};

class TZMsSqlScanner : public TZSqlScanner {
 public:
  TZMsSqlScanner() : TZSqlScanner(sdMsSql) {}

 protected:
  TScanTokenKind ReadComment(std::string& token) override;
  bool IsStatementEnd(const std::string& statement, const std::string& token) override;  // "GO"
};

class TZOraSqlScanner : public TZSqlScanner {
 public:
  TZOraSqlScanner() : TZSqlScanner(sdOracle) {}
};

// The scanner of a database type (its low seven bits): 1 PostgreSQL, 2 InterBase, 3 MS SQL,
// 4 Oracle, anything else MySQL.
std::unique_ptr<TZSqlScanner> CreateDialectScanner(uint8_t databaseType);
