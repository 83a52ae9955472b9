/*
 * Reads and writes one column's value through the dataset it belongs to. Getters fetch a TVariant
 * with GetFieldValue and convert it to the requested type. Setters mostly go through SetAsVariant,
 * where ConvertForStore coerces the value to the kind KindOf maps the field type to, then
 * SetFieldValue stores it. Text, decimal and integer setters on fields of the matching kind
 * instead write into the slot given by FieldValueToWrite, then call FieldWritten. Range and parse
 * failures throw EConvertError.
 */
#include "platform/field.h"

#include "platform/dataset.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"
#include "platform/variant_convert.h"

namespace {

[[noreturn]] void ThrowInvalid(const std::string& text, const char* what) {
  throw EConvertError(Format("'%s' is not a valid %s value", text.c_str(), what));
}

// Kept out of line and cold, so CheckedInt32's fast path stays small.
[[noreturn]] [[gnu::cold]] void ThrowOutOfRange(int64_t value, const std::string& fieldName) {
  throw EConvertError(Format("%lld is out of range for field %s", static_cast<long long>(value), fieldName.c_str()));
}

int32_t CheckedInt32(int64_t value, TFieldType type, const std::string& fieldName) {
  // Smallint allows -32768..32767, Word 0..65535, other Int32 kinds the full int32 range. So 70000
  // into a Word field throws "70000 is out of range for field" plus its name.
  const int64_t low = type == ftSmallint ? -32768 : type == ftWord ? 0 : INT32_MIN;
  const int64_t high = type == ftSmallint ? 32767 : type == ftWord ? 65535 : INT32_MAX;
  if (value < low || value > high) [[unlikely]]
    ThrowOutOfRange(value, fieldName);
  return static_cast<int32_t>(value);
}

TVariant LargeIntFromText(const std::string& text) {
  int64_t value;
  // Signed first; only text above INT64_MAX, such as "18446744073709551615", becomes UInt64.
  // Anything else throws.
  if (TryStrToInt64(text, value)) return TVariant::Int64(value);
  uint64_t unsignedValue;
  if (TryStrToUInt64(text, unsignedValue)) return TVariant::UInt64(unsignedValue);
  ThrowInvalid(text, "integer");
}

// The writes of a value of another kind than the field keeps, apart from the usual ones: those are
// then lean (no value made between, no large frame).
[[gnu::noinline]] void SetTextOfOtherKind(TField& field, std::string_view value) {
  field.SetAsVariant(TVariant::String(std::string(value)));
}
[[gnu::noinline]] void SetDecimalOfOtherKind(TField& field, std::string_view value) {
  field.SetAsVariant(TVariant::Decimal(std::string(value)));
}
[[gnu::noinline]] void SetLargeIntOfOtherKind(TField& field, int64_t value) { field.SetAsVariant(TVariant::Int64(value)); }

}  // namespace

TField::TValueKind TField::KindOf(TFieldType type) {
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
    // Every type not listed, strings among them, is kept as text.
    default:
      return TValueKind::Text;
  }
}

TField::TField(TDataSet* dataSet, const TFieldDef& def, int index)
    : Required(def.Required),
      ReadOnly(def.ReadOnly),
      dataSet_(dataSet),
      name_(def.Name),
      dataType_(def.DataType),
      kind_(KindOf(def.DataType)),
      size_(def.Size),
      fieldNo_(def.FieldNo),
      index_(index) {}

