/*
 * Checks the conversions between SQL text and variant values: SqlTextToValue reads server text
 * into a value chosen by field type, and ValueToSqlText writes a value as the text a dialect
 * expects. The last test feeds one into the other to show exact values come back unchanged.
 * Several tests run under a DecimalSeparatorGuard set to ',' so that output depending on the
 * decimal separator shows it.
 */
#include "mysql/sql/sql_values.h"

#include <gtest/gtest.h>

#include "decimal_separator_guard.h"
#include "platform/date_time.h"

namespace {

// Whole numbers widen as needed: 4294967295 no longer fits 32 bits and comes back as Int64, and
// anything above INT64_MAX as UInt64. Unreadable or empty text gives 0 or false, a comma is
// accepted as decimal mark, and BCD text keeps its exact digits as a Decimal.
TEST(SqlValues, SqlTextToValueByFieldType) {
  struct Case {
    std::string text;
    TFieldType type;
    TVariant value;
  } cases[] = {
      {"42", ftInteger, TVariant::Integer(42)},
      {"x", ftSmallint, TVariant::Integer(0)},
      {"4294967295", ftInteger, TVariant::Int64(4294967295)},
      {"-9223372036854775808", ftLargeint, TVariant::Int64(INT64_MIN)},
      {"18446744073709551615", ftLargeint, TVariant::UInt64(UINT64_MAX)},
      {"9223372036854775808", ftAutoInc, TVariant::UInt64(9223372036854775808ull)},
      {"", ftLargeint, TVariant::Int64(0)},
      {"2.5", ftFloat, TVariant::Double(2.5)},
      {"2,5", ftCurrency, TVariant::Double(2.5)},
      {"junk", ftFloat, TVariant::Double(0)},
      {"123456789012345678.90", ftBCD, TVariant::Decimal("123456789012345678.90")},
      {"-0.10", ftBCD, TVariant::Decimal("-0.10")},
      {"junk", ftBCD, TVariant::Decimal("0")},
      {"Y", ftBoolean, TVariant::Boolean(true)},
      {"true", ftBoolean, TVariant::Boolean(true)},
      {"N", ftBoolean, TVariant::Boolean(false)},
      {"", ftBoolean, TVariant::Boolean(false)},
      {"0000-00-00", ftDate, TVariant::Integer(0)},
      {"0000-00-00 00:00:00", ftDateTime, TVariant::Integer(0)},
      {"2003-02-30", ftDate, TVariant::Date(EncodeDate(2003, 2, 28))},
      {"2003-13-05 25:61:00", ftDateTime, TVariant::Date(EncodeDate(2003, 12, 5) + EncodeTime(23, 59, 0, 0))},
      {"14:30:05", ftTime, TVariant::Date(EncodeTime(14, 30, 5, 0))},
      {"abc", ftMemo, TVariant::String("abc")},
      {"", ftString, TVariant::String("")},
  };
  // Impossible dates are pulled into range rather than rejected: day 30 of February becomes 28,
  // month 13 becomes 12 and 25:61 becomes 23:59, while the all-zero date reads as Integer(0).
  for (auto& c : cases) EXPECT_EQ(SqlTextToValue(c.text, c.type, sdMySql), c.value) << c.text;
}

TEST(SqlValues, ValueToSqlTextKeepsNumbersWhole) {
  // Under ',' integer, ftFloat and ftCurrency text keep a dot while ftBCD and ftString text use
  // the comma, so Double(2.5) gives "2.5" as ftFloat but "2,5" as ftString. Currency holds
  // ten-thousandths: 12345 reads 1.2345 and 25000 reads 2,5. Text that cannot be read as the
  // target type gives an empty string, and NULL comes back unquoted.
  DecimalSeparatorGuard guard(',');
  struct Case {
    TVariant value;
    TFieldType type;
    std::string text;
  } cases[] = {
      {TVariant::Null(), ftString, "NULL"},
      {TVariant::Null(), ftInteger, "NULL"},
      {TVariant::Integer(-7), ftInteger, "-7"},
      {TVariant::Int64(5000000000), ftInteger, "5000000000"},
      {TVariant::Double(2.5), ftInteger, "2"},
      {TVariant::String("12"), ftSmallint, "12"},
      {TVariant::Decimal("123456789012345678.00"), ftInteger, "123456789012345678"},
      {TVariant::String("x"), ftInteger, ""},
      {TVariant::Double(2.5), ftFloat, "2.5"},
      {TVariant::Double(0.1 + 0.2), ftFloat, "0.30000000000000004"},
      {TVariant::Decimal("123456789012345678.90"), ftFloat, "123456789012345678.90"},
      {TVariant::String("1,25"), ftFloat, "1.25"},
      {TVariant::String("abc"), ftFloat, ""},
      {TVariant::Currency(12345), ftCurrency, "1.2345"},
      {TVariant::Decimal("123456789012345678.90"), ftBCD, "123456789012345678,90"},
      {TVariant::Currency(25000), ftBCD, "2,5"},
      {TVariant::Int64(INT64_MIN), ftLargeint, "-9223372036854775808"},
      {TVariant::UInt64(UINT64_MAX), ftLargeint, "18446744073709551615"},
      {TVariant::UInt64(UINT64_MAX), ftInteger, "18446744073709551615"},
      {TVariant::Double(2.5), ftString, "2,5"},
      {TVariant::String("it's"), ftString, "it's"},
      {TVariant::String(""), ftString, ""},
      {TVariant::Boolean(true), ftBoolean, "Y"},
      {TVariant::Integer(0), ftBoolean, "N"},
      {TVariant::String("TRUE"), ftBoolean, "Y"},
      {TVariant::String("maybe"), ftBoolean, ""},
      {TVariant::Boolean(true), ftString, "True"},
      {TVariant::Date(EncodeDate(2003, 7, 4) + 0.5), ftDate, "2003-07-04"},
      {TVariant::Date(EncodeDate(2003, 7, 4) + 0.5), ftTime, "12:00:00"},
      {TVariant::Date(EncodeDate(2003, 7, 4) + 0.5), ftDateTime, "2003-07-04 12:00:00"},
      // A date value is a day like any other, day 0 (1899-12-30) too; the server's zero date reads
      // as the number 0 and goes back as it came.
      {TVariant::Date(0.5), ftDateTime, "1899-12-30 12:00:00"},
      {TVariant::Date(0), ftDateTime, "1899-12-30"},
      {TVariant::Date(0), ftDate, "1899-12-30"},
      {TVariant::Date(-1.25), ftDateTime, "1899-12-29 06:00:00"},
      {TVariant::Integer(0), ftDateTime, "0000-00-00"},
      {TVariant::String("2003-07-04 12:00:00"), ftDateTime, "2003-07-04 12:00:00"},
      {TVariant::String("0000-00-00"), ftDate, "0000-00-00"},
      {TVariant::Integer(0), ftDate, "0000-00-00"},
      {TVariant::String("14:30:05"), ftDateTime, "0000-00-00 14:30:05"},
      {TVariant::String("4 July"), ftDate, ""},
      {TVariant::Boolean(true), ftDate, ""},
  };
  // A negative date takes its fraction as time of day: -1.25 is day -1, 1899-12-29, plus a quarter
  // day, 06:00:00.
  for (auto& c : cases) EXPECT_EQ(ValueToSqlText(c.value, c.type, sdMySql), c.text) << c.text;
}

TEST(SqlValues, DialectForms) {
  // EncodeTime(9, 5, 3, 250) adds 250 ms, which PostgreSQL writes as .25 and Oracle and InterBase
  // leave out; InterBase writes dates month first, and PostgreSQL currency keeps two decimals with
  // a ::money cast, so 2.345 becomes "2.34::money".
  const TVariant when = TVariant::Date(EncodeDate(2003, 7, 4) + EncodeTime(9, 5, 3, 250));
  struct Case {
    TVariant value;
    TFieldType type;
    TSqlDialect dialect;
    std::string text;
  } cases[] = {
      {TVariant::Boolean(true), ftBoolean, sdPostgreSql, "t"},
      {TVariant::Boolean(false), ftBoolean, sdMsSql, "0"},
      {TVariant::Double(2.345), ftCurrency, sdPostgreSql, "2.34::money"},
      {when, ftDate, sdInterBase, "07/04/2003"},
      {when, ftDateTime, sdInterBase, "07/04/2003 09:05:03"},
      {when, ftDateTime, sdPostgreSql, "2003-07-04 09:05:03.25"},
      {when, ftTime, sdPostgreSql, "09:05:03.25"},
      {when, ftDateTime, sdOracle, "2003-07-04 09:05:03"},
  };
  for (auto& c : cases) EXPECT_EQ(ValueToSqlText(c.value, c.type, c.dialect), c.text) << c.text;
}

// Each text becomes a value, then text, then a value again, and the two values must match, so no
// digits, sign or zero date are lost on the way out under the ',' separator.
TEST(SqlValues, ExactValuesSurviveARoundTrip) {
  DecimalSeparatorGuard guard(',');
  struct Case {
    std::string text;
    TFieldType type;
  } cases[] = {
      {"123456789012345678.90", ftBCD},       {"18446744073709551615", ftLargeint},
      {"-9223372036854775808", ftLargeint},   {"0.30000000000000004", ftFloat},
      {"2003-07-04 09:05:03", ftDateTime},    {"0000-00-00", ftDate},
  };
  for (auto& c : cases) {
    const TVariant value = SqlTextToValue(c.text, c.type, sdMySql);
    const std::string back = ValueToSqlText(value, c.type, sdMySql);
    EXPECT_EQ(SqlTextToValue(back, c.type, sdMySql), value) << c.text << " -> " << back;
  }
}

}  // namespace
