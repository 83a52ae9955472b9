#pragma once
// Process-wide number and date/time settings. Every number and date text of the system is read and
// written by these values, never by the C locale. The start-up values are fixed and the same in both
// programs, whatever the machine's locale; an import run swaps in its own values while it lasts.
#include <string>

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '-';
  std::string ShortDateFormat = "yyyy-mm-dd";
  std::string LongDateFormat = "yyyy-mm-dd";
  char TimeSeparator = ':';
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
};

// The one process-wide copy. Not thread-safe: the system runs on one thread.
TFormatSettings& FormatSettings();
