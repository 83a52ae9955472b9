#pragma once
// Small pieces cut off the front of an 8-bit text: tokens, quoted strings, bracketed names and list
// items. Every function takes the text by reference and removes what it consumed from its front.
#include <string>
#include <string_view>
#include <vector>

enum TTokenKind {
  tkNone,       // nothing left: the text held only blanks or was empty
  tkDelimiter,  // one character of TokenDelimiters
  tkNumber,     // a run that begins with a digit
  tkWord,       // a run that begins with any other character
  tkString,     // a quoted string, quotes included
  tkKeyword,    // a word found in a keyword list (TakeTokenWithKeywords only)
};

// Space and tab are delimiters too, but blanks are skipped before a token is read.
inline constexpr std::string_view TokenDelimiters = " .:;,+-<>/*%^=()[]|&~@#$\\{}!?\n\r\t";

bool IsDelimiter(char c);
bool IsDigit(char c);
bool IsQuote(char c);   // double quote, single quote, backquote
bool IsLetter(char c);  // A-Z, a-z, "_"

// One token. A quoted string ends at the first matching quote that is not escaped by a backslash,
// so 'it''s' is read as two strings; a backquoted name keeps a doubled backquote inside.
TTokenKind TakeToken(std::string& text, std::string& token);
// As TakeToken, but line feeds and carriage returns never come out as tokens.
TTokenKind TakeTokenSkipLineEnds(std::string& text, std::string& token);
// Joins "12.5" into one number and marks words found (case-sensitively) in the keyword list;
// keywordIndex is the list position or -1. The list may be null.
TTokenKind TakeTokenWithKeywords(std::string& text, const std::vector<std::string>* keywords,
                                 std::string& token, int& keywordIndex);
// As TakeTokenSkipLineEnds, but "[name with blanks]" is one word (without its brackets).
TTokenKind TakeNameToken(std::string& text, std::string& token);
// Puts a token back in front of the text (the blanks skipped before it are not restored).
void PutBackToken(const std::string& token, std::string& text);

// Removes enclosing quotes (the closing one only when it matches); returns the result, also left
// in value.
std::string UnquoteText(std::string& value);
// As UnquoteText, but also removes enclosing square brackets.
std::string UnquoteName(std::string& value);

// The next run of characters outside the delimiter set; the delimiter that ends it stays in text.
void TakePiece(std::string& text, std::string_view delimiters, std::string& token);
// As TakePiece, but a piece in double or single quotes or in parentheses is taken whole, together
// with any parenthesised groups that follow it directly.
void TakeListItem(std::string& text, std::string_view delimiters, std::string& token);

// Whether a dollar-quoted block ($tag$ ... $tag$) begins at position start (from 1) of chars;
// endPos receives the position of the last "$" of the closing tag, or the length when it is missing.
bool FindDollarQuoteEnd(std::string_view chars, int start, int& endPos);
