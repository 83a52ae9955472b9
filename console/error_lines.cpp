/*
 * Prints error lines to standard error, flushing standard output first; a TRowFailureLines lists
 * one file's failed rows between Start and Finish, capped at Limit.
 */
#include "console/error_lines.h"

#include <cstdio>

void PrintError(const std::string& text) {
  std::fflush(stdout);
  std::string line = "kelvadoc: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void TRowFailureLines::Start(const std::string& fileName) {
  fileName_ = fileName;
  count_ = 0;
}

void TRowFailureLines::Add(const std::string& placeAndMessage) {
  if (++count_ <= Limit) PrintError(fileName_ + ": " + placeAndMessage);
}

void TRowFailureLines::Finish() {
  // With Limit 100 and 108 calls to Add, this line reports 8 more.
  if (count_ > Limit)
    PrintError(fileName_ + ": " + std::to_string(count_ - Limit) + " more " + rows_ + " not listed");
  count_ = 0;
}
