#pragma once
// A field format's keys in an INI section, shared by the import component's settings file and the
// import templates; the two name the quotation keys differently.
#include <string>

#include "import/engine/field_format.h"
#include "platform/ini_file.h"

struct TQuotationKeys {
  const char* Left;
  const char* Right;
};

// Reads every key with the format's current value as default; a number or enumeration value out of its
// range stops the read (ReadIntegerInRange). Replacements are not read.
void ReadFieldFormat(const TIniFile& ini, const std::string& section, const TQuotationKeys& keys,
                     TQImportFieldFormat& format);
// The key "QuotationAction" of a field format or of the base formats.
TQuotationAction ReadQuotationAction(const TIniFile& ini, const std::string& section, TQuotationAction def);
void WriteFieldFormat(TIniFile& ini, const std::string& section, const TQuotationKeys& keys,
                      const TQImportFieldFormat& format);
