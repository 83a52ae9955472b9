/*
 * Text helpers for SQL statements and column types: case-insensitive equality and lookup,
 * comparison of heads, replacement, the decimals of a type, and removal of trailing semicolons.
 */
#include "mysql/sql/sql_text.h"

#include <algorithm>
#include <cstdint>

#include "mysql/sql/tokenizer.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

bool TextEquals(const std::string& a, const std::string& b) { return SameText(a, b); }

bool HeadsEqual(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  const size_t n = std::min(a.size(), b.size());
  return a.compare(0, n, b, 0, n) == 0;
}

std::string ReplaceText(const std::string& text, const std::string& from, const std::string& to) {
  std::string result = text;
  if (from.empty()) return result;
  // The search resumes past the inserted text, so replacing "a" by "aa" in "aa" gives "aaaa" and
  // does not loop.
  for (size_t at = result.find(from); at != std::string::npos; at = result.find(from, at + to.size()))
    result.replace(at, from.size(), to);
  return result;
}

int IndexOfText(const std::vector<std::string>& list, const std::string& text) {
  for (size_t i = 0; i < list.size(); ++i)
    if (TextEquals(list[i], text)) return static_cast<int>(i);
  return -1;
}

int DecimalsOfType(const std::string& typeText) {
  std::string text = typeText, piece;
  // Takes the third piece cut at "(", ")", space, "," or ".", the 2 of "decimal(10,2)"; a missing,
  // negative or non-numeric piece gives 4.
  for (int i = 0; i < 3; ++i) TakePiece(text, "() ,.", piece);
  int64_t decimals;
  return TryStrToInt64(piece, decimals) && decimals >= 0 && decimals <= INT32_MAX ? static_cast<int>(decimals)
                                                                                 : 4;
}

std::string_view StripTrailingSemicolons(std::string_view statement) {
  std::string_view text = statement;
  // Each pass drops one ";" and trims, so "a ; ;" gives "a".
  while (!text.empty() && text.back() == ';') {
    text.remove_suffix(1);
    text = Trim(text);
  }
  return text;
}
