/*
 * Checks conversion between calendar dates, times of day and serial day numbers, where 1899-12-30
 * is day 0, the integer part counts days and the fraction is the time of day: round trips both
 * ways, refusal of impossible parts, millisecond precision and weekday numbering.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

TEST(DateTime, EncodesAndDecodesCalendarDates) {
  struct Case {
    int y, m, d;
    double serial;
  };
  // Day 0 is 1899-12-30, so 1900-01-01 is 2 and 1900-03-01 is 61; the table runs from year 1 to
  // 9999 and includes a negative serial and a leap day.
  const Case cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 29, -1}, {1900, 1, 1, 2},     {1900, 3, 1, 61},
      {2000, 2, 29, 36585}, {2024, 1, 31, 45322}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    TDateParts p = DecodeDate(c.serial);
    EXPECT_EQ(p.Year, c.y);
    EXPECT_EQ(p.Month, c.m);
    EXPECT_EQ(p.Day, c.d);
  }
}

TEST(DateTime, RejectsInvalidParts) {
  TDateTime out;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, out));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, out));
  EXPECT_FALSE(TryEncodeDate(2023, 13, 1, out));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, out));
  EXPECT_FALSE(TryEncodeTime(1, 60, 0, 0, out));
  // EncodeDate throws EConvertError where TryEncodeDate would return false; April has only 30
  // days.
  EXPECT_THROW(EncodeDate(2023, 4, 31), EConvertError);
}

TEST(DateTime, TimeOfDayRoundsToMilliseconds) {
  TDateTime t = EncodeTime(13, 45, 30, 123);
  TTimeParts p = DecodeTime(EncodeDate(2024, 2, 29) + t);
  EXPECT_EQ(p.Hour, 13);
  EXPECT_EQ(p.Minute, 45);
  EXPECT_EQ(p.Second, 30);
  EXPECT_EQ(p.MSec, 123);
  // Negative serials keep the fraction as the time of day: -1.25 is 1899-12-29 06:00.
  p = DecodeTime(-1.25);
  EXPECT_EQ(p.Hour, 6);
  EXPECT_EQ(DecodeDate(-1.25).Day, 29);
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 12)), 7);  // a Saturday
}
