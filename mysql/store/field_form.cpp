/*
 * Converts a value into the form that a column of a given type stores, returning false and leaving
 * result untouched when the conversion fails or the value is out of range. Strings pass through or
 * are rendered as text, and integers are range-checked. Large integers take a signed or an
 * unsigned 64-bit form. Date-time values are split into whole days and milliseconds, so they are
 * rounded to the millisecond before being kept as a date, a time or both.
 */
#include "mysql/store/field_form.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "mysql/store/variant_convert.h"

namespace {

constexpr double MSecsPerDay = 86400000.0;

// The date-time reduced to whole days, to the time of day, or to the millisecond. The time of day
// of a negative value is its fraction taken positive (-1.25 is the day before, 06:00).
bool SplitDateTime(TDateTime value, double& days, double& msecs) {
  // NaN fails this test as well, since every comparison with it is false.
  if (!(std::fabs(value) < 1e7)) return false;  // beyond any day a column can hold
  days = std::trunc(value);
  // Example: -1.25 gives days -1 and msecs round(0.25 × 86400000) = 21600000, which is 06:00.
  msecs = std::round(std::fabs(value - days) * MSecsPerDay);
  return true;
}

TDateTime JoinDateTime(double days, double msecs) {
  // The time is added away from zero to match the sign of the day, so days -1 and 21600000 ms give
  // back -1.25.
  return days < 0 ? days - msecs / MSecsPerDay : days + msecs / MSecsPerDay;
}

bool ToDateForm(const TVariant& value, TFieldType type, TVariant& result) {
  TDateTime dateTime;
  double days, msecs;
  if (!TryVarToDateTime(value, dateTime) || !SplitDateTime(dateTime, days, msecs)) return false;
  switch (type) {
    case ftDate:
      result = TVariant::Date(days);
      break;
    case ftTime:
      // Only the time of day is kept, as a fraction of one day.
      result = TVariant::Date(msecs / MSecsPerDay);
      break;
    default:
      result = TVariant::Date(JoinDateTime(days, msecs));
      break;
  }
  return true;
}

bool ToIntegerForm(const TVariant& value, int64_t low, int64_t high, TVariant& result) {
  int64_t number;
  if (!TryVarToInt64(value, number) || number < low || number > high) return false;
  // Smallint values also become 32-bit Integer variants; only the accepted range differs.
  result = TVariant::Integer(static_cast<int32_t>(number));
  return true;
}

bool ToLargeintForm(const TVariant& value, TVariant& result) {
  int64_t signedValue;
  uint64_t unsignedValue;
  // Signed comes first, so only values that fail the signed conversion take the unsigned form.
  if (TryVarToInt64(value, signedValue)) {
    result = TVariant::Int64(signedValue);
    return true;
  }
  if (TryVarToUInt64(value, unsignedValue)) {
    result = TVariant::UInt64(unsignedValue);
    return true;
  }
  return false;
}

}  // namespace

bool ToFieldForm(const TVariant& value, TFieldType type, TVariant& result) {
  switch (type) {
    case ftString: {
      if (value.Type() == varString) {  // already in the field's form
        result = value;
        return true;
      }
      std::string text;
      if (!TryVarToText(value, text)) return false;
      result = TVariant::String(std::move(text));
      return true;
    }
    case ftSmallint:
      return ToIntegerForm(value, INT16_MIN, INT16_MAX, result);
    case ftInteger:
      return ToIntegerForm(value, INT32_MIN, INT32_MAX, result);
    case ftAutoInc:
    case ftLargeint:
      return ToLargeintForm(value, result);
    case ftBoolean: {
      bool flag;
      if (!TryVarToBoolean(value, flag)) return false;
      result = TVariant::Boolean(flag);
      return true;
    }
    case ftFloat:
    case ftCurrency: {
      double number;
      if (!TryVarToDouble(value, number)) return false;
      // Currency columns keep a double here too.
      result = TVariant::Double(number);
      return true;
    }
    case ftBCD: {
      std::string text;
      if (!TryVarToDecimal(value, text)) return false;
      result = TVariant::Decimal(std::move(text));
      return true;
    }
    case ftDate:
    case ftTime:
    case ftDateTime:
      return ToDateForm(value, type, result);
    default:
      return false;
  }
}
