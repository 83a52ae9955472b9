#include "mysql/sql/sql_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/format_settings.h"

namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c, std::string_view separators) {
  return separators.find(c) != std::string_view::npos;
}

// Splits "[sign]digits[sep digits]" into its parts; false when the text is not of that form.
bool SplitDecimal(std::string_view text, std::string_view separators, bool& negative,
                  std::string_view& whole, std::string_view& fraction) {
  text = TrimBlanks(text);
  negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  size_t i = 0;
  while (i < text.size() && IsDigitChar(text[i])) ++i;
  whole = text.substr(0, i);
  fraction = {};
  if (i < text.size() && IsSeparator(text[i], separators)) {
    size_t j = i + 1;
    while (j < text.size() && IsDigitChar(text[j])) ++j;
    fraction = text.substr(i + 1, j - i - 1);
    i = j;
  }
  return i == text.size() && (!whole.empty() || !fraction.empty());
}

std::string ProcessSeparator() { return std::string(1, FormatSettings().DecimalSeparator); }

}  // namespace

bool TryParseInt64(std::string_view text, int64_t& value) {
  text = TrimBlanks(text);
  if (text.size() > 1 && text[0] == '+' && IsDigitChar(text[1])) text.remove_prefix(1);
  const size_t firstDigit = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() <= firstDigit || !IsDigitChar(text[firstDigit])) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool TryParseUInt64(std::string_view text, uint64_t& value) {
  text = TrimBlanks(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || !IsDigitChar(text[0])) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool TryParseFloat(std::string_view text, std::string_view separators, double& value) {
  text = TrimBlanks(text);
  // Rebuild the text in the one form from_chars reads: "." as separator, no leading "+".
  std::string plain;
  plain.reserve(text.size());
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  bool digits = false, separator = false, exponent = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigitChar(c)) {
      digits = true;
      plain += c;
    } else if (!separator && !exponent && IsSeparator(c, separators)) {
      separator = true;
      plain += '.';
    } else if (!exponent && digits && (c == 'e' || c == 'E')) {
      exponent = true;
      plain += 'e';
      if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) plain += text[++i];
      if (i + 1 >= text.size() || !IsDigitChar(text[i + 1])) return false;
    } else {
      return false;
    }
  }
  if (!digits) return false;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  return ec == std::errc() && end == plain.data() + plain.size();
}

bool TryParseDecimal(std::string_view text, std::string_view separators, std::string& exact) {
  bool negative;
  std::string_view whole, fraction;
  if (!SplitDecimal(text, separators, negative, whole, fraction)) return false;
  while (whole.size() > 1 && whole[0] == '0') whole.remove_prefix(1);
  exact.clear();
  if (negative) exact += '-';
  exact += whole.empty() ? std::string_view("0") : whole;
  if (!fraction.empty()) {
    exact += '.';
    exact += fraction;
  }
  return true;
}

double SqlStrToFloat(const std::string& text) { return SqlStrToFloatDef(text, 0); }

double SqlStrToFloatDef(const std::string& text, double def) {
  if (text.empty()) return 0;
  double value;
  return TryParseFloat(text, ".,", value) ? value : def;
}

double TextToFloatDef(const std::string& text, double def) {
  double value;
  return TryParseFloat(text, ProcessSeparator(), value) ? value : def;
}

int64_t TextToCurrencyDef(const std::string& text, int64_t def) {
  bool negative;
  std::string_view whole, fraction;
  if (SplitDecimal(text, ProcessSeparator(), negative, whole, fraction)) {
    // Exact: whole * 10000 + four fraction digits, rounded half away from zero at the fifth.
    int64_t scaled = 0;
    for (char c : whole)
      if (__builtin_mul_overflow(scaled, 10, &scaled) || __builtin_add_overflow(scaled, c - '0', &scaled))
        return def;
    for (size_t i = 0; i < 4; ++i) {
      const int digit = i < fraction.size() ? fraction[i] - '0' : 0;
      if (__builtin_mul_overflow(scaled, 10, &scaled) || __builtin_add_overflow(scaled, digit, &scaled))
        return def;
    }
    if (fraction.size() > 4 && fraction[4] >= '5' && __builtin_add_overflow(scaled, 1, &scaled)) return def;
    return negative ? -scaled : scaled;
  }
  double value;
  if (!TryParseFloat(text, ProcessSeparator(), value)) return def;
  const double scaled = std::round(value * 10000);
  if (!(std::fabs(scaled) < 9.2e18)) return def;
  return static_cast<int64_t>(scaled);
}

std::string FloatToSqlStr(double value) {
  if (!std::isfinite(value)) return "NULL";
  char buffer[32];
  for (int precision : {15, 17}) {
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    double back;
    std::from_chars(buffer, result.ptr, back);
    if (back == value || precision == 17) return std::string(buffer, result.ptr);
  }
  return {};
}

std::string FloatToMoneyText(double value) {
  std::string text = FloatToSqlStr(value);
  const size_t point = text.find('.');
  if (point == std::string::npos) return text;
  const size_t exponent = std::min(text.find('e'), text.size());
  if (exponent > point + 3) text.erase(point + 3, exponent - point - 3);
  return text;
}

std::string CurrencyToText(int64_t scaled, char separator) {
  const bool negative = scaled < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  std::string text = std::to_string(magnitude / 10000);
  std::string fraction = std::to_string(10000 + magnitude % 10000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += separator + fraction;
  return negative ? "-" + text : text;
}
