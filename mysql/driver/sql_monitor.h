#pragma once
// SQL monitors: every server interaction of the driver is reported to the process-wide monitor list
// with its statement and its outcome ("OK." or the error text).
#include <functional>
#include <string>
#include <vector>

class TZMonitor {
 public:
  std::function<void(TZMonitor* sender, const std::string& statement, const std::string& outcome)> OnMonitorEvent;
};

// Holds monitors without owning them; one added twice is called twice.
class TZMonitorList {
 public:
  void AddMonitor(TZMonitor* monitor) { monitors_.push_back(monitor); }
  void RemoveMonitor(TZMonitor* monitor);  // its first entry
  size_t Count() const { return monitors_.size(); }

  // The outcome is "OK." unless failed; a monitor that raises does not keep the others from hearing.
  void NotifyMonitors(const std::string& statement, const std::string& outcome, bool failed) const;

 private:
  std::vector<TZMonitor*> monitors_;
};

TZMonitorList& GlobalMonitorList();

// Reports to GlobalMonitorList.
void NotifyMonitors(const std::string& statement, const std::string& outcome, bool failed);
