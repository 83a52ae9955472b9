/*
 * Reads SQL text as a string consumed from the front. Each reader takes blanks, comments and one
 * item off a rest string, so a position is worked out as the statement length minus what is left.
 * On top of these readers, ExtractSelectParts splits a SELECT into its field and table lists, and
 * FindSelectPositions marks where a WHERE condition and an ORDER BY list end or could be inserted.
 * AddFilterAndOrder inserts at those marks, and ParseTableList pairs each table with its alias.
 * Positions are 1-based: a negative one is a place to insert a new clause, and zero means none.
 */
#include "mysql/sql/sql_analysis.h"

#include <cstdlib>
#include <initializer_list>

#include "mysql/sql/sql_text.h"
#include "mysql/sql/tokenizer.h"
#include "platform/string_utils.h"

namespace {

bool IsOneOf(const std::string& word, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (word == w) return true;
  return false;
}

bool BeginsWithBlank(const std::string& text) { return !text.empty() && (text[0] == ' ' || text[0] == '\t'); }

bool BeginsWithBlankOrLineEnd(const std::string& text) {
  return !text.empty() && (text[0] == ' ' || text[0] == '\t' || text[0] == '\n' || text[0] == '\r');
}

// Every list reader here stops at a ";" or at the end of the text.
bool AtListEnd(const std::string& rest) { return rest.empty() || rest[0] == ';'; }

bool IsLineBreakItem(const std::string& item) { return item == "\t" || item == "\n" || item == "\r"; }

// The comment marks of a dialect: the line comment ("" for none) and whether "/*" opens a comment.
struct TCommentMarks {
  const char* Line;
  bool Block;
};

// Dialects outside the three listed, such as MS SQL and Oracle, get neither line nor block
// comments, so their comments stay in the text.
TCommentMarks CommentMarks(TSqlDialect dialect) {
  switch (dialect) {
    case sdMySql: return {"#", true};
    case sdInterBase: return {"//", true};
    case sdPostgreSql: return {"--", true};
    default: return {"", false};
  }
}

// ReadClauseToken that also tells where (from 1) in a statement of the given length the item began.
std::string ReadPositionedToken(std::string& rest, size_t statementLength, TSqlDialect dialect, int& itemPos) {
  std::string item;
  do {
    StripLeadingComments(rest, dialect);
    // The position is taken after comments are stripped, so it points at the item's first
    // character; e.g. a statement length of 30 with 12 characters left gives 19.
    itemPos = static_cast<int>(statementLength - rest.size()) + 1;
    item = ReadClauseItem(rest, ";", dialect);
  } while (IsLineBreakItem(item));
  return item;
}

std::string WithoutParentheses(const std::string& name) {
  // A name loses its brackets only when it is wrapped in one pair, and blanks or tabs are trimmed
  // inside; e.g. "( t )" gives "t" and "( )" gives an empty name.
  if (name.size() < 2 || name.front() != '(' || name.back() != ')') return name;
  const std::string inner = name.substr(1, name.size() - 2);
  const size_t start = inner.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  return inner.substr(start, inner.find_last_not_of(" \t") - start + 1);
}

std::string CleanTableName(const std::string& name) {
  // Quotes come off first; then any "." between quoted parts becomes a plain dot.
  return WithoutParentheses(ReplaceText(UnquoteIdentifier(name), "\".\"", "."));
}

void AddTable(const std::string& name, const std::string& alias, std::vector<std::string>& names,
              std::vector<std::string>& aliases) {
  const std::string cleanName = CleanTableName(name), cleanAlias = CleanTableName(alias);
  // A table already listed under the same alias is not added again, while the same table under two
  // aliases gives two entries.
  for (size_t i = 0; i < names.size(); ++i)
    if (TextEquals(names[i], cleanName) && TextEquals(aliases[i], cleanAlias)) return;
  names.push_back(cleanName);
  aliases.push_back(cleanAlias);
}

// Whether an item after a table name is its alias: a quoted or plain word or a bracketed name that
// does not start the next part of a join.
bool CanBeAlias(const std::string& item) {
  if (item.empty()) return false;
  const char c = item[0];
  // Only words that start with a quote, a bracket or an ASCII letter count. The only words
  // excluded are LEFT, NATURAL, RIGHT, ON and USING.
  const bool wordLike = c == '"' || c == '\'' || c == '[' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return wordLike && !IsOneOf(AnsiUpperCase(item), {"LEFT", "NATURAL", "RIGHT", "ON", "USING"});
}

}  // namespace

