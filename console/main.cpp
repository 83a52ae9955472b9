#include <cstdio>
#include <exception>

#include "console/console_run.h"
#include "console/exit_status.h"

int main(int argc, char** argv) {
  try {
    return WriteBannerAndRun(argc, argv);
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "kelvadoc: %s\n", error.what());
    return esUnhandled;
  }
}
