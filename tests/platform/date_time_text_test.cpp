/*
 * Tests the text side of dates and times: writing a serial by a format string, the default texts
 * written with the process-wide format settings, reading dates in the order a short date format
 * gives, and splitting a time text into its parts. FormatSettings() hands out the process-wide
 * settings that cases assign through. Each test that changes them holds a SettingsScope, which
 * copies the whole TFormatSettings on entry and writes the copy back on exit, so later tests see
 * the values from before.
 */
#include "platform/date_time_text.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/format_settings.h"

namespace {

class SettingsScope {
 public:
  SettingsScope() : saved_(FormatSettings()) {}
  ~SettingsScope() { FormatSettings() = saved_; }

 private:
  TFormatSettings saved_;
};

}  // namespace

TEST(DateTimeText, FormatsByFormatText) {
  SettingsScope scope;
  FormatSettings().DateSeparator = '.';
  FormatSettings().TimeSeparator = ':';
  // 2024-03-05 07:08:09.045 is a Tuesday, and every field but the year has a single digit, so
  // padded and unpadded letters give different texts.
  TDateTime value = EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 45);
  struct Case {
    const char* format;
    const char* text;
  };
  // In a format, / writes DateSeparator and : writes TimeSeparator, so dd/mm/yyyy gives dots here;
  // m right after an h is the minute, elsewhere the month, zzz is the milliseconds padded to three
  // digits, and text in single or double quotes is copied as it stands.
  const Case cases[] = {
      {"yyyy-mm-dd", "2024-03-05"},  {"dd/mm/yyyy", "05.03.2024"},   {"d/m/yy", "5.3.24"},
      {"hh:nn:ss", "07:08:09"},      {"h:n:s.zzz", "7:8:9.045"},     {"ddd d mmm yyyy", "Tue 5 Mar 2024"},
      {"dddd mmmm", "Tuesday March"}, {"'at' hh\"h\"", "at 07h"},     {"yyyymmdd", "20240305"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, value), c.text) << c.format;
}

// The formats templates store, as they write a morning, an evening, midnight and noon: m after the
// hour or before the seconds is the minute, elsewhere the month; a 12-hour marker makes the hours
// run from 12 to 11 and is written in its own case.
TEST(DateTimeText, StoredFormatsAsTemplatesWriteThem) {
  SettingsScope scope;
  FormatSettings().DateSeparator = '/';
  FormatSettings().TimeSeparator = ':';
  const TDateTime day = EncodeDate(2024, 3, 15);
  // The four times are 10:30:45, 22:05:09, midnight (adding 0 leaves the bare day) and noon,
  // covering both halves of the day and the two hours a 12-hour clock writes as 12.
  const TDateTime times[] = {EncodeTime(10, 30, 45, 0), EncodeTime(22, 5, 9, 0), 0, EncodeTime(12, 0, 0, 0)};
  struct Case {
    const char* format;
    const char* texts[4];  // the four times of the day
  };
  // In mm:ss the mm stands before the seconds and so is the minute, and noon and midnight both
  // give 00:00; in 'hh' mm the quoted hh is no hour, so the mm that follows is the month 03.
  const Case cases[] = {
      {"hh:mm", {"10:30", "22:05", "00:00", "12:00"}},
      {"h:mm", {"10:30", "22:05", "0:00", "12:00"}},
      {"HH:mm", {"10:30", "22:05", "00:00", "12:00"}},
      {"h:mm AMPM", {"10:30 AM", "10:05 PM", "12:00 AM", "12:00 PM"}},
      {"hh:mm:ss", {"10:30:45", "22:05:09", "00:00:00", "12:00:00"}},
      {"h:mm:ss am/pm", {"10:30:45 am", "10:05:09 pm", "12:00:00 am", "12:00:00 pm"}},
      {"hh:mm A/P", {"10:30 A", "10:05 P", "12:00 A", "12:00 P"}},
      {"h.mm", {"10.30", "22.05", "0.00", "12.00"}},
      {"h mm", {"10 30", "22 05", "0 00", "12 00"}},
      {"mm:ss", {"30:45", "05:09", "00:00", "00:00"}},
      {"hh:nn", {"10:30", "22:05", "00:00", "12:00"}},
      {"M/d/yy", {"3/15/24", "3/15/24", "3/15/24", "3/15/24"}},
      {"dd.MM.yyyy", {"15.03.2024", "15.03.2024", "15.03.2024", "15.03.2024"}},
      {"yyyy-MM-dd", {"2024-03-15", "2024-03-15", "2024-03-15", "2024-03-15"}},
      {"d/M/yyyy", {"15/3/2024", "15/3/2024", "15/3/2024", "15/3/2024"}},
      {"dd.mm.yyyy hh:mm", {"15.03.2024 10:30", "15.03.2024 22:05", "15.03.2024 00:00", "15.03.2024 12:00"}},
      {"m/d/yyyy h:m", {"3/15/2024 10:30", "3/15/2024 22:5", "3/15/2024 0:0", "3/15/2024 12:0"}},
      {"mm'/'dd", {"03/15", "03/15", "03/15", "03/15"}},
      {"'hh' mm", {"hh 03", "hh 03", "hh 03", "hh 03"}},  // quoted text is no hour
      {"'Team' dd", {"Team 15", "Team 15", "Team 15", "Team 15"}},
  };
  for (const Case& c : cases)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(FormatDateTime(c.format, day + times[k]), c.texts[k]) << c.format << " " << k;
}