bool StripLeadingBlanks(std::string& text) {
  size_t n = 0;
  while (n < text.size() && (text[n] == ' ' || text[n] == '\t')) ++n;
  text.erase(0, n);
  // The result tells StripLeadingComments whether anything was removed.
  return n > 0;
}

bool SkipLineRest(std::string& text) {
  size_t end = text.find('\n');
  // A "\r" is looked for only when there is no "\n", and text with neither is dropped whole. The
  // result is always true, so the comment loop checks again.
  if (end == std::string::npos) end = text.find('\r');
  text.erase(0, end == std::string::npos ? text.size() : end + 1);
  return true;
}

bool SkipPastText(std::string& text, const std::string& terminator) {
  const size_t at = text.find(terminator);
  // An unclosed terminator removes the rest of the text.
  text.erase(0, at == std::string::npos ? text.size() : at + terminator.size());
  return true;
}

bool StripLeadingComments(std::string& text, TSqlDialect dialect) {
  const TCommentMarks marks = CommentMarks(dialect);
  bool removed = false;
  for (bool again = true; again;) {
    removed |= StripLeadingBlanks(text);
    again = false;
    if (*marks.Line && HeadsEqual(text, marks.Line)) again = SkipLineRest(text);
    else if (marks.Block && HeadsEqual(text, "/*")) again = SkipPastText(text, "*/");
    removed |= again;
  }
  return removed;
}

std::string ReadClauseItem(std::string& text, const std::string& stopWord, TSqlDialect dialect) {
  std::string item, token;
  StripLeadingComments(text, dialect);
  // Nothing is read at the end of the text or when the text begins with the stop word, which stays
  // in place.
  if (text.empty() || text.compare(0, stopWord.size(), stopWord) == 0) return item;
  int parentheses = 0, brackets = 0;
  do {
    // A blank in front of a token is kept as one space inside the item.
    if (BeginsWithBlank(text)) item += ' ';
    TakeToken(text, token);
    item += token;
    if (token == "(") ++parentheses;
    else if (token == ")") --parentheses;
    else if (token == "[") ++brackets;
    else if (token == "]") --brackets;
  } while ((parentheses > 0 || brackets > 0) && !text.empty());
  return item;
}

std::string ReadClauseToken(std::string& text, const std::string& stopWord, TSqlDialect dialect) {
  std::string item;
  do {
    item = ReadClauseItem(text, stopWord, dialect);
  } while (IsLineBreakItem(item));
  return item;
}

bool IsClauseKeyword(const std::string& word, TSqlDialect dialect) {
  const std::string w = AnsiUpperCase(word);
  // These words end a field or table list in every dialect, and each dialect adds its own; e.g.
  // for MySQL, LIMIT ends a list but UNION does not.
  if (IsOneOf(w, {"WHERE", "INTO", "GROUP", "ORDER", "HAVING", "FROM", "FOR"})) return true;
  switch (dialect) {
    case sdMySql: return IsOneOf(w, {"PROCEDURE", "LIMIT"});
    case sdPostgreSql: return IsOneOf(w, {"LIMIT", "UNION", "INTERSECT", "EXCEPT"});
    case sdInterBase: return w == "UNION";
    case sdMsSql: return IsOneOf(w, {"COMPUTE", "OPTION", "UNION"});
    case sdOracle: return IsOneOf(w, {"START", "UNION", "INTERSECT", "EXCEPT"});
    default: return false;
  }
}

// DISTINCT, ALL and DISTINCTROW are options in every dialect; the other words count only for
// MySQL.
bool IsSelectOption(const std::string& word, TSqlDialect dialect) {
  const std::string w = AnsiUpperCase(word);
  return IsOneOf(w, {"DISTINCT", "ALL", "DISTINCTROW"}) ||
         (dialect == sdMySql &&
          IsOneOf(w, {"STRAIGHT_JOIN", "SQL_SMALL_RESULT", "SQL_BIG_RESULT", "SQL_BUFFER_RESULT", "HIGH_PRIORITY"}));
}

