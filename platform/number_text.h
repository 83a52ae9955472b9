#pragma once
// Number texts by the process-wide settings: parsing and formatting of integers, floating-point,
// currency and exact decimal values. Integers and decimals never pass through a double, so every
// 64-bit value and every digit of a decimal text survives.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

// A number read exactly: value = (Negative ? -1 : 1) * 0.Digits * 10^PointPosition.
struct TDecimalNumber {
  bool Negative = false;
  std::string Digits;     // as written, leading zeros removed; empty for zero
  int PointPosition = 0;  // digits before the decimal point
  int FractionDigits = 0; // digits written after the decimal point, kept in the plain text
};

// Blanks around, a sign, digits with at most one decimal separator (at least one digit), and an
// optional exponent ("1.5e3"). Answers false for any other text.
bool TryParseDecimal(std::string_view text, char decimalSeparator, TDecimalNumber& number);

// The number text without its thousand separators, each of which must stand between groups of three
// digits of the integer part, the first group one to three digits long: "1,234,567" and "-12,345.5"
// do; "1,5", "1234,567", "1,2,3" and a separator among the decimals do not (false, the text left as it
// is). A thousand separator equal to the decimal separator is none: the text stays as it is.
bool RemoveThousandSeparators(std::string& text, char thousand, char decimal);

// The value cut toward zero; false when it does not fit.
bool TruncateToInt64(const TDecimalNumber& number, int64_t& value);
bool TruncateToUInt64(const TDecimalNumber& number, uint64_t& value);
// The value rounded half away from zero to four decimal places, times 10000.
bool RoundToCurrency(const TDecimalNumber& number, int64_t& scaled);
// Plain text with "." ("-1234.50"): every written digit kept, no exponent.
std::string DecimalToPlainText(const TDecimalNumber& number);
// The nearest double; false when the value is too large for one (a value too small reads as 0).
bool TryDecimalToDouble(const TDecimalNumber& number, double& value);

// Strict integer texts: blanks, a sign and digits only.
bool TryStrToInt64(std::string_view text, int64_t& value);
bool TryStrToUInt64(std::string_view text, uint64_t& value);
int64_t StrToInt64(std::string_view text);  // EConvertError

// Floating-point texts with the process-wide decimal separator.
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloat(std::string_view text);  // EConvertError
// General form, at most 15 significant digits, the process-wide decimal separator ("1234.5",
// "1E20", "1.5E-7").
std::string FloatToStr(double value);
void AppendFloatText(std::string& out, double value);  // FloatToStr's text, appended to out

// The decimal digits of value with "0" put in front up to width characters ("007"). Inline: date
// texts write several per value.
inline void AppendPaddedNumber(std::string& out, int value, int width) {
  char digits[16];
  size_t count = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  if (static_cast<int>(count) < width) out.append(static_cast<size_t>(width) - count, '0');
  out.append(digits, count);
}

// Currency: value * 10000 in 64 bits, texts with the process-wide decimal separator.
bool TryStrToCurr(std::string_view text, int64_t& scaled);
std::string CurrToStr(int64_t scaled);  // "12.5", "-3"
// The same text with the given separator: exact, without trailing fraction zeros ("." for SQL).
std::string CurrToStr(int64_t scaled, char decimalSeparator);
