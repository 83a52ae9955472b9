/*
 * Reads server version texts: a digit-only number for comparisons, and whether names get
 * backticks, which QuoteIdentifier settles per handle by parsing the first three dotted numbers.
 */
#include "mysql/driver/server_version.h"

#include <algorithm>
#include <limits>

#include "mysql/driver/client_calls.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int64_t VersionToNumber(const std::string& versionText) {
  std::string digits;
  int run = 0;
  for (char c : versionText) {
    if (IsDigit(c)) {
      digits += c;
      ++run;
      continue;
    }
    // A one-digit group gets a leading '0' only when a non-digit follows it: "4.0.1-log" gives
    // "040001" but "4.0.1" gives "04001".
    if (run == 1) digits.insert(digits.size() - 1, 1, '0');
    run = 0;
  }
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t number = 0;
  for (char c : digits) {
    int digit = c - '0';
    // Same as number*10+digit > kMax, checked without overflowing.
    if (number > (kMax - digit) / 10) return kMax;
    number = number * 10 + digit;
  }
  return number;
}

bool TakesBacktickQuotes(const std::string& versionText) {
  int64_t parts[3] = {0, 0, 0};
  size_t i = 0;
  for (int part = 0; part < 3; ++part) {
    if (i >= versionText.size() || !IsDigit(versionText[i])) {
      if (part == 0) return false;  // no version number at all
      break;
    }
    for (; i < versionText.size() && IsDigit(versionText[i]); ++i)
      parts[part] = std::min<int64_t>(parts[part] * 10 + (versionText[i] - '0'), 1000000);
    if (i >= versionText.size() || versionText[i] != '.') break;
    ++i;
  }
  const int64_t first[3] = {3, 23, 6};
  // True when parts is not below {3,23,6}: "3.23.49" passes, "3.22" (3,22,0) fails.
  return !std::lexicographical_compare(parts, parts + 3, first, first + 3);
}

std::string BacktickQuoted(std::string_view name) {
  std::string quoted = "`";
  for (char c : name) {
    if (c == '`') quoted += '`';
    quoted += c;
  }
  return quoted + '`';
}

std::string QuoteIdentifier(MYSQL* handle, const std::string& name) {
  if (name.empty() || !handle || name[0] == '`') return name;
  const char* version = CliGetServerInfo(handle);
  // A null version text counts as empty, so the name stays unquoted.
  return TakesBacktickQuotes(version ? version : "") ? BacktickQuoted(name) : name;
}
