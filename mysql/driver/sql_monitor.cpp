#include "mysql/driver/sql_monitor.h"

#include <algorithm>

void TZMonitorList::RemoveMonitor(TZMonitor* monitor) {
  auto found = std::find(monitors_.begin(), monitors_.end(), monitor);
  if (found != monitors_.end()) monitors_.erase(found);
}

void TZMonitorList::NotifyMonitors(const std::string& statement, const std::string& outcome, bool failed) const {
  if (monitors_.empty()) return;
  const std::string& reported = failed ? outcome : std::string("OK.");
  // A copy: a monitor may remove itself while it is told.
  std::vector<TZMonitor*> monitors = monitors_;
  for (TZMonitor* monitor : monitors) {
    if (!monitor->OnMonitorEvent) continue;
    try {
      monitor->OnMonitorEvent(monitor, statement, reported);
    } catch (...) {
      // One failing monitor must not stop the statement or the other monitors.
    }
  }
}

TZMonitorList& GlobalMonitorList() {
  static TZMonitorList list;
  return list;
}

void NotifyMonitors(const std::string& statement, const std::string& outcome, bool failed) {
  GlobalMonitorList().NotifyMonitors(statement, outcome, failed);
}