bool ExtractSelectParts(const std::string& statement, TSqlDialect dialect, std::string& fieldList,
                        std::string& tableList) {
  fieldList.clear();
  tableList.clear();
  std::string rest = statement;
  // A text that does not start with SELECT returns false with both lists empty.
  if (!TextEquals(ReadClauseToken(rest, ";", dialect), "SELECT")) return false;
  while (!AtListEnd(rest)) {
    const std::string item = ReadClauseToken(rest, ";", dialect);
    if (TextEquals(item, "FROM")) break;
    // With SELECT ... INTO, the items up to FROM are dropped, so the table list starts after FROM.
    if (TextEquals(item, "INTO")) {
      while (!AtListEnd(rest) && ReadClauseToken(rest, ";", dialect) != "FROM") {
      }
      break;
    }
    // A clause keyword before any FROM returns at once, leaving the table list empty.
    if (IsClauseKeyword(item, dialect)) return true;
    fieldList += item;
    // A blank or line break after an item becomes one space between items.
    if (BeginsWithBlankOrLineEnd(rest)) fieldList += ' ';
  }
  while (!AtListEnd(rest)) {
    const std::string item = ReadClauseToken(rest, ";", dialect);
    if (IsClauseKeyword(item, dialect)) break;
    tableList += item;
    if (BeginsWithBlankOrLineEnd(rest)) tableList += ' ';
  }
  return true;
}

bool FindSelectPositions(const std::string& statement, TSqlDialect dialect, int& fieldsPos, int& wherePos,
                         int& orderPos, int& whereStartPos) {
  fieldsPos = wherePos = orderPos = whereStartPos = 0;
  const int endPos = static_cast<int>(statement.size()) + 1;
  auto restPos = [&statement](const std::string& rest) { return static_cast<int>(statement.size() - rest.size()) + 1; };

  std::string rest = statement;
  if (AnsiUpperCase(ReadClauseToken(rest, ";", dialect)) != "SELECT") return false;

  // Options between SELECT and the field list.
  for (;;) {
    // Each option is consumed. At the first non-option the rest is restored, so fieldsPos points
    // at the field list with its blank; e.g. "SELECT DISTINCT a FROM t" gives 16.
    const std::string before = rest;
    if (!IsSelectOption(ReadClauseToken(rest, ";", dialect), dialect)) {
      rest = before;
      fieldsPos = restPos(rest);
      break;
    }
  }

  enum { stNone, stAfterFrom, stAfterWhere, stAfterOrder } state = stNone;
  // The scan stops once both positions are known or the list ends.
  while (!AtListEnd(rest) && (wherePos == 0 || orderPos == 0)) {
    const int position = restPos(rest);
    int itemPos;
    const std::string item = AnsiUpperCase(ReadPositionedToken(rest, statement.size(), dialect, itemPos));
    // whereStartPos is the first item after WHERE; AddFilterAndOrder puts the "(" for the old
    // condition there.
    if (state == stAfterWhere && whereStartPos == 0) whereStartPos = itemPos;
    if (!IsClauseKeyword(item, dialect)) continue;
    if (item == "FROM" && wherePos == 0) {
      state = stAfterFrom;
    } else if (item == "WHERE" && wherePos == 0) {
      state = stAfterWhere;
    } else {
      // After FROM with no WHERE, the next clause keyword marks a negative insert point that
      // includes its leading blank. For "SELECT a FROM t ORDER BY a", wherePos is -16, and the
      // ORDER clause, open at the end, gives orderPos 27.
      if (state == stAfterFrom && wherePos == 0) {
        wherePos = -position;  // a WHERE clause goes in front of this keyword
        state = stNone;
      } else if (state == stAfterWhere) {
        wherePos = position;  // the end of the existing condition
        state = stNone;
      }
      if (item == "ORDER" && orderPos == 0) {
        state = stAfterOrder;
      } else if (state == stAfterOrder) {
        orderPos = position;
        state = stNone;
      }
      // COMPUTE and FOR mark an insert point for each clause whose position is still unknown.
      if (item == "COMPUTE" || item == "FOR") {
        if (wherePos == 0) wherePos = -position;
        if (orderPos == 0) orderPos = -position;
      }
    }
  }
  // A clause still open at the end runs to the end of the text, so its position is one past the
  // last character.
  if (state == stAfterWhere) wherePos = endPos;
  if (state == stAfterOrder) orderPos = endPos;
  return true;
}

