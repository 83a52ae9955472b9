#pragma once
// A SELECT statement read at the level of its clauses: leading comments, items (one token or one
// bracketed group), the field and table lists, the places where a condition and an ordering go, and
// the table names and aliases of a FROM list. Positions count from 1 in the statement text.
#include <string>
#include <vector>

#include "mysql/sql/sql_dialect.h"

// Removes spaces and tabs (not line ends) from the front.
bool StripLeadingBlanks(std::string& text);
// Drops everything up to and including the first line feed (else the first CR, else everything).
bool SkipLineRest(std::string& text);
// Drops everything up to and including the first occurrence of the terminator (else everything).
bool SkipPastText(std::string& text, const std::string& terminator);
// Removes leading blanks and the dialect's comments ("#" and "/* */" for MySQL, "//" for InterBase,
// "--" for PostgreSQL); true when anything was removed.
bool StripLeadingComments(std::string& text, TSqlDialect dialect);

// One item from the front: a token or a whole bracketed group (blanks inside reduced to one space);
// empty when the text is empty or begins with the stop word.
std::string ReadClauseItem(std::string& text, const std::string& stopWord, TSqlDialect dialect);
// As ReadClauseItem, but line breaks never come out as items.
std::string ReadClauseToken(std::string& text, const std::string& stopWord, TSqlDialect dialect);
// Whether a word (any case) ends a field or table list in the dialect.
bool IsClauseKeyword(const std::string& word, TSqlDialect dialect);
// Whether a word (any case) is an option between SELECT and the field list ("DISTINCT", ...).
bool IsSelectOption(const std::string& word, TSqlDialect dialect);

// The field list and table list texts of a SELECT; false when the statement is not a SELECT.
bool ExtractSelectParts(const std::string& statement, TSqlDialect dialect, std::string& fieldList,
                        std::string& tableList);
// Where the field list begins, where a condition goes (negative: a WHERE clause is to be inserted
// there; positive: the end of the existing condition, which begins at whereStartPos) and where an
// ordering goes (negative: an ORDER BY clause is to be inserted; positive: the end of the existing
// list). 0 means none found. False when the statement is not a SELECT.
bool FindSelectPositions(const std::string& statement, TSqlDialect dialect, int& fieldsPos, int& wherePos,
                         int& orderPos, int& whereStartPos);
// The statement with the condition and the ordering added at the positions FindSelectPositions found.
std::string AddFilterAndOrder(const std::string& statement, const std::string& condition,
                              const std::string& ordering, int orderPos, int wherePos, int whereStartPos);

// The table names of a FROM list and their aliases (the name itself when none is given), without
// repeated pairs.
void ParseTableList(const std::string& tableList, std::vector<std::string>& names, std::vector<std::string>& aliases);
// A name without its quotes or square brackets; a backquoted name has its doubled backquotes undone.
std::string UnquoteIdentifier(const std::string& name);
