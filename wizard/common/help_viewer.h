#pragma once
// Shows help pages and web addresses in an external browser, one browser at a time: "konqueror"
// when it can be started, else the desktop's browser through "xdg-open" (which hands the address on
// and ends at once, so only a konqueror window is ended by the next request).
#include <string>
#include <sys/types.h>

#include "platform/errors.h"

// The help system's failure: the browser process could not be created at all.
class EHelpSystemError : public Exception {
 public:
  using Exception::Exception;
};

// What became of the browser started last.
enum class TBrowserState {
  Running,  // still running (konqueror shows the page)
  Shown,    // ended well: the launcher handed the address on
  Failed,   // none could be started, or it ended with a failure (xdg-open without a method)
};

class TSimpleHelpViewer {
 public:
  // helpPath: the address of the help folder with its trailing "/" ("file:///opt/kelvado/help/").
  explicit TSimpleHelpViewer(std::string helpPath) : helpPath_(std::move(helpPath)) {}
  TSimpleHelpViewer(const TSimpleHelpViewer&) = delete;
  TSimpleHelpViewer& operator=(const TSimpleHelpViewer&) = delete;
  ~TSimpleHelpViewer() { KillChild(); }

  const std::string& HelpPath() const { return helpPath_; }
  std::string Browser = "konqueror";
  std::string FallbackBrowser = "xdg-open";
  pid_t ChildPid() const { return childPid_; }

  // The page "index" + keyword + ".html" of the help folder (index.html for the empty keyword).
  std::string HelpAddress(const std::string& keyword) const { return helpPath_ + "index" + keyword + ".html"; }
  void ShowHelp(const std::string& keyword) { OpenURL(HelpAddress(keyword)); }
  // Ends the previous browser, then starts one on the address in a session of its own. Neither
  // browser found: nothing happens. EHelpSystemError "Unable to fork()" when no process can be made.
  void OpenURL(const std::string& url);
  // Interrupts the browser started last (SIGINT), waits about 2 s for it to end, then kills it.
  void KillChild() noexcept;
  // Asks without waiting; a browser that has ended is collected.
  TBrowserState BrowserState();

 private:
  std::string helpPath_;
  pid_t childPid_ = 0;
  TBrowserState state_ = TBrowserState::Shown;  // of the last request, once its browser ended
};
