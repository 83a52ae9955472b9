#include "platform/field.h"

#include <cmath>
#include <cstdio>

#include "platform/dataset.h"
#include "platform/date_time_text.h"
#include "platform/errors.h"
#include "platform/format_settings.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {

enum class TValueKind { Text, Int32, Int64, Boolean, Float, Currency, Decimal, Date };

TValueKind KindOf(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
      return TValueKind::Int32;
    case ftLargeint:
    case ftAutoInc:
      return TValueKind::Int64;
    case ftBoolean:
      return TValueKind::Boolean;
    case ftFloat:
      return TValueKind::Float;
    case ftCurrency:
      return TValueKind::Currency;
    case ftBCD:
      return TValueKind::Decimal;
    case ftDate:
    case ftTime:
    case ftDateTime:
      return TValueKind::Date;
    default:
      return TValueKind::Text;
  }
}

[[noreturn]] void ThrowInvalid(const std::string& text, const char* what) {
  throw EConvertError(Format("'%s' is not a valid %s value", text.c_str(), what));
}

std::string CurrencyToPlainText(int64_t scaled) {
  uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  char text[32];
  std::snprintf(text, sizeof text, "%s%llu.%04u", scaled < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / 10000), static_cast<unsigned>(magnitude % 10000));
  return text;
}

TDecimalNumber ParseDecimalText(const std::string& text) {
  TDecimalNumber number;
  if (!TryParseDecimal(text, '.', number)) ThrowInvalid(text, "decimal");
  return number;
}

std::string VariantToText(const TVariant& v, TFieldType dataType) {
  switch (v.Type()) {
    case varNull:
      return {};
    case varInteger:
    case varInt64:
      return std::to_string(v.AsInt64Raw());
    case varUInt64:
      return std::to_string(v.AsUInt64Raw());
    case varDouble:
      return FloatToStr(v.AsDoubleRaw());
    case varCurrency:
      return CurrToStr(v.AsInt64Raw());
    case varDecimal: {
      std::string text = v.AsStringRaw();
      size_t point = text.find('.');
      if (point != std::string::npos) text[point] = FormatSettings().DecimalSeparator;
      return text;
    }
    case varBoolean:
      return v.AsBooleanRaw() ? "True" : "False";
    case varDate:
      if (dataType == ftDate) return DateToStr(v.AsDoubleRaw());
      if (dataType == ftTime) return TimeToStr(v.AsDoubleRaw());
      return DateTimeToStr(v.AsDoubleRaw());
    case varString:
      return v.AsStringRaw();
  }
  return {};
}

double VariantToDouble(const TVariant& v) {
  switch (v.Type()) {
    case varNull:
      return 0;
    case varInteger:
    case varInt64:
      return static_cast<double>(v.AsInt64Raw());
    case varUInt64:
      return static_cast<double>(v.AsUInt64Raw());
    case varDouble:
    case varDate:
      return v.AsDoubleRaw();
    case varCurrency:
      return static_cast<double>(v.AsInt64Raw()) / 10000.0;
    case varDecimal:
      return DecimalToDouble(ParseDecimalText(v.AsStringRaw()));
    case varBoolean:
      return v.AsBooleanRaw() ? 1 : 0;
    case varString:
      return StrToFloat(v.AsStringRaw());
  }
  return 0;
}

int64_t DoubleToInt64(double value) {
  if (!(std::fabs(value) < 9.2e18)) ThrowInvalid(FloatToStr(value), "integer");
  return std::llround(value);
}

int64_t VariantToInt64(const TVariant& v) {
  switch (v.Type()) {
    case varNull:
      return 0;
    case varInteger:
    case varInt64:
      return v.AsInt64Raw();
    case varUInt64:
      if (v.AsUInt64Raw() > static_cast<uint64_t>(INT64_MAX)) ThrowInvalid(std::to_string(v.AsUInt64Raw()), "integer");
      return static_cast<int64_t>(v.AsUInt64Raw());
    case varString:
      return StrToInt64(v.AsStringRaw());
    default:
      return DoubleToInt64(VariantToDouble(v));
  }
}

int64_t VariantToCurrency(const TVariant& v) {
  int64_t scaled = 0;
  switch (v.Type()) {
    case varCurrency:
      return v.AsInt64Raw();
    case varDecimal:
      if (!RoundToCurrency(ParseDecimalText(v.AsStringRaw()), scaled)) ThrowInvalid(v.AsStringRaw(), "currency");
      return scaled;
    case varString:
      if (!TryStrToCurr(v.AsStringRaw(), scaled)) ThrowInvalid(v.AsStringRaw(), "currency");
      return scaled;
    case varInteger:
    case varInt64:
      if (v.AsInt64Raw() > INT64_MAX / 10000 || v.AsInt64Raw() < INT64_MIN / 10000)
        ThrowInvalid(std::to_string(v.AsInt64Raw()), "currency");
      return v.AsInt64Raw() * 10000;
    default: {
      double value = VariantToDouble(v) * 10000.0;
      if (!(std::fabs(value) < 9.2e18)) ThrowInvalid(VariantToText(v, ftFloat), "currency");
      return std::llround(value);
    }
  }
}

bool VariantToBoolean(const TVariant& v) {
  switch (v.Type()) {
    case varNull:
      return false;
    case varBoolean:
      return v.AsBooleanRaw();
    case varString:
      if (SameText(v.AsStringRaw(), "True")) return true;
      if (SameText(v.AsStringRaw(), "False")) return false;
      ThrowInvalid(v.AsStringRaw(), "boolean");
    case varUInt64:
      return v.AsUInt64Raw() != 0;
    case varInteger:
    case varInt64:
    case varCurrency:
      return v.AsInt64Raw() != 0;
    default:
      return VariantToDouble(v) != 0;
  }
}

