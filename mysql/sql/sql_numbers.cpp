#include "mysql/sql/sql_numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/byte_words.h"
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

// 0x80 in each byte of the word that is zero, and nowhere else.
uint64_t ZeroByteMarks(uint64_t word) {
  constexpr uint64_t kLow7 = kByteOnes * 0x7F;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// The digits of a word with its points (0x80 in each byte that holds one) taken for zeros: true
// when they are all digits.
bool AllDigitsBesidesPoints(uint64_t word, uint64_t points) {
  constexpr uint64_t kPointToZero = '.' ^ '0';
  return AllDigits(word ^ (points >> 7) * kPointToZero);
}

// Digits with at most one point among them, 4 to 16 bytes after an optional sign: the usual decimal,
// looked at eight bytes at a time. False also for the other numbers, which the byte by byte way judges.
// With `out`, the text is copied there from the words as they are read (room: the text's size; the
// bytes written are undefined when the answer is false).
inline bool ReadUsualDecimal(std::string_view text, char* out) {
  const char* p = text.data();
  size_t size = text.size();
  if (size > 0 && (*p == '-' || *p == '+')) {
    if (out) *out++ = *p;
    ++p;
    --size;
  }
  if (size < 4 || size > 16) return false;
  // Each byte once, the bytes after the text's end '0' (no byte is looked at twice: a point must
  // count once). The copy stores the words as loaded, overlapping where they overlap.
  constexpr uint64_t kZeroDigits = kByteOnes * '0';
  constexpr uint64_t kPoints = kByteOnes * '.';
  if (size <= 8) {
    uint64_t word;
    if (size == 8) {
      word = LoadWord(p);
      if (out) std::memcpy(out, &word, 8);
    } else {
      uint32_t low, high;
      std::memcpy(&low, p, 4);
      std::memcpy(&high, p + size - 4, 4);  // the bytes from 4 on, after those already in low
      if (out) {
        std::memcpy(out, &low, 4);
        std::memcpy(out + size - 4, &high, 4);
      }
      word = low | uint64_t{high} >> (8 * (8 - size)) << 32 | kZeroDigits << (8 * size);
    }
    const uint64_t points = ZeroByteMarks(word ^ kPoints);
    return (points & (points - 1)) == 0 && AllDigitsBesidesPoints(word, points);
  }
  const uint64_t first = LoadWord(p), last = LoadWord(p + size - 8);
  if (out) {
    std::memcpy(out, &first, 8);
    std::memcpy(out + size - 8, &last, 8);
  }
  const uint64_t second = last >> (8 * (16 - size)) | (size < 16 ? kZeroDigits << (8 * (size - 8)) : 0);
  const uint64_t firstPoints = ZeroByteMarks(first ^ kPoints);
  const uint64_t secondPoints = ZeroByteMarks(second ^ kPoints);
  return (firstPoints & (firstPoints - 1)) == 0 && (secondPoints & (secondPoints - 1)) == 0 &&
         (firstPoints == 0 || secondPoints == 0) && AllDigitsBesidesPoints(first, firstPoints) &&
         AllDigitsBesidesPoints(second, secondPoints);
}

// IsSqlNumberText for the texts that are not usual decimals, byte by byte.
bool IsOtherSqlNumberText(std::string_view text) {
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

// Two digits for each number below 100.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The smallest number of index + 1 digits: 0, 10, 100 ... 10^19.
constexpr std::array<uint64_t, 20> kSmallestOfDigits = [] {
  std::array<uint64_t, 20> smallest{};
  uint64_t power = 10;
  for (size_t i = 1; i < smallest.size(); ++i, power *= 10) smallest[i] = power;
  return smallest;
}();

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

bool IsSqlNumberText(std::string_view text) { return ReadUsualDecimal(text, nullptr) || IsOtherSqlNumberText(text); }

char* CopySqlNumberText(char* out, std::string_view text) {
  if (!ReadUsualDecimal(text, out)) {
    if (!IsOtherSqlNumberText(text)) return nullptr;
    std::memcpy(out, text.data(), text.size());
  }
  return out + text.size();
}

char* WriteDecimalDigits(char* out, uint64_t value) {
  // The count of digits from the number's bit width (1233 / 4096 is just below log10(2)), put right
  // by one comparison.
  const int fewer = std::bit_width(value) * 1233 >> 12;
  char* const end = out + fewer + (value >= kSmallestOfDigits[fewer] ? 1 : 0);
  // Two digits at a time from the end.
  char* p = end;
  while (value >= 100) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[value % 100 * 2], 2);
    value /= 100;
  }
  if (value >= 10) std::memcpy(p - 2, &kDigitPairs[value * 2], 2);
  else p[-1] = static_cast<char>('0' + value);
  return end;
}
