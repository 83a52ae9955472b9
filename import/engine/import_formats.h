#pragma once
// The base formats of an import run: separators, date and time formats, quotation and the words
// that mean true, false and null. While a run lasts they replace the process-wide settings.
#include <string>

#include "platform/format_settings.h"
#include "platform/string_list.h"

enum TQuotationAction { qaNone, qaAdd, qaRemove };

class TQImportFormats {
 public:
  TQImportFormats();  // separators and formats from the process-wide settings of this moment

  char DecimalSeparator;
  char ThousandSeparator;
  std::string ShortDateFormat;
  std::string LongDateFormat;
  char DateSeparator;
  std::string ShortTimeFormat;
  std::string LongTimeFormat;
  char TimeSeparator;
  std::string LeftQuotation = "\"";
  std::string RightQuotation = "\"";
  TQuotationAction QuotationAction = qaNone;
  TStringList BooleanTrue;
  TStringList BooleanFalse;
  TStringList NullValues;

  // The swap of the eight process-wide values around a run: save keeps them here, apply sets them
  // from the properties, restore puts the saved ones back.
  void SaveProcessFormats();
  void ApplyProcessFormats() const;
  void RestoreProcessFormats() const;

 private:
  // Copying formats copies the fourteen properties, never another run's saved settings.
  struct TSavedSettings {
    TFormatSettings Settings;
    TSavedSettings() = default;
    TSavedSettings(const TSavedSettings&) {}
    TSavedSettings& operator=(const TSavedSettings&) { return *this; }
  };
  TSavedSettings saved_;
};
