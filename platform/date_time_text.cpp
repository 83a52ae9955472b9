/*
 * Formats TDateTime values by format texts and reads texts back, using the process-wide
 * FormatSettings. ForEachPiece splits a format into runs of one letter, quoted literals and
 * 12-hour markers. AppendFormatted writes those pieces from one TDecoded and recurses for letters
 * that name other formats. Reading trims the text. ScanDate takes three numbers in the order the
 * short date format gives, ScanTime goes through ReadTimeText, and TryStrToDateTime splits at the
 * first blank. The ISO appenders use fixed separators and ignore the settings.
 */
#include "platform/date_time_text.h"

#include <cmath>
#include <vector>

#include "platform/errors.h"
#include "platform/format_settings.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {

// Fixed English names, indexed by Month - 1 and DayOfWeek - 1; the settings do not supply names.
const char* const kShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
const char* const kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// The value taken apart once for all the letters of a format and of the formats it names.
struct TDecoded {
  // Decodes date and time once, so recursion into named formats does not decode again.
  explicit TDecoded(TDateTime value) : date(DecodeDate(value)), time(DecodeTime(value)) {}
  TDateParts date;
  TTimeParts time;
};

// Format letters are ASCII: what the process locale says of other bytes does not matter here.
char FormatLetterLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool IsFormatLetter(char c) { return FormatLetterLower(c) >= 'a' && FormatLetterLower(c) <= 'z'; }

// Checks the time after rounding to the millisecond; 'c' and AppendIsoDateTime leave the time out
// when this is false.
bool HasTime(const TTimeParts& t) { return t.Hour != 0 || t.Minute != 0 || t.Second != 0 || t.MSec != 0; }

// The pieces of a format text: a run of one character (letters in either case), a quoted literal,
// or a 12-hour marker.
enum class TPieceKind { Run, Quoted, Marker };
struct TPiece {
  TPieceKind Kind;
  // For Quoted, At is just past the opening quote and Size excludes both quotes.
  size_t At, Size;  // where the piece stands in the format; a quoted literal's text without its quotes
};

// The 12-hour marker at `at`, in either case: "am/pm", "ampm" or "a/p"; 0 when none starts there.
size_t MarkerSize(std::string_view format, size_t at) {
  // Each letter is lowered before comparing, so any mix of case matches; '/' is unchanged by
  // lowering.
  for (std::string_view marker : {"am/pm", "ampm", "a/p"}) {
    // Guards the reads below from running past the end of the format.
    if (format.size() - at < marker.size()) continue;
    size_t k = 0;
    while (k < marker.size() && FormatLetterLower(format[at + k]) == marker[k]) ++k;
    if (k == marker.size()) return k;
  }
  return 0;
}

// Calls piece(TPiece) for every piece of the format, in order.
template <class TVisit>
void ForEachPiece(std::string_view format, TVisit piece) {
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '"' || c == '\'') {
      // An unterminated quote takes the rest of the format; i then goes past the end and the loop
      // stops.
      size_t end = format.find(c, i + 1);
      if (end == std::string_view::npos) end = format.size();
      piece(TPiece{TPieceKind::Quoted, i + 1, end - i - 1});
      i = end + 1;
      continue;
    }
    // Only a or A can start a marker. Any other 'a' falls through and becomes an ordinary run.
    if (const size_t marker = FormatLetterLower(c) == 'a' ? MarkerSize(format, i) : 0) {
      piece(TPiece{TPieceKind::Marker, i, marker});
      i += marker;
      continue;
    }
    size_t run = 1;
    while (i + run < format.size() && FormatLetterLower(format[i + run]) == FormatLetterLower(c)) ++run;
    piece(TPiece{TPieceKind::Run, i, run});
    i += run;
  }
}

