#include "mysql/sql/sql_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/format_settings.h"
#include "platform/number_text.h"

namespace {

// The text with each of the separators turned into "."; false when it holds a "." that is not one.
bool WithPointSeparator(std::string_view text, std::string_view separators, std::string& result) {
  result.assign(text);
  for (char& c : result) {
    if (separators.find(c) != std::string_view::npos) c = '.';
    else if (c == '.') return false;
  }
  return true;
}

}  // namespace

bool TryParseFloat(std::string_view text, std::string_view separators, double& value) {
  std::string plain;
  TDecimalNumber number;
  if (!WithPointSeparator(text, separators, plain) || !TryParseDecimal(plain, '.', number)) return false;
  return TryDecimalToDouble(number, value);
}

bool TryParseDecimal(std::string_view text, std::string_view separators, std::string& exact) {
  std::string plain;
  TDecimalNumber number;
  if (!WithPointSeparator(text, separators, plain) || plain.find_first_of("eE") != std::string::npos ||
      !TryParseDecimal(plain, '.', number))
    return false;
  exact = DecimalToPlainText(number);
  return true;
}

std::string NumberSeparators() { return std::string(".") + FormatSettings().DecimalSeparator; }

double SqlStrToFloat(const std::string& text) { return SqlStrToFloatDef(text, 0); }

double SqlStrToFloatDef(const std::string& text, double def) {
  if (text.empty()) return 0;
  double value;
  return TryParseFloat(text, ".,", value) ? value : def;
}

double TextToFloatDef(const std::string& text, double def) {
  double value;
  return TryStrToFloat(text, value) ? value : def;
}

int64_t TextToCurrencyDef(const std::string& text, int64_t def) {
  int64_t scaled;
  return TryStrToCurr(text, scaled) ? scaled : def;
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

bool IsSqlNumberText(std::string_view text) {
  const char* c = text.data();
  const char* const end = c + text.size();
  auto digits = [&] {
    const char* const start = c;
    while (c != end && *c >= '0' && *c <= '9') ++c;
    return c - start;
  };
  if (c != end && (*c == '-' || *c == '+')) ++c;
  auto count = digits();
  if (c != end && *c == '.') {
    ++c;
    count += digits();
  }
  if (count == 0) return false;
  if (c != end && (*c == 'e' || *c == 'E')) {
    ++c;
    if (c != end && (*c == '-' || *c == '+')) ++c;
    if (digits() == 0) return false;
  }
  return c == end;
}
