#pragma once
// The median of a series of measurements (the mean of the two middle ones for an even count).
#include <algorithm>
#include <cstdio>
#include <vector>

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Prints every pair's ratio (or other measure of a pair of runs) from the smallest to the largest, to
// show how far single runs scatter.
inline void PrintSortedRatios(std::vector<double> ratios, const char* label = "pairs' ratios       ") {
  std::sort(ratios.begin(), ratios.end());
  std::printf("%s", label);
  for (double ratio : ratios) std::printf(" %.2f", ratio);
  std::printf("\n");
}
