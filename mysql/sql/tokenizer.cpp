/*
 * Cuts tokens, quoted strings, bracketed names and list items off the front of a text, erasing
 * what each call consumed so the caller can loop until the text is empty. TakeToken is the base
 * step: it skips blanks, classifies the first character through a 256-entry delimiter table and
 * the quote and digit tests, and finds where the run ends. TakeTokenSkipLineEnds,
 * TakeTokenWithKeywords and TakeNameToken build on it, and PutBackToken undoes one. TakePiece and
 * TakeListItem cut by a delimiter set the caller gives, and FindDollarQuoteEnd only measures,
 * leaving its input unchanged.
 */
#include "mysql/sql/tokenizer.h"

#include <array>

namespace {

// Built at compile time. Indexing by the unsigned value of a char lets bytes 128 to 255, which are
// negative as char, look up their own entries instead of falling outside the table.
constexpr std::array<bool, 256> MakeDelimiterTable() {
  std::array<bool, 256> table{};
  for (char c : TokenDelimiters) table[static_cast<unsigned char>(c)] = true;
  return table;
}
constexpr std::array<bool, 256> kIsDelimiter = MakeDelimiterTable();

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool InSet(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// End (exclusive) of the quoted string that starts at text[start].
size_t QuotedStringEnd(const std::string& text, size_t start) {
  const char quote = text[start];
  size_t i = start + 1;
  while (i < text.size()) {
    const char c = text[i];
    // A backslash as the last character steps past the end; the loop then stops and the string
    // runs to the end of the text.
    if (c == '\\') {
      i += 2;  // the escaped character never ends the string
      continue;
    }
    ++i;
    if (c != quote) continue;
    // MySQL names double a backquote inside `...`; quotes of strings end at their first half.
    if (quote == '`' && i < text.size() && text[i] == '`') {
      ++i;
      continue;
    }
    return i;
  }
  // An unclosed quote takes the rest of the text.
  return text.size();
}

// End (exclusive) of the parenthesised group that starts at text[start]; quotes are not considered.
size_t GroupEnd(const std::string& text, size_t start) {
  // Example: in "f((a)b)c" from index 1, depth goes 1, 2, back to 1 at index 4 and to 0 at index
  // 6, so the result is 7.
  int depth = 0;
  for (size_t i = start; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    else if (text[i] == ')' && --depth == 0) return i + 1;
  }
  // Without its closing bracket the group runs to the end of the text.
  return text.size();
}

}  // namespace

bool IsDelimiter(char c) { return kIsDelimiter[static_cast<unsigned char>(c)]; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsQuote(char c) { return c == '"' || c == '\'' || c == '`'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

TTokenKind TakeToken(std::string& text, std::string& token) {
  token.clear();
  if (text.empty()) return tkNone;
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  // A text of blanks only is emptied, so the caller's loop ends.
  if (start == text.size()) {
    text.clear();
    return tkNone;
  }
  const char c = text[start];
  TTokenKind kind;
  size_t end;
  if (IsDelimiter(c)) {
    kind = tkDelimiter;
    end = start + 1;
  } else if (IsQuote(c)) {
    kind = tkString;
    end = QuotedStringEnd(text, start);
  } else {
    // A number or word runs up to the next delimiter or quote. Only its first character decides
    // tkNumber, so "5x" is a number and "12.5" stops at the ".".
    kind = IsDigit(c) ? tkNumber : tkWord;
    end = start + 1;
    while (end < text.size() && !IsDelimiter(text[end]) && !IsQuote(text[end])) ++end;
  }
  token.assign(text, start, end - start);
  text.erase(0, end);
  return kind;
}

TTokenKind TakeTokenSkipLineEnds(std::string& text, std::string& token) {
  TTokenKind kind;
  // Line feeds and carriage returns are delimiters, so each comes out of TakeToken as its own
  // one-character token and is dropped here. An empty token ends the loop at the end of the text.
  do {
    kind = TakeToken(text, token);
  } while (!token.empty() && IsLineEnd(token[0]));
  return kind;
}

TTokenKind TakeTokenWithKeywords(std::string& text, const std::vector<std::string>* keywords,
                                 std::string& token, int& keywordIndex) {
  TTokenKind kind = TakeTokenSkipLineEnds(text, token);
  keywordIndex = -1;
  // TakeToken stops a number at "." because "." is a delimiter. The parts are joined only when the
  // "." follows directly, so "12 .5" stays apart, while "12." becomes one token with no digits
  // after it.
  if (kind == tkNumber && !text.empty() && text[0] == '.') {
    std::string part;
    TakeTokenSkipLineEnds(text, part);
    token += part;
    if (!text.empty() && IsDigit(text[0])) {
      TakeTokenSkipLineEnds(text, part);
      token += part;
    }
  }
  // The search is linear and exact; the first matching entry gives the index.
  if (kind == tkWord && keywords) {
    for (size_t i = 0; i < keywords->size(); ++i) {
      if ((*keywords)[i] == token) {
        keywordIndex = static_cast<int>(i);
        return tkKeyword;
      }
    }
  }
  return kind;
}

TTokenKind TakeNameToken(std::string& text, std::string& token) {
  TTokenKind kind = TakeTokenSkipLineEnds(text, token);
  // Everything up to the first "]" is the name, blanks included and with no quote handling.
  if (token == "[") {
    kind = tkWord;
    token.clear();
    const size_t close = text.find(']');
    if (close != std::string::npos) {
      token.assign(text, 0, close);
      text.erase(0, close + 1);
    }
  }
  return kind;
}

void PutBackToken(const std::string& token, std::string& text) {
  if (!token.empty()) text.insert(0, token);
}

std::string UnquoteText(std::string& value) {
  // Example: "'abc'" becomes "abc"; "\"abc'" loses only its opening quote; a lone quote character
  // becomes empty.
  if (!value.empty() && IsQuote(value[0])) {
    const char quote = value[0];
    value.erase(0, 1);
    if (!value.empty() && value.back() == quote) value.pop_back();
  }
  return value;
}

std::string UnquoteName(std::string& value) {
  if (value.empty() || value[0] != '[') return UnquoteText(value);
  value.erase(0, 1);
  if (!value.empty() && value.back() == ']') value.pop_back();
  return value;
}

void TakePiece(std::string& text, std::string_view delimiters, std::string& token) {
  token.clear();
  if (text.empty()) return;
  size_t start = 0;
  while (start < text.size() && InSet(text[start], delimiters)) ++start;
  size_t end = start;
  while (end < text.size() && !InSet(text[end], delimiters)) ++end;
  token.assign(text, start, end - start);
  text.erase(0, end);
}

void TakeListItem(std::string& text, std::string_view delimiters, std::string& token) {
  token.clear();
  if (text.empty()) return;
  size_t start = 0;
  while (start < text.size() && InSet(text[start], delimiters)) ++start;
  // A plain piece is cut by TakePiece once its leading delimiters are dropped.
  if (start == text.size() || (text[start] != '"' && text[start] != '\'' && text[start] != '(')) {
    text.erase(0, start);
    TakePiece(text, delimiters, token);
    return;
  }
  size_t end;
  if (text[start] == '(') {
    end = GroupEnd(text, start);
  } else {
    // The closing quote is the next same character, with no escapes or doubling; an unclosed quote
    // takes the rest of the text.
    const size_t close = text.find(text[start], start + 1);
    end = close == std::string::npos ? text.size() : close + 1;
  }
  // Groups that follow directly, as in "(a)(b)", belong to the same item.
  while (end < text.size() && text[end] == '(') end = GroupEnd(text, end);
  // Example: with delimiters ",", the text ",(a)(b),c" gives the token "(a)(b)" and leaves ",c".
  token.assign(text, start, end - start);
  text.erase(0, end);
}

bool FindDollarQuoteEnd(std::string_view chars, int start, int& endPos) {
  endPos = 0;
  const int length = static_cast<int>(chars.size());
  // start counts from 1, so chars[start - 1] is the opening "$" and chars[start] is the first
  // character of its tag. A tag must begin with a letter, or be empty as in "$$".
  if (start < 1 || start >= length || chars[start - 1] != '$') return false;
  const char next = chars[start];
  if (!IsLetter(next) && next != '$') return false;
  // The tag runs from the character after the "$" to the next "$", through letters and digits.
  int pos = start + 1;  // 1-based position of the first tag character
  while (pos <= length && chars[pos - 1] != '$') {
    if (!IsLetter(chars[pos - 1]) && !IsDigit(chars[pos - 1])) return false;
    ++pos;
  }
  if (pos > length) return false;
  const std::string_view tag = chars.substr(start - 1, pos - start + 1);  // "$tag$"
  // Example: for "$ab$x$ab$" and start 1, the tag is "$ab$". The search from index 4 finds it at
  // 5, and endPos is 5 + 4 = 9, the 1-based position of the last "$".
  const size_t close = chars.find(tag, pos);
  endPos = close == std::string_view::npos ? length : static_cast<int>(close + tag.size());
  return true;
}
