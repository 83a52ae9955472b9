#pragma once
// Scanners that cut an SQL script into tokens and the token stream into statements. The base
// scanner holds the text and the position; TZSqlScanner reads SQL tokens and statements; the
// dialects change comments, strings and statement ends.
#include <array>
#include <string>
#include <string_view>

#include "mysql/sql/sql_dialect.h"

enum TScanTokenKind {
  skOther = 0,  // one character that no reader claims
  skComment = 1,
  skKeyword = 2,  // a word of SqlKeywords (the token keeps its case)
  skWord = 8,
  skOperator = 16,
  skBracket = 32,
  skSeparator = 64,  // "," ":" ";"
  skLineEnd = 224,   // the token is one line feed
  skInteger = 256,
  skFloat = 512,
  skString = 1024,
  skEnd = 32768,  // end of text; the token is empty
};

inline constexpr std::array<std::string_view, 24> SqlKeywords = {
    "select", "update", "delete", "create", "drop",  "explain",  "from", "where",
    "order",  "by",     "group",  "having", "set",   "values",   "into", "union",
    "all",    "distinct", "left", "right",  "on",    "join",     "outer", "inner"};

class TZScanner {
 public:
  virtual ~TZScanner() = default;

  bool ReturnComments = false;
  bool KeepQuotes = true;
  bool ReturnLineEnds = false;
  bool MarkKeywords = true;

  // Starts scanning a text at position 1, line 1.
  void SetText(const std::string& text);
  const std::string& ScanText() const { return text_; }
  int ScanLength() const { return static_cast<int>(text_.size()); }
  int CurrentPos() const { return static_cast<int>(pos_) + 1; }
  int CurrentLine() const { return line_; }

  // The next token with its position and line, skipping comments and line ends unless asked for
  // them; strings lose their quotes unless KeepQuotes.
  TScanTokenKind NextToken(int& position, int& line, std::string& token);

  // The value of a string token with its quotes (statements quote their literals through
  // sql_literals.h, which knows the session's escaping).
  virtual std::string UnquoteLiteral(const std::string& literal) const = 0;

 protected:
  virtual TScanTokenKind ReadRawToken(int& position, int& line, std::string& token) = 0;
  // Skips spaces and tabs and takes the first character of a token: skEnd, skLineEnd (a CR, LF or
  // CR LF, given as one line feed) or 0 when the caller must classify the character.
  TScanTokenKind ReadLineEnd(int& position, int& line, std::string& token);

  bool AtEnd() const { return pos_ >= text_.size(); }
  // The character `ahead` places after the current one, or NUL past the end.
  char Peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  // Moves the current character onto the token.
  void TakeInto(std::string& token) { token += text_[pos_++]; }

  std::string text_;
  size_t pos_ = 0;  // index of the current character
  int line_ = 1;
};

// The SQL scanner with the rules every dialect starts from: "//" and "/* */" comments, strings with
// doubled quotes, statements ending at ";".
class TZSqlScanner : public TZScanner {
 public:
  explicit TZSqlScanner(TSqlDialect dialect = sdUnspecified) : dialect_(dialect) {}

  TSqlDialect Dialect() const { return dialect_; }

  // The next statement: the stretch of the script it covers (start position from 1 and length, the
  // ending ";" included) and its text (tokens without comments, each run of blanks as one space or
  // line feed, without the ending ";"). Empty statements are passed over; an empty text means that
  // the script has no further statement.
  void ReadNextStatement(int& start, int& length, std::string& statement, int& line);

  std::string UnquoteLiteral(const std::string& literal) const override;

 protected:
  TScanTokenKind ReadRawToken(int& position, int& line, std::string& token) override;
  // Each reader gets the token's first character (already taken) and answers 0 when the token is
  // not of its kind.
  virtual TScanTokenKind ReadComment(std::string& token);
  virtual TScanTokenKind ReadString(std::string& token);
  TScanTokenKind ReadWord(std::string& token);
  TScanTokenKind ReadOperator(std::string& token);
  // Whether the token ends the statement whose text so far is given.
  virtual bool IsStatementEnd(const std::string& statement, const std::string& token);

  TScanTokenKind ReadLineComment(std::string& token);
  TScanTokenKind ReadBlockComment(std::string& token);
  // A quoted string whose quote is escaped by a backslash and ends at its first closing quote.
  TScanTokenKind ReadBackslashString(std::string& token);
  // The value of such a string: "\0", "\n", "\r" and "\<letter>" give NUL, LF, CR and the letter's
  // character; a backslash before anything else gives that character; a NUL ends the value.
  static std::string UnquoteBackslashLiteral(const std::string& literal, char letter, char letterValue);

 private:
  // Skips spaces, tabs and line feeds (not CR); tells whether it skipped anything and a line feed.
  bool SkipBlanks(bool& sawLineFeed);
  // One statement as ReadNextStatement describes it, empty ones included; true when it stopped at a
  // statement end rather than at the end of the text.
  bool ReadStatement(int& start, int& length, std::string& statement, int& line);

  TSqlDialect dialect_;
};
