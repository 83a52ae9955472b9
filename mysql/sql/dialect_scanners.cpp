/*
 * Gives the PostgreSQL and MS SQL scanners their own comment, string and statement-end rules, and
 * picks the scanner for a database type. The PostgreSQL scanner keeps state between IsStatementEnd
 * calls: inRuleAction_, actionBracket_ and bracketDepth_ follow the bracketed action list of a
 * CREATE RULE. The calls must therefore come token by token, in text order, with the statement
 * read so far.
 */
#include "mysql/sql/dialect_scanners.h"

#include "mysql/sql/sql_text.h"
#include "mysql/sql/tokenizer.h"
#include "platform/string_utils.h"

namespace {

bool EndsWithText(const std::string& text, const std::string& tail) {
  // Compares the last tail.size() characters through TextEquals; a text shorter than the tail
  // never matches.
  return text.size() >= tail.size() && TextEquals(text.substr(text.size() - tail.size()), tail);
}

bool IsDashComment(const std::string& token, char next) { return token == "-" && next == '-'; }

}  // namespace

TScanTokenKind TZPgSqlScanner::ReadComment(std::string& token) {
  // Only a "-" token followed directly by another "-" starts a line comment; every other token
  // goes to the block comment reader.
  if (IsDashComment(token, Peek())) return ReadLineComment(token);
  return ReadBlockComment(token);
}

TScanTokenKind TZPgSqlScanner::ReadString(std::string& token) {
  int end;
  // The dollar-quote search runs only with DollarQuoting on and a "$" token. When it finds no
  // closing tag, the text is read as a backslash-escaped string instead; when it does, the token
  // becomes the whole block and scanning resumes at end.
  if (DollarQuoting && token == "$" && FindDollarQuoteEnd(text_, CurrentPos() - 1, end)) {
    token.assign(text_, pos_ - 1, end - (CurrentPos() - 1) + 1);
    pos_ = end;
    return skString;
  }
  return ReadBackslashString(token);
}

bool TZPgSqlScanner::IsStatementEnd(const std::string& statement, const std::string& token) {
  const bool end = token == ";";
  const std::string trimmed(Trim(statement));
  // A statement that does not start with CREATE RULE, after trimming, resets the rule state, so a
  // ";" ends it as usual; a trimmed text under 11 characters can never be a rule.
  if (trimmed.size() < 11 || !TextEquals(trimmed.substr(0, 11), "CREATE RULE")) {
    inRuleAction_ = false;
    return end;
  }
  // Inside the action list a ";" separates actions and does not end the rule.
  if (end) return !inRuleAction_;
  if (token.size() != 1) return false;
  const char c = token[0];
  if (!inRuleAction_) {
    if (c == '(' || c == '[') {
      // A bracket opens the action list only when the statement so far ends in DO or DO INSTEAD;
      // e.g. "CREATE RULE r AS ON INSERT TO t DO (" sets it.
      inRuleAction_ = EndsWithText(trimmed, "DO") || EndsWithText(trimmed, "DO INSTEAD");
      actionBracket_ = c;
      bracketDepth_ = 0;
    }
  } else if (c == actionBracket_) {
    // Nested brackets of the same kind are counted, so only the bracket that matches the opening
    // one closes the list.
    ++bracketDepth_;
  } else if (c == (actionBracket_ == '(' ? ')' : ']')) {
    if (bracketDepth_ > 0) --bracketDepth_;
    else inRuleAction_ = false;
  }
  return false;
}

std::string TZPgSqlScanner::UnquoteLiteral(const std::string& literal) const {
  return UnquoteBackslashLiteral(literal, 't', '\t');
}

TScanTokenKind TZMsSqlScanner::ReadComment(std::string& token) {
  if (IsDashComment(token, Peek())) return ReadLineComment(token);
  return ReadBlockComment(token);
}

// For MS SQL only a GO token ends a statement; a ";" does not.
bool TZMsSqlScanner::IsStatementEnd(const std::string&, const std::string& token) { return TextEquals(token, "GO"); }

std::unique_ptr<TZSqlScanner> CreateDialectScanner(uint8_t databaseType) {
  // The high bit of the type is masked off, so 0x81 picks the same scanner as 1.
  switch (databaseType & 0x7f) {
    case sdPostgreSql: return std::make_unique<TZPgSqlScanner>();
    case sdInterBase: return std::make_unique<TZIbSqlScanner>();
    case sdMsSql: return std::make_unique<TZMsSqlScanner>();
    case sdOracle: return std::make_unique<TZOraSqlScanner>();
    default: return std::make_unique<TZMySqlScanner>();
  }
}
