/*
 * Trims the typed settings and turns an empty host, "localhost" or a local choice into a local
 * connection. A remote connection keeps its port only if it is usable.
 */
#include "wizard/common/connection_target.h"

#include <cstdint>

#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {

bool IsUsablePort(const std::string& port) {
  int64_t number = 0;
  return TryStrToInt64(port, number) && number != 0;
}

}  // namespace

TConnectionTarget ConnectionTarget(bool remote, std::string_view host, std::string_view port) {
  TConnectionTarget target{remote, std::string(Trim(host)), std::string(Trim(port))};
  if (target.Host.empty() || SameText(target.Host, "localhost") || !remote) {
    target.Remote = false;
    target.Host = "localhost";
    // A local port survives only as a socket path: " 3307 " trims to "3307" and is dropped.
    if (!target.Port.empty() && target.Port.front() != '/') target.Port.clear();
  } else if (!IsUsablePort(target.Port)) {
    target.Port = "3306";
  }
  return target;
}
