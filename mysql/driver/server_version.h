#pragma once
// The server version number and the identifier quoting rule it decides, for the whole access layer.
#include <mysql.h>

#include <cstdint>
#include <string>
#include <string_view>

// The digits of the version text in order; a one-digit group followed by a non-digit gains a leading
// "0", so 3.23.49 is 32349, 4.0.1-log is 40001 and 4.0.1 is 4001. Counted in 64 bits because current
// version texts carry many digit groups; a number beyond that range saturates.
int64_t VersionToNumber(const std::string& versionText);

// True for servers from 3.23.6 on, which take backtick-quoted names: the version text's first three
// numbers (major, minor, patch; a missing one counts 0) compared in order. The number above cannot
// decide it: 8.4.3 gives 8043.
bool TakesBacktickQuotes(const std::string& versionText);

// The name between backticks, inner backticks doubled: how every name that is quoted is quoted.
std::string BacktickQuoted(std::string_view name);

// BacktickQuoted(name) when the handle's server takes quoted names;
// unchanged when it is empty, already begins with a backtick, there is no handle or the server is older.
std::string QuoteIdentifier(MYSQL* handle, const std::string& name);
