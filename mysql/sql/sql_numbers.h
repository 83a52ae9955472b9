#pragma once
// Numbers in the texts of the MySQL access layer. Texts for people use the process-wide decimal
// separator (platform/format_settings.h); numbers in SQL statements always use ".". Nothing here
// depends on the C locale.
#include <cstdint>
#include <string>
#include <string_view>

// A plain or exponent number whose decimal separator is any character of separators.
bool TryParseFloat(std::string_view text, std::string_view separators, double& value);
// The separators a value's number text may use: "." and the process's decimal separator.
std::string NumberSeparators();
// A plain decimal number (no exponent) as exact text with ".": sign only when negative, leading
// zeros of the integral part removed, every fraction digit kept ("+007,50" gives "7.50").
bool TryParseDecimal(std::string_view text, std::string_view separators, std::string& exact);

// A plain number as SQL takes it bare: sign, digits, an optional "." fraction and exponent.
bool IsSqlNumberText(std::string_view text);
// The text copied to out (room for its size) when it is such a number: answers the end of the copy,
// else nullptr (out's bytes then undefined). The check reads the bytes it copies.
char* CopySqlNumberText(char* out, std::string_view text);
// The number in decimal digits, "-" before a negative one, written to out (room for 20 bytes);
// answers their end.
char* WriteDecimalDigits(char* out, uint64_t value);
inline char* WriteDecimalDigits(char* out, int64_t value) {
  if (value >= 0) return WriteDecimalDigits(out, static_cast<uint64_t>(value));
  *out++ = '-';
  return WriteDecimalDigits(out, uint64_t{0} - static_cast<uint64_t>(value));
}

// "," and "." both count as the decimal separator; an empty or invalid text gives 0.
double SqlStrToFloat(const std::string& text);
// As SqlStrToFloat, but an invalid (not empty) text gives the default.
double SqlStrToFloatDef(const std::string& text, double def);
// The number of the text read with the process's decimal separator, else the default.
double TextToFloatDef(const std::string& text, double def);
// A currency value (fixed point, the value times 10000) read with the process's decimal separator,
// rounded to four decimals; the default when the text is not a number or out of range.
int64_t TextToCurrencyDef(const std::string& text, int64_t def);

// The shortest of 15 or 17 significant digits that reads back as the same double, with ".".
// Infinities and NaN have no SQL form and give "NULL".
std::string FloatToSqlStr(double value);
// FloatToSqlStr cut two digits after the ".".
std::string FloatToMoneyText(double value);
