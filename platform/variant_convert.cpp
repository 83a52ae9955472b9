/*
 * Converts a TVariant into one kind of value by switching on its kind. Kinds a conversion has no
 * direct case for go through VariantToDouble, so doubles, dates, currency, decimal texts and
 * booleans share one numeric path. Decimal texts are held with "." and read that way. Plain
 * strings are read by the process-wide format settings. Any value that does not convert ends in
 * ThrowInvalid, which raises EConvertError naming the text and the wanted kind.
 */
#include "platform/variant_convert.h"

#include <cmath>
#include <cstdio>

#include "platform/date_time_text.h"
#include "platform/errors.h"
#include "platform/format_settings.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {

[[noreturn]] void ThrowInvalid(const std::string& text, const char* what) {
  throw EConvertError(Format("'%s' is not a valid %s value", text.c_str(), what));
}

// The magnitude is taken in unsigned arithmetic so that INT64_MIN negates without overflow. The
// fraction always has four digits: -12345 gives "-1.2345" and 50000 gives "5.0000".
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

// The negated comparison also rejects NaN. The bound stays below 2^63 (about 9.22e18), so llround
// cannot overflow. Halves round away from zero, so 2.5 gives 3.
int64_t DoubleToInt64(double value) {
  if (!(std::fabs(value) < 9.2e18)) ThrowInvalid(FloatToStr(value), "integer");
  return std::llround(value);
}

}  // namespace

std::string VariantToText(const TVariant& v, TFieldType dateKind) {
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
      // Only the point changes: "-1.50" under a "," separator gives "-1,50".
      if (point != std::string::npos) text[point] = FormatSettings().DecimalSeparator;
      return text;
    }
    case varBoolean:
      return v.AsBooleanRaw() ? "True" : "False";
    case varDate:
      if (dateKind == ftDate) return DateToStr(v.AsDoubleRaw());
      if (dateKind == ftTime) return TimeToStr(v.AsDoubleRaw());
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
      // The scaled value becomes a real number: 15000 gives 1.5.
      return static_cast<double>(v.AsInt64Raw()) / 10000.0;
    case varDecimal:
    {
      double value;
      // The decimal text is parsed with "." whatever the settings say, then turned into a double.
      if (!TryDecimalToDouble(ParseDecimalText(v.AsStringRaw()), value)) ThrowInvalid(v.AsStringRaw(), "floating point");
      return value;
    }
    case varBoolean:
      return v.AsBooleanRaw() ? 1 : 0;
    case varString:
      return StrToFloat(v.AsStringRaw());
  }
  return 0;
}

int64_t VariantToInt64(const TVariant& v) {
  switch (v.Type()) {
    case varNull:
      return 0;
    case varInteger:
    case varInt64:
      return v.AsInt64Raw();
    case varUInt64:
      // Values above INT64_MAX fail rather than wrap to a negative number.
      if (v.AsUInt64Raw() > static_cast<uint64_t>(INT64_MAX)) ThrowInvalid(std::to_string(v.AsUInt64Raw()), "integer");
      return static_cast<int64_t>(v.AsUInt64Raw());
    case varString:
      return StrToInt64(v.AsStringRaw());
    default:
      // Currency, decimal, double, date and boolean go through a double and are rounded: currency
      // 15000 gives 1.5, which gives 2.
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
      // These bounds keep the multiplication by 10000 inside 64 bits. Beyond them the value fails.
      if (v.AsInt64Raw() > INT64_MAX / 10000 || v.AsInt64Raw() < INT64_MIN / 10000)
        ThrowInvalid(std::to_string(v.AsInt64Raw()), "currency");
      return v.AsInt64Raw() * 10000;
    default: {
      // Doubles, dates, booleans, unsigned values and null are scaled and then rounded: 1.23456
      // gives 12345.6, which gives 12346. Null gives 0.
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
      // ThrowInvalid never returns, so control does not fall into the unsigned case below.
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
      // A boolean has no date. The message names it as "True" or "False".
      ThrowInvalid(VariantToText(v, ftBoolean), "date");
    default:
      // Numbers are taken as a TDateTime count of days, and null gives day 0.
      return VariantToDouble(v);
  }
}

std::string VariantToDecimalText(const TVariant& v) {
  switch (v.Type()) {
    case varDecimal:
      return v.AsStringRaw();
    case varString: {
      TDecimalNumber number;
      // Plain strings use the settings' separator, unlike varDecimal, which is already held with
      // ".".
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
      // %.15G keeps at most 15 significant digits, so 0.1 is written as "0.1" and not as its
      // longer binary expansion. The text is then parsed with "." and written plainly.
      std::snprintf(text, sizeof text, "%.15G", VariantToDouble(v));
      TDecimalNumber number;
      if (!TryParseDecimal(text, '.', number)) ThrowInvalid(text, "decimal");
      return DecimalToPlainText(number);
    }
  }
}

