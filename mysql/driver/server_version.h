#pragma once
// The server version number and the identifier quoting rule it decides, for the whole access layer.
#include <mysql.h>

#include <cstdint>
#include <string>

// Servers from this version number on take backtick-quoted names.
inline constexpr int64_t BacktickQuotingVersion = 32306;

// The digits of the version text in order; a one-digit group followed by a non-digit gains a leading
// "0", so 3.23.49 is 32349, 4.0.1-log is 40001 and 4.0.1 is 4001. Counted in 64 bits because current
// version texts carry many digit groups; a number beyond that range saturates.
int64_t VersionToNumber(const std::string& versionText);

// The name between backticks, inner backticks doubled, when the handle's server takes quoted names;
// unchanged when it is empty, already begins with a backtick, there is no handle or the server is older.
std::string QuoteIdentifier(MYSQL* handle, const std::string& name);
