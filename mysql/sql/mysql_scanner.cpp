#include "mysql/sql/mysql_scanner.h"

#include "mysql/sql/sql_text.h"

TScanTokenKind TZMySqlScanner::ReadComment(std::string& token) {
  // "--" needs no blank after it here, and "#" is never an operator.
  if ((token == "-" && Peek() == '-') || token == "#") return ReadLineComment(token);
  return ReadBlockComment(token);
}

TScanTokenKind TZMySqlScanner::ReadString(std::string& token) {
  if (token != "`") return ReadBackslashString(token);
  // A backquoted name is one word, so a ";" inside it does not end the statement; a doubled
  // backquote stays inside.
  while (!AtEnd()) {
    const char c = Peek();
    TakeInto(token);
    if (c != '`') continue;
    if (Peek() != '`') break;
    TakeInto(token);
  }
  return skWord;
}

bool TZMySqlScanner::IsStatementEnd(const std::string&, const std::string& token) {
  if (!inRoutineBody_) {
    if (TextEquals(previousToken_, "CREATE") && (TextEquals(token, "FUNCTION") || TextEquals(token, "PROCEDURE")))
      inRoutine_ = true;
    else if (TextEquals(token, "BEGIN") && inRoutine_)
      inRoutineBody_ = true;
  }
  bool end = token == ";";
  // Inside a routine body only "END;" ends the statement.
  if (end && inRoutineBody_) end = TextEquals(previousToken_, "END");
  if (end) {
    previousToken_.clear();
    inRoutine_ = inRoutineBody_ = false;
  } else {
    previousToken_ = token;
  }
  return end;
}

std::string TZMySqlScanner::UnquoteLiteral(const std::string& literal) const {
  return UnquoteBackslashLiteral(literal, 'Z', '\x1a');
}
