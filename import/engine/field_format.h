#pragma once
// Per-field formats of an import: generated numbers, null, default and constant values,
// replacements, quotation and character case of one destination field's values.
#include <cstdint>
#include <string>
#include <string_view>
#include <deque>

#include "import/engine/import_formats.h"
#include "platform/string_list.h"

enum TQImportCharCase { iccNone, iccUpper, iccLower, iccUpperFirst, iccUpperFirstWord };
enum TQImportCharSet { icsNone, icsAnsi, icsOem };

struct TQImportFieldFormat {
  std::string FieldName;    // matched without regard to case
  int64_t GeneratorValue = 0;  // start of the generated sequence
  int64_t GeneratorStep = 0;   // 0: no generator
  std::string ConstantValue;  // replaces every value; "''" stands for the empty text
  std::string NullValue;      // the value that counts as null; "''" stands for the empty text
  std::string DefaultValue;   // replaces a null value
  std::string QuotationLeft;
  std::string QuotationRight;
  TQuotationAction QuotationAction = qaNone;
  TQImportCharCase CharCase = iccNone;
  TQImportCharSet CharSet = icsNone;  // kept only; it changes no value
  TStringList Replacements;           // lines "old=new"

  bool IsDefault() const;  // says nothing: every property at its default
};

class TQImportFieldFormats {
 public:
  TQImportFieldFormat& Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TQImportFieldFormat& operator[](int index) { return items_.at(index); }
  const TQImportFieldFormat& operator[](int index) const { return items_.at(index); }
  int IndexByName(std::string_view fieldName) const;  // first match ignoring case; -1 when none
  void Delete(int index);
  void Clear() { items_.clear(); }

 private:
  std::deque<TQImportFieldFormat> items_;  // adding keeps the items already added in place
};

// Applies a format to a column's value: null to default, constant, replacements, quotation and
// character case, in that order. The generator, which replaces all of these, is the caller's.
void ApplyFieldFormat(const TQImportFieldFormat& format, std::string& value);
