#include "import/engine/value_conversion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/date_time.h"
#include "platform/date_time_text.h"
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

TConversion Fail(std::string& out, std::string_view& result, std::string_view value, const char* reason) {
  out = QuotedValue(value) + reason;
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
  if (column.MaxLength <= 0 || size <= column.MaxLength) return TConversion::Value;
  const bool bytes = column.Kind == TColumnKind::Bytes;
  if (!bytes && CharacterCount(result) <= column.MaxLength) return TConversion::Value;
  out = QuotedValue(result) + " is longer than the column's " + std::to_string(column.MaxLength) +
        (bytes ? " bytes" : " characters");
  result = out;
  return TConversion::Failed;
}

// The number text as the run writes numbers: thousand separators out, and the decimal separator,
// or a "." where that cannot be a thousand separator, read as the decimal point.
bool ReadNumber(std::string_view text, const TQImportFormats& formats, TDecimalNumber& number) {
  std::string prepared;
  prepared.reserve(text.size());
  for (char c : text)
    if (c != formats.ThousandSeparator) prepared += c;
  if (TryParseDecimal(prepared, formats.DecimalSeparator, number)) return true;
  return formats.ThousandSeparator != '.' && formats.DecimalSeparator != '.' &&
         TryParseDecimal(prepared, '.', number);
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

void AppendDate(std::string& out, TDateTime value) { AppendIsoDate(out, DecodeDate(value)); }

void AppendTime(std::string& out, TDateTime value) {
  const TTimeParts t = DecodeTime(value);
  AppendIsoTime(out, t.Hour, t.Minute, t.Second);
}

// A date, a time, or a date and a time separated by blanks, as the run writes them.
bool ReadDateTime(std::string_view text, TDateTime& value, bool& hasDate) {
  size_t blank = 0;
  while (blank < text.size() && static_cast<unsigned char>(text[blank]) > ' ') ++blank;
  std::string_view first = text.substr(0, blank), rest = TrimLeft(text.substr(blank));
  TDateTime date = 0;
  hasDate = TryStrToDate(first, date);
  if (!rest.empty()) return hasDate && TryStrToDateTime(text, value);
  if (hasDate) value = date;
  return hasDate || TryStrToTime(first, value);
}

TConversion ConvertDateTime(const TDestinationColumn& column, std::string_view text, std::string& out,
                            std::string_view& result) {
  TDateTime value;
  bool hasDate;
  const bool read = ReadDateTime(text, value, hasDate);
  const double day = std::trunc(value);
  out.clear();
  switch (column.Kind) {
    case TColumnKind::Date:
      if (!read || !hasDate) return Fail(out, result, text, " is not a date");
      if (value != day) return Fail(out, result, text, " has a time of day, which the date column does not keep");
      AppendDate(out, value);
      break;
    case TColumnKind::Time:
      if (!read || (hasDate && day != 0)) return Fail(out, result, text, " is not a time");
      AppendTime(out, value);
      break;
    default:
      if (!read || !hasDate) return Fail(out, result, text, " is not a date");
      AppendDate(out, value);
      out += ' ';
      AppendTime(out, value);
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
      if (!quotation_) conversion.Way = TShortWay::Text;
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
      if (isoDates_) conversion.Way = TShortWay::DateTime;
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
    case TColumnKind::Other:
      result = trimmed;
      return TConversion::Value;
    case TColumnKind::Boolean:
      result = formats_.BooleanTrue.IndexOf(trimmed) >= 0 ? "Y" : "N";
      return TConversion::Value;
    default:
      break;
  }
  if (trimmed.empty()) return TConversion::Null;
  switch (column.Kind) {
    case TColumnKind::Integer: return ConvertInteger(column, trimmed, formats_, out, result);
    case TColumnKind::Decimal: return ConvertDecimal(column, trimmed, formats_, out, result);
    case TColumnKind::Float: return ConvertFloat(column, trimmed, formats_, out, result);
    default: return ConvertDateTime(column, trimmed, out, result);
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
