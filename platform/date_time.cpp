/*
 * Converts between calendar parts and TDateTime, a double counting days from 1899-12-30 whose
 * fraction is the time of day. Encoding counts days from 0001-01-01 and subtracts kDateDelta.
 * Decoding goes through ToMilliseconds, which rounds to the millisecond and reads the fraction
 * forward even for negative days, then floors to whole days. Now joins the local calendar fields
 * with the millisecond of the system clock.
 */
#include "platform/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/errors.h"

namespace {

constexpr double kMSecsPerDay = 86400000.0;

// Days from 0001-01-01 to 1899-12-30 in the proleptic Gregorian calendar.
constexpr int64_t kDateDelta = 693593;

// Days from 0001-01-01 to January 1 of year. For 1900, y = 1899 gives 693135 + 474 - 18 + 4 =
// 693595, two days past kDateDelta.
int64_t DaysBeforeYear(int year) {
  int64_t y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400;
}

// Milliseconds since 1899-12-30 00:00, with the time of day always counted forward.
int64_t ToMilliseconds(TDateTime value) {
  // Truncation keeps the day part's sign, and fabs makes the fraction a forward offset. So -1.25
  // gives -86400000 + 21600000 = -64800000.
  double days = std::trunc(value);
  double fraction = std::fabs(value - days);
  return static_cast<int64_t>(days) * 86400000 + static_cast<int64_t>(std::llround(fraction * kMSecsPerDay));
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  int64_t days = DaysBeforeYear(year);
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  days += day - 1;
  result = static_cast<double>(days - kDateDelta);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
      msec > 999)
    return false;
  result = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMSecsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime result;
  if (!TryEncodeDate(year, month, day, result)) throw EConvertError("Invalid argument to date encode");
  return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime result;
  if (!TryEncodeTime(hour, minute, second, msec, result))
    throw EConvertError("Invalid argument to time encode");
  return result;
}

TDateParts DecodeDate(TDateTime value) {
  int64_t ms = ToMilliseconds(value);
  // Floor division: C++ truncates toward zero, so -64800000 would give day 0. The correction turns
  // it into day -1, which is 1899-12-29.
  int64_t days = ms / 86400000 - (ms % 86400000 < 0 ? 1 : 0);
  // Civil-from-days on the proleptic Gregorian calendar, counted from 0001-01-01.
  int64_t n = days + kDateDelta;  // days since 0001-01-01
  // First guess from 146097 days per 400 years; the two loops correct it to the year whose January
  // 1 is at or before n.
  int year = static_cast<int>((n * 400) / 146097) + 1;
  while (DaysBeforeYear(year) > n) --year;
  while (DaysBeforeYear(year + 1) <= n) ++year;
  int64_t dayOfYear = n - DaysBeforeYear(year);
  int month = 1;
  while (dayOfYear >= DaysInMonth(year, month)) dayOfYear -= DaysInMonth(year, month++);
  return {year, month, static_cast<int>(dayOfYear) + 1};
}

TTimeParts DecodeTime(TDateTime value) {
  int64_t ms = ToMilliseconds(value) % 86400000;
  if (ms < 0) ms += 86400000;
  TTimeParts t;
  t.MSec = static_cast<int>(ms % 1000);
  ms /= 1000;
  t.Second = static_cast<int>(ms % 60);
  ms /= 60;
  t.Minute = static_cast<int>(ms % 60);
  t.Hour = static_cast<int>(ms / 60);
  return t;
}

int DayOfWeek(TDateTime value) {
  int64_t ms = ToMilliseconds(value);
  int64_t days = ms / 86400000 - (ms % 86400000 < 0 ? 1 : 0);
  // 1899-12-30 was a Saturday (7).
  int64_t w = (days + 6) % 7;
  if (w < 0) w += 7;
  return static_cast<int>(w) + 1;
}

TDateTime Now() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Milliseconds come from the same clock reading as t, so they match its second.
  int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, ms);
}

// Truncation keeps only the day part; Now is never before 1899-12-30, so this is a floor.
TDateTime Date() { return std::trunc(Now()); }
