/*
 * Converts field values between TVariant and SQL text. SqlTextToValue reads the server's text
 * according to the field type. ValueToSqlText writes a value through helpers that first try an
 * exact text (IntegerText, NumberText) and go through a double only for a fraction or an exponent.
 * FloatOf, BooleanOf and DateTimeOf are built on NumberText, so every numeric kind and numeric
 * string converts the same way.
 */
#include "mysql/sql/sql_values.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "mysql/sql/sql_dates.h"
#include "mysql/sql/sql_numbers.h"
#include "mysql/sql/sql_text.h"
#include "platform/format_settings.h"
#include "platform/number_text.h"

namespace {

char ProcessSeparator() { return FormatSettings().DecimalSeparator; }

// Only the first "." changes, so "2.5" with "," gives "2,5".
std::string WithSeparator(std::string text, char separator) {
  const size_t point = text.find('.');
  if (point != std::string::npos) text[point] = separator;
  return text;
}

// A whole number of any integer kind as text; the integer of a fraction rounds half to even.
std::optional<std::string> IntegerText(const TVariant& value) {
  // Integers, booleans, whole decimals and integer strings are written without a double, so all 64
  // bits survive; a string above the signed range is tried as unsigned.
  switch (value.Type()) {
    case varInteger:
    case varInt64: return std::to_string(value.AsInt64Raw());
    case varUInt64: return std::to_string(value.AsUInt64Raw());
    case varBoolean: return value.AsBooleanRaw() ? "1" : "0";
    case varDecimal: {
      // A whole decimal keeps every digit; only a fraction goes through a double.
      const std::string& exact = value.AsStringRaw();
      const size_t point = exact.find('.');
      if (point == std::string::npos) return exact;
      // A fraction made only of zeros is cut: "3.000" gives "3".
      if (exact.find_first_not_of('0', point + 1) == std::string::npos) return exact.substr(0, point);
      break;
    }
    case varString: {
      int64_t i;
      uint64_t u;
      if (TryStrToInt64(value.AsStringRaw(), i)) return std::to_string(i);
      if (TryStrToUInt64(value.AsStringRaw(), u)) return std::to_string(u);
      break;
    }
    default: break;
  }
  double d;
  switch (value.Type()) {
    case varDouble:
    case varDate: d = value.AsDoubleRaw(); break;
    // Currency holds the value times 10000, so 25000 is 2.5, which rounds to 2.
    case varCurrency: d = static_cast<double>(value.AsInt64Raw()) / 10000; break;
    case varDecimal: d = SqlStrToFloat(value.AsStringRaw()); break;
    case varString:
      if (TryParseFloat(value.AsStringRaw(), NumberSeparators(), d)) break;
      return std::nullopt;
    default: return std::nullopt;
  }
  // The range check keeps the cast inside int64 and also rejects NaN, because every comparison
  // with NaN is false.
  d = std::nearbyint(d);
  if (!(std::fabs(d) < 9.2e18)) return std::nullopt;
  return std::to_string(static_cast<int64_t>(d));
}

// A number as text with "." and every digit it has; nullopt when the value is not a number.
std::optional<std::string> NumberText(const TVariant& value) {
  switch (value.Type()) {
    case varDouble: return FloatToSqlStr(value.AsDoubleRaw());
    case varCurrency: return CurrToStr(value.AsInt64Raw(), '.');
    case varDecimal: return value.AsStringRaw();
    case varDate: return FloatToSqlStr(value.AsDoubleRaw());
    case varString: {
      std::string exact;
      double d;
      // Exact decimal text is tried before the float reading, so "0.10" keeps its digits and only
      // exponent forms pass through a double.
      if (TryParseDecimal(value.AsStringRaw(), NumberSeparators(), exact)) return exact;
      if (TryParseFloat(value.AsStringRaw(), NumberSeparators(), d)) return FloatToSqlStr(d);
      return std::nullopt;
    }
    default: return IntegerText(value);
  }
}

std::optional<double> FloatOf(const TVariant& value) {
  const std::optional<std::string> text = NumberText(value);
  if (!text) return std::nullopt;
  return SqlStrToFloat(*text);
}

std::optional<bool> BooleanOf(const TVariant& value) {
  if (value.Type() == varBoolean) return value.AsBooleanRaw();
  // The words "true" and "false" in any case come first; any other string is true when its number
  // is not 0, so "0" is false and "abc" is not a boolean.
  if (value.Type() == varString && TextEquals(value.AsStringRaw(), "true")) return true;
  if (value.Type() == varString && TextEquals(value.AsStringRaw(), "false")) return false;
  const std::optional<double> d = FloatOf(value);
  if (!d) return std::nullopt;
  return *d != 0;
}

// Whether a text matches a pattern in which "d" stands for a digit.
bool MatchesPattern(const std::string& text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (pattern[i] == 'd' ? text[i] < '0' || text[i] > '9' : text[i] != pattern[i]) return false;
  return true;
}

// An SQL date, time or date-time, the forms that reading at fixed positions is meant for.
bool LooksLikeSqlDateTime(const std::string& text) {
  return MatchesPattern(text, "dddd-dd-dd") || MatchesPattern(text, "dddd-dd-dd dd:dd:dd") ||
         MatchesPattern(text, "dd:dd:dd");
}

std::optional<TDateTime> DateTimeOf(const TVariant& value) {
  switch (value.Type()) {
    case varDate:
    case varDouble: return value.AsDoubleRaw();
    case varString: {
      const std::string& s = value.AsStringRaw();
      // Any text that starts with a zero date, with or without a time, is day 0.
      if (s.rfind("0000-00-00", 0) == 0) return 0.0;
      // Only the three fixed forms get through, so a shorter text such as "1-2-3" is rejected
      // before ParseSqlTime reads at fixed positions.
      if (!LooksLikeSqlDateTime(s)) return std::nullopt;
      return ParseSqlTime(s);  // reads all three forms
    }
    case varBoolean: return std::nullopt;
    default: return FloatOf(value);
  }
}

// A date value's day, 1899-12-30 as any other, and its time of day unless that is 0.
std::string DateAndTimeText(TDateTime d) {
  const std::string time = FormatSqlTime(d);
  return time == "00:00:00" ? FormatSqlDate(d) : FormatSqlDate(d) + " " + time;
}

// The value's own text: numbers with the process's decimal separator, dates in SQL form.
std::string StringForm(const TVariant& value) {
  switch (value.Type()) {
    case varNull: return {};
    case varString: return value.AsStringRaw();
    case varBoolean: return value.AsBooleanRaw() ? "True" : "False";
    case varDate: return FormatSqlDateTime(value.AsDoubleRaw());
    // The double 2.5 gives "2,5" when the process's separator is ","; a value that has no number
    // text gives an empty text.
    default: return WithSeparator(NumberText(value).value_or(""), ProcessSeparator());
  }
}

}  // namespace

