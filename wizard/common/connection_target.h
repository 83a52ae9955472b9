#pragma once
// Where the connection step connects: the typed settings with their blanks trimmed, a remote
// connection to "localhost" (any case) or to no host made local, and the port made usable.
#include <string>
#include <string_view>

struct TConnectionTarget {
  bool Remote = false;
  std::string Host;  // "localhost" for a local connection
  std::string Port;  // local: empty or a socket path; remote: a number other than 0 ("3306" else)

  bool operator==(const TConnectionTarget&) const = default;
};

TConnectionTarget ConnectionTarget(bool remote, std::string_view host, std::string_view port);