// The expected texts assume year-month-day dates with '-' and 24-hour times with ':'; a value
// whose fraction is zero writes only the date.
TEST(DateTimeText, DateTimeToStrLeavesOutMidnight) {
  SettingsScope scope;
  EXPECT_EQ(DateTimeToStr(EncodeDate(2002, 12, 31)), "2002-12-31");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2002, 12, 31) + EncodeTime(13, 0, 5, 0)), "2002-12-31 13:00:05");
  EXPECT_EQ(DateToStr(0), "1899-12-30");
  EXPECT_EQ(TimeToStr(EncodeTime(23, 59, 59, 0)), "23:59:59");
}

TEST(DateTimeText, ReadsByShortDateFormatAndSeparators) {
  SettingsScope scope;
  struct Case {
    const char* shortDate;
    char dateSeparator;
    const char* text;
    bool ok;
    TDateTime value;
  };
  // Each case sets ShortDateFormat and DateSeparator before reading: the date is read in the order
  // the format's letters give, an optional time follows after one or more spaces, and a text with
  // only a time gives a value with no day part.
  const TDateTime d = EncodeDate(2024, 3, 5);
  const TDateTime t = EncodeTime(14, 30, 0, 0);
  // With yy, "05.03.24" reads as 2024 but "05.03.99" as 1999, so two-digit years fall into
  // different centuries; "2024-02-30" fails on the day, "25:00" on the hour, and a trailing "x" or
  // another separator rejects the whole text.
  const Case cases[] = {
      {"yyyy-mm-dd", '-', "2024-03-05", true, d},
      {"yyyy-mm-dd", '-', " 2024-3-5 ", true, d},
      {"dd/mm/yyyy", '/', "05/03/2024", true, d},
      {"mm/dd/yyyy", '/', "03/05/2024", true, d},
      {"dd.mm.yy", '.', "05.03.24", true, d},
      {"dd.mm.yy", '.', "05.03.99", true, EncodeDate(1999, 3, 5)},
      {"M/d/yy", '/', "3/5/24", true, d},  // the formats templates store
      {"dd.MM.yyyy", '.', "05.03.2024", true, d},
      {"yyyy-MM-dd", '-', "2024-03-05", true, d},
      {"d/M/yyyy", '/', "5/3/2024", true, d},
      {"hh:mm dd.yy.mm", '.', "05.24.03", true, d},  // the first mm is the minutes
      {"yyyy-mm-dd", '-', "2024-03-05 14:30", true, d + t},
      {"yyyy-mm-dd", '-', "2024-03-05   14:30:00.5", true, d + t + EncodeTime(0, 0, 0, 500)},
      {"yyyy-mm-dd", '-', "14:30", true, t},
      {"yyyy-mm-dd", '-', "1899-12-29 06:00", true, -1.25},
      {"yyyy-mm-dd", '-', "2024-02-30", false, 0},
      {"yyyy-mm-dd", '-', "05/03/2024", false, 0},
      {"yyyy-mm-dd", '-', "2024-03-05 25:00", false, 0},
      {"yyyy-mm-dd", '-', "2024-03-05x", false, 0},
      {"yyyy-mm-dd", '-', "", false, 0},
      {"yyyy-mm-dd", '-', "Null", false, 0},
  };
  for (const auto& c : cases) {
    FormatSettings().ShortDateFormat = c.shortDate;
    FormatSettings().DateSeparator = c.dateSeparator;
    TDateTime value = 0;
    EXPECT_EQ(TryStrToDateTime(c.text, value), c.ok) << c.text;
    if (c.ok) {
      // A tolerance of 1e-9 day is about 86 microseconds, well below the millisecond the texts can
      // carry.
      EXPECT_NEAR(value, c.value, 1e-9) << c.text;
    }
  }
  // StrToDate reads a date alone and StrToTime a time alone; a text that also has the other part
  // throws EConvertError.
  EXPECT_THROW(StrToDate("2024-03-05 14:30"), EConvertError);
  EXPECT_THROW(StrToTime("2024-03-05"), EConvertError);
}