TDateTime VariantToDateTime(const TVariant& v) {
  switch (v.Type()) {
    case varString:
      return StrToDateTime(v.AsStringRaw());
    case varBoolean:
      ThrowInvalid(VariantToText(v, ftBoolean), "date");
    default:
      return VariantToDouble(v);
  }
}

std::string VariantToDecimalText(const TVariant& v) {
  switch (v.Type()) {
    case varDecimal:
      return v.AsStringRaw();
    case varString: {
      TDecimalNumber number;
      if (!TryParseDecimal(v.AsStringRaw(), FormatSettings().DecimalSeparator, number))
        ThrowInvalid(v.AsStringRaw(), "decimal");
      return DecimalToPlainText(number);
    }
    case varInteger:
    case varInt64:
      return std::to_string(v.AsInt64Raw());
    case varUInt64:
      return std::to_string(v.AsUInt64Raw());
    case varCurrency:
      return CurrencyToPlainText(v.AsInt64Raw());
    case varBoolean:
      return v.AsBooleanRaw() ? "1" : "0";
    default: {
      char text[40];
      std::snprintf(text, sizeof text, "%.15G", VariantToDouble(v));
      TDecimalNumber number;
      if (!TryParseDecimal(text, '.', number)) ThrowInvalid(text, "decimal");
      return DecimalToPlainText(number);
    }
  }
}

TVariant Int32InRange(int64_t value, TFieldType type, const std::string& fieldName) {
  int64_t low = type == ftSmallint ? -32768 : type == ftWord ? 0 : INT32_MIN;
  int64_t high = type == ftSmallint ? 32767 : type == ftWord ? 65535 : INT32_MAX;
  if (value < low || value > high)
    throw EConvertError(Format("%lld is out of range for field %s", static_cast<long long>(value), fieldName.c_str()));
  return TVariant::Integer(static_cast<int32_t>(value));
}

TVariant LargeIntFromText(const std::string& text) {
  int64_t value;
  if (TryStrToInt64(text, value)) return TVariant::Int64(value);
  uint64_t unsignedValue;
  if (TryStrToUInt64(text, unsignedValue)) return TVariant::UInt64(unsignedValue);
  ThrowInvalid(text, "integer");
}

}  // namespace

TField::TField(TDataSet* dataSet, const TFieldDef& def, int index)
    : Required(def.Required),
      ReadOnly(def.ReadOnly),
      dataSet_(dataSet),
      name_(def.Name),
      dataType_(def.DataType),
      size_(def.Size),
      fieldNo_(def.FieldNo),
      index_(index) {}

TVariant TField::ConvertForStore(const TVariant& value) const {
  TValueKind kind = KindOf(dataType_);
  if (value.IsNull()) return value;
  if (kind == TValueKind::Text) return TVariant::String(VariantToText(value, ftDateTime));
  if (value.Type() == varString && Trim(value.AsStringRaw()).empty()) return TVariant();
  switch (kind) {
    case TValueKind::Int32:
      return Int32InRange(VariantToInt64(value), dataType_, name_);
    case TValueKind::Int64:
      if (value.Type() == varString) return LargeIntFromText(value.AsStringRaw());
      if (value.Type() == varUInt64 && value.AsUInt64Raw() > static_cast<uint64_t>(INT64_MAX)) return value;
      return TVariant::Int64(VariantToInt64(value));
    case TValueKind::Boolean:
      return TVariant::Boolean(VariantToBoolean(value));
    case TValueKind::Float:
      return TVariant::Double(VariantToDouble(value));
    case TValueKind::Currency:
      return TVariant::Currency(VariantToCurrency(value));
    case TValueKind::Decimal:
      return TVariant::Decimal(VariantToDecimalText(value));
    case TValueKind::Date:
      return TVariant::Date(VariantToDateTime(value));
    case TValueKind::Text:
      break;
  }
  return value;
}

TVariant TField::AsVariant() const { return dataSet_->GetFieldValue(*this); }

void TField::SetAsVariant(const TVariant& value) { dataSet_->SetFieldValue(*this, ConvertForStore(value)); }

std::string TField::AsString() const { return VariantToText(AsVariant(), dataType_); }
void TField::SetAsString(std::string_view value) { SetAsVariant(TVariant::String(std::string(value))); }

int32_t TField::AsInteger() const {
  int64_t value = AsLargeInt();
  if (value < INT32_MIN || value > INT32_MAX) ThrowInvalid(std::to_string(value), "32-bit integer");
  return static_cast<int32_t>(value);
}
void TField::SetAsInteger(int32_t value) { SetAsVariant(TVariant::Integer(value)); }

int64_t TField::AsLargeInt() const { return VariantToInt64(AsVariant()); }
void TField::SetAsLargeInt(int64_t value) { SetAsVariant(TVariant::Int64(value)); }

double TField::AsFloat() const { return VariantToDouble(AsVariant()); }
void TField::SetAsFloat(double value) { SetAsVariant(TVariant::Double(value)); }

int64_t TField::AsCurrency() const { return VariantToCurrency(AsVariant()); }
void TField::SetAsCurrency(int64_t scaled) { SetAsVariant(TVariant::Currency(scaled)); }

bool TField::AsBoolean() const { return VariantToBoolean(AsVariant()); }
void TField::SetAsBoolean(bool value) { SetAsVariant(TVariant::Boolean(value)); }

TDateTime TField::AsDateTime() const { return VariantToDateTime(AsVariant()); }
void TField::SetAsDateTime(TDateTime value) { SetAsVariant(TVariant::Date(value)); }
