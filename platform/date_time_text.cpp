#include "platform/date_time_text.h"

#include <cmath>

#include "platform/errors.h"
#include "platform/format_settings.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {

const char* const kShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
const char* const kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// The value taken apart once for all the letters of a format and of the formats it names.
struct TDecoded {
  explicit TDecoded(TDateTime value) : date(DecodeDate(value)), time(DecodeTime(value)) {}
  TDateParts date;
  TTimeParts time;
};

// Format letters are ASCII: what the process locale says of other bytes does not matter here.
char FormatLetterLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool HasTime(const TTimeParts& t) { return t.Hour != 0 || t.Minute != 0 || t.Second != 0 || t.MSec != 0; }

void AppendFormatted(std::string& out, std::string_view format, TDateTime value, const TDecoded& parts, int depth) {
  if (depth > 2) return;  // "c" and "t" name formats that could name themselves again
  const TFormatSettings& fs = FormatSettings();
  const TDateParts& date = parts.date;
  const TTimeParts& time = parts.time;
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    char lower = FormatLetterLower(c);
    if (c == '"' || c == '\'') {
      size_t end = format.find(c, i + 1);
      if (end == std::string_view::npos) end = format.size();
      out.append(format.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    size_t run = 1;
    while (i + run < format.size() && FormatLetterLower(format[i + run]) == lower) ++run;
    switch (lower) {
      case 'y':
        AppendPaddedNumber(out, run <= 2 ? date.Year % 100 : date.Year, run <= 2 ? 2 : 4);
        break;
      case 'm':
        if (run <= 2) AppendPaddedNumber(out, date.Month, static_cast<int>(run));
        else out += (run == 3 ? kShortMonthNames : kLongMonthNames)[date.Month - 1];
        break;
      case 'd':
        if (run <= 2) AppendPaddedNumber(out, date.Day, static_cast<int>(run));
        else if (run == 3) out += kShortDayNames[DayOfWeek(value) - 1];
        else if (run == 4) out += kLongDayNames[DayOfWeek(value) - 1];
        else AppendFormatted(out, run == 5 ? fs.ShortDateFormat : fs.LongDateFormat, value, parts, depth + 1);
        break;
      case 'h':
        AppendPaddedNumber(out, time.Hour, run >= 2 ? 2 : 1);
        break;
      case 'n':
        AppendPaddedNumber(out, time.Minute, run >= 2 ? 2 : 1);
        break;
      case 's':
        AppendPaddedNumber(out, time.Second, run >= 2 ? 2 : 1);
        break;
      case 'z':
        AppendPaddedNumber(out, time.MSec, run >= 3 ? 3 : 1);
        break;
      case 'c':
        AppendFormatted(out, fs.ShortDateFormat, value, parts, depth + 1);
        if (HasTime(time)) {
          out += ' ';
          AppendFormatted(out, fs.LongTimeFormat, value, parts, depth + 1);
        }
        break;
      case 't':
        AppendFormatted(out, run == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, parts, depth + 1);
        break;
      case '/':
        out.append(run, fs.DateSeparator);
        break;
      case ':':
        out.append(run, fs.TimeSeparator);
        break;
      default:
        out.append(format.substr(i, run));
    }
    i += run;
  }
}

// Reads up to `maxDigits` digits at `pos`; false when there is none.
bool ReadNumber(std::string_view text, size_t& pos, int maxDigits, int& value, int& digits) {
  value = 0;
  digits = 0;
  while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos++] - '0');
    ++digits;
  }
  return digits > 0;
}

// Order of year, month and day in the short date format, e.g. "ymd" for "yyyy-mm-dd".
std::string DateOrder() {
  std::string order = DateOrderOf(FormatSettings().ShortDateFormat);
  return order.size() == 3 ? order : "ymd";
}

bool ScanDate(std::string_view text, TDateTime& value) {
  std::string order = DateOrder();
  int parts[3], widths[3];
  size_t pos = 0;
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      if (pos >= text.size() || text[pos] != FormatSettings().DateSeparator) return false;
      ++pos;
    }
    if (!ReadNumber(text, pos, 4, parts[k], widths[k])) return false;
  }
  if (pos != text.size()) return false;
  int year = 0, month = 0, day = 0;
  for (int k = 0; k < 3; ++k) {
    if (order[k] == 'y') {
      year = parts[k];
      if (widths[k] <= 2) year += year < 50 ? 2000 : 1900;
    } else if (order[k] == 'm') {
      month = parts[k];
    } else {
      day = parts[k];
    }
  }
  return TryEncodeDate(year, month, day, value);
}

// A time of day: hours of at most two digits, milliseconds of at most three.
bool ScanTime(std::string_view text, TDateTime& value) {
  TTimeText time;
  if (!ReadTimeText(text, FormatSettings().TimeSeparator, FormatSettings().DecimalSeparator, time) ||
      time.Negative || time.HourDigits == 0 || time.HourDigits > 2 || time.Fraction.size() > 3)
    return false;
  int msec = 0;
  for (size_t k = 0; k < 3; ++k) msec = msec * 10 + (k < time.Fraction.size() ? time.Fraction[k] - '0' : 0);
  return TryEncodeTime(time.Hours, time.Minutes, time.Seconds, msec, value);
}

