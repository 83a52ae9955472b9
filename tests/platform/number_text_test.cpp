/*
 * Tests reading and writing numbers as text: decimal texts parsed into a TDecimalNumber that keeps
 * every digit and then cut to 64-bit integers, currency held as an integer scaled by 10000,
 * doubles written with fifteen significant digits and the process-wide decimal separator, strict
 * integer texts, and the removal of thousand separators.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/format_settings.h"

namespace {

// Sets the process-wide separators for one test and puts the start-up values back.
class SeparatorsScope {
 public:
  // The copy is taken before the two assignments, so the destructor brings back the values from
  // before the scope, not the ones set here.
  SeparatorsScope(char decimal, char thousand) : saved_(FormatSettings()) {
    FormatSettings().DecimalSeparator = decimal;
    FormatSettings().ThousandSeparator = thousand;
  }
  ~SeparatorsScope() { FormatSettings() = saved_; }

 private:
  TFormatSettings saved_;
};

}  // namespace

TEST(NumberText, DecimalTextsKeepEveryDigit) {
  struct Case {
    const char* text;
    char separator;
    const char* plain;  // nullptr: not a number
  };
  // A sign, surrounding spaces, leading zeros and an exponent are accepted and normalized away,
  // while trailing zeros after the point stay ("-0012.500" gives "-12.500") and a zero drops its
  // minus. Hexadecimal, inf, a thousand separator, an inner space or an exponent without digits
  // fail.
  const Case cases[] = {
      {"123456789012345678901234.5678901", '.', "123456789012345678901234.5678901"},
      {"-0012.500", '.', "-12.500"},
      {" +7 ", '.', "7"},
      {"1234,5", ',', "1234.5"},
      {".5", '.', "0.5"},
      {"5.", '.', "5"},
      {"1.5e3", '.', "1500"},
      {"1.5E-3", '.', "0.0015"},
      {"-0.000", '.', "0.000"},
      {"1.5", ',', nullptr},
      {"1,234.5", '.', nullptr},
      {"", '.', nullptr},
      {"-", '.', nullptr},
      {"1e", '.', nullptr},
      {"inf", '.', nullptr},
      {"0x10", '.', nullptr},
      {"1 2", '.', nullptr},
  };
  for (const auto& c : cases) {
    TDecimalNumber n;
    bool ok = TryParseDecimal(c.text, c.separator, n);
    EXPECT_EQ(ok, c.plain != nullptr) << c.text;
    if (ok && c.plain) {
      EXPECT_EQ(DecimalToPlainText(n), c.plain) << c.text;
    }
  }
}

TEST(NumberText, IntegersAreCutTowardZeroWithoutLosingBits) {
  struct Case {
    const char* text;
    bool fitsSigned;
    int64_t signedValue;
    bool fitsUnsigned;
    uint64_t unsignedValue;
  };
  // Truncation drops the fraction toward zero, so -0.9 becomes 0 and fits both types while -3.9
  // becomes -3 and fits only the signed one. The limits are exact at INT64_MIN, INT64_MAX and
  // UINT64_MAX, one past each fails, and 9007199254740993 is 2^53 + 1, which a double cannot hold.
  const Case cases[] = {
      {"12.7", true, 12, true, 12},
      {"-3.9", true, -3, false, 0},
      {"-0.9", true, 0, true, 0},
      {"9223372036854775807", true, INT64_MAX, true, 9223372036854775807ULL},
      {"9223372036854775808", false, 0, true, 9223372036854775808ULL},
      {"-9223372036854775808", true, INT64_MIN, false, 0},
      {"-9223372036854775809", false, 0, false, 0},
      {"18446744073709551615", false, 0, true, UINT64_MAX},
      {"18446744073709551616", false, 0, false, 0},
      {"9007199254740993", true, 9007199254740993LL, true, 9007199254740993ULL},  // not a double
      {"1e18", true, 1000000000000000000LL, true, 1000000000000000000ULL},
  };
  for (const auto& c : cases) {
    TDecimalNumber n;
    ASSERT_TRUE(TryParseDecimal(c.text, '.', n)) << c.text;
    int64_t s = 0;
    uint64_t u = 0;
    EXPECT_EQ(TruncateToInt64(n, s), c.fitsSigned) << c.text;
    if (c.fitsSigned) {
      EXPECT_EQ(s, c.signedValue) << c.text;
    }
    EXPECT_EQ(TruncateToUInt64(n, u), c.fitsUnsigned) << c.text;
    if (c.fitsUnsigned) {
      EXPECT_EQ(u, c.unsignedValue) << c.text;
    }
  }
}

TEST(NumberText, CurrencyRoundsToFourPlaces) {
  struct Case {
    const char* text;
    int64_t scaled;
    const char* back;
  };
  // The scaled value is the amount times 10000, rounded half away from zero at the fifth place:
  // 0.00005 gives 1 and -0.00005 gives -1, while 1.23444 drops to 12344. 922337203685477.5807 is
  // INT64_MAX divided by 10000, the largest amount, and 922337203685478 is already too large.
  const Case cases[] = {
      {"12.5", 125000, "12.5"}, {"-3", -30000, "-3"}, {"0.00005", 1, "0.0001"},
      {"-0.00005", -1, "-0.0001"}, {"1.23444", 12344, "1.2344"}, {"922337203685477.5807", INT64_MAX, "922337203685477.5807"},
  };
  for (const auto& c : cases) {
    int64_t scaled = 0;
    ASSERT_TRUE(TryStrToCurr(c.text, scaled)) << c.text;
    EXPECT_EQ(scaled, c.scaled) << c.text;
    EXPECT_EQ(CurrToStr(scaled), c.back) << c.text;
  }
  int64_t scaled;
  EXPECT_FALSE(TryStrToCurr("922337203685478", scaled));
  // CurrToStr writes four places, then drops trailing zeros: 15000 is 1.5000, written 1.5, and
  // -12345 is -1.2345 with ',' as the separator. INT64_MIN has no positive counterpart and still
  // writes all its digits.
  EXPECT_EQ(CurrToStr(-12345, ','), "-1,2345");
  EXPECT_EQ(CurrToStr(INT64_MIN, '.'), "-922337203685477.5808");
  EXPECT_EQ(CurrToStr(15000, '.'), "1.5");
}

TEST(NumberText, FloatsFollowTheProcessDecimalSeparator) {
  // With ',' as decimal and '.' as thousand separator, StrToFloat reads "1,5" as 1.5 and
  // TryStrToFloat rejects "1.5", so reading follows the process-wide separator.
  SeparatorsScope scope(',', '.');
  EXPECT_EQ(StrToFloat("1,5"), 1.5);
  double value;
  EXPECT_FALSE(TryStrToFloat("1.5", value));
  EXPECT_THROW(StrToFloat("abc"), EConvertError);
  struct Case {
    double value;
    const char* text;
  };
  // Fifteen significant digits, rounded from the exact value: also where the shortest text that
  // gives the value back has more digits, ending in a half that the exact value lies below.
  const Case cases[] = {{1234.5, "1234,5"},
                        {0.1, "0,1"},
                        {1e20, "1E20"},
                        {1.5e-7, "1,5E-7"},
                        {-2, "-2"},
                        {0, "0"},
                        {123456789012345.0, "123456789012345"},
                        {1e15, "1E15"},
                        {-1.0 / 3, "-0,333333333333333"},
                        {2.0 / 3, "0,666666666666667"},
                        {0.30000000000000004, "0,3"},
                        {9.9999999999999995, "10"},
                        {9.524673882682695, "9,52467388268269"},
                        {7.046056278520025, "7,04605627852002"},
                        {5e-324, "4,94065645841247E-324"},
                        // around the quick path for values from 1e-4 up to 1e15
                        {0.0001, "0,0001"},
                        {9.9999e-5, "9,9999E-5"},
                        {0.125, "0,125"},
                        {-123456.001, "-123456,001"},
                        {12345678901234.56, "12345678901234,6"},
                        {999999999999999.9, "1E15"},
                        {99999999999999.95, "100000000000000"}};
  // 9.524673882682695 ends in a half at its sixteenth digit, but its exact binary value lies below
  // that half, so fifteen digits give 9,52467388268269. Values from 1e15 up and below 1e-4 take an
  // exponent written without a plus sign or trailing zeros (1E20), and 999999999999999.9 rounds up
  // to 1E15.
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text);
}

TEST(NumberText, FloatTextsOutsideTheDoubleRange) {
  struct Case {
    const char* text;
    bool fits;
    double value;
  };
  // Too large does not fit (it must not read as 0); too small reads as 0.
  const Case cases[] = {{"1e350", false, 0}, {"-1e350", false, 0}, {"1e308", true, 1e308},
                        {"1e-400", true, 0},  {"0.5e-330", true, 0}};
  for (const auto& c : cases) {
    double value = -1;
    EXPECT_EQ(TryStrToFloat(c.text, value), c.fits) << c.text;
    if (c.fits) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(NumberText, StrictIntegerTexts) {
  int64_t v;
  uint64_t u;
  // Integer texts allow surrounding spaces and one sign, but no fraction or second sign; the range
  // is checked exactly, so -9223372036854775808 fits where 9223372036854775808 does not, and an
  // unsigned read refuses a minus.
  EXPECT_TRUE(TryStrToInt64(" -42 ", v));
  EXPECT_EQ(v, -42);
  EXPECT_TRUE(TryStrToInt64("+42", v));
  EXPECT_FALSE(TryStrToInt64("4.2", v));
  EXPECT_FALSE(TryStrToInt64("++4", v));
  EXPECT_FALSE(TryStrToInt64("+-5", v));
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", v));
  EXPECT_TRUE(TryStrToInt64("-9223372036854775808", v));
  EXPECT_EQ(v, INT64_MIN);
  EXPECT_TRUE(TryStrToUInt64("18446744073709551615", u));
  EXPECT_EQ(u, UINT64_MAX);
  EXPECT_FALSE(TryStrToUInt64("-1", u));
  EXPECT_THROW(StrToInt64("x"), EConvertError);
}

TEST(NumberText, ThousandSeparatorsOnlyBetweenDigitGroups) {
  struct Case {
    const char* text;
    char thousand, decimal;
    bool ok;
    const char* result;
  };
  // A thousand separator counts only between groups of exactly three digits in the integer part,
  // after at least one digit. On success it is removed and the rest, a sign included, is kept; on
  // failure the text is left unchanged. "1.5,000" fails because its group follows the decimal
  // point.
  const Case cases[] = {
      {"1,234,567", ',', '.', true, "1234567"},   {"-12,345.5", ',', '.', true, "-12345.5"},
      {"+1.234,50", '.', ',', true, "+1234,50"},  {"1234", ',', '.', true, "1234"},
      {"1,5", ',', '.', false, "1,5"},            {"1234,567", ',', '.', false, "1234,567"},
      {"1,2,3", ',', '.', false, "1,2,3"},        {"1.5,000", ',', '.', false, "1.5,000"},
      {",123", ',', '.', false, ",123"},          {"1,234,", ',', '.', false, "1,234,"},
      {"1,5", ',', ',', true, "1,5"},  // the same character as the decimal separator is none
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(RemoveThousandSeparators(text, c.thousand, c.decimal), c.ok) << c.text;
    EXPECT_EQ(text, c.result) << c.text;
  }
}