void TField::ConvertForStore(TVariant& value) const {
  const TValueKind kind = kind_;
  // Null passes unchanged for every kind.
  if (value.IsNull()) return;
  if (kind == TValueKind::Text) {
    // Non-string values become text through VariantToText, with ftDateTime as its type argument.
    if (value.Type() != varString) value = TVariant::String(VariantToText(value, ftDateTime));
    return;
  }
  // For non-text kinds, a string that is empty after Trim becomes null instead of failing
  // conversion.
  if (value.Type() == varString && Trim(value.AsStringRaw()).empty()) {
    value = TVariant();
    return;
  }
  switch (kind) {
    case TValueKind::Int32:
      // Rebuilt even when already an integer, so every value gets the range check for this field
      // type.
      value = TVariant::Integer(CheckedInt32(VariantToInt64(value), dataType_, name_));
      return;
    case TValueKind::Int64:
      // Strings go through LargeIntFromText. A UInt64 above INT64_MAX is left as UInt64, and other
      // values become Int64.
      if (value.Type() == varString) value = LargeIntFromText(value.AsStringRaw());
      else if (value.Type() != varUInt64 || value.AsUInt64Raw() <= static_cast<uint64_t>(INT64_MAX))
        value = TVariant::Int64(VariantToInt64(value));
      return;
    case TValueKind::Boolean:
      if (value.Type() != varBoolean) value = TVariant::Boolean(VariantToBoolean(value));
      return;
    case TValueKind::Float:
      if (value.Type() != varDouble) value = TVariant::Double(VariantToDouble(value));
      return;
    case TValueKind::Currency:
      if (value.Type() != varCurrency) value = TVariant::Currency(VariantToCurrency(value));
      return;
    case TValueKind::Decimal:
      if (value.Type() != varDecimal) value = TVariant::Decimal(VariantToDecimalText(value));
      return;
    case TValueKind::Date:
      // Strings and numbers alike go through VariantToDateTime unless already varDate.
      if (value.Type() != varDate) value = TVariant::Date(VariantToDateTime(value));
      return;
    case TValueKind::Text:
      return;
  }
}

TVariant TField::AsVariant() const { return dataSet_->GetFieldValue(*this); }
bool TField::IsNull() const { return dataSet_->IsFieldNull(*this); }

void TField::SetAsVariant(TVariant value) {
  ConvertForStore(value);  // in place: a value already of the field's kind is not touched
  dataSet_->SetFieldValue(*this, std::move(value));
}

std::string TField::AsString() const { return VariantToText(AsVariant(), dataType_); }
void TField::SetAsString(std::string_view value) {
  if (kind_ != TValueKind::Text) [[unlikely]] {
    // Other kinds take the general path, where ConvertForStore parses the text.
    SetTextOfOtherKind(*this, value);
    return;
  }
  // A text field keeps the text as it stands: written in place, into the room of the one it replaces.
  dataSet_->FieldValueToWrite(*this).AssignString(value);
  // Each direct write into the slot from FieldValueToWrite is followed by FieldWritten.
  dataSet_->FieldWritten(*this);
}

void TField::SetAsDecimalText(std::string_view value) {
  if (kind_ != TValueKind::Decimal) [[unlikely]] {
    SetDecimalOfOtherKind(*this, value);
    return;
  }
  // The text is stored as given; nothing here checks that it is a number.
  dataSet_->FieldValueToWrite(*this).AssignDecimal(value);
  dataSet_->FieldWritten(*this);
}

int32_t TField::AsInteger() const {
  int64_t value = AsLargeInt();
  // Wider values throw rather than wrap, with the value in the message.
  if (value < INT32_MIN || value > INT32_MAX) ThrowInvalid(std::to_string(value), "32-bit integer");
  return static_cast<int32_t>(value);
}
void TField::SetAsInteger(int32_t value) { SetAsVariant(TVariant::Integer(value)); }

int64_t TField::AsLargeInt() const { return VariantToInt64(AsVariant()); }
void TField::SetAsLargeInt(int64_t value) {
  // An integer field takes the value as it is (range-checked), written in place: nothing to convert.
  if (kind_ == TValueKind::Int32) {
    // Checked against the field's own type, so a Smallint field still refuses 40000.
    const int32_t checked = CheckedInt32(value, dataType_, name_);
    dataSet_->FieldValueToWrite(*this).AssignInteger(checked);
  } else if (kind_ == TValueKind::Int64) {
    dataSet_->FieldValueToWrite(*this).AssignInt64(value);
  } else {
    // Returns before FieldWritten, because this path stores through SetAsVariant and
    // SetFieldValue.
    SetLargeIntOfOtherKind(*this, value);
    return;
  }
  dataSet_->FieldWritten(*this);
}

double TField::AsFloat() const { return VariantToDouble(AsVariant()); }
void TField::SetAsFloat(double value) { SetAsVariant(TVariant::Double(value)); }

int64_t TField::AsCurrency() const { return VariantToCurrency(AsVariant()); }
void TField::SetAsCurrency(int64_t scaled) { SetAsVariant(TVariant::Currency(scaled)); }

bool TField::AsBoolean() const { return VariantToBoolean(AsVariant()); }
void TField::SetAsBoolean(bool value) { SetAsVariant(TVariant::Boolean(value)); }

TDateTime TField::AsDateTime() const { return VariantToDateTime(AsVariant()); }
void TField::SetAsDateTime(TDateTime value) { SetAsVariant(TVariant::Date(value)); }
