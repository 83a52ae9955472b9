/*
 * Converts a variant to text, integers, a double, a boolean, a date or an exact decimal text,
 * answering false instead of throwing when it cannot. Each conversion takes the exact kinds from
 * their raw values and sends the rest through TryVarToDouble, so doubles and number texts share
 * one path. TryVarToUInt64 relies on TryVarToInt64 for every kind other than unsigned, text and
 * decimal.
 */
#include "mysql/store/variant_convert.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "mysql/sql/sql_numbers.h"
#include "mysql/store/field_form.h"
#include "platform/date_time_text.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"
#include "platform/variant_convert.h"

namespace {

// Plain text of a decimal without trailing fraction zeros; "-0" becomes "0".
std::string WithoutTrailingZeros(std::string_view text) { return std::string(DecimalFieldForm(text)); }

// The whole number nearest to a finite double, halves to even, when it fits.
bool RoundToInt64(double value, int64_t& result) {
  // nearbyint follows the current rounding mode, halves to even by default: 2.5 gives 2, 3.5 gives
  // 4. The bounds are -2^63 and 2^63, both exact as doubles; NaN fails both comparisons and is
  // refused.
  const double rounded = std::nearbyint(value);
  if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) return false;
  result = static_cast<int64_t>(rounded);
  return true;
}

}  // namespace

bool TryVarToText(const TVariant& value, std::string& text) {
  switch (value.Type()) {
    case varNull:
      return false;
    case varDouble:
      // NaN and the infinities have no text here, so they fail like null.
      if (!std::isfinite(value.AsDoubleRaw())) return false;
      break;
    case varDecimal:
      // Without trailing fraction zeros, as the store keeps decimals.
      text = VariantToText(TVariant::Decimal(WithoutTrailingZeros(value.AsStringRaw())));
      return true;
    default:
      break;
  }
  text = VariantToText(value);
  return true;
}

bool TryVarToInt64(const TVariant& value, int64_t& result) {
  switch (value.Type()) {
    case varInteger:
    case varInt64:
      result = value.AsInt64Raw();
      return true;
    case varUInt64:
      // Above the int64 maximum the value is refused rather than wrapped to a negative number.
      if (value.AsUInt64Raw() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return false;
      result = static_cast<int64_t>(value.AsUInt64Raw());
      return true;
    case varBoolean:
      result = value.AsBooleanRaw() ? 1 : 0;
      return true;
    case varString:
      // A text that is no whole number falls through to the double path, so "2.5" becomes 2.
      if (TryStrToInt64(value.AsStringRaw(), result)) return true;
      break;
    case varDecimal: {
      // A whole decimal keeps every digit; only a fraction goes through a double.
      const std::string& text = value.AsStringRaw();
      // A whole decimal that overflows int64 fails here, without the double fallback that would
      // lose digits.
      if (text.find('.') == std::string::npos) return TryStrToInt64(text, result);
      break;
    }
    case varNull:
      return false;
    default:
      break;
  }
  double d;
  return TryVarToDouble(value, d) && RoundToInt64(d, result);
}

bool TryVarToUInt64(const TVariant& value, uint64_t& result) {
  switch (value.Type()) {
    case varUInt64:
      result = value.AsUInt64Raw();
      return true;
    case varString:
    case varDecimal:
      // Texts and decimals must read as whole numbers, so "2.5" fails here although TryVarToInt64
      // rounds it to 2.
      return TryStrToUInt64(value.AsStringRaw(), result);
    default: {
      int64_t signedValue;
      // Other kinds pass through the signed conversion, so a double of 1e19 fails although it
      // would fit a uint64.
      if (!TryVarToInt64(value, signedValue) || signedValue < 0) return false;
      result = static_cast<uint64_t>(signedValue);
      return true;
    }
  }
}

bool TryVarToDouble(const TVariant& value, double& result) {
  switch (value.Type()) {
    case varNull:
      return false;
    case varDecimal:
    case varString:
      return TryParseFloat(value.AsStringRaw(), NumberSeparators(), result);
    default:
      result = VariantToDouble(value);
      return std::isfinite(result);
  }
}

bool TryVarToBoolean(const TVariant& value, bool& result) {
  if (value.Type() == varBoolean) {
    result = value.AsBooleanRaw();
    return true;
  }
  if (value.Type() == varString) {
    // Other texts go through the double path: "0" gives false, "2" gives true, "abc" fails.
    if (SameText(value.AsStringRaw(), "true") || SameText(value.AsStringRaw(), "false")) {
      result = SameText(value.AsStringRaw(), "true");
      return true;
    }
  }
  double d;
  if (!TryVarToDouble(value, d)) return false;
  result = d != 0;
  return true;
}

bool TryVarToDateTime(const TVariant& value, TDateTime& result) {
  switch (value.Type()) {
    case varString:
      return TryStrToDateTime(value.AsStringRaw(), result);
    case varBoolean:
    case varNull:
      return false;
    default:
      // A number is read as the date value itself; booleans were refused above, although the
      // double path would accept them.
      return TryVarToDouble(value, result);
  }
}

bool TryVarToDecimal(const TVariant& value, std::string& text) {
  switch (value.Type()) {
    case varInteger:
    case varInt64:
      text = std::to_string(value.AsInt64Raw());
      return true;
    case varUInt64:
      text = std::to_string(value.AsUInt64Raw());
      return true;
    case varBoolean:
      // A character, not a literal: GCC 12 takes the literal's inlined copy for an overlap (-Wrestrict).
      text.assign(1, value.AsBooleanRaw() ? '1' : '0');
      return true;
    case varCurrency:
      text = CurrToStr(value.AsInt64Raw(), '.');
      return true;
    case varDecimal:
      text = WithoutTrailingZeros(value.AsStringRaw());
      return true;
    case varString:
      if (TryParseDecimal(value.AsStringRaw(), NumberSeparators(), text)) {
        text = WithoutTrailingZeros(text);
        return true;
      }
      // A text the decimal parser rejects may still read as a double below.
      break;
    case varNull:
      return false;
    default:
      break;
  }
  double d;
  if (!TryVarToDouble(value, d)) return false;
  // The shortest plain text that reads back as the same double.
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
  if (ec != std::errc()) return false;
  text = WithoutTrailingZeros(std::string(buffer, end));
  return true;
}
