#include "mysql/driver/server_version.h"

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
    if (run == 1) digits.insert(digits.size() - 1, 1, '0');
    run = 0;
  }
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t number = 0;
  for (char c : digits) {
    int digit = c - '0';
    if (number > (kMax - digit) / 10) return kMax;
    number = number * 10 + digit;
  }
  return number;
}

std::string QuoteIdentifier(MYSQL* handle, const std::string& name) {
  if (name.empty() || !handle || name[0] == '`') return name;
  const char* version = CliGetServerInfo(handle);
  if (VersionToNumber(version ? version : "") < BacktickQuotingVersion) return name;
  std::string quoted = "`";
  for (char c : name) {
    if (c == '`') quoted += '`';
    quoted += c;
  }
  return quoted + "`";
}
