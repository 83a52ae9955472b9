#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Whether the separators stand only between the integer part's groups (see RemoveThousandSeparators).
bool GroupedAsWritten(std::string_view text, char thousand) {
  size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  size_t group = 0;  // digits since the last separator
  bool grouped = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      ++group;
    } else if (c == thousand) {
      if (group == 0 || group > 3 || (grouped && group != 3)) return false;
      grouped = true;
      group = 0;
    } else {
      break;  // the integer part ends
    }
  }
  if (grouped && group != 3) return false;
  return text.find(thousand, i) == std::string_view::npos;
}

}  // namespace

bool RemoveThousandSeparators(std::string& text, char thousand, char decimal) {
  if (thousand == decimal || text.find(thousand) == std::string::npos) return true;
  if (!GroupedAsWritten(text, thousand)) return false;
  std::erase(text, thousand);
  return true;
}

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

bool TryDecimalToDouble(const TDecimalNumber& number, double& value) {
  value = 0.0;
  if (number.Digits.empty()) return true;
  std::string text = (number.Negative ? "-0." : "0.") + number.Digits + "e" +
                     std::to_string(number.PointPosition);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Out of range with the point at or before the first digit is an underflow: the value reads as 0.
  return ec != std::errc::result_out_of_range || number.PointPosition <= 0;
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
  return TryDecimalToDouble(number, value);
}

double StrToFloat(std::string_view text) {
  double value;
  if (!TryStrToFloat(text, value))
    throw EConvertError(Format("'%.*s' is not a valid floating point value",
                               static_cast<int>(text.size()), text.data()));
  return value;
}

namespace {
// The digits ("." left out) and the exponent of a text of to_chars' scientific form.
size_t SplitScientific(const char* text, const char* end, char (&digits)[24], int& exponent) {
  const char* e = std::find(text, end, 'e');
  size_t count = 0;
  for (const char* p = text; p < e; ++p)
    if (*p != '.') digits[count++] = *p;
  std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
  return count;
}

// The digits of "%.15E" (trailing zeros may stay) and its decimal exponent, for a value that is not
// negative. The shortest digits that give back the value are quick to find. When they are 15 or
// fewer they are the answer; when longer, rounding them to 15 gives the rounding of the exact value
// unless the dropped digits are exactly a half (a shorter text would then lie between the two, and
// the shortest digits would have been that text). Halves and subnormal values, which carry fewer
// bits, take the slower exact rounding.
size_t ScientificDigits(double value, char (&digits)[24], int& exponent) {
  char text[40];
  char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
  size_t count = SplitScientific(text, end, digits, exponent);
  bool half = count > 15 && digits[15] == '5' && (count == 16 || (count == 17 && digits[16] == '0'));
  if (half || (value != 0 && !std::isnormal(value))) {
    end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14).ptr;
    return SplitScientific(text, end, digits, exponent);
  }
  if (count > 15) {
    bool carry = digits[15] >= '5';
    count = 15;
    for (size_t i = count; carry && i-- > 0;) {
      carry = digits[i] == '9';
      digits[i] = carry ? '0' : static_cast<char>(digits[i] + 1);
    }
    if (carry) {  // 9.99..9 rounded up to 10.00..0
      digits[0] = '1';
      ++exponent;
    }
  }
  return count;
}

