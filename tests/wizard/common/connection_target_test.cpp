/*
 * Checks how a remote flag, a host text and a port text become a connection target. A local
 * choice, an empty host or any spelling of localhost gives a local target, which drops a numeric
 * port but keeps a socket path. A remote target gets its host and port trimmed. It gets port 3306
 * when the port is empty, zero or not a number.
 */
#include <gtest/gtest.h>

#include "wizard/common/connection_target.h"

namespace {

TEST(ConnectionTarget, LocalHostsAndUnusablePorts) {
  struct Case {
    bool Remote;
    std::string Host, Port;
    TConnectionTarget Expected;
  };
  const Case cases[] = {
      {true, "LOCALHOST", "3307", {false, "localhost", ""}},
      {true, " localhost ", "/run/my.sock", {false, "localhost", "/run/my.sock"}},
      {true, "", "3307", {false, "localhost", ""}},
      {false, "db.example", "3307", {false, "localhost", ""}},
      {false, "", "", {false, "localhost", ""}},
      {true, " db.example ", "abc", {true, "db.example", "3306"}},
      {true, "db.example", "0", {true, "db.example", "3306"}},
      {true, "db.example", "", {true, "db.example", "3306"}},
      {true, "db.example", " 3307 ", {true, "db.example", "3307"}},
  };
  for (const Case& c : cases) {
    const TConnectionTarget target = ConnectionTarget(c.Remote, c.Host, c.Port);
    EXPECT_EQ(target, c.Expected) << c.Host << " " << c.Port << " -> " << target.Host << " " << target.Port;
  }
}

}  // namespace
