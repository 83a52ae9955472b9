/*
 * Sets up signal handling before any work, then runs the template. Any std::exception that escapes
 * becomes one error line and the status esUnhandled.
 */
#include <cstdio>
#include <exception>

#include "console/console_run.h"
#include "console/exit_status.h"
#include "console/stop_signals.h"
#include "platform/file_size_signal.h"

int main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  CatchStopSignals();
  try {
    return WriteBannerAndRun(argc, argv);
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "kelvadoc: %s\n", error.what());
    return esUnhandled;
  }
}
