#include "mysql/sql/sql_text.h"

#include <algorithm>
#include <cstdint>

#include "mysql/sql/sql_numbers.h"
#include "mysql/sql/tokenizer.h"

namespace {

char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

bool TextEquals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

bool HeadsEqual(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  const size_t n = std::min(a.size(), b.size());
  return a.compare(0, n, b, 0, n) == 0;
}

int IndexOfText(const std::vector<std::string>& list, const std::string& text) {
  for (size_t i = 0; i < list.size(); ++i)
    if (TextEquals(list[i], text)) return static_cast<int>(i);
  return -1;
}

int DecimalsOfType(const std::string& typeText) {
  std::string text = typeText, piece;
  for (int i = 0; i < 3; ++i) TakePiece(text, "() ,.", piece);
  int64_t decimals;
  return TryParseInt64(piece, decimals) && decimals >= 0 && decimals <= INT32_MAX ? static_cast<int>(decimals)
                                                                                 : 4;
}

std::string StripTrailingSemicolons(const std::string& statement) {
  std::string text = statement;
  while (!text.empty() && text.back() == ';') {
    text.pop_back();
    size_t start = 0, end = text.size();
    while (start < end && IsBlankOrControl(text[start])) ++start;
    while (end > start && IsBlankOrControl(text[end - 1])) --end;
    text = text.substr(start, end - start);
  }
  return text;
}
