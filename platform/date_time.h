#pragma once
// Date-time values are days since 1899-12-30 as a double; the fraction is the time of day.
#include <cstdint>

using TDateTime = double;

struct TDateParts {
  int Year = 0, Month = 0, Day = 0;
};
struct TTimeParts {
  int Hour = 0, Minute = 0, Second = 0, MSec = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Valid ranges: year 1..9999, month 1..12, day 1..DaysInMonth; hour 0..23 (24:00:00.000 is refused),
// minute and second 0..59, msec 0..999. Try* answer false on an invalid part, the others throw
// EConvertError.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);

// Decoding rounds to the nearest millisecond; negative values count days before 1899-12-30 with the
// fraction still meaning the time of day (as -1.25 is 1899-12-29 06:00).
TDateParts DecodeDate(TDateTime value);
TTimeParts DecodeTime(TDateTime value);
int DayOfWeek(TDateTime value);  // 1 = Sunday .. 7 = Saturday

// Whether the value lies in the years 1 to 9999 (a NaN does not).
inline bool IsDateTimeInRange(TDateTime value) { return value >= -693593.0 && value < 2958466.0; }

TDateTime Now();
TDateTime Date();