// The same digits, quicker, for a value from 1e-4 up to 1e15, or 0 when it cannot tell. Scaled to
// 15 whole digits, the value is off its exact product by at most 1/16 (half a unit in the last place
// below 2^50); unless its fraction lies near a half, rounding it to a whole number rounds the exact
// product as well. That rounding is what "%.15E" shows, and it carries the shortest digits followed
// by zeros when those are 15 or fewer.
size_t ShortDecimalDigits(double value, char (&digits)[24], int& exponent) {
  static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                   1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};
  if (!(value >= 1e-4 && value < 1e15)) return 0;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  int binaryExponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;  // the value is normal here
  int scale = 14 - ((binaryExponent * 78913) >> 18);  // 78913 / 2^18 is just above log10(2)
  if (scale < 0 || scale > 20) return 0;
  double scaled = value * kPowers[scale];
  if (scaled >= 1e15 && scale > 0) scaled = value * kPowers[--scale];
  if (!(scaled >= 1e14 && scaled < 1e15)) return 0;
  // Below 2^50 the whole part converts exactly and the fraction is the exact rest.
  uint64_t whole = static_cast<uint64_t>(scaled);
  double fraction = scaled - static_cast<double>(whole);
  if (fraction > 0.4 && fraction < 0.6) return 0;
  if (fraction > 0.5 && ++whole == 1000000000000000) return 0;
  exponent = 14 - scale;  // of the 15 digits of whole
  while (whole % 10000 == 0) whole /= 10000;  // trailing zeros are no digits of the text
  while (whole % 10 == 0) whole /= 10;
  return static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, whole).ptr - digits);
}

// The significant digits (no trailing zeros) of "%.15E" and its decimal exponent.
size_t GeneralDigits(double value, char (&digits)[24], int& exponent) {
  size_t count = ShortDecimalDigits(value, digits, exponent);
  if (count == 0) count = ScientificDigits(value, digits, exponent);
  while (count > 1 && digits[count - 1] == '0') --count;
  return count;
}
}  // namespace

std::string FloatToStr(double value) {
  std::string text;
  AppendFloatText(text, value);
  return text;
}

void AppendFloatText(std::string& out, double value) {
  if (std::isnan(value)) {
    out += std::signbit(value) ? "-NAN" : "NAN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-INF" : "INF";
    return;
  }
  // The text is put together here and appended once: at most a sign, 15 digits, a point, 4 zeros
  // after it and an exponent.
  char text[48];
  char* p = text;
  if (std::signbit(value)) *p++ = '-';
  double magnitude = std::fabs(value);
  if (magnitude < 1e15 && static_cast<double>(static_cast<uint64_t>(magnitude)) == magnitude) {
    // a whole number: its digits exactly
    p = std::to_chars(p, text + sizeof text, static_cast<uint64_t>(magnitude)).ptr;
    out.append(text, p);
    return;
  }
  char digits[24];
  int exponent = 0;
  size_t count = GeneralDigits(magnitude, digits, exponent);
  const char point = FormatSettings().DecimalSeparator;
  auto put = [&p](const char* from, size_t n) {
    std::memcpy(p, from, n);
    p += n;
  };
  if (exponent < -4 || exponent >= 15) {  // "1.5E-7", "1E20"
    *p++ = digits[0];
    if (count > 1) {
      *p++ = point;
      put(digits + 1, count - 1);
    }
    *p++ = 'E';
    p = std::to_chars(p, text + sizeof text, exponent).ptr;
  } else if (exponent < 0) {
    *p++ = '0';
    *p++ = point;
    for (int i = exponent + 1; i < 0; ++i) *p++ = '0';
    put(digits, count);
  } else if (size_t whole = static_cast<size_t>(exponent) + 1; count <= whole) {
    put(digits, count);
    for (size_t i = count; i < whole; ++i) *p++ = '0';
  } else {
    put(digits, whole);
    *p++ = point;
    put(digits + whole, count - whole);
  }
  out.append(text, p);
}

bool TryStrToCurr(std::string_view text, int64_t& scaled) {
  TDecimalNumber number;
  return TryParseDecimal(text, FormatSettings().DecimalSeparator, number) &&
         RoundToCurrency(number, scaled);
}

std::string CurrToStr(int64_t scaled) { return CurrToStr(scaled, FormatSettings().DecimalSeparator); }

std::string CurrToStr(int64_t scaled, char decimalSeparator) {
  uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  std::string text = (scaled < 0 ? "-" : "") + std::to_string(magnitude / 10000);
  unsigned fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction != 0) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04u", fraction);
    std::string f = digits;
    while (f.back() == '0') f.pop_back();
    text += decimalSeparator + f;
  }
  return text;
}
