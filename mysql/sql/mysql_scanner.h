#pragma once
// The MySQL scanner, the one the system's script runs use: "--", "#" and "/* */" comments,
// backslash escapes in strings, backquoted names, and routine bodies (CREATE FUNCTION or PROCEDURE
// ... BEGIN ... END;) kept whole.
#include <string>

#include "mysql/sql/sql_scanner.h"

class TZMySqlScanner : public TZSqlScanner {
 public:
  TZMySqlScanner() : TZSqlScanner(sdMySql) {}

  std::string UnquoteLiteral(const std::string& literal) const override;

 protected:
  TScanTokenKind ReadComment(std::string& token) override;
  TScanTokenKind ReadString(std::string& token) override;
  bool IsStatementEnd(const std::string& statement, const std::string& token) override;

 private:
  bool inRoutine_ = false;
  bool inRoutineBody_ = false;
  std::string previousToken_;
};
