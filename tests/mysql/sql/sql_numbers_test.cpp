/*
 * Tests the number text helpers. They read floats with either separator, read text under the
 * process separator set by DecimalSeparatorGuard, write doubles that read back to the same value,
 * check exact decimal text, decide which texts may go into a statement as bare numbers, and write
 * the digits of whole numbers. Tests that change the separator hold a guard, which puts the old
 * separator back when the test ends.
 */
#include "mysql/sql/sql_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "decimal_separator_guard.h"

namespace {

// Either "." or "," is accepted, but not both in one text. NaN, infinity, an overflow such as
// 1e400 and any text it cannot read give 0, or the default in the Def form.
TEST(SqlNumbers, SqlStrToFloatReadsBothSeparators) {
  struct Case {
    std::string text;
    double plain, withDefault;
  } cases[] = {
      {"2.5", 2.5, 2.5},   {"2,5", 2.5, 2.5},     {" -1e3 ", -1000, -1000}, {"+.5", 0.5, 0.5},
      {"", 0, 0},          {"abc", 0, 7},         {"1.2.3", 0, 7},          {"1,000.5", 0, 7},
      {"nan", 0, 7},       {"inf", 0, 7},         {"1e", 0, 7},             {"-", 0, 7},
      {"5.", 5, 5},        {"1e400", 0, 7},
  };
  for (auto& c : cases) {
    EXPECT_EQ(SqlStrToFloat(c.text), c.plain) << c.text;
    EXPECT_EQ(SqlStrToFloatDef(c.text, 7), c.withDefault) << c.text;
  }
}

// These readers take only the process separator, so "2.5" fails under ','. Currency is scaled by
// 10000 and rounded: -0,00005 becomes -1 and 1,00004 becomes 10000. 922337203685477,5807 is the
// largest value, and one unit more fails.
TEST(SqlNumbers, ProcessSeparatorTexts) {
  DecimalSeparatorGuard guard(',');
  EXPECT_EQ(TextToFloatDef("2,5", 9), 2.5);
  EXPECT_EQ(TextToFloatDef("2.5", 9), 9);
  struct Case {
    std::string text;
    int64_t scaled;
  } cases[] = {
      {"12,3456", 123456},  {"-0,00005", -1},   {"1,00004", 10000},     {"7", 70000},
      {"x", -99},           {"1.5", -99},       {"922337203685477,5807", INT64_MAX},
      {"922337203685477,5808", -99},             {"1e2", 1000000},
  };
  for (auto& c : cases) EXPECT_EQ(TextToCurrencyDef(c.text, -99), c.scaled) << c.text;
}

// The written text always uses "." even under the ',' separator, and every finite value reads back
// equal. NaN and the infinities become NULL.
TEST(SqlNumbers, FloatToSqlStrReadsBackTheSameDouble) {
  DecimalSeparatorGuard guard(',');
  struct Case {
    double value;
    std::string text;
  } cases[] = {
      {2.5, "2.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3, "0.33333333333333331"},
      {123456789012345678.0, "1.2345678901234568e+17"},
      {-1e-5, "-1e-05"},
      {std::numeric_limits<double>::quiet_NaN(), "NULL"},
      {-std::numeric_limits<double>::infinity(), "NULL"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(FloatToSqlStr(c.value), c.text);
    if (std::isfinite(c.value)) {
      EXPECT_EQ(SqlStrToFloat(FloatToSqlStr(c.value)), c.value) << c.text;
    }
  }
  EXPECT_EQ(FloatToMoneyText(2.345), "2.34");
  EXPECT_EQ(FloatToMoneyText(2), "2");
  EXPECT_EQ(FloatToMoneyText(1.2345e20), "1.23e+20");
}

// The digits are kept as text, so no float rounding happens. Leading zeros and "+" are dropped, a
// comma becomes a dot, a missing leading zero is added, and outer spaces are trimmed.
TEST(SqlNumbers, ExactTexts) {
  struct Case {
    std::string text, exact;
  } cases[] = {
      {"123456789012345678.90", "123456789012345678.90"},
      {"+007,50", "7.50"},
      {"-.5", "-0.5"},
      {"0", "0"},
      {" 12 ", "12"},
  };
  for (auto& c : cases) {
    std::string exact;
    EXPECT_TRUE(TryParseDecimal(c.text, ".,", exact)) << c.text;
    EXPECT_EQ(exact, c.exact);
  }
  std::string exact;
  for (const char* bad : {"", "1e5", "1.2.3", ".", "-", "1 2"}) EXPECT_FALSE(TryParseDecimal(bad, ".,", exact)) << bad;
}

// Which texts go into a statement bare as numbers; anything else would be quoted.
TEST(SqlNumbers, SqlNumberTexts) {
  // These forms are accepted: an optional sign, digits with at most one point, and an optional
  // exponent. A number may start or end at the point, and long digit runs are allowed.
  for (const char* number : {"0", "-12", "+7", "12.50", ".5", "5.", "-0.07", "1e10", "1E-3", "2.5e+7",
                             "18446744073709551615", "1234", ".123", "123.", "12345.67", "-1234567.8",
                             "+12345678.1234567", "1234567890123456", "12345678901234567.5", "1234.567",
                             "-99999.99", "123456789.01"}) {
    EXPECT_TRUE(IsSqlNumberText(number)) << number;
    // The copy that checks as it goes takes the same texts, byte for byte, and writes nothing beyond.
    const std::string text = number;
    // One byte more than the text, filled with '#', so any write past the end shows up in the
    // comparison.
    std::string copy(text.size() + 1, '#');
    EXPECT_EQ(CopySqlNumberText(copy.data(), text), copy.data() + text.size()) << number;
    EXPECT_EQ(copy, text + "#");
  }
  // Rejected forms include a comma, any whitespace, hex, words, a lone sign or point, and a second
  // point or sign.
  for (const char* other : {"", "-", "+", ".", "-.", "e5", "1e", "1e+", "1.2.3", "1,5", " 1", "1 ", "0x1F", "NaN",
                            "inf", "1-2", "12a", "12.3.", "....", "1234.567.8", "12345678.1234.56", "1234 5678",
                            "123456789012345a", "1234-5678", "--1234", "12/4", "12:45", "12.34.5", "1234567.8.",
                            "-1.2.34"}) {
    EXPECT_FALSE(IsSqlNumberText(other)) << other;
    std::string copy(std::string_view(other).size() + 1, '#');
    EXPECT_EQ(CopySqlNumberText(copy.data(), other), nullptr) << other;
  }
  // A part of a longer text is judged by itself alone.
  EXPECT_TRUE(IsSqlNumberText(std::string_view("12.5;").substr(0, 4)));
}

// The digits of whole numbers at every count of digits and at the ends of both ranges.
TEST(SqlNumbers, WriteDecimalDigitsAsToString) {
  // Values just below, at and just above each power of ten up to 10^18, plus 0 and the largest
  // value, cover every count of digits.
  std::vector<uint64_t> unsignedValues = {0, std::numeric_limits<uint64_t>::max()};
  for (uint64_t power = 1; power <= 1000000000000000000u; power *= 10)
    for (uint64_t value : {power - 1, power, power + 1, power * 9, power * 10 - 1}) unsignedValues.push_back(value);
  // Room for 20 digits and a sign.
  char digits[24];
  for (uint64_t value : unsignedValues) {
    EXPECT_EQ(std::string(digits, WriteDecimalDigits(digits, value)), std::to_string(value));
    // Values above INT64_MAX wrap to negatives here, which also tests negative numbers with many
    // digits.
    const auto signedValue = static_cast<int64_t>(value);
    EXPECT_EQ(std::string(digits, WriteDecimalDigits(digits, signedValue)), std::to_string(signedValue));
    // Only positive values are negated, so the negation cannot overflow.
    if (signedValue > 0) {
      EXPECT_EQ(std::string(digits, WriteDecimalDigits(digits, -signedValue)), std::to_string(-signedValue));
    }
  }
  // The lowest value cannot be negated, so it is checked on its own.
  const int64_t lowest = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(std::string(digits, WriteDecimalDigits(digits, lowest)), "-9223372036854775808");
}

}  // namespace
