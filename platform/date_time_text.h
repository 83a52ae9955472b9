#pragma once
// Date and time texts by format texts and by the process-wide settings.
//
// Format letters (any case): y (yy: two digits, yyy and more: four), m/mm (month; the minute right
// after h/hh or right before s/ss, separators between allowed), mmm/mmmm (month name), d/dd (day),
// ddd/dddd (day name), ddddd/dddddd (short/long date format), h/hh, n/nn (minutes), s/ss, z/zzz
// (milliseconds), c (short date, then the long time when the time is not 0), t/tt (short/long time
// format); am/pm, a/p (written as they stand, in their case) and ampm (AM, PM) make the hours a
// 12-hour clock; "/" and ":" stand for the date and time separators; text in single or double quotes
// is copied as it stands; every other character is copied.
#include <string>
#include <string_view>

#include "platform/date_time.h"

std::string FormatDateTime(std::string_view format, TDateTime value);
std::string DateToStr(TDateTime value);      // short date format
std::string TimeToStr(TDateTime value);      // long time format
std::string DateTimeToStr(TDateTime value);  // "c"
void AppendDateTimeText(std::string& out, TDateTime value);  // DateTimeToStr's text, appended to out
// The server's own forms, appended to out: "yyyy-mm-dd" and "hh:nn:ss".
void AppendIsoDate(std::string& out, const TDateParts& date);
void AppendIsoTime(std::string& out, int hour, int minute, int second);
// A value in the server's form: "yyyy-mm-dd", then " hh:nn:ss" when the time of day is not 0, then
// ".zzz" when its milliseconds are not.
void AppendIsoDateTime(std::string& out, TDateTime value);

// Reading: a date is three numbers separated by the date separator, in the order in which y, m and
// d first appear in the short date format; a year of one or two digits means 2000-2049 for 00-49 and
// 1950-1999 for 50-99. A time is hours and minutes, optionally seconds and, after "." or the decimal
// separator, milliseconds, separated by the time separator. A date-time is a date, a time, or a date
// and a time separated by blanks. Blanks around the text are ignored.
bool TryStrToDate(std::string_view text, TDateTime& value);
// The letters y, m (the month) and d in the order in which they first appear in a date format ("dmy"
// for "dd.mm.yyyy"); fewer than three when the format lacks one, and dates are then read as year, month,
// day.
std::string DateOrderOf(std::string_view format);
// How dates are read with a short date format and a date separator, for messages: the first run of
// each of the three letters as written, in their order, between separators ("dd-mm-yyyy" for
// "dd.mm.yyyy" and "-").
std::string DateReadingForm(std::string_view format, char separator);

// A time of day or a TIME value as written: [-]hours:minutes[:seconds[.fraction]] with the given
// time separator (hours up to three digits, minutes and seconds up to two and at most 59), or a
// fraction of a second alone (".5"); the point is "." or the decimal separator. The time texts of
// the process-wide settings and of an import's formats are both read here.
struct TTimeText {
  bool Negative = false;
  int HourDigits = 0;  // 0 for a fraction alone
  int Hours = 0, Minutes = 0, Seconds = 0;
  std::string_view Fraction;  // the digits after the point, as written

  bool IsZero() const {
    return Hours == 0 && Minutes == 0 && Seconds == 0 && Fraction.find_first_not_of('0') == std::string_view::npos;
  }
};
bool ReadTimeText(std::string_view text, char separator, char decimal, TTimeText& time);
bool TryStrToTime(std::string_view text, TDateTime& value);
bool TryStrToDateTime(std::string_view text, TDateTime& value);
TDateTime StrToDate(std::string_view text);      // EConvertError
TDateTime StrToTime(std::string_view text);      // EConvertError
TDateTime StrToDateTime(std::string_view text);  // EConvertError
