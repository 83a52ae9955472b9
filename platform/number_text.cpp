#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/errors.h"
#include "platform/format_settings.h"
#include "platform/string_utils.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exponents beyond this make every conversion fail or underflow; refusing them keeps shifts small.
constexpr int kMaxExponent = 400;

// Digit k (0-based) of the integer part's text, counted from the first significant digit.
// Accumulates the integer part cut toward zero; false on overflow of `limit`.
bool IntegerPart(const TDecimalNumber& n, uint64_t limit, uint64_t& value) {
  value = 0;
  for (int i = 0; i < n.PointPosition; ++i) {
    unsigned digit = i < static_cast<int>(n.Digits.size()) ? n.Digits[i] - '0' : 0;
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

}  // namespace

bool TryParseDecimal(std::string_view text, char decimalSeparator, TDecimalNumber& number) {
  text = Trim(text);
  number = TDecimalNumber();
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.Negative = text[i++] == '-';
  int integerDigits = 0, fractionDigits = 0;
  bool significant = false;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++integerDigits) {
    if (text[i] != '0') significant = true;
    if (significant) number.Digits += text[i];
  }
  int point = static_cast<int>(number.Digits.size());
  if (i < text.size() && text[i] == decimalSeparator) {
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++fractionDigits) {
      if (text[i] != '0') significant = true;
      if (significant) number.Digits += text[i];
      else --point;  // leading zeros after the point shift the first significant digit right
    }
  }
  if (integerDigits + fractionDigits == 0) return false;
  int exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i == text.size() || !IsDigit(text[i])) return false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      exponent = exponent * 10 + (text[i] - '0');
      if (exponent > kMaxExponent) return false;
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (i != text.size()) return false;
  number.PointPosition = point + exponent;
  number.FractionDigits = fractionDigits - exponent > 0 ? fractionDigits - exponent : 0;
  if (number.Digits.empty()) number.Negative = false;
  return true;
}

bool TruncateToInt64(const TDecimalNumber& number, int64_t& value) {
  uint64_t limit = number.Negative ? uint64_t{1} << 63 : INT64_MAX;
  uint64_t magnitude;
  if (!IntegerPart(number, limit, magnitude)) return false;
  value = number.Negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

bool TruncateToUInt64(const TDecimalNumber& number, uint64_t& value) {
  if (!IntegerPart(number, UINT64_MAX, value)) return false;
  return !number.Negative || value == 0;
}

bool RoundToCurrency(const TDecimalNumber& number, int64_t& scaled) {
  TDecimalNumber shifted = number;
  shifted.PointPosition += 4;
  uint64_t magnitude;
  if (!IntegerPart(shifted, INT64_MAX, magnitude)) return false;
  int next = shifted.PointPosition;  // first digit after the cut
  if (next >= 0 && next < static_cast<int>(shifted.Digits.size()) && shifted.Digits[next] >= '5') {
    if (magnitude == static_cast<uint64_t>(INT64_MAX)) return false;
    ++magnitude;
  }
  scaled = number.Negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

std::string DecimalToPlainText(const TDecimalNumber& number) {
  std::string text = number.Negative ? "-" : "";
  const std::string& d = number.Digits;
  int size = static_cast<int>(d.size());
  if (number.PointPosition <= 0) {
    text += '0';
  } else {
    for (int i = 0; i < number.PointPosition; ++i) text += i < size ? d[i] : '0';
  }
  if (number.FractionDigits > 0) {
    text += '.';
    for (int k = 0; k < number.FractionDigits; ++k) {
      int i = number.PointPosition + k;
      text += i >= 0 && i < size ? d[i] : '0';
    }
  }
  return text;
}

double DecimalToDouble(const TDecimalNumber& number) {
  if (number.Digits.empty()) return 0.0;
  std::string text = (number.Negative ? "-0." : "0.") + number.Digits + "e" +
                     std::to_string(number.PointPosition);
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

bool TryStrToInt64(std::string_view text, int64_t& value) {
  text = Trim(text);
  if (text.size() > 1 && text[0] == '+' && IsDigit(text[1])) text.remove_prefix(1);
  if (text.empty() || text[0] == '+') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool TryStrToUInt64(std::string_view text, uint64_t& value) {
  text = Trim(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || !IsDigit(text[0])) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

int64_t StrToInt64(std::string_view text) {
  int64_t value;
  if (!TryStrToInt64(text, value))
    throw EConvertError(Format("'%.*s' is not a valid integer value", static_cast<int>(text.size()),
                               text.data()));
  return value;
}

bool TryStrToFloat(std::string_view text, double& value) {
  TDecimalNumber number;
  if (!TryParseDecimal(text, FormatSettings().DecimalSeparator, number)) return false;
  value = DecimalToDouble(number);
  return true;
}

double StrToFloat(std::string_view text) {
  double value;
  if (!TryStrToFloat(text, value))
    throw EConvertError(Format("'%.*s' is not a valid floating point value",
                               static_cast<int>(text.size()), text.data()));
  return value;
}

namespace {
// The significant digits (no trailing zeros) of "%.15E" and its decimal exponent, for a value that
// is not negative. When the shortest digits that give back a normal value are 15 or fewer, they are
// those digits; only longer ones (and subnormal values, which carry fewer bits) need the slower
// rounding to 15.
size_t GeneralDigits(double value, char (&digits)[24], int& exponent) {
  char text[40];
  char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
  char* e = std::find(text, end, 'e');
  if (e - text > 16 || (value != 0 && !std::isnormal(value))) {  // more than 15 digits: "d." and 14 more
    end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14).ptr;
    e = std::find(text, end, 'e');
  }
  size_t count = 0;
  for (const char* p = text; p < e; ++p)
    if (*p != '.') digits[count++] = *p;
  while (count > 1 && digits[count - 1] == '0') --count;
  const char* exponentText = e + 1 + (e[1] == '+');
  std::from_chars(exponentText, end, exponent);
  return count;
}
}  // namespace

std::string FloatToStr(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-NAN" : "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char digits[24];
  int exponent = 0;
  size_t count = GeneralDigits(std::fabs(value), digits, exponent);
  const char point = FormatSettings().DecimalSeparator;
  std::string text;
  if (std::signbit(value)) text += '-';
  if (exponent < -4 || exponent >= 15) {  // "1.5E-7", "1E20"
    text += digits[0];
    if (count > 1) text.append(1, point).append(digits + 1, count - 1);
    return text + "E" + std::to_string(exponent);
  }
  if (exponent < 0) return text.append("0").append(1, point).append(static_cast<size_t>(-exponent - 1), '0').append(digits, count);
  size_t whole = static_cast<size_t>(exponent) + 1;
  if (count <= whole) return text.append(digits, count).append(whole - count, '0');
  return text.append(digits, whole).append(1, point).append(digits + whole, count - whole);
}

bool TryStrToCurr(std::string_view text, int64_t& scaled) {
  TDecimalNumber number;
  return TryParseDecimal(text, FormatSettings().DecimalSeparator, number) &&
         RoundToCurrency(number, scaled);
}

std::string CurrToStr(int64_t scaled) {
  uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  std::string text = (scaled < 0 ? "-" : "") + std::to_string(magnitude / 10000);
  unsigned fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction != 0) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04u", fraction);
    std::string f = digits;
    while (f.back() == '0') f.pop_back();
    text += FormatSettings().DecimalSeparator + f;
  }
  return text;
}
