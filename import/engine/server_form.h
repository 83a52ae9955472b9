#pragma once
// Whether a value text already is in the server's own form for its column, so that it can go to the
// server as it stands: most values of a run are. Inline: the checks run for every value, and each is
// a few instructions per character.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "import/engine/destination_column.h"
#include "platform/byte_words.h"
#include "platform/date_time.h"

// A plain integer text as the server writes it: a "-" only before a digit other than 0, no leading
// zeros, at most 18 digits (so that it fits 64 bits); `value` answers it.
inline bool IsPlainInteger(std::string_view text, int64_t& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  const size_t digits = static_cast<size_t>(end - p);
  if (digits == 0 || digits > 18 || (*p == '0' && (digits > 1 || negative))) return false;
  uint64_t magnitude = 0;
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) return false;
    magnitude = magnitude * 10 + digit;
  }
  value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

// A plain integer text of at most `positiveDigits` digits, or `negativeDigits` after a "-" (at
// most 8 either way): checked without reading its value, which such a column always takes.
inline bool IsShortPlainInteger(std::string_view text, size_t positiveDigits, size_t negativeDigits) {
  const bool negative = !text.empty() && text.front() == '-';
  const char* const digits = text.data() + negative;
  const size_t count = text.size() - negative;
  return count > 0 && count <= (negative ? negativeDigits : positiveDigits) &&
         (digits[0] != '0' || (count == 1 && !negative)) &&
         AllDigits(LoadShortText(digits, count, '0'));
}

// The value of a text of 1 to 8 digits after an optional "-" (leading zeros allowed), read eight
// bytes at a time; false for any other text. The digits stand in the word's high bytes, after '0's:
// pairs, then fours, then the eight are put together by multiplying.
inline bool ReadShortInteger(std::string_view text, int64_t& value) {
  const bool negative = !text.empty() && text.front() == '-';
  const char* const p = text.data() + negative;
  const size_t size = text.size() - negative;
  if (size - 1 >= 8) return false;
  constexpr uint64_t kZeros = kByteOnes * '0';
  uint64_t word;
  if (size == 8) {
    word = LoadWord(p);
  } else if (size >= 4) {
    uint32_t first, last;  // overlapping where the text is shorter than 8
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + size - 4, 4);
    word = uint64_t{first} << (8 * (8 - size)) | uint64_t{last} << 32 | kZeros >> (8 * size);
  } else {  // 1 to 3 digits
    int64_t small = 0;
    for (size_t i = 0; i < size; ++i) {
      const unsigned digit = static_cast<unsigned char>(p[i]) - unsigned{'0'};
      if (digit > 9) return false;
      small = small * 10 + digit;
    }
    value = negative ? -small : small;
    return true;
  }
  if (!AllDigits(word)) return false;
  word -= kZeros;
  word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FF;
  word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFF;
  word = (word * 10000 + (word >> 32)) & 0xFFFFFFFF;
  value = negative ? -static_cast<int64_t>(word) : static_cast<int64_t>(word);
  return true;
}

inline bool InRange(const TDestinationColumn& column, int64_t value) {
  return value >= column.Minimum && (value < 0 || static_cast<uint64_t>(value) <= column.Maximum);
}

inline bool IsDigitByte(char c) { return static_cast<unsigned char>(c) - unsigned{'0'} <= 9; }

// A decimal text in the server's form for the column: "-" and digits with at most one "." (the
// run's decimal separator), no leading zeros, no more decimals or integer digits than the column
// takes.
inline bool IsPlainDecimal(const TDestinationColumn& column, std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  if (p != end && *p == '-') {
    if (column.Minimum == 0) return false;
    ++p;
  }
  const char* const start = p;
  while (p != end && IsDigitByte(*p)) ++p;
  const size_t integerDigits = static_cast<size_t>(p - start);
  if (integerDigits == 0 || (*start == '0' && integerDigits > 1)) return false;
  size_t fractionDigits = 0;
  if (p != end && *p == '.') {
    const char* const point = ++p;
    while (p != end && IsDigitByte(*p)) ++p;
    fractionDigits = static_cast<size_t>(p - point);
    if (fractionDigits == 0) return false;
  }
  if (p != end) return false;
  if (column.Scale >= 0 && fractionDigits > static_cast<size_t>(column.Scale)) return false;
  const bool zero = integerDigits == 1 && *start == '0';
  return column.Precision <= 0 || zero || static_cast<int>(integerDigits) <= column.Precision - column.Scale;
}

// The number that the two or four digits at `p` spell, or -1 where one is no digit.
inline int TwoDigits(const char* p) {
  const unsigned a = static_cast<unsigned char>(p[0]) - unsigned{'0'};
  const unsigned b = static_cast<unsigned char>(p[1]) - unsigned{'0'};
  return (a <= 9) & (b <= 9) ? static_cast<int>(a * 10 + b) : -1;
}
inline int FourDigits(const char* p) {
  const int high = TwoDigits(p), low = TwoDigits(p + 2);
  return (high >= 0) & (low >= 0) ? high * 100 + low : -1;
}

// A date "yyyy-mm-dd", or for a date-time column also "yyyy-mm-dd hh:nn:ss", as the server writes it.
inline bool IsIsoDateTime(const TDestinationColumn& column, std::string_view text) {
  if (text.size() != 10 && (text.size() != 19 || column.Kind != TColumnKind::DateTime)) return false;
  if (column.Kind == TColumnKind::Time || text[4] != '-' || text[7] != '-') return false;
  const char* const p = text.data();
  const int year = FourDigits(p), month = TwoDigits(p + 5), day = TwoDigits(p + 8);
  if (year < 1 || month < 1 || month > 12 || day < 1 || (day > 28 && day > DaysInMonth(year, month)))
    return false;
  if (text.size() == 10) return true;
  if (text[10] != ' ' || text[13] != ':' || text[16] != ':') return false;
  const int hour = TwoDigits(p + 11), minute = TwoDigits(p + 14), second = TwoDigits(p + 17);
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}