std::string AddFilterAndOrder(const std::string& statement, const std::string& condition,
                              const std::string& ordering, int orderPos, int wherePos, int whereStartPos) {
  if (condition.empty() && ordering.empty()) return statement;
  const int endPos = static_cast<int>(statement.size()) + 1;
  // A missing clause becomes an insert at the end, and an empty condition or ordering turns its
  // insert off.
  if (wherePos == 0) wherePos = -endPos;
  if (orderPos == 0) orderPos = -endPos;
  if (condition.empty()) wherePos = 0;
  if (ordering.empty()) orderPos = 0;

  std::string result = statement;
  // Moves the ORDER position on by an insert of n characters in front of it.
  auto shiftOrder = [&orderPos](int n) { orderPos += orderPos > 0 ? n : orderPos < 0 ? -n : 0; };
  if (!condition.empty()) {
    // An existing condition is wrapped: "(" goes at its start and ") AND " with the new condition
    // at its end. E.g. "... WHERE a=1 OR b=2" with x=1 becomes "... WHERE (a=1 OR b=2) AND x=1".
    if (whereStartPos > 0 && wherePos > 0) {
      result.insert(whereStartPos - 1, "(");
      ++wherePos;
      shiftOrder(1);
    }
    const std::string insert = wherePos < 0 ? " WHERE " + condition : ") AND " + condition;
    result.insert(std::abs(wherePos) - 1, insert);
    // The ORDER position lies at or after the WHERE one, so it moves by the inserted length. In
    // "SELECT a FROM t ORDER BY a", " WHERE x=1" goes in at 16 and moves orderPos from 27 to 37.
    shiftOrder(static_cast<int>(insert.size()));
  }
  if (!ordering.empty()) {
    // A negative position gets a new ORDER BY, and an existing ordering gets the new one appended
    // after a comma; e.g. orderPos 37 with "b" gives "... ORDER BY a, b".
    const std::string insert = orderPos < 0 ? " ORDER BY " + ordering : ", " + ordering;
    result.insert(std::abs(orderPos) - 1, insert);
  }
  return result;
}

void ParseTableList(const std::string& tableList, std::vector<std::string>& names,
                    std::vector<std::string>& aliases) {
  names.clear();
  aliases.clear();
  std::string rest = tableList;
  // Table lists are read with no dialect, so no comments are stripped.
  auto next = [&rest] { return ReadClauseToken(rest, ";", sdUnspecified); };
  auto startsTable = [](const std::string& item) { return item == "," || TextEquals(item, "JOIN"); };

  bool tableExpected = true;
  std::string item = next();
  while (!item.empty()) {
    if (!tableExpected) {  // join conditions and the like up to the next table
      tableExpected = startsTable(item);
      item = next();
      continue;
    }
    std::string name = item, alias;
    item = next();
    // When the dot comes as an item of its own, the name and the item after it are joined as
    // schema.table.
    if (item == ".") {
      name += "." + next();
      item = next();
    }
    tableExpected = false;
    // After AS or "=", the next item is taken as the alias without checking it.
    if (TextEquals(item, "AS") || item == "=") {
      alias = next();
      item = next();
    } else if (CanBeAlias(item)) {
      alias = item;  // "t1 JOIN t2" takes JOIN for the alias of t1; t2 is still a table
      tableExpected = startsTable(item);
      item = next();
    }
    // A table without an alias is its own alias; e.g. "orders o, items" gives names orders, items
    // and aliases o, items.
    AddTable(name, alias.empty() ? name : alias, names, aliases);
  }
}

std::string UnquoteIdentifier(const std::string& name) {
  std::string result = name;
  const bool backquoted = !result.empty() && result[0] == '`';
  UnquoteText(result);
  // Doubled backquotes are undone only for a name that began with a backquote.
  if (backquoted) result = ReplaceText(result, "``", "`");
  // Square brackets are removed at each end separately, so both "[t]" and "[t" give t.
  if (!result.empty() && result.front() == '[') result.erase(0, 1);
  if (!result.empty() && result.back() == ']') result.pop_back();
  return result;
}