// A run of "m" or "mm" is the minute right after the hour or right before the seconds, separators
// (characters that are no letter and no quote) between allowed; every other run of m is the month.
bool IsMinuteRun(std::string_view format, const TPiece& piece) {
  // Three or more m are always a month name.
  if (piece.Size > 2) return false;
  auto separator = [](char c) { return !IsFormatLetter(c) && c != '"' && c != '\''; };
  size_t before = piece.At;
  while (before > 0 && separator(format[before - 1])) --before;
  // "hh:mm" is the minute because ':' is skipped to reach 'h'. In "yyyy-mm-dd", y precedes and d
  // follows, so it is the month. A quote stops the skip.
  if (before > 0 && FormatLetterLower(format[before - 1]) == 'h') return true;
  size_t after = piece.At + piece.Size;
  while (after < format.size() && separator(format[after])) ++after;
  return after < format.size() && FormatLetterLower(format[after]) == 's';
}

// The letter a run stands for: its lower-case letter, "n" for a run of m that is the minute.
char RunLetter(std::string_view format, const TPiece& piece) {
  const char lower = FormatLetterLower(format[piece.At]);
  return lower == 'm' && IsMinuteRun(format, piece) ? 'n' : lower;
}

bool HasMarker(std::string_view format) {
  // Scans the whole format, so hours written before the marker, as in "hh:nn am/pm", also use the
  // 12-hour clock.
  bool found = false;
  ForEachPiece(format, [&found](const TPiece& piece) { found = found || piece.Kind == TPieceKind::Marker; });
  return found;
}

void AppendFormatted(std::string& out, std::string_view format, TDateTime value, const TDecoded& parts, int depth) {
  // Calls start at depth 0; a format named at depth 2 that names another writes nothing for it.
  if (depth > 2) return;  // "c" and "t" name formats that could name themselves again
  const TFormatSettings& fs = FormatSettings();
  const TDateParts& date = parts.date;
  const TTimeParts& time = parts.time;
  // Each format level decides on its own whether its hours are 12-hour.
  const bool twelveHours = HasMarker(format);
  const bool afternoon = time.Hour >= 12;
  ForEachPiece(format, [&](const TPiece& piece) {
    const size_t run = piece.Size;
    if (piece.Kind == TPieceKind::Quoted) {
      out.append(format.substr(piece.At, run));
      return;
    }
    if (piece.Kind == TPieceKind::Marker) {
      const std::string_view marker = format.substr(piece.At, run);
      // "ampm" always writes upper case, while "am/pm" copies its own half. So "AM/pm" at 15:00
      // writes "pm".
      if (run == 4) out += afternoon ? "PM" : "AM";  // ampm
      else if (run == 5) out.append(marker.substr(afternoon ? 3 : 0, 2));  // am/pm as written
      else out += marker[afternoon ? 2 : 0];  // a/p as written
      return;
    }
    switch (RunLetter(format, piece)) {
      case 'y':
        // One or two y write the year mod 100 in two digits (2024 gives "24"); more write four.
        AppendPaddedNumber(out, run <= 2 ? date.Year % 100 : date.Year, run <= 2 ? 2 : 4);
        break;
      case 'm':
        // One m is unpadded and two pad to two digits; three give the short name and four or more
        // the long name.
        if (run <= 2) AppendPaddedNumber(out, date.Month, static_cast<int>(run));
        else out += (run == 3 ? kShortMonthNames : kLongMonthNames)[date.Month - 1];
        break;
      case 'd':
        // Five d write the short date format and six or more the long one.
        if (run <= 2) AppendPaddedNumber(out, date.Day, static_cast<int>(run));
        else if (run == 3) out += kShortDayNames[DayOfWeek(value) - 1];
        else if (run == 4) out += kLongDayNames[DayOfWeek(value) - 1];
        else AppendFormatted(out, run == 5 ? fs.ShortDateFormat : fs.LongDateFormat, value, parts, depth + 1);
        break;
      case 'h': {
        // 0 and 12 become 12, and 13 becomes 1.
        const int hour = twelveHours ? (time.Hour % 12 == 0 ? 12 : time.Hour % 12) : time.Hour;
        AppendPaddedNumber(out, hour, run >= 2 ? 2 : 1);
        break;
      }
      case 'n':
        AppendPaddedNumber(out, time.Minute, run >= 2 ? 2 : 1);
        break;
      case 's':
        AppendPaddedNumber(out, time.Second, run >= 2 ? 2 : 1);
        break;
      case 'z':
        // One or two z write the milliseconds unpadded; three or more pad to three digits.
        AppendPaddedNumber(out, time.MSec, run >= 3 ? 3 : 1);
        break;
      // The time follows only when non-zero after rounding, so midnight values show the date
      // alone.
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
        // Each character of a run of '/' becomes one date separator.
        out.append(run, fs.DateSeparator);
        break;
      case ':':
        out.append(run, fs.TimeSeparator);
        break;
      // Unknown letters and other characters are copied as written, whole run at once.
      default:
        out.append(format.substr(piece.At, run));
    }
  });
}