TVariant SqlTextToValue(std::string_view text, TFieldType fieldType, TSqlDialect dialect) {
  switch (fieldType) {
    case ftSmallint:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint: {
      int64_t i;
      uint64_t u;
      if (TryStrToInt64(text, i)) {
        // Only ftSmallint and ftInteger values inside the 32-bit range become Integer; anything
        // else that fits int64 becomes Int64, and a larger unsigned text becomes UInt64.
        const bool small = (fieldType == ftSmallint || fieldType == ftInteger) && i >= INT32_MIN && i <= INT32_MAX;
        return small ? TVariant::Integer(static_cast<int32_t>(i)) : TVariant::Int64(i);
      }
      if (TryStrToUInt64(text, u)) return TVariant::UInt64(u);
      return fieldType == ftSmallint || fieldType == ftInteger ? TVariant::Integer(0) : TVariant::Int64(0);
    }
    case ftFloat:
    // SqlStrToFloatDef accepts "," or "." as the separator, so "1,5" gives 1.5; invalid text gives
    // 0.
    case ftCurrency: return TVariant::Double(SqlStrToFloatDef(std::string(text), 0));
    case ftBCD: {
      std::string exact;
      return TVariant::Decimal(TryParseDecimal(text, NumberSeparators(), exact) ? std::move(exact) : std::string("0"));
    }
    case ftBoolean:
      // Only a first letter T or Y, in either case, gives true; "1" gives false.
      return TVariant::Boolean(!text.empty() && (text[0] == 'T' || text[0] == 'Y' || text[0] == 't' || text[0] == 'y'));
    case ftDate:
    case ftDateTime: {
      // A zero date becomes the integer 0, which the ftDate branch of ValueToSqlText writes back
      // as "0000-00-00".
      if (text == "0000-00-00 00:00:00" || text == "0000-00-00") return TVariant::Integer(0);
      const std::string dateTime(text);
      // PostgreSQL texts may carry fractions of a second, so they go through the Fraction readers.
      return TVariant::Date(dialect == sdPostgreSql ? ParseSqlDateTimeFraction(dateTime) : ParseSqlDateTime(dateTime));
    }
    case ftTime: {
      const std::string time(text);
      return TVariant::Date(dialect == sdPostgreSql ? ParseSqlTimeFraction(time) : ParseSqlTime(time));
    }
    default: return TVariant::String(std::string(text));
  }
}

