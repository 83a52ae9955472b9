/*
 * Orders two values of one column for sorting and locating records. CompareFieldValues picks the
 * comparison by field type: strings by locale collation with a byte-order tie-break, booleans
 * false before true, and the numeric, date and time types through CompareNumbers. CompareNumbers
 * compares directly when both values belong to the same family. Otherwise it compares exact
 * decimal texts split into sign, integral and fraction digits, and falls back to long double only
 * when a value has no exact text.
 */
#include "mysql/store/field_compare.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// strcoll stops at a zero byte; texts that differ only after one still differ.
int CompareStrings(const std::string& a, const std::string& b) {
  const int result = std::strcoll(a.c_str(), b.c_str());
  // When the collation calls different texts equal, byte order breaks the tie, so two different
  // strings never compare as equal.
  if (result != 0 || a == b) return result;
  return a.compare(b) < 0 ? -1 : 1;
}

// A plain decimal text ("-12.50") split into sign, integral digits without leading zeros and
// fraction digits without trailing zeros.
struct TDecimalParts {
  bool Negative = false;
  std::string_view Integral, Fraction;
};

TDecimalParts SplitDecimal(std::string_view text) {
  TDecimalParts parts;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    parts.Negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Example: "-0012.500" gives Negative, Integral "12" and Fraction "5".
  const size_t point = text.find('.');
  parts.Integral = text.substr(0, point);
  if (point != std::string_view::npos) parts.Fraction = text.substr(point + 1);
  while (!parts.Integral.empty() && parts.Integral.front() == '0') parts.Integral.remove_prefix(1);
  while (!parts.Fraction.empty() && parts.Fraction.back() == '0') parts.Fraction.remove_suffix(1);
  if (parts.Integral.empty() && parts.Fraction.empty()) parts.Negative = false;  // -0 is 0
  return parts;
}

int CompareMagnitudes(const TDecimalParts& a, const TDecimalParts& b) {
  // Without leading zeros, a longer integral part is the larger number, and parts of equal length
  // compare digit by digit.
  if (a.Integral.size() != b.Integral.size()) return a.Integral.size() < b.Integral.size() ? -1 : 1;
  if (const int r = a.Integral.compare(b.Integral); r != 0) return r < 0 ? -1 : 1;
  const int r = a.Fraction.compare(b.Fraction);  // no trailing zeros: digit order decides
  // Example: the fractions "5" and "45" compare with "5" greater, matching 0.5 > 0.45.
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CompareDecimalTexts(std::string_view a, std::string_view b) {
  const TDecimalParts pa = SplitDecimal(a), pb = SplitDecimal(b);
  // Signs can differ only when one side is a nonzero negative, because -0 was made positive.
  if (pa.Negative != pb.Negative) return pa.Negative ? -1 : 1;
  const int magnitude = CompareMagnitudes(pa, pb);
  // For two negatives, the larger magnitude is the smaller number.
  return pa.Negative ? -magnitude : magnitude;
}

// Exact decimal text of the integer and fixed-point kinds.
bool ExactText(const TVariant& v, std::string& text) {
  switch (v.Type()) {
    case varInteger:
    case varInt64:
      text = std::to_string(v.AsInt64Raw());
      return true;
    case varUInt64:
      text = std::to_string(v.AsUInt64Raw());
      return true;
    case varCurrency: {
      const int64_t scaled = v.AsInt64Raw();
      // Negating in unsigned arithmetic keeps INT64_MIN representable.
      const uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : scaled;
      // Currency is scaled by 10000: -50 becomes magnitude 50, integral "0" and fraction "50"
      // padded to "0050", giving "-0.0050".
      std::string fraction = std::to_string(magnitude % 10000);
      text = (scaled < 0 ? "-" : "") + std::to_string(magnitude / 10000) + "." +
             std::string(4 - fraction.size(), '0') + fraction;
      return true;
    }
    case varDecimal:
      text = v.AsStringRaw();
      return true;
    default:
      return false;
  }
}

long double AsLongDouble(const TVariant& v) {
  switch (v.Type()) {
    case varInteger:
    case varInt64:
      return static_cast<long double>(v.AsInt64Raw());
    case varUInt64:
      return static_cast<long double>(v.AsUInt64Raw());
    case varCurrency:
      return static_cast<long double>(v.AsInt64Raw()) / 10000;
    case varDouble:
    case varDate:
      return v.AsDoubleRaw();
    case varDecimal: {
      // Only met beside a floating value, so double precision is enough.
      const std::string& text = v.AsStringRaw();
      double value = 0;
      // A text that from_chars cannot read leaves value at 0.
      std::from_chars(text.data(), text.data() + text.size(), value);
      return value;
    }
    case varBoolean:
      return v.AsBooleanRaw() ? 1 : 0;
    default:
      return 0;
  }
}

template <typename T>
int Compare(T x, T y) {
  return x < y ? -1 : x > y ? 1 : 0;
}

bool IsSignedInteger(const TVariant& v) { return v.Type() == varInteger || v.Type() == varInt64; }
bool IsFloating(const TVariant& v) { return v.Type() == varDouble || v.Type() == varDate; }

int CompareNumbers(const TVariant& a, const TVariant& b) {
  // The kinds one column holds compare without conversion.
  if (IsSignedInteger(a) && IsSignedInteger(b)) return Compare(a.AsInt64Raw(), b.AsInt64Raw());
  if (IsFloating(a) && IsFloating(b)) return Compare(a.AsDoubleRaw(), b.AsDoubleRaw());
  if (a.Type() == varDecimal && b.Type() == varDecimal)
    return CompareDecimalTexts(a.AsStringRaw(), b.AsStringRaw());
  std::string ta, tb;
  // Example: Integer 12 and Decimal "12.50" give the exact texts "12" and "12.50" and compare
  // equal, with no rounding even for 64-bit values.
  if (ExactText(a, ta) && ExactText(b, tb)) return CompareDecimalTexts(ta, tb);
  // Reached when a floating or date value meets another kind, or for a kind ExactText does not
  // handle, such as a boolean, which AsLongDouble turns into 1 or 0.
  return Compare(AsLongDouble(a), AsLongDouble(b));
}

}  // namespace

int CompareFieldValues(const TVariant& a, const TVariant& b, TFieldType type) {
  switch (type) {
    case ftString:
      if (a.Type() == varString && b.Type() == varString)
        return CompareStrings(a.AsStringRaw(), b.AsStringRaw());
      // A non-string value in a string column compares equal to anything.
      return 0;
    case ftSmallint:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint:
    case ftBCD:
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftTime:
    case ftDateTime:
      return CompareNumbers(a, b);
    case ftBoolean: {
      // A value that is not a boolean counts as false.
      const bool x = a.Type() == varBoolean && a.AsBooleanRaw();
      const bool y = b.Type() == varBoolean && b.AsBooleanRaw();
      return x == y ? 0 : x ? 1 : -1;
    }
    default:
      return 0;
  }
}
