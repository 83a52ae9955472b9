/*
 * Checks how the dialect scanners cut SQL scripts into statements and text into tokens. Split and
 * Tokens drive a scanner made by CreateDialectScanner, calling SetText once and then reading until
 * an empty statement or skEnd, so each case lists only input and output. A statement's start is
 * 1-based, and start and length cover the raw script, comments and closing separator included,
 * while its text leaves those out.
 */
#include "mysql/sql/sql_scanner.h"

#include <gtest/gtest.h>

#include <vector>

#include "mysql/sql/dialect_scanners.h"

namespace {

using namespace std::string_literals;

// One result of ReadNextStatement; the defaulted == lets EXPECT_EQ compare whole vectors, and
// operator<< prints a failing one.
struct Statement {
  int start, length;
  std::string text;
  int line;
  bool operator==(const Statement&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Statement& s) {
  return os << "{" << s.start << ", " << s.length << ", \"" << s.text << "\", " << s.line << "}";
}

// The statements of a script as the script run reads them: line ends on, until an empty text.
std::vector<Statement> Split(const std::string& script, uint8_t dialect = sdMySql) {
  auto scanner = CreateDialectScanner(dialect);
  scanner->ReturnLineEnds = true;
  scanner->SetText(script);
  std::vector<Statement> statements;
  for (;;) {
    Statement s{};
    scanner->ReadNextStatement(s.start, s.length, s.text, s.line);
    if (s.text.empty()) return statements;
    statements.push_back(s);
    // Stopping after 21 statements keeps a scanner that never returns empty text from hanging the
    // test.
    if (statements.size() > 20) return statements;
  }
}

// Every token as "kind:token", joined by "|".
std::string Tokens(const std::string& text, uint8_t dialect = sdMySql) {
  auto scanner = CreateDialectScanner(dialect);
  scanner->SetText(text);
  std::string out, token;
  int position, line;
  for (TScanTokenKind kind; (kind = scanner->NextToken(position, line, token)) != skEnd;) {
    if (!out.empty()) out += "|";
    out += std::to_string(kind) + ":" + token;
  }
  return out;
}

// In "SELECT 1;\nSELECT 2" the second statement starts at 11, just past the line end at 10, and
// its length 8 reaches the end of the script.
TEST(SqlScanner, MySqlScriptsSplitIntoStatements) {
  struct Case {
    std::string script;
    std::vector<Statement> statements;
  } cases[] = {
      {"SELECT 1;\nSELECT 2", {{1, 9, "SELECT 1", 1}, {11, 8, "SELECT 2", 1}}},
      {"-- note\nSELECT 'a;b' ; # x\n", {{1, 22, "SELECT 'a;b' ", 1}}},
      {"INSERT INTO t VALUES ('it\\'s; ok');", {{1, 35, "INSERT INTO t VALUES ('it\\'s; ok')", 1}}},
      {"  -- only\n/* comments */ \n# here", {}},
      {"", {}},
      {"SELECT 1;;SELECT 2", {{1, 9, "SELECT 1", 1}, {11, 8, "SELECT 2", 1}}},
      {";SELECT 1", {{2, 8, "SELECT 1", 1}}},
      {"SELECT 1; -- c\n ; ;\nSELECT 2;", {{1, 9, "SELECT 1", 1}, {21, 9, "SELECT 2", 2}}},
      {"CREATE FUNCTION f() RETURNS INT BEGIN RETURN 1; END; SELECT f();",
       {{1, 52, "CREATE FUNCTION f() RETURNS INT BEGIN RETURN 1; END", 1}, {54, 11, "SELECT f()", 1}}},
      {"create procedure p() begin if 1 then select 1; end if; end;",
       {{1, 59, "create procedure p() begin if 1 then select 1; end if; end", 1}}},
      {"CREATE PROCEDURE p() SELECT 1; SELECT 2;",
       {{1, 30, "CREATE PROCEDURE p() SELECT 1", 1}, {32, 9, "SELECT 2", 1}}},
      {"SELECT \"x;\" ;", {{1, 13, "SELECT \"x;\" ", 1}}},
      {"SELECT 'x'';' ;", {{1, 15, "SELECT 'x'';' ", 1}}},
      {"SELECT '\\\\';SELECT 2", {{1, 12, "SELECT '\\\\'", 1}, {13, 8, "SELECT 2", 1}}},
      {"SELECT * FROM `a;b`;", {{1, 20, "SELECT * FROM `a;b`", 1}}},
      {"DROP TABLE `a``;b`;x", {{1, 19, "DROP TABLE `a``;b`", 1}, {20, 1, "x", 1}}},
      {"SELECT 1 /* ; */ ;", {{1, 18, "SELECT 1 ", 1}}},
      {"SELECT 1 /*/ ; */ ;", {{1, 19, "SELECT 1 ", 1}}},
      {"SELECT 5--3;\nSELECT 2;", {{1, 22, "SELECT 5SELECT 2", 1}}},
      {"SELECT 'open; x", {{1, 15, "SELECT 'open; x", 1}}},
      {"SELECT\n  a,\tb\r\nFROM t;\r\nSELECT 2;", {{1, 22, "SELECT\na, b FROM t", 1}, {23, 11, "SELECT 2", 2}}},
  };
  // A ";" inside quotes, backquotes, a comment or a BEGIN ... END body, nested END IF included,
  // does not end a statement, but CREATE PROCEDURE without BEGIN ends at its first ";". "--" opens
  // a comment even right after a digit, so "SELECT 5--3;\nSELECT 2;" comes back as one statement;
  // an unclosed quote runs to the end.
  for (auto& c : cases) EXPECT_EQ(Split(c.script), c.statements) << c.script;
}

// The leading comment and the ";" belong to the first stretch, and the comment after that ";"
// opens the second, so only the blank between them falls outside both.
TEST(SqlScanner, StretchCoversTheScriptAsWritten) {
  const std::string script = "/* head */ INSERT INTO t\n  VALUES (1) ; -- tail\nSELECT 2";
  const auto statements = Split(script);
  ASSERT_EQ(statements.size(), 2u);
  EXPECT_EQ(script.substr(statements[0].start - 1, statements[0].length), "/* head */ INSERT INTO t\n  VALUES (1) ;");
  EXPECT_EQ(script.substr(statements[1].start - 1, statements[1].length), "-- tail\nSELECT 2");
}

// ">=" and "<>" come back whole while "!=" splits in two, "t.col" and "$x" stay single words, ".5"
// takes another kind than "12", a backslash escapes a quote but doubled double quotes make two
// strings, and comments vanish when ReturnComments is not set.
TEST(SqlScanner, MySqlTokens) {
  struct Case {
    std::string text, tokens;
  } cases[] = {
      {"a >= b <> c != d", "8:a|16:>=|8:b|16:<>|8:c|16:!|16:=|8:d"},
      {"Select t.col $x .5 12 1.5", "2:Select|8:t.col|8:$x|512:.5|256:12|512:1.5"},
      {"a||b <= (1,2);", "8:a|16:||16:||8:b|16:<=|32:(|256:1|64:,|256:2|32:)|64:;"},
      {"SELECT 5--3\n+1", "2:SELECT|256:5|16:+|256:1"},
      {"a#x\nb", "8:a|8:b"},
      {"`x y` \\ & \xe9", "8:`x y`|0:\\|0:&|0:\xe9"},
      {"'a\\'b' \"c\"\"d\"", "1024:'a\\'b'|1024:\"c\"|1024:\"d\""},
  };
  for (auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(SqlScanner, TokenPositionsAndLines) {
  TZMySqlScanner scanner;
  scanner.ReturnLineEnds = true;
  scanner.ReturnComments = true;
  scanner.SetText("a\r\n/* x\ny */ b");
  struct Expected {
    TScanTokenKind kind;
    std::string token;
    int position, line;
  } expected[] = {
      {skWord, "a", 1, 1}, {skLineEnd, "\n", 2, 1}, {skComment, "/* x\ny */", 4, 2}, {skWord, "b", 14, 3},
      {skEnd, "", 15, 3},
  };
  for (auto& e : expected) {
    std::string token;
    int position, line;
    EXPECT_EQ(scanner.NextToken(position, line, token), e.kind);
    EXPECT_EQ(token, e.token);
    EXPECT_EQ(position, e.position) << e.token;
    EXPECT_EQ(line, e.line) << e.token;
  }
}

// InterBase drops a "//" comment but not "#", MS SQL keeps a doubled quote inside one string, and
// PostgreSQL takes "--" as a comment with no blank before it.
TEST(SqlScanner, OtherDialects) {
  EXPECT_EQ(Tokens("a // x\n# b", sdInterBase), "8:a|16:#|8:b");
  EXPECT_EQ(Tokens("'it''s' -- c\nx", sdMsSql), "1024:'it''s'|8:x");
  EXPECT_EQ(Tokens("a--b", sdPostgreSql), "8:a");

  struct Case {
    std::string script;
    uint8_t dialect;
    std::vector<std::string> texts;
  } cases[] = {
      {"SELECT 1\nGO\nSELECT 2", sdMsSql, {"SELECT 1\n", "SELECT 2"}},
      {"CREATE RULE r AS ON INSERT TO t DO (INSERT INTO a VALUES (1); DELETE FROM b); SELECT 1;", sdPostgreSql,
       {"CREATE RULE r AS ON INSERT TO t DO (INSERT INTO a VALUES (1); DELETE FROM b)", "SELECT 1"}},
      {"CREATE RULE r AS ON INSERT TO t (x; y", sdPostgreSql, {"CREATE RULE r AS ON INSERT TO t (x", "y"}},
      {"SELECT 1; SELECT 2", sdOracle, {"SELECT 1", "SELECT 2"}},
  };
  // A GO line splits MS SQL batches and the first keeps its line end; PostgreSQL ignores ";"
  // inside CREATE RULE parentheses only when they are closed.
  for (auto& c : cases) {
    std::vector<std::string> texts;
    for (auto& s : Split(c.script, c.dialect)) texts.push_back(s.text);
    EXPECT_EQ(texts, c.texts) << c.script;
  }

  TZPgSqlScanner pg;
  pg.DollarQuoting = true;
  pg.SetText("$f$ a; 'b' $f$;");
  std::string token;
  int position, line;
  EXPECT_EQ(pg.NextToken(position, line, token), skString);
  EXPECT_EQ(token, "$f$ a; 'b' $f$");
  EXPECT_EQ(pg.NextToken(position, line, token), skSeparator);
}

// 0x81 picks PostgreSQL like 1, and 5 and 6, which name no dialect here, fall back to MySQL.
TEST(SqlScanner, CreateDialectScannerMasksTheType) {
  struct Case {
    uint8_t type;
    TSqlDialect dialect;
  } cases[] = {{0, sdMySql}, {1, sdPostgreSql}, {2, sdInterBase}, {3, sdMsSql}, {4, sdOracle},
               {6, sdMySql}, {0x81, sdPostgreSql}, {0x85, sdMySql}};
  for (auto& c : cases) EXPECT_EQ(CreateDialectScanner(c.type)->Dialect(), c.dialect) << int(c.type);
}

// Each dialect reads the value of a string token by its own escapes.
TEST(SqlScanner, LiteralUnquoting) {
  // MySQL reads backslash escapes, drops the dangling backslash of an unclosed literal and stops
  // at a NUL byte; PostgreSQL reads \t but keeps a raw \x1a; the plain scanner folds doubled
  // quotes.
  TZMySqlScanner mysql;
  TZPgSqlScanner pg;
  TZSqlScanner plain;
  struct Case {
    const TZScanner& scanner;
    std::string literal, text;
  } cases[] = {
      {mysql, "'a\\'\\n\\0\\Z\\\\\\\"b'", "a'\n\0\x1a\\\"b"s},
      {mysql, "'ab\\", "ab"},
      {mysql, "'a\0b'"s, "a"},
      {pg, "'a\\t\x1a'", "a\t\x1a"},
      {plain, "'it''s'", "it's"},
      {plain, "\"a\"\"b\"", "a\"b"},
  };
  for (auto& c : cases) EXPECT_EQ(c.scanner.UnquoteLiteral(c.literal), c.text) << c.literal;
}

// With KeepQuotes off the token is the literal's value, quotes removed and escapes read.
TEST(SqlScanner, NextTokenUnquotesWhenAsked) {
  TZMySqlScanner scanner;
  scanner.KeepQuotes = false;
  scanner.SetText("'a\\nb'");
  std::string token;
  int position, line;
  EXPECT_EQ(scanner.NextToken(position, line, token), skString);
  EXPECT_EQ(token, "a\nb");
}

}  // namespace