// Reads up to `maxDigits` digits at `pos`; false when there is none.
bool ReadNumber(std::string_view text, size_t& pos, int maxDigits, int& value, int& digits) {
  value = 0;
  digits = 0;
  // The digit cap stops reading inside longer numbers, so "12345" with maxDigits 4 reads 1234 and
  // leaves pos at '5'.
  while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos++] - '0');
    ++digits;
  }
  return digits > 0;
}

// Order of year, month and day in the short date format, e.g. "ymd" for "yyyy-mm-dd".
std::string DateOrder() {
  std::string order = DateOrderOf(FormatSettings().ShortDateFormat);
  // Fallback matching DateReadingForm's when the format lacks y, m or d.
  return order.size() == 3 ? order : "ymd";
}

bool ScanDate(std::string_view text, TDateTime& value) {
  std::string order = DateOrder();
  int parts[3], widths[3];
  size_t pos = 0;
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      // Only the configured date separator is accepted between parts; a blank or other character
      // fails.
      if (pos >= text.size() || text[pos] != FormatSettings().DateSeparator) return false;
      ++pos;
    }
    if (!ReadNumber(text, pos, 4, parts[k], widths[k])) return false;
  }
  // Trailing characters reject the date.
  if (pos != text.size()) return false;
  int year = 0, month = 0, day = 0;
  for (int k = 0; k < 3; ++k) {
    if (order[k] == 'y') {
      year = parts[k];
      // Only widths 1 and 2 are widened: "49" gives 2049, "50" gives 1950 and "7" gives 2007.
      // "0049" stays year 49.
      if (widths[k] <= 2) year += year < 50 ? 2000 : 1900;
    } else if (order[k] == 'm') {
      month = parts[k];
    } else {
      day = parts[k];
    }
  }
  // Day against month length, including February 29, is checked here.
  return TryEncodeDate(year, month, day, value);
}

// A time of day: hours of at most two digits, milliseconds of at most three.
bool ScanTime(std::string_view text, TDateTime& value) {
  TTimeText time;
  // Rejects a negative time, a fraction alone, three-digit hours and more than three fraction
  // digits.
  if (!ReadTimeText(text, FormatSettings().TimeSeparator, FormatSettings().DecimalSeparator, time) ||
      time.Negative || time.HourDigits == 0 || time.HourDigits > 2 || time.Fraction.size() > 3)
    return false;
  int msec = 0;
  // Pads the fraction on the right, so ".5" gives 500 and ".05" gives 50.
  for (size_t k = 0; k < 3; ++k) msec = msec * 10 + (k < time.Fraction.size() ? time.Fraction[k] - '0' : 0);
  // Hours above 23 fail here, since ReadTimeText accepts up to three digits.
  return TryEncodeTime(time.Hours, time.Minutes, time.Seconds, msec, value);
}

TDateTime CombineDateAndTime(TDateTime date, TDateTime time) {
  // Before 1899-12-30 the fraction still counts forward within the day.
  return date >= 0 ? date + time : date - time;
}

