#include "import/engine/value_conversion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/date_time.h"
#include "platform/date_time_text.h"
#include "platform/json_text.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

namespace {

constexpr size_t kLongestQuoted = 60;  // bytes of a value that a message quotes

// The run's quotation of a text value (the run has one): added around it, or taken off as long as it
// encloses it.
void QuoteText(std::string_view text, const TQImportFormats& formats, std::string& out) {
  const std::string& left = formats.LeftQuotation;
  const std::string& right = formats.RightQuotation;
  if (formats.QuotationAction == qaAdd) {
    out.assign(left).append(text).append(right);
  } else {
    // Nested pairs all go: «""a""» becomes «a».
    while (text.size() >= left.size() + right.size() && !text.empty() && text.starts_with(left) &&
           text.ends_with(right))
      text = text.substr(left.size(), text.size() - left.size() - right.size());
    out.assign(text);
  }
}

int64_t CharacterCount(std::string_view text) {
  int64_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

TConversion Fail(std::string& out, std::string_view& result, std::string_view value, std::string_view reason) {
  out = QuotedValue(value);
  out += reason;
  result = out;
  return TConversion::Failed;
}

TConversion ConvertText(const TDestinationColumn& column, const TQImportCol& col, std::string_view trimmed,
                        const TQImportFormats& formats, bool quoted, std::string& out, std::string_view& result) {
  if (col.AsIs) {
    result = col.Value;
  } else if (!quoted) {
    result = trimmed;
  } else {
    QuoteText(trimmed, formats, out);
    result = out;
  }
  const int64_t size = static_cast<int64_t>(result.size());
  if (column.MaxLength > 0 && size > column.MaxLength) {
    // A TEXT column's limit is in bytes of its character set: UTF-8 but for single-byte sets.
    const bool bytes = column.Kind == TColumnKind::Bytes || (column.LengthInBytes && !column.SingleByteCharset);
    if (bytes || CharacterCount(result) > column.MaxLength)
      return Fail(out, result, result,
                  " is longer than the column's " + std::to_string(column.MaxLength) + (bytes ? " bytes" : " characters"));
  }
  if (column.Json && !IsJsonText(result)) return Fail(out, result, result, " is not valid JSON");
  return TConversion::Value;
}

// A member of an ENUM or SET as the server matches it (letter case aside); -1 when none.
int MemberIndex(const TDestinationColumn& column, std::string_view text) {
  for (size_t i = 0; i < column.Members.size(); ++i)
    if (SameText(column.Members[i], text)) return static_cast<int>(i);
  return -1;
}

// An ENUM value: one of its members, or a member's number from 1; answered as the member.
TConversion ConvertEnum(const TDestinationColumn& column, std::string_view text, std::string& out,
                        std::string_view& result) {
  int index = MemberIndex(column, text);
  uint64_t number;
  if (index < 0 && TryStrToUInt64(text, number) && number >= 1 && number <= column.Members.size())
    index = static_cast<int>(number - 1);
  if (index < 0) return Fail(out, result, text, " is not one of the column's values");
  result = column.Members[static_cast<size_t>(index)];
  return TConversion::Value;
}

// A SET value: members separated by ",", or the number whose bits name them; answered as members.
TConversion ConvertSet(const TDestinationColumn& column, std::string_view text, std::string& out,
                       std::string_view& result) {
  uint64_t bits = 0;
  uint64_t number;
  const uint64_t all = column.Members.size() >= 64 ? UINT64_MAX : (uint64_t{1} << column.Members.size()) - 1;
  if (TryStrToUInt64(text, number) && MemberIndex(column, text) < 0) {
    if (number > all) return Fail(out, result, text, " is not a set of the column's values");
    bits = number;
  } else if (!text.empty()) {
    for (std::string_view rest = text;;) {
      const size_t comma = rest.find(',');
      const int index = MemberIndex(column, rest.substr(0, comma));
      if (index < 0) return Fail(out, result, text, " is not a set of the column's values");
      bits |= uint64_t{1} << index;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  out.clear();
  for (size_t i = 0; i < column.Members.size(); ++i) {
    if ((bits >> i & 1) == 0) continue;
    if (!out.empty()) out += ',';
    out += column.Members[i];
  }
  result = out;
  return TConversion::Value;
}

// A BIT value: decimal digits of a number that the column's bits hold.
TConversion ConvertBit(const TDestinationColumn& column, std::string_view text, std::string& out,
                       std::string_view& result) {
  uint64_t value;
  bool digits = !text.empty();
  for (char c : text) digits = digits && c >= '0' && c <= '9';
  if (!digits) return Fail(out, result, text, " is not a number");
  if (!TryStrToUInt64(text, value) || (column.BitWidth < 64 && value >> column.BitWidth != 0))
    return Fail(out, result, text, " is out of the column's range");
  out = std::to_string(value);
  result = out;
  return TConversion::Value;
}

// The number text as the run writes numbers: one text is one number in every column. A text
// without the decimal separator has its "." read as thousand separators where "." is the thousand
// separator and they stand between groups of three digits ("1.500", "12.000.000"); otherwise its
// first "." is the decimal point ("1.5", "1.50", and any "." under another thousand separator). Then
// the thousand separators, each between groups of three digits, are taken out.
bool ReadNumber(std::string_view text, const TQImportFormats& formats, TDecimalNumber& number) {
  const char decimal = formats.DecimalSeparator, thousand = formats.ThousandSeparator;
  std::string prepared(text);
  if (decimal != '.' && prepared.find(decimal) == std::string::npos) {
    const size_t point = prepared.find('.');
    if (point != std::string::npos && !(thousand == '.' && RemoveThousandSeparators(prepared, thousand, decimal)))
      prepared[point] = decimal;
  }
  return RemoveThousandSeparators(prepared, thousand, decimal) && TryParseDecimal(prepared, decimal, number);
}

// A DBF logical field's letter, in either case: T and Y true, F and N false, ? unknown.
enum class TLogical { None, True, False, Unknown };
TLogical LogicalOf(std::string_view text) {
  if (text.size() != 1) return TLogical::None;
  switch (text[0]) {
    case 'T': case 't': case 'Y': case 'y': return TLogical::True;
    case 'F': case 'f': case 'N': case 'n': return TLogical::False;
    case '?': return TLogical::Unknown;
    default: return TLogical::None;
  }
}

TConversion ConvertInteger(const TDestinationColumn& column, std::string_view text, const TQImportFormats& formats,
                           std::string& out, std::string_view& result) {
  int64_t value;
  if (IsPlainInteger(text, value)) {
    if (!InRange(column, value)) return Fail(out, result, text, " is out of the column's range");
    result = text;
    return TConversion::Value;
  }
  TDecimalNumber number;
  uint64_t unsignedValue;
  if (!ReadNumber(text, formats, number)) {
    if (formats.BooleanTrue.IndexOf(text) >= 0) value = 1;
    else if (formats.BooleanFalse.IndexOf(text) >= 0) value = 0;
    else return Fail(out, result, text, " is not a number");
    if (!InRange(column, value)) return Fail(out, result, text, " is out of the column's range");
    out = std::to_string(value);
  } else if (TruncateToInt64(number, value)) {
    if (!InRange(column, value)) return Fail(out, result, text, " is out of the column's range");
    out = std::to_string(value);
  } else if (TruncateToUInt64(number, unsignedValue) && unsignedValue <= column.Maximum) {
    out = std::to_string(unsignedValue);
  } else {
    return Fail(out, result, text, " is out of the column's range");
  }
  result = out;
  return TConversion::Value;
}

// The number's plain text rounded half away from zero to `scale` decimals; `integerDigits` answers
// how many digits stand before the point (0 for a value below 1).
std::string RoundedText(const TDecimalNumber& number, int scale, int& integerDigits) {
  const std::string& d = number.Digits;
  const int size = static_cast<int>(d.size());
  const int high = std::max(number.PointPosition, 1);  // places before the point
  const int shift = number.PointPosition - high;        // digit index of place 0
  std::string places(static_cast<size_t>(high + scale), '0');
  for (int k = 0; k < high + scale; ++k) {
    const int i = k + shift;
    if (i >= 0 && i < size) places[static_cast<size_t>(k)] = d[static_cast<size_t>(i)];
  }
  const int next = high + scale + shift;
  if (next >= 0 && next < size && d[static_cast<size_t>(next)] >= '5') {
    int k = high + scale - 1;
    for (; k >= 0 && places[static_cast<size_t>(k)] == '9'; --k) places[static_cast<size_t>(k)] = '0';
    if (k >= 0) ++places[static_cast<size_t>(k)];
    else places.insert(places.begin(), '1');
  }
  const size_t point = places.size() - static_cast<size_t>(scale);
  size_t first = 0;
  while (first + 1 < point && places[first] == '0') ++first;
  integerDigits = places[first] == '0' && first + 1 == point ? 0 : static_cast<int>(point - first);
  const bool zero = places.find_first_not_of('0') == std::string::npos;
  std::string text = number.Negative && !zero ? "-" : "";
  text.append(places, first, point - first);
  if (scale > 0) text.append(".").append(places, point, std::string::npos);
  return text;
}

// A YEAR as the server reads a number: 1901 to 2155, 0, and 1 to 99 for 2001 to 2069 and 1970 to
// 1999; answered with four digits, which both roads store alike.
TConversion ConvertYear(std::string_view text, const TQImportFormats& formats, std::string& out,
                        std::string_view& result) {
  TDecimalNumber number;
  int64_t year;
  if (!ReadNumber(text, formats, number)) return Fail(out, result, text, " is not a number");
  if (!TruncateToInt64(number, year) || year < 0 || (year > 99 && year < 1901) || year > 2155)
    return Fail(out, result, text, " is outside the YEAR range 1901 to 2155");
  if (year > 0 && year < 70) year += 2000;
  else if (year >= 70 && year <= 99) year += 1900;
  out.clear();
  AppendPaddedNumber(out, static_cast<int>(year), 4);
  result = out;
  return TConversion::Value;
}

TConversion ConvertDecimal(const TDestinationColumn& column, std::string_view text, const TQImportFormats& formats,
                           std::string& out, std::string_view& result) {
  TDecimalNumber number;
  if (!ReadNumber(text, formats, number)) return Fail(out, result, text, " is not a number");
  if (number.Negative && column.Minimum == 0) return Fail(out, result, text, " is out of the column's range");
  if (column.Scale < 0) {
    out = DecimalToPlainText(number);
  } else {
    int integerDigits;
    out = RoundedText(number, column.Scale, integerDigits);
    if (column.Precision > 0 && integerDigits > column.Precision - column.Scale)
      return Fail(out, result, text, " is out of the column's range");
  }
  result = out;
  return TConversion::Value;
}

TConversion ConvertFloat(const TDestinationColumn& column, std::string_view text, const TQImportFormats& formats,
                         std::string& out, std::string_view& result) {
  TDecimalNumber number;
  if (!ReadNumber(text, formats, number)) return Fail(out, result, text, " is not a number");
  double value;
  bool fits = TryDecimalToDouble(number, value) && !(number.Negative && column.Minimum == 0 && value != 0) &&
              !(column.SinglePrecision && std::fabs(value) > FLT_MAX);
  if (fits && column.Precision > 0 && column.Scale >= 0) {
    int integerDigits;
    RoundedText(number, column.Scale, integerDigits);
    fits = integerDigits <= column.Precision - column.Scale;
  }
  if (!fits) return Fail(out, result, text, " is out of the column's range");
  // Every digit goes to the server, which reads the same double from it as the row-by-row road.
  out = DecimalToPlainText(number);
  result = out;
  return TConversion::Value;
}

void AppendTimeText(std::string& out, const TTimeText& time) {
  if (time.Negative && !time.IsZero()) out += '-';
  AppendPaddedNumber(out, time.Hours, 2);
  out += ':';
  AppendPaddedNumber(out, time.Minutes, 2);
  out += ':';
  AppendPaddedNumber(out, time.Seconds, 2);
  if (!time.Fraction.empty()) out.append(".").append(time.Fraction);
}

// How the run reads dates, for a message: "dd-mm-yyyy" for the format "dd.mm.yyyy" and the separator "-".
std::string DateForm(const TQImportFormats& formats) {
  return DateReadingForm(formats.ShortDateFormat, formats.DateSeparator);
}

std::string TimeForm(const TQImportFormats& formats) {
  const char s = formats.TimeSeparator;
  return std::string("hh") + s + "nn" + s + "ss";
}

// A date, a time, or a date and a time separated by blanks, as the run writes them. A date-time's
// time is a time of day.
bool ReadDateTime(std::string_view text, const TQImportFormats& formats, TDateTime& date, bool& hasDate,
                  TTimeText& time, bool& hasTime) {
  size_t blank = 0;
  while (blank < text.size() && static_cast<unsigned char>(text[blank]) > ' ') ++blank;
  const std::string_view first = text.substr(0, blank), rest = TrimLeft(text.substr(blank));
  hasDate = TryStrToDate(first, date);
  const char separator = formats.TimeSeparator, decimal = formats.DecimalSeparator;
  if (!hasDate) {
    hasTime = rest.empty() && ReadTimeText(first, separator, decimal, time);
    return hasTime;
  }
  hasTime = !rest.empty();
  if (!hasTime) return true;
  return ReadTimeText(rest, separator, decimal, time) && !time.Negative && time.Hours < 24;
}

// A worksheet date cell's value as the source wrote it: yyyy-mm-dd, then optionally a blank and
// hh:nn:ss with its fraction.
bool ReadCellDateTime(std::string_view text, TDateTime& date, TTimeText& time, bool& hasTime) {
  const char* const p = text.data();
  if (text.size() < 10 || p[4] != '-' || p[7] != '-' || !TryEncodeDate(FourDigits(p), TwoDigits(p + 5), TwoDigits(p + 8), date))
    return false;
  hasTime = text.size() > 10;
  return !hasTime || (p[10] == ' ' && ReadTimeText(text.substr(11), ':', '.', time));
}

// A YEAR from a worksheet date cell: its date's year.
TConversion ConvertCellYear(std::string_view text, std::string& out, std::string_view& result) {
  TDateTime date;
  TTimeText time;
  bool hasTime;
  if (!ReadCellDateTime(text, date, time, hasTime)) return Fail(out, result, text, " is not a date");
  const int year = DecodeDate(date).Year;
  if (year < 1901 || year > 2155) return Fail(out, result, text, " is outside the YEAR range 1901 to 2155");
  out.clear();
  AppendPaddedNumber(out, year, 4);
  result = out;
  return TConversion::Value;
}

// A text by the run's formats, or a worksheet date cell's value (`cell`), into a date or time column.
TConversion ConvertDateTime(const TDestinationColumn& column, std::string_view text, const TQImportFormats& formats,
                            TCellDate cell, std::string& out, std::string_view& result) {
  TDateTime date = 0;
  TTimeText time;
  bool hasDate = cell != TCellDate::None, hasTime = false;
  const bool read = hasDate ? ReadCellDateTime(text, date, time, hasTime)
                            : ReadDateTime(text, formats, date, hasDate, time, hasTime);
  // Digits beyond the column's fraction are cut, as the server would with a note.
  if (column.Scale >= 0 && time.Fraction.size() > static_cast<size_t>(column.Scale))
    time.Fraction = time.Fraction.substr(0, column.Scale);
  out.clear();
  switch (column.Kind) {
    case TColumnKind::Date:
      if (!read || !hasDate)
        return Fail(out, result, text, " is not a date in the form " + DateForm(formats) + " (ShortDate, DateSeparator)");
      if (hasTime && !time.IsZero())
        return Fail(out, result, text, " has a time of day, which the date column does not keep");
      AppendIsoDate(out, DecodeDate(date));
      break;
    case TColumnKind::Time:
      // A sheet's time cell is a time alone, whichever day its date system starts with.
      if (cell == TCellDate::DateTime)
        return Fail(out, result, text, " has a date, which the time column does not keep");
      // A text's time of the day 1899-12-30 is a time alone too.
      if (!read || (cell == TCellDate::None && hasDate && (date != 0 || !hasTime)))
        return Fail(out, result, text, " is not a time in the form " + TimeForm(formats) + " (TimeSeparator)");
      if (time.Hours > 838)
        return Fail(out, result, text, " is outside the TIME range -838:59:59 to 838:59:59");
      AppendTimeText(out, time);
      break;
    default:
      if (!read || !hasDate)
        return Fail(out, result, text,
                    " is not a date in the form " + DateForm(formats) + " " + TimeForm(formats) +
                        " (ShortDate, DateSeparator, TimeSeparator)");
      AppendIsoDate(out, DecodeDate(date));
      out += ' ';
      AppendTimeText(out, time);
      if (column.Timestamp) {
        const int above = out.compare(0, 19, column.StampMaximum);
        if (out.compare(0, 19, column.StampMinimum) < 0 || above > 0 ||
            (above == 0 && time.Fraction.find_first_not_of('0') != std::string_view::npos))
          return Fail(out, result, text,
                      " is outside the TIMESTAMP range " + column.StampMinimum + " to " + column.StampMaximum);
      }
      break;
  }
  result = out;
  return TConversion::Value;
}

// The most digits (at most 8) that a number may have so that it is at most `limit`.
uint8_t DigitsInRange(uint64_t limit) {
  uint8_t digits = 0;
  for (uint64_t largest = 9; digits < 8 && largest <= limit; largest = largest * 10 + 9) ++digits;
  return digits;
}

}  // namespace

TValueConverter::TValueConverter(const TQImportFormats& formats)
    : formats_(formats),
      quotation_((!formats.LeftQuotation.empty() || !formats.RightQuotation.empty()) &&
                 formats.QuotationAction != qaNone),
      pointDecimals_(formats.DecimalSeparator == '.'),
      isoDates_(formats.DateSeparator == '-' && formats.TimeSeparator == ':' &&
                SameText(formats.ShortDateFormat, "yyyy-mm-dd")) {
  size_t longest = 0;
  for (const std::string& word : formats.NullValues) {
    shortestNullWord_ = std::min(shortestNullWord_, word.size());
    longest = std::max(longest, word.size());
  }
  if (shortestNullWord_ != SIZE_MAX) nullWordSpread_ = longest - shortestNullWord_;
}

TColumnConversion TValueConverter::ConversionOf(const TDestinationColumn& column) const {
  TColumnConversion conversion;
  conversion.Column = &column;
  conversion.Plain = ConvertsToPlainText(column.Kind);
  switch (column.Kind) {
    case TColumnKind::Text:
    case TColumnKind::Bytes:
      if (!quotation_ && !column.Json) conversion.Way = TShortWay::Text;
      break;
    case TColumnKind::Integer:
      conversion.Way = TShortWay::Integer;
      conversion.PositiveDigits = DigitsInRange(column.Maximum);
      conversion.NegativeDigits = column.Minimum < 0 ? DigitsInRange(0 - static_cast<uint64_t>(column.Minimum)) : 0;
      break;
    case TColumnKind::Decimal:
      if (pointDecimals_) conversion.Way = TShortWay::Decimal;
      break;
    case TColumnKind::Date:
    case TColumnKind::DateTime:
      if (isoDates_ && !column.Timestamp) conversion.Way = TShortWay::DateTime;
      break;
    default:
      break;
  }
  return conversion;
}

bool TValueConverter::IsNullWord(std::string_view trimmed) const {
  for (const std::string& word : formats_.NullValues)
    if (word == trimmed) return true;
  return false;
}

TConversion TValueConverter::ConvertOtherwise(const TDestinationColumn& column, const TQImportCol& col,
                                              std::string_view trimmed, std::string& out,
                                              std::string_view& result) const {
  switch (column.Kind) {
    case TColumnKind::Text:
    case TColumnKind::Bytes:
      return ConvertText(column, col, trimmed, formats_, quotation_, out, result);
    case TColumnKind::Enum:
      return ConvertEnum(column, trimmed, out, result);
    case TColumnKind::Set:
      return ConvertSet(column, trimmed, out, result);
    case TColumnKind::Other:
      result = trimmed;
      return TConversion::Value;
    case TColumnKind::Boolean: {
      const TLogical logical = col.LogicalLetters ? LogicalOf(trimmed) : TLogical::None;
      if (col.LogicalLetters && (trimmed.empty() || logical == TLogical::Unknown)) return TConversion::Null;
      result = formats_.BooleanTrue.IndexOf(trimmed) >= 0 || logical == TLogical::True ? "Y" : "N";
      return TConversion::Value;
    }
    default:
      break;
  }
  if (trimmed.empty()) return TConversion::Null;
  if (col.LogicalLetters && (IsNumberKind(column.Kind) || column.Kind == TColumnKind::Bit)) {
    // A DBF logical is a number: 1 or 0, and NULL for "?".
    switch (LogicalOf(trimmed)) {
      case TLogical::True: trimmed = "1"; break;
      case TLogical::False: trimmed = "0"; break;
      case TLogical::Unknown: return TConversion::Null;
      case TLogical::None: break;
    }
  }
  switch (column.Kind) {
    case TColumnKind::Integer: return ConvertInteger(column, trimmed, formats_, out, result);
    case TColumnKind::Decimal: return ConvertDecimal(column, trimmed, formats_, out, result);
    case TColumnKind::Float: return ConvertFloat(column, trimmed, formats_, out, result);
    case TColumnKind::Bit: return ConvertBit(column, trimmed, out, result);
    case TColumnKind::Year:
      return col.CellDate != TCellDate::None ? ConvertCellYear(trimmed, out, result)
                                             : ConvertYear(trimmed, formats_, out, result);
    default: return ConvertDateTime(column, trimmed, formats_, col.CellDate, out, result);
  }
}

std::string QuotedValue(std::string_view value) {
  std::string quoted = "'";
  size_t i = 0;
  for (; i < value.size() && i < kLongestQuoted; ++i) {
    const char c = value[i];
    if (c == '\n') quoted += "\\n";
    else if (c == '\r') quoted += "\\r";
    else if (c == '\t') quoted += "\\t";
    else if (static_cast<unsigned char>(c) < ' ') quoted += '?';
    else quoted += c;
  }
  if (i < value.size()) {
    while (i > 0 && (static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) {  // no character cut in two
      quoted.pop_back();
      --i;
    }
    quoted += "...";
  }
  return quoted + "'";
}

std::string ColumnFailure(std::string_view column, std::string_view reason) {
  return "Column '" + std::string(column) + "': " + std::string(reason);
}

std::string NullFailure(std::string_view column) { return "Column '" + std::string(column) + "' cannot be null"; }
