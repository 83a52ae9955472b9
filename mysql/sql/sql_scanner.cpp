/*
 * Cuts an SQL script into tokens and statements. SetText resets the position and line. NextToken
 * calls the dialect's ReadRawToken, which takes the token's first character through ReadLineEnd
 * and then offers it to the comment, operator, string and word readers in that order, each growing
 * the token with TakeInto. ReadStatement joins tokens up to a token that IsStatementEnd accepts
 * and folds the blanks between them, and ReadNextStatement passes over empty statements.
 */
#include "mysql/sql/sql_scanner.h"

#include <algorithm>

#include "platform/string_utils.h"

namespace {

// Dots count as word characters, so "t.col" is one word and "1.5" one number.
bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '.';
}

}  // namespace

void TZScanner::SetText(const std::string& text) {
  text_ = text;
  pos_ = 0;
  line_ = 1;
}

// Comments and line ends are read and thrown away unless ReturnComments or ReturnLineEnds asks for
// them; unquoting comes only after the kind is known.
TScanTokenKind TZScanner::NextToken(int& position, int& line, std::string& token) {
  TScanTokenKind kind;
  do {
    kind = ReadRawToken(position, line, token);
  } while ((kind == skComment && !ReturnComments) || (kind == skLineEnd && !ReturnLineEnds));
  if (kind == skString && !KeepQuotes) token = UnquoteLiteral(token);
  return kind;
}

// Position is set twice: first to where the skipped blanks begin, then to where the token really
// begins. A CR LF pair counts as one line, so CR LF text does not double the line numbers.
TScanTokenKind TZScanner::ReadLineEnd(int& position, int& line, std::string& token) {
  token.clear();
  position = CurrentPos();
  line = line_;
  while (!AtEnd() && (Peek() == ' ' || Peek() == '\t')) ++pos_;
  if (AtEnd()) {
    position = CurrentPos();
    return skEnd;
  }
  position = CurrentPos();
  const char c = text_[pos_++];
  if (c == '\r' && Peek() == '\n') ++pos_;
  token = c == '\r' ? '\n' : c;
  if (token[0] != '\n') return skOther;
  ++line_;
  return skLineEnd;
}

// Comments are tried before operators because "/" is also an operator character; a character that
// no reader claims comes back from ReadWord as a one-character skOther token.
TScanTokenKind TZSqlScanner::ReadRawToken(int& position, int& line, std::string& token) {
  TScanTokenKind kind = ReadLineEnd(position, line, token);
  if (kind != skOther) return kind;
  if ((kind = ReadComment(token)) != skOther) return kind;
  if ((kind = ReadOperator(token)) != skOther) return kind;
  if ((kind = ReadString(token)) != skOther) return kind;
  return ReadWord(token);
}

TScanTokenKind TZSqlScanner::ReadComment(std::string& token) {
  // A "//" comment runs up to and including the next LF; any other "/" is tried as a block
  // comment.
  if (token == "/" && Peek() == '/') return ReadLineComment(token);
  return ReadBlockComment(token);
}

TScanTokenKind TZSqlScanner::ReadLineComment(std::string& token) {
  while (!AtEnd()) {
    const char c = Peek();
    TakeInto(token);
    if (c == '\n') {
      ++line_;
      break;
    }
  }
  return skComment;
}

TScanTokenKind TZSqlScanner::ReadBlockComment(std::string& token) {
  if (token != "/" || Peek() != '*') return skOther;
  TakeInto(token);
  // A block comment left open runs to the end of the text and is still returned as skComment.
  while (!AtEnd()) {
    const char c = Peek();
    TakeInto(token);
    if (c == '\n') ++line_;
    // The "*" of the opening "/*" does not close it: "/*/" is still open.
    if (c == '/' && token.size() >= 4 && token[token.size() - 2] == '*') break;
  }
  return skComment;
}

TScanTokenKind TZSqlScanner::ReadString(std::string& token) {
  const char quote = token[0];
  if (quote != '"' && quote != '\'') return skOther;
  // Ends at a quote that is not followed by another, so "'it''s'" is one token; a string left open
  // runs to the end of the text.
  while (!AtEnd()) {
    const char c = Peek();
    TakeInto(token);
    if (c != quote) continue;
    if (Peek() != quote) break;
    TakeInto(token);  // a doubled quote stays inside
  }
  return skString;
}

TScanTokenKind TZSqlScanner::ReadBackslashString(std::string& token) {
  const char quote = token[0];
  if (quote != '"' && quote != '\'') return skOther;
  while (!AtEnd()) {
    const char c = Peek();
    TakeInto(token);
    // The character after a backslash is taken whatever it is, so an escaped quote does not close
    // the string.
    if (c == '\\' && !AtEnd()) TakeInto(token);
    else if (c == quote) break;
  }
  return skString;
}