std::string ValueToSqlText(const TVariant& value, TFieldType fieldType, TSqlDialect dialect) {
  if (value.IsNull()) return "NULL";
  switch (fieldType) {
    case ftSmallint:
    // A fraction is rounded to a whole number; a value that cannot be converted gives an empty
    // text.
    case ftInteger: return IntegerText(value).value_or("");
    case ftFloat: return NumberText(value).value_or("");
    case ftCurrency: {
      if (dialect != sdPostgreSql) return NumberText(value).value_or("");
      const std::optional<double> d = FloatOf(value);
      // PostgreSQL money goes through a double cut at two decimals: 12.345 gives "12.34::money".
      return d ? FloatToMoneyText(*d) + "::money" : "";
    }
    case ftBCD: return WithSeparator(NumberText(value).value_or(""), ProcessSeparator());
    case ftBoolean: {
      const std::optional<bool> b = BooleanOf(value);
      if (!b) return "";
      if (dialect == sdPostgreSql) return *b ? "t" : "f";
      if (dialect == sdMsSql) return *b ? "1" : "0";
      return *b ? "Y" : "N";
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
      const std::optional<TDateTime> d = DateTimeOf(value);
      if (!d) return "";
      if (fieldType == ftDate && dialect == sdInterBase) return FormatUsDate(*d);
      // A zero date is read as the number 0 (or kept as its text) and must go back as a zero date;
      // a date value is a day like any other, 1899-12-30 (day 0) too.
      const bool date = value.Type() == varDate;
      // The integer 0 of a zero date formats as 1899-12-30 and goes back as "0000-00-00"; a
      // varDate on that day keeps its date.
      if (fieldType == ftDate) return !date && FormatSqlDate(*d) == "1899-12-30" ? "0000-00-00" : FormatSqlDate(*d);
      if (fieldType == ftTime) return dialect == sdPostgreSql ? FormatSqlTimeMicroOrZero(*d, 0) : FormatSqlTime(*d);
      if (dialect == sdPostgreSql) return FormatSqlDateTimeMicro(*d, 0);
      if (dialect == sdInterBase) return FormatUsDateTime(*d);
      // A varDate at midnight is written as its date alone.
      return date ? DateAndTimeText(*d) : FormatSqlDateTimeZero(*d);
    }
    default: return StringForm(value);
  }
}

bool IsNumericFieldType(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
      return true;
    default:
      return false;
  }
}
