#include "import/engine/value_store.h"

#include "platform/date_time_text.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {

enum class TFieldCategory { Text, Integer, Boolean, Float, Currency, DateTime, None };

TFieldCategory CategoryOf(TFieldType type) {
  switch (type) {
    case ftString:
    case ftWideString:
    case ftMemo:
    case ftBlob:
      return TFieldCategory::Text;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
      return TFieldCategory::Integer;
    case ftBoolean:
      return TFieldCategory::Boolean;
    case ftFloat:
    case ftBCD:
      return TFieldCategory::Float;
    case ftCurrency:
      return TFieldCategory::Currency;
    case ftDate:
    case ftTime:
    case ftDateTime:
      return TFieldCategory::DateTime;
    default:
      return TFieldCategory::None;
  }
}

std::string WithoutChar(std::string_view text, char c) {
  std::string result;
  result.reserve(text.size());
  for (char ch : text)
    if (ch != c) result += ch;
  return result;
}

std::string QuotedText(std::string_view text, const TQImportFormats& formats) {
  const std::string& left = formats.LeftQuotation;
  const std::string& right = formats.RightQuotation;
  std::string value(text);
  if (left.empty() && right.empty()) return value;
  if (formats.QuotationAction == qaAdd) return left + value + right;
  if (formats.QuotationAction == qaRemove) {
    // Nested pairs all go: «""a""» becomes «a».
    while (value.size() >= left.size() + right.size() && value.size() > 0 && value.starts_with(left) &&
           value.ends_with(right))
      value = value.substr(left.size(), value.size() - left.size() - right.size());
  }
  return value;
}

// Integers keep every digit: the text is read exactly, cut toward zero, and goes into a 64-bit
// field signed or unsigned, into any other integer field as a 32-bit value (the field refuses
// what is out of its range).
bool StoreInteger(TField& field, std::string_view text, const TQImportFormats& formats) {
  TDecimalNumber number;
  if (!TryParseDecimal(WithoutChar(text, formats.ThousandSeparator), formats.DecimalSeparator, number)) {
    if (formats.BooleanTrue.IndexOf(text) >= 0) field.SetAsInteger(1);
    else if (formats.BooleanFalse.IndexOf(text) >= 0) field.SetAsInteger(0);
    else return false;
    return true;
  }
  int64_t value;
  uint64_t unsignedValue;
  if (TruncateToInt64(number, value)) {
    if (field.DataType() != ftLargeint && (value < INT32_MIN || value > INT32_MAX)) return false;
    field.SetAsVariant(TVariant::Int64(value));
  } else if (field.DataType() == ftLargeint && TruncateToUInt64(number, unsignedValue)) {
    field.SetAsVariant(TVariant::UInt64(unsignedValue));
  } else {
    return false;
  }
  return true;
}

bool StoreFloat(TField& field, std::string_view text, const TQImportFormats& formats) {
  std::string prepared(text);
  size_t point = prepared.find('.');
  if (point != std::string::npos) prepared[point] = formats.DecimalSeparator;
  prepared = WithoutChar(prepared, formats.ThousandSeparator);
  TDecimalNumber number;
  if (!TryParseDecimal(prepared, formats.DecimalSeparator, number)) return false;
  // A decimal field takes every digit; a float field the nearest double.
  if (field.DataType() == ftBCD) {
    field.SetAsVariant(TVariant::Decimal(DecimalToPlainText(number)));
    return true;
  }
  double value;
  if (!TryDecimalToDouble(number, value)) return false;
  field.SetAsFloat(value);
  return true;
}

bool StoreCurrency(TField& field, std::string_view text, const TQImportFormats& formats) {
  TDecimalNumber number;
  int64_t scaled;
  if (!TryParseDecimal(WithoutChar(text, formats.ThousandSeparator), formats.DecimalSeparator, number) ||
      !RoundToCurrency(number, scaled))
    return false;
  field.SetAsCurrency(scaled);
  return true;
}

}  // namespace

bool StoreColumnValue(TField* field, std::string_view text, bool asIs, const TQImportFormats& formats) {
  if (field == nullptr) return true;
  std::string_view trimmed = Trim(text);
  try {
    for (const std::string& word : formats.NullValues) {
      if (word == trimmed) {
        field->Clear();
        return true;
      }
    }
    switch (CategoryOf(field->DataType())) {
      case TFieldCategory::Text:
        field->SetAsString(asIs ? std::string(text) : QuotedText(trimmed, formats));
        return true;
      case TFieldCategory::Integer:
        return StoreInteger(*field, trimmed, formats);
      case TFieldCategory::Boolean:
        field->SetAsBoolean(formats.BooleanTrue.IndexOf(trimmed) >= 0);
        return true;
      case TFieldCategory::Float:
        return StoreFloat(*field, trimmed, formats);
      case TFieldCategory::Currency:
        return StoreCurrency(*field, trimmed, formats);
      case TFieldCategory::DateTime: {
        TDateTime value;
        if (!TryStrToDateTime(trimmed, value)) return false;
        field->SetAsDateTime(value);
        return true;
      }
      case TFieldCategory::None:
        return false;
    }
  } catch (const Exception&) {
    // The field refused the value: it keeps the one it had.
  }
  return false;
}