TScanTokenKind TZSqlScanner::ReadWord(std::string& token) {
  const char first = token[0];
  if (!IsWordChar(first)) return skOther;
  // The kind comes from the first character, and an integer turns float at its first "."; a letter
  // keeps the kind, so "1e5" is skInteger.
  TScanTokenKind kind = first == '.' ? skFloat : (first >= '0' && first <= '9') ? skInteger : skWord;
  while (!AtEnd() && IsWordChar(Peek())) {
    if (Peek() == '.' && kind == skInteger) kind = skFloat;
    TakeInto(token);
  }
  if (kind == skWord && MarkKeywords &&
      std::find(SqlKeywords.begin(), SqlKeywords.end(), AnsiLowerCase(token)) != SqlKeywords.end())
    kind = skKeyword;
  return kind;
}

TScanTokenKind TZSqlScanner::ReadOperator(std::string& token) {
  const char c = token[0];
  if (std::string_view("()[]{}").find(c) != std::string_view::npos) return skBracket;
  if (std::string_view(",:;").find(c) != std::string_view::npos) return skSeparator;
  if (std::string_view("~!#%?|=+-<>/*^@").find(c) == std::string_view::npos) return skOther;
  // Only ">=", "<=" and "<>" become two-character operators; "!=" is read as "!" and then "=".
  if (((c == '>' || c == '<') && Peek() == '=') || (c == '<' && Peek() == '>')) TakeInto(token);
  return skOperator;
}

bool TZSqlScanner::IsStatementEnd(const std::string&, const std::string& token) { return token == ";"; }

bool TZSqlScanner::SkipBlanks(bool& sawLineFeed) {
  const size_t start = pos_;
  sawLineFeed = false;
  while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n')) {
    if (Peek() == '\n') sawLineFeed = true;
    ++pos_;
  }
  return pos_ != start;
}

bool TZSqlScanner::ReadStatement(int& start, int& length, std::string& statement, int& line) {
  bool sawLineFeed;
  SkipBlanks(sawLineFeed);
  start = CurrentPos();
  line = line_;
  statement.clear();
  int tokenPos, tokenLine;
  std::string token;
  TScanTokenKind kind;
  do {
    kind = NextToken(tokenPos, tokenLine, token);
  } while (kind == skLineEnd);
  bool atStatementEnd = false;
  while (kind != skEnd && !(atStatementEnd = IsStatementEnd(statement, token))) {
    if (kind != skLineEnd) statement += token;
    else if (statement.empty() || (statement.back() != ' ' && statement.back() != '\t')) statement += ' ';
    // Each run of blanks after a token becomes one separator: a line feed if the run held one,
    // else a space.
    if (SkipBlanks(sawLineFeed)) statement += sawLineFeed ? '\n' : ' ';
    kind = NextToken(tokenPos, tokenLine, token);
  }
  // For "ab;" start is 1 and CurrentPos is 4 after the ";", so length is 3 and covers the ";";
  // when the text ends at "ab" with no ";", length is 2.
  length = CurrentPos() - start;
  if (atStatementEnd) length += static_cast<int>(token.size()) - 1;
  // Raw CRs from comments reach the text only when both flags are set; each CR LF or lone CR then
  // becomes one LF.
  if (ReturnComments && ReturnLineEnds) {
    std::string normalised;
    for (size_t i = 0; i < statement.size(); ++i) {
      if (statement[i] != '\r') normalised += statement[i];
      else if (i + 1 >= statement.size() || statement[i + 1] != '\n') normalised += '\n';
    }
    statement = normalised;
  }
  return atStatementEnd;
}

void TZSqlScanner::ReadNextStatement(int& start, int& length, std::string& statement, int& line) {
  // An empty statement (";;") is passed over rather than taken for the end of the script.
  while (ReadStatement(start, length, statement, line) && statement.empty()) {
  }
}

// Starts after the opening quote. The closing quote is a lone quote and is dropped as well, so
// "'it''s'" gives "it's". Both quote characters are treated this way, whichever one opened the
// literal.
std::string TZSqlScanner::UnquoteLiteral(const std::string& literal) const {
  std::string result;
  for (size_t i = 1; i < literal.size(); ++i) {
    const char c = literal[i];
    if (c != '"' && c != '\'') {
      result += c;
    } else if (i + 1 < literal.size() && literal[i + 1] == c) {
      result += c;  // a doubled quote is one quote
      ++i;
    }  // a lone quote is dropped
  }
  return result;
}

std::string TZSqlScanner::UnquoteBackslashLiteral(const std::string& literal, char letter, char letterValue) {
  std::string result;
  // The last character is taken to be the closing quote; a literal shorter than two characters
  // gives an empty value.
  const size_t end = literal.size() >= 2 ? literal.size() - 1 : 0;
  for (size_t i = 1; i < end; ++i) {
    char c = literal[i];
    if (c == '\0') break;
    if (c == '\\') {
      if (++i >= end) break;  // a backslash at the very end is dropped
      c = literal[i];
      c = c == '0' ? '\0' : c == 'n' ? '\n' : c == 'r' ? '\r' : c == letter ? letterValue : c;
    }
    result += c;
  }
  return result;
}
