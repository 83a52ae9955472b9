#include "platform/field.h"

#include "platform/dataset.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"
#include "platform/variant_convert.h"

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
  if (kind == TValueKind::Text)
    return value.Type() == varString ? value : TVariant::String(VariantToText(value, ftDateTime));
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
