/*
 * Converts between the server's date and time texts and TDateTime values. The parsers read fields
 * at fixed positions through Copy and FieldOrDefault, put defaults in for fields that cannot be
 * read, and clamp every field to its range, so any text gives a value. The formatters decode a
 * value into its date and time parts and leave out a part that equals the zero date or midnight,
 * as each form asks. The microsecond forms go through SplitMicro, which adds a caller's
 * microsecond offset to the milliseconds.
 */
#include "mysql/sql/sql_dates.h"

#include <algorithm>

#include "mysql/sql/sql_numbers.h"
#include "platform/date_time_text.h"
#include "platform/number_text.h"

namespace {

// A date part equal to this counts as no date in HasDatePart, so the formatters leave it out or
// write zeros.
constexpr int kZeroDateYear = 1899, kZeroDateMonth = 12, kZeroDateDay = 30;

// Delphi-style Copy: up to count characters from the 1-based position, empty past the end.
std::string Copy(const std::string& text, size_t position, size_t count) {
  // Position 0 wraps below zero and gives an empty text, as a position past the end does; substr
  // cuts count short at the end.
  return position - 1 < text.size() ? text.substr(position - 1, count) : std::string();
}

// A field that does not parse, or does not fit in an int, gives def; clamping is left to the
// callers.
int FieldOrDefault(const std::string& text, size_t position, size_t count, int def) {
  int64_t value;
  return TryStrToInt64(Copy(text, position, count), value) && value >= INT32_MIN && value <= INT32_MAX
             ? static_cast<int>(value)
             : def;
}

TDateTime ReadDate(const std::string& text) {
  const int year = std::clamp(FieldOrDefault(text, 1, 4, 1), 1, 9999);
  const int month = std::clamp(FieldOrDefault(text, 6, 2, 1), 1, 12);
  // The day is clamped to the month's length: "2023-02-31" reads as 2023-02-28, and "2023" alone
  // reads as 2023-01-01.
  const int day = std::clamp(FieldOrDefault(text, 9, 2, 1), 1, DaysInMonth(year, month));
  return EncodeDate(year, month, day);
}

TDateTime ReadTime(const std::string& text) {
  return EncodeTime(std::clamp(FieldOrDefault(text, 1, 2, 0), 0, 23),
                    std::clamp(FieldOrDefault(text, 4, 2, 0), 0, 59),
                    std::clamp(FieldOrDefault(text, 7, 2, 0), 0, 59), 0);
}

// Fractional seconds after position 9 of a time ("12:00:00.25"), as a day fraction.
double ReadSecondsFraction(const std::string& time) {
  // Index 8 is the character just after "HH:NN:SS": "12:00:00.25" parses "0.25", which is 0.25 /
  // 86400 of a day.
  if (time.size() <= 9 || (time[8] != '.' && time[8] != ',')) return 0;
  double seconds;
  return TryParseFloat("0." + time.substr(9), ".", seconds) ? seconds / 86400 : 0;
}

bool HasDatePart(const TDateParts& d) {
  return d.Year != kZeroDateYear || d.Month != kZeroDateMonth || d.Day != kZeroDateDay;
}
bool HasTimePart(const TTimeParts& t) { return t.Hour || t.Minute || t.Second || t.MSec; }

std::string DateText(const TDateParts& d) {
  std::string text;
  AppendIsoDate(text, d);
  return text;
}
std::string TimeText(int hour, int minute, int second) {
  std::string text;
  AppendIsoTime(text, hour, minute, second);
  return text;
}

// A date-time split for the microsecond forms, after any borrow of a negative microsecond sum.
struct TMicroParts {
  TDateParts Date;
  int Hour, Minute, Second, Micro;
};

TMicroParts SplitMicro(TDateTime value, int microOffset) {
  const TTimeParts t = DecodeTime(value);
  // Worked case: 12:00:00.000 with offset -250 gives Micro -250. The loop makes it 999750 and
  // borrows a second, giving 11:59:59.999750.
  TMicroParts p{DecodeDate(value), t.Hour, t.Minute, t.Second, t.MSec * 1000 + microOffset};
  int dayBorrow = 0;
  while (p.Micro < 0) {
    p.Micro += 1000000;
    if (--p.Second >= 0) continue;
    p.Second += 60;
    if (--p.Minute >= 0) continue;
    p.Minute += 60;
    if (--p.Hour >= 0) continue;
    p.Hour += 24;
    ++dayBorrow;
  }
  // Only a borrow past midnight moves the date back, by whole days through the encoded value.
  if (dayBorrow) p.Date = DecodeDate(EncodeDate(p.Date.Year, p.Date.Month, p.Date.Day) - dayBorrow);
  return p;
}

std::string MicroTimeText(const TMicroParts& p) {
  std::string text = TimeText(p.Hour, p.Minute, p.Second);
  if (p.Micro > 0) {
    // Adding 1000000 and dropping the first digit gives six digits with leading zeros. The
    // trailing zeros are then trimmed: 250 becomes "000250", which trims to "00025".
    std::string digits = std::to_string(1000000 + p.Micro % 1000000).substr(1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}

}  // namespace

TDateTime ParseSqlDateTime(const std::string& text) {
  TDateTime result = ReadDate(text);
  // The time is read only when the text reaches past the separator at position 11, as in
  // "2023-01-05 10:20:30".
  if (text.size() > 11) result += ReadTime(Copy(text, 12, 8));
  return result;
}

TDateTime ParseSqlTime(const std::string& text) {
  TDateTime result = 0;
  std::string time = text;
  // Ten or more characters count as a date-time. A shorter text is read as a bare time, and a time
  // under 8 characters adds nothing.
  if (text.size() >= 10) {
    result = ReadDate(text);
    time = Copy(text, 12, 8);
  }
  if (time.size() >= 8) result += ReadTime(time);
  return result;
}

TDateTime ParseSqlTimeFraction(const std::string& text) {
  TDateTime result = 0;
  std::string time = text;
  // A time with fractions ("12:00:00.25") is as long as a date: only a "-" tells a date.
  if (text.size() >= 10 && text[4] == '-') {
    result = ReadDate(text);
    time = Copy(text, 12, std::string::npos);
  }
  if (time.size() >= 8) result += ReadTime(time) + ReadSecondsFraction(time);
  return result;
}

TDateTime ParseSqlDateTimeFraction(const std::string& text) {
  TDateTime result = ReadDate(text);
  if (text.size() > 11) {
    const std::string time = Copy(text, 12, std::string::npos);
    result += ReadTime(time) + ReadSecondsFraction(time);
  }
  return result;
}

std::string ExpandCompactTimestamp(const std::string& text) {
  if (text.find('-') != std::string::npos) return text;
  const size_t length = text.size();
  // Lengths 14 and 8 have a four-digit year, so the first separator goes at position 5; other
  // lengths have a two-digit year. Each offset grows by 3 for the two digits plus the separator
  // already inserted. "20031225143000" becomes "2003-12-25 14:30:00".
  const size_t p = length == 14 || length == 8 ? 5 : 3;
  std::string result = text;
  auto insertAt = [&result](size_t position, char c) {
    result.insert(std::min(position - 1, result.size()), 1, c);
  };
  if (length > 2) insertAt(p, '-');
  if (length > 4) insertAt(p + 3, '-');
  if (length > 6) insertAt(p + 6, ' ');
  if (length > 8) insertAt(p + 9, ':');
  if (length > 10) insertAt(p + 12, ':');
  return result;
}

std::string PadNumber(int16_t number, int width) {
  std::string text;
  AppendPaddedNumber(text, number, width);
  return text;
}

std::string FormatSqlDate(TDateTime value) { return DateText(DecodeDate(value)); }

std::string FormatSqlTime(TDateTime value) {
  const TTimeParts t = DecodeTime(value);
  return TimeText(t.Hour, t.Minute, t.Second);
}

std::string FormatSqlDateTime(TDateTime value) {
  const TDateParts d = DecodeDate(value);
  const TTimeParts t = DecodeTime(value);
  // A value holding only a time gives "HH:NN:SS" with no date in front.
  std::string text = HasDatePart(d) ? DateText(d) : std::string();
  if (HasTimePart(t)) {
    if (!text.empty()) text += ' ';
    text += TimeText(t.Hour, t.Minute, t.Second);
  }
  return text;
}

std::string FormatSqlDateTimeZero(TDateTime value) {
  const TDateParts d = DecodeDate(value);
  const TTimeParts t = DecodeTime(value);
  std::string text = HasDatePart(d) ? DateText(d) : "0000-00-00";
  if (HasTimePart(t)) text += " " + TimeText(t.Hour, t.Minute, t.Second);
  return text;
}

std::string FormatUsDate(TDateTime value) { return FormatDateTime("mm'/'dd'/'yyyy", value); }

std::string FormatUsDateTime(TDateTime value) {
  return FormatDateTime(HasTimePart(DecodeTime(value)) ? "mm'/'dd'/'yyyy hh:nn:ss" : "mm'/'dd'/'yyyy", value);
}

std::string FormatSqlTimeMicro(TDateTime value, int microOffset) {
  return MicroTimeText(SplitMicro(value, microOffset));
}

std::string FormatSqlTimeMicroOrZero(TDateTime value, int microOffset) {
  return value < 0 ? "00:00:00" : FormatSqlTimeMicro(value, microOffset);
}

std::string FormatSqlDateTimeMicro(TDateTime value, int microOffset) {
  const TMicroParts p = SplitMicro(value, microOffset);
  std::string text = DateText(p.Date);
  // Whether the time is written is judged from value's own time, not from the parts after the
  // offset.
  if (HasTimePart(DecodeTime(value))) text += " " + MicroTimeText(p);
  return text;
}