// The form a message shows is the one dates are read in: the format's order and widths, the
// separator in use; a format without all three letters (m as the minutes is none) reads year,
// month, day.
TEST(DateTimeText, TheFormDatesAreReadIn) {
  struct Case {
    const char* format;
    char separator;
    const char* order;
    const char* form;
  };
  // The order holds d, m and y as they first appear, case ignored, and is empty when the format
  // has none of them. TT.MM.JJJJ has only M among them, so its order is "m" and its form falls
  // back to year-month-day. "d. m. yyyy" keeps only its letters and the given separator.
  const Case cases[] = {
      {"dd.mm.yyyy", '-', "dmy", "dd-mm-yyyy"},
      {"yyyy-mm-dd", '.', "ymd", "yyyy.mm.dd"},
      {"M/D/YY", '/', "mdy", "M/D/YY"},
      {"d. m. yyyy", '.', "dmy", "d.m.yyyy"},
      {"TT.MM.JJJJ", '.', "m", "yyyy.mm.dd"},
      {"", '-', "", "yyyy-mm-dd"},
      {"hh:mm", '-', "", "yyyy-mm-dd"},
      {"h:mm am/pm", '-', "", "yyyy-mm-dd"},
      {"hh:mm dd.MM.yy", '/', "dmy", "dd/MM/yy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateOrderOf(c.format), c.order) << c.format;
    EXPECT_EQ(DateReadingForm(c.format, c.separator), c.form) << c.format;
  }
}

TEST(DateTimeText, TimeTextsWithTheirParts) {
  struct Case {
    const char* text;
    char separator;
    bool ok;
    bool negative;
    int hourDigits, hours, minutes, seconds;
    const char* fraction;
  };
  // HourDigits counts the digits before the first separator, 0 when the text starts with the
  // fraction. Hours may pass 23 but take at most three digits, while minutes and seconds stay
  // below 60. The ',' passed as decimal separator lets '.' serve as the time separator.
  const Case cases[] = {
      {"14:30", ':', true, false, 2, 14, 30, 0, ""},
      {"-838:59:59.25", ':', true, true, 3, 838, 59, 59, "25"},
      {"7.05.09,5", '.', true, false, 1, 7, 5, 9, "5"},  // "," the decimal separator
      {".5", ':', true, false, 0, 0, 0, 0, "5"},
      {"14:60", ':', false},
      {"14:30:60", ':', false},
      {"1234:00", ':', false},
      {"14:30.5", ':', false},  // a fraction only after seconds
      {"14:30:00.", ':', false},
      {"14-30", ':', false},
      {"", ':', false},
  };
  for (const Case& c : cases) {
    TTimeText time;
    ASSERT_EQ(ReadTimeText(c.text, c.separator, ',', time), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(time.Negative, c.negative) << c.text;
    EXPECT_EQ(time.HourDigits, c.hourDigits) << c.text;
    // The parts are compared as a total of seconds: 838 h 59 min 59 s gives 3016800 + 3540 + 59 =
    // 3020399.
    EXPECT_EQ(time.Hours * 3600 + time.Minutes * 60 + time.Seconds, c.hours * 3600 + c.minutes * 60 + c.seconds)
        << c.text;
    EXPECT_EQ(time.Fraction, c.fraction) << c.text;
  }
}
