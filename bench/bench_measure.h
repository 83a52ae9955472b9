#pragma once
// What the benchmarks measure: wall time of a run and the process's peak resident memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "import/engine/import.h"
#include "platform/streams.h"

inline long PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

inline double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds of one ExecuteToStream into a bulk-load file at target; every one of the rows must arrive.
inline double TimeExecuteToStream(TQImport& import, const std::string& target, long rows) {
  TFileStream out(target, fmCreate);
  auto start = std::chrono::steady_clock::now();
  import.ExecuteToStream(&out, '|', '"');
  double seconds = Seconds(start);
  if (import.ImportedCount() != rows) {
    std::fprintf(stderr, "exported %d rows of %ld\n", import.ImportedCount(), rows);
    std::exit(1);
  }
  return seconds;
}
