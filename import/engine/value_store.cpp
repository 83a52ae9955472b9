#include "import/engine/value_store.h"

#include <algorithm>
#include <charconv>

#include "platform/date_time.h"
#include "platform/errors.h"
#include "platform/number_text.h"

namespace {

int Digits(std::string_view text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count && i < text.size(); ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// "yyyy-mm-dd", "hh:nn:ss" or "yyyy-mm-dd hh:nn:ss", as TValueConverter writes them.
TDateTime ServerDateTime(std::string_view text) {
  TDateTime date = 0, time = 0;
  if (text.size() >= 10 && text[4] == '-') {
    date = EncodeDate(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2));
    text.remove_prefix(text.size() > 10 ? 11 : 10);
  }
  if (text.size() >= 8) time = EncodeTime(Digits(text, 0, 2), Digits(text, 3, 2), Digits(text, 6, 2), 0);
  return date < 0 ? date - time : date + time;
}

bool IsTextField(TFieldType type) {
  return type == ftString || type == ftWideString || type == ftMemo || type == ftBlob;
}

uint64_t StrToUInt64Checked(std::string_view text) {
  uint64_t value;
  if (!TryStrToUInt64(text, value)) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return value;
}

// A BIT value as the server keeps it: its bytes, the highest first, as many as the width needs.
std::string BitBytes(std::string_view digits, int width) {
  uint64_t value = StrToUInt64Checked(digits);
  std::string bytes(static_cast<size_t>((std::max(width, 1) + 7) / 8), '\0');
  for (size_t i = bytes.size(); i-- > 0; value >>= 8) bytes[i] = static_cast<char>(value & 0xFF);
  return bytes;
}

}  // namespace

// Stores every kind, so that it stands on its own; StoreConvertedValue takes the usual ones first.
void StoreOtherConvertedValue(TField& field, const TDestinationColumn& column, std::string_view serverText) {
  switch (column.Kind) {
    case TColumnKind::Text:
    case TColumnKind::Bytes:
      field.SetAsString(serverText);
      return;
    case TColumnKind::Other:
      if (IsTextField(field.DataType())) field.SetAsString(serverText);
      return;
    case TColumnKind::Enum:
    case TColumnKind::Set:
      field.SetAsString(serverText);
      return;
    case TColumnKind::Bit:
      if (IsTextField(field.DataType())) field.SetAsString(BitBytes(serverText, column.BitWidth));
      else field.SetAsLargeInt(static_cast<int64_t>(StrToUInt64Checked(serverText)));
      return;
    case TColumnKind::Year:
      field.SetAsLargeInt(StrToInt64(serverText));
      return;
    case TColumnKind::Boolean:
      field.SetAsBoolean(serverText == "Y");
      return;
    case TColumnKind::Integer: {
      int64_t value;
      uint64_t unsignedValue;
      // The plain form is read inline; the strict reading takes the rest.
      if (TryStrToInt64(serverText, value)) field.SetAsLargeInt(value);
      else if (TryStrToUInt64(serverText, unsignedValue)) field.SetAsVariant(TVariant::UInt64(unsignedValue));
      else throw EConvertError("'" + std::string(serverText) + "' is not a valid integer value");
      return;
    }
    case TColumnKind::Decimal:
      field.SetAsDecimalText(serverText);
      return;
    case TColumnKind::Float: {
      double value = 0;
      std::from_chars(serverText.data(), serverText.data() + serverText.size(), value);
      field.SetAsFloat(value);
      return;
    }
    case TColumnKind::Date:
    case TColumnKind::Time:
    case TColumnKind::DateTime:
      // A text field keeps what a date-time field cannot: fractions of a second, TIME's range.
      if (IsTextField(field.DataType())) field.SetAsString(serverText);
      else field.SetAsDateTime(ServerDateTime(serverText));
      return;
  }
}