TDateTime CombineDateAndTime(TDateTime date, TDateTime time) {
  // Before 1899-12-30 the fraction still counts forward within the day.
  return date >= 0 ? date + time : date - time;
}

[[noreturn]] void ThrowConvert(const char* what, std::string_view text) {
  throw EConvertError(Format("'%.*s' is not a valid %s", static_cast<int>(text.size()), text.data(), what));
}

}  // namespace

std::string DateOrderOf(std::string_view format) {
  std::string order;
  for (char c : format) {
    char lower = FormatLetterLower(c);
    if ((lower == 'y' || lower == 'm' || lower == 'd') && order.find(lower) == std::string::npos)
      order += lower;
  }
  return order;
}

std::string DateReadingForm(std::string_view format, char separator) {
  std::string order = DateOrderOf(format);
  const bool complete = order.size() == 3;
  std::string form;
  for (char letter : complete ? order : std::string("ymd")) {
    if (!form.empty()) form += separator;
    if (!complete) {
      form.append(letter == 'y' ? 4 : 2, letter);
      continue;
    }
    size_t at = 0;
    while (FormatLetterLower(format[at]) != letter) ++at;
    size_t end = at + 1;
    while (end < format.size() && FormatLetterLower(format[end]) == letter) ++end;
    form.append(format.substr(at, end - at));
  }
  return form;
}

bool ReadTimeText(std::string_view text, char separator, char decimal, TTimeText& time) {
  size_t at = 0;
  time = TTimeText();
  time.Negative = !text.empty() && text[0] == '-';
  at += time.Negative;
  const bool fractionOnly = at < text.size() && (text[at] == '.' || text[at] == decimal);
  if (!fractionOnly) {
    int digits;
    if (!ReadNumber(text, at, 3, time.Hours, time.HourDigits) || at >= text.size() || text[at++] != separator ||
        !ReadNumber(text, at, 2, time.Minutes, digits) || time.Minutes > 59)
      return false;
    if (at < text.size() && text[at] == separator) {
      ++at;
      if (!ReadNumber(text, at, 2, time.Seconds, digits) || time.Seconds > 59) return false;
    } else if (at < text.size()) {
      return false;
    }
  }
  if (at < text.size() && (text[at] == '.' || text[at] == decimal)) {
    const size_t start = ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == start) return false;
    time.Fraction = text.substr(start, at - start);
  }
  return at == text.size();
}

std::string FormatDateTime(std::string_view format, TDateTime value) {
  std::string out;
  AppendFormatted(out, format, value, TDecoded(value), 0);
  return out;
}

std::string DateToStr(TDateTime value) { return FormatDateTime(FormatSettings().ShortDateFormat, value); }
std::string TimeToStr(TDateTime value) { return FormatDateTime(FormatSettings().LongTimeFormat, value); }
std::string DateTimeToStr(TDateTime value) { return FormatDateTime("c", value); }

void AppendDateTimeText(std::string& out, TDateTime value) { AppendFormatted(out, "c", value, TDecoded(value), 0); }

bool TryStrToDate(std::string_view text, TDateTime& value) { return ScanDate(Trim(text), value); }

bool TryStrToTime(std::string_view text, TDateTime& value) { return ScanTime(Trim(text), value); }

bool TryStrToDateTime(std::string_view text, TDateTime& value) {
  text = Trim(text);
  size_t blank = 0;
  while (blank < text.size() && static_cast<unsigned char>(text[blank]) > ' ') ++blank;
  std::string_view first = text.substr(0, blank);
  std::string_view rest = TrimLeft(text.substr(blank));
  TDateTime date, time;
  if (rest.empty()) {
    if (ScanDate(first, date)) {
      value = date;
      return true;
    }
    return ScanTime(first, value);
  }
  if (!ScanDate(first, date) || !ScanTime(rest, time)) return false;
  value = CombineDateAndTime(date, time);
  return true;
}

TDateTime StrToDate(std::string_view text) {
  TDateTime value;
  if (!TryStrToDate(text, value)) ThrowConvert("date", text);
  return value;
}

TDateTime StrToTime(std::string_view text) {
  TDateTime value;
  if (!TryStrToTime(text, value)) ThrowConvert("time", text);
  return value;
}

TDateTime StrToDateTime(std::string_view text) {
  TDateTime value;
  if (!TryStrToDateTime(text, value)) ThrowConvert("date and time", text);
  return value;
}

void AppendIsoDate(std::string& out, const TDateParts& date) {
  AppendPaddedNumber(out, date.Year, 4);
  out += '-';
  AppendPaddedNumber(out, date.Month, 2);
  out += '-';
  AppendPaddedNumber(out, date.Day, 2);
}

void AppendIsoTime(std::string& out, int hour, int minute, int second) {
  AppendPaddedNumber(out, hour, 2);
  out += ':';
  AppendPaddedNumber(out, minute, 2);
  out += ':';
  AppendPaddedNumber(out, second, 2);
}
