#pragma once
// A field of an open dataset: typed reads and writes of the current record's value.
//
// Each field type keeps one kind of value: texts for string, memo, blob and byte types; a 32-bit
// integer for smallint, integer and word (range-checked); a 64-bit integer for large integer and
// auto-increment (an unsigned value above the signed range as an unsigned 64-bit value); a
// boolean; a double for float; a currency (value * 10000) for currency; an exact decimal text with
// "." for BCD; a date-time for date, time and date-time. Every write converts the given value into
// that kind, reading texts by the process-wide settings; a value that does not convert raises
// EConvertError and leaves the field as it was. An empty text written to a non-text field makes it
// null.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "platform/field_defs.h"
#include "platform/field_type.h"
#include "platform/variant.h"

class TDataSet;

class TField {
 public:
  TField(TDataSet* dataSet, const TFieldDef& def, int index);

  TDataSet* DataSet() const { return dataSet_; }
  const std::string& FieldName() const { return name_; }
  TFieldType DataType() const { return dataType_; }
  int Size() const { return size_; }
  int FieldNo() const { return fieldNo_; }  // 1-based number of its definition
  int Index() const { return index_; }      // position among the dataset's fields and record values

  bool Required = false;
  bool ReadOnly = false;
  std::string CustomConstraint;
  std::string DefaultExpression;

  bool IsNull() const;
  void Clear() { SetAsVariant(TVariant()); }

  TVariant AsVariant() const;
  // Taken by value: a value passed as a temporary travels into the record without a copy.
  void SetAsVariant(TVariant value);

  // Reads of a null field answer the empty text, 0, false or the date 0.
  std::string AsString() const;
  void SetAsString(std::string_view value);
  // An exact decimal text with "." as the server writes one ("-12.5"): a BCD field keeps it as it
  // stands, any other field takes it as a decimal value.
  void SetAsDecimalText(std::string_view value);
  int32_t AsInteger() const;
  void SetAsInteger(int32_t value);
  int64_t AsLargeInt() const;
  void SetAsLargeInt(int64_t value);
  double AsFloat() const;
  void SetAsFloat(double value);
  int64_t AsCurrency() const;  // value * 10000
  void SetAsCurrency(int64_t scaled);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime value);

 private:
  // The kind of value the field keeps, by its type (see above).
  enum class TValueKind : uint8_t { Text, Int32, Int64, Boolean, Float, Currency, Decimal, Date };
  static TValueKind KindOf(TFieldType type);

  // Into the kind of value the field keeps; raises EConvertError and leaves the value otherwise.
  void ConvertForStore(TVariant& value) const;

  TDataSet* dataSet_;
  std::string name_;
  TFieldType dataType_;
  TValueKind kind_;
  int size_;
  int fieldNo_;
  int index_;
};
