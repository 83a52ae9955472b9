#pragma once
// Sets the process-wide decimal separator for one test and puts the old one back.
#include "platform/format_settings.h"

class DecimalSeparatorGuard {
 public:
  explicit DecimalSeparatorGuard(char separator) : saved_(FormatSettings().DecimalSeparator) {
    FormatSettings().DecimalSeparator = separator;
  }
  ~DecimalSeparatorGuard() { FormatSettings().DecimalSeparator = saved_; }
  DecimalSeparatorGuard(const DecimalSeparatorGuard&) = delete;
  DecimalSeparatorGuard& operator=(const DecimalSeparatorGuard&) = delete;

 private:
  char saved_;
};