[[noreturn]] void ThrowConvert(const char* what, std::string_view text) {
  // The view is not null-terminated, so its length is passed to %.*s.
  throw EConvertError(Format("'%.*s' is not a valid %s", static_cast<int>(text.size()), text.data(), what));
}

}  // namespace

// The first run of each of y, m (the month) and d, in the order in which they appear.
static std::vector<std::string_view> DateRuns(std::string_view format) {
  // Later runs of a letter are ignored. A run of m that is the minute gives 'n' and is left out.
  std::vector<std::string_view> runs;
  std::string order;
  ForEachPiece(format, [&](const TPiece& piece) {
    if (piece.Kind != TPieceKind::Run) return;
    const char letter = RunLetter(format, piece);
    if ((letter == 'y' || letter == 'm' || letter == 'd') && order.find(letter) == std::string::npos) {
      order += letter;
      runs.push_back(format.substr(piece.At, piece.Size));
    }
  });
  return runs;
}

std::string DateOrderOf(std::string_view format) {
  std::string order;
  // Lowers the first character of each run, so "DD.MM.YYYY" gives "dmy".
  for (std::string_view run : DateRuns(format)) order += FormatLetterLower(run[0]);
  return order;
}

std::string DateReadingForm(std::string_view format, char separator) {
  std::vector<std::string_view> runs = DateRuns(format);
  // Fewer than three runs fall back to year, month, day, matching DateOrder.
  if (runs.size() != 3) runs = {"yyyy", "mm", "dd"};
  std::string form;
  for (std::string_view run : runs) {
    if (!form.empty()) form += separator;
    form.append(run);
  }
  return form;
}

bool ReadTimeText(std::string_view text, char separator, char decimal, TTimeText& time) {
  size_t at = 0;
  // Resets every field first, so a failed read leaves no earlier values.
  time = TTimeText();
  time.Negative = !text.empty() && text[0] == '-';
  at += time.Negative;
  // A point right after the optional sign means a fraction alone, as in ".5" or "-.5".
  const bool fractionOnly = at < text.size() && (text[at] == '.' || text[at] == decimal);
  if (!fractionOnly) {
    int digits;
    // Hours take up to three digits so TIME values over 24 hours fit. The separator is required,
    // so "12" alone fails. Minutes are one or two digits, at most 59.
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
    // A point with no digits after it fails; the digit count is not capped here.
    if (at == start) return false;
    // Fraction views into text, so text must outlive time.
    time.Fraction = text.substr(start, at - start);
  }
  return at == text.size();
}

std::string FormatDateTime(std::string_view format, TDateTime value) {
  std::string out;
  // The temporary TDecoded lives until the end of this full expression, which covers the whole
  // formatting call.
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
  // A single word is tried as a date first, then as a time. "12:30" fails as a date unless ':' is
  // the date separator.
  if (rest.empty()) {
    if (ScanDate(first, date)) {
      value = date;
      return true;
    }
    return ScanTime(first, value);
  }
  // With two words both must parse. Blanks inside the rest make ScanTime fail.
  if (!ScanDate(first, date) || !ScanTime(rest, time)) return false;
  value = CombineDateAndTime(date, time);
  return true;
}

TDateTime StrToDate(std::string_view text) {
  TDateTime value;
  // The message quotes the untrimmed text as the caller passed it.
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

void AppendIsoDateTime(std::string& out, TDateTime value) {
  const TDecoded parts(value);
  AppendIsoDate(out, parts.date);
  // 2.0 gives "1900-01-01", and 2.5 gives "1900-01-01 12:00:00" with no ".zzz".
  if (!HasTime(parts.time)) return;
  out += ' ';
  AppendIsoTime(out, parts.time.Hour, parts.time.Minute, parts.time.Second);
  if (parts.time.MSec == 0) return;
  out += '.';
  AppendPaddedNumber(out, parts.time.MSec, 3);
}
