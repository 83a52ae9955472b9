/*
 * Pins the numbers VersionToNumber gives for server version texts. It also shows QuoteIdentifier
 * deciding whether to backquote a name from the version set on a tunnel handle, with no server
 * behind it.
 */
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "mysql/driver/client_calls.h"
#include "mysql/driver/http_tunnel.h"
#include "mysql/driver/server_version.h"

TEST(ServerVersion, DigitGroupsToNumber) {
  struct Case {
    const char* text;
    int64_t number;
  } cases[] = {
      {"3.23.49", 32349},
      {"3.23.5", 3235},
      {"4.0.1", 4001},
      {"4.0.1-log", 40001},
      {"4.1.22-standard", 40122},
      {"5.0.45", 50045},
      {"", 0},
      {"MariaDB", 0},
      {"10.11.19-MariaDB-0+deb12u1", 10111900121},
      {"99999999999999999999.1", std::numeric_limits<int64_t>::max()},
  };
  // Text with no digits gives 0, and a digit group too large for int64_t clamps to its maximum.
  for (const Case& c : cases) EXPECT_EQ(VersionToNumber(c.text), c.number) << c.text;
}

// The tunnel's handle answers a server version without a server.
TEST(ServerVersion, QuotingFollowsTheServerVersion) {
  MYSQL block{};
  CliInit(&block, "http://gateway");
  TZMyHttpConnection* tunnel = TunnelConnectionOf(&block);
  struct Case {
    const char* version;
    const char* name;
    const char* quoted;
  } cases[] = {
      {"3.23.49", "order lines", "`order lines`"},
      {"3.23.5", "order lines", "order lines"},
      {"3.23.6", "t", "`t`"},
      {"3.22.99", "t", "t"},
      {"4.0.1", "t", "`t`"},
      {"4.0.1-log", "t", "`t`"},
      {"8.4.3", "rank", "`rank`"},
      {"9.1.0-commercial", "a b", "`a b`"},
      {"10", "t", "`t`"},
      {"MySQL", "t", "t"},
      {"10.11.19-MariaDB-0+deb12u1", "a`b", "`a``b`"},
      {"10.11.19-MariaDB-0+deb12u1", "`t`", "`t`"},
      {"10.11.19-MariaDB-0+deb12u1", "", ""},
  };
  // From 3.23.6 on, including MariaDB texts, names are backquoted and inner backquotes doubled.
  // 3.23.5, 3.22.99, a version without digits, an already quoted name and an empty name come back
  // unchanged.
  for (const Case& c : cases) {
    tunnel->ServerVersion = c.version;
    EXPECT_EQ(QuoteIdentifier(&block, c.name), c.quoted) << c.version << " " << c.name;
  }
  // A null handle returns the name as given.
  EXPECT_EQ(QuoteIdentifier(nullptr, "t"), "t");
  CliClose(&block);
}
