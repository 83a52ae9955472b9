/*
 * Tests reading and writing SQL date and time text. Parsing takes fields at fixed positions and
 * clamps each one into range. Fractions and compact timestamps have their own readers, and
 * formatters turn TDateTime values back into SQL and US text. Expected values come from At.
 */
#include "mysql/sql/sql_dates.h"

#include <gtest/gtest.h>

namespace {

// The date part plus the time of day as a fraction of a day.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  return EncodeDate(y, m, d) + EncodeTime(h, n, s, ms);
}

// Out-of-range fields are clamped: day 30 of February 2003 becomes 28 (29 in 2004), month 13
// becomes 12, and 25:61 becomes 23:59. Zeros and non-digits go to the lowest value, so 0000-00-00
// is 0001-01-01. For text that is only a time, ParseSqlTime returns that time with no date, and
// text too short for a time gives 0.
TEST(SqlDates, ParsingClampsFieldsAtFixedPositions) {
  struct Case {
    std::string text;
    TDateTime dateTime, time;
  } cases[] = {
      {"2003-12-25 14:30:05", At(2003, 12, 25, 14, 30, 5), At(2003, 12, 25, 14, 30, 5)},
      {"2003-02-30", At(2003, 2, 28), At(2003, 2, 28)},
      {"2003-13-05 25:61:00", At(2003, 12, 5, 23, 59), At(2003, 12, 5, 23, 59)},
      {"2004-02-31", At(2004, 2, 29), At(2004, 2, 29)},
      {"0000-00-00", At(1, 1, 1), At(1, 1, 1)},
      {"14:30:05", At(1, 1, 1), EncodeTime(14, 30, 5, 0)},
      {"", At(1, 1, 1), 0},
      {"2003-xx-05 ab:10:00", At(2003, 1, 5, 0, 10), At(2003, 1, 5, 0, 10)},
      {"2003-1", At(2003, 1, 1), 0},
  };
  for (auto& c : cases) {
    EXPECT_DOUBLE_EQ(ParseSqlDateTime(c.text), c.dateTime) << c.text;
    EXPECT_DOUBLE_EQ(ParseSqlTime(c.text), c.time) << c.text;
  }
}

// A comma works as the fraction separator just as a dot does. The wider tolerance for full
// timestamps suits their larger values.
TEST(SqlDates, FractionForms) {
  EXPECT_NEAR(ParseSqlTimeFraction("12:00:00.25"), EncodeTime(12, 0, 0, 250), 1e-12);
  EXPECT_NEAR(ParseSqlDateTimeFraction("2003-12-25 12:00:00,5"), At(2003, 12, 25, 12, 0, 0, 500), 1e-9);
  EXPECT_NEAR(ParseSqlDateTimeFraction("2003-12-25 12:00:00.5+02"), At(2003, 12, 25, 12), 1e-9);
}

// Fourteen digits become a full timestamp, and six, eight or ten digits are split into two-digit
// fields after the year. Text that already has dashes, or is too short, is returned unchanged.
TEST(SqlDates, ExpandCompactTimestamp) {
  struct Case {
    std::string compact, expanded;
  } cases[] = {
      {"20031225143000", "2003-12-25 14:30:00"}, {"031225", "03-12-25"},
      {"0312251430", "03-12-25 14:30"},         {"20031225", "2003-12-25 "},
      {"2003-12-25", "2003-12-25"},             {"03", "03"},
  };
  for (auto& c : cases) EXPECT_EQ(ExpandCompactTimestamp(c.compact), c.expanded) << c.compact;
}

// A zero value formats as empty; a value with no time part leaves out the time, and one with no
// date part leaves out the date. The Zero variants write 0000-00-00 for the date instead. The
// second argument adds microseconds: 250 ms plus 7 gives .250007. -1 at midnight gives
// 23:59:59.999999, and 1 ms minus 2000 µs goes back to the day before.
TEST(SqlDates, Formatting) {
  const TDateTime full = At(2003, 7, 4, 9, 5, 3, 250);
  const TDateTime date = At(2003, 7, 4);
  struct Case {
    std::string actual, expected;
  } cases[] = {
      {PadNumber(7, 3), "007"},
      {PadNumber(1234, 2), "1234"},
      {FormatSqlDate(full), "2003-07-04"},
      {FormatSqlTime(full), "09:05:03"},
      {FormatSqlDateTime(full), "2003-07-04 09:05:03"},
      {FormatSqlDateTime(date), "2003-07-04"},
      {FormatSqlDateTime(0.5), "12:00:00"},
      {FormatSqlDateTime(0), ""},
      {FormatSqlDateTimeZero(0.5), "0000-00-00 12:00:00"},
      {FormatSqlDateTimeZero(0), "0000-00-00"},
      {FormatSqlDateTimeZero(full), "2003-07-04 09:05:03"},
      {FormatUsDate(full), "07/04/2003"},
      {FormatUsDateTime(full), "07/04/2003 09:05:03"},
      {FormatUsDateTime(date), "07/04/2003"},
      {FormatSqlTimeMicro(full, 0), "09:05:03.25"},
      {FormatSqlTimeMicro(full, 7), "09:05:03.250007"},
      {FormatSqlTimeMicro(date, 0), "00:00:00"},
      {FormatSqlTimeMicro(date, -1), "23:59:59.999999"},
      {FormatSqlTimeMicroOrZero(-1.5, 0), "00:00:00"},
      {FormatSqlDateTimeMicro(At(2003, 7, 4, 0, 0, 0, 1), -2000), "2003-07-03 23:59:59.999"},
      {FormatSqlDateTimeMicro(date, 0), "2003-07-04"},
  };
  for (auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

}  // namespace
