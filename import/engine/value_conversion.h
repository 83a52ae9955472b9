#pragma once
// The one conversion of a row-buffer value for its destination column, shared by both roads of an
// import: the text is read with the run's formats and answered in the server's own form ("."
// decimals, every digit of an integer or a DECIMAL, yyyy-mm-dd hh:nn:ss), as NULL, or as a failure
// that says why. Nothing is cut or clamped: a value that does not fit its column fails.
//
// Numbers: a thousand separator stands only between groups of three digits of the integer part;
// where the text holds no decimal separator, its first "." is the decimal point unless "." is the
// thousand separator and stands between such groups ("1.500" is 1500 and "1.5" is 1.5 under "."
// thousands), alike in every number column. Integers are cut toward zero, DECIMAL values rounded to
// the column's decimals. An integer column also takes the run's true and false words (1 and 0); every
// number, BIT and boolean column a DBF logical's letters (1, 0, NULL for "?").
// Dates are read by the run's short date format, date and time separators, a worksheet's date cell
// by its value (TQImportCol::CellDate); fractions of a second go to the server as written. Each
// column type's own limits are checked: lengths (TEXT in bytes),
// ranges (YEAR, TIMESTAMP, TIME, BIT's width), ENUM and SET members, JSON. An empty value, and a null
// word, of a number, date or time column is NULL; a text column takes an empty value as it stands
// and a null word as NULL.
#include <cstdint>
#include <string>
#include <string_view>

#include "import/engine/destination_column.h"
#include "import/engine/import_formats.h"
#include "import/engine/import_row.h"
#include "import/engine/server_form.h"
#include "platform/string_utils.h"

enum class TConversion { Value, Null, Failed };

// Which values of a column may go to the server as they stand, decided once per column from its
// kind and the run's formats (a European run's "12,5" is never in the server's form, say).
enum class TShortWay : uint8_t { None, Text, Integer, Decimal, DateTime };

// A column's conversion as the run sets it up once: the column, its short way, and whether its
// converted values are plain (see ConvertsToPlainText).
struct TColumnConversion {
  const TDestinationColumn* Column = nullptr;
  TShortWay Way = TShortWay::None;
  bool Plain = false;
  // Integer: every number of up to so many digits (at most 8), positive or negative, is in range.
  uint8_t PositiveDigits = 0;
  uint8_t NegativeDigits = 0;
};

// The conversion of one run: its formats, with what they mean for every value told once.
class TValueConverter {
 public:
  // The run's formats, which must be the process's while values are converted.
  explicit TValueConverter(const TQImportFormats& formats);

  // The conversion of a column's values in this run; it refers to `column`, which must outlive it.
  TColumnConversion ConversionOf(const TDestinationColumn& column) const;

  // Converts the column's value into `kind`. Value: the answer views the server's form, which is the
  // value itself where it already is one (most values: no copy), else `out`; Failed: it views why,
  // naming the value but not the column ("'abc' is not a number"). Inlined into the row loops:
  // for most values this is all the work.
  [[gnu::always_inline]] std::string_view Convert(const TColumnConversion& conversion, const TQImportCol& col,
                                                  std::string& out, TConversion& kind) const {
    const std::string_view value = col.Value;
    // Values come trimmed from every source; only an as-is value or a field format's may not be.
    const std::string_view trimmed =
        !value.empty() && static_cast<unsigned char>(value.front()) > ' ' &&
                static_cast<unsigned char>(value.back()) > ' '
            ? value
            : Trim(value);
    if (trimmed.size() - shortestNullWord_ <= nullWordSpread_ && IsNullWord(trimmed)) {
      kind = TConversion::Null;
      return {};
    }
    if (InServerForm(conversion, col, trimmed)) {
      kind = TConversion::Value;
      return trimmed;
    }
    std::string_view result;
    kind = ConvertOtherwise(*conversion.Column, col, trimmed, out, result);
    return result;
  }
  std::string_view Convert(const TDestinationColumn& column, const TQImportCol& col, std::string& out,
                           TConversion& kind) const {
    return Convert(ConversionOf(column), col, out, kind);
  }

 private:
  [[gnu::always_inline]] static bool InServerForm(const TColumnConversion& conversion, const TQImportCol& col,
                                                  std::string_view trimmed) {
    const TDestinationColumn& column = *conversion.Column;
    int64_t integer;
    switch (conversion.Way) {
      case TShortWay::Text:
        return !col.AsIs && (column.MaxLength <= 0 || static_cast<int64_t>(trimmed.size()) <= column.MaxLength);
      case TShortWay::Integer:
        return IsShortPlainInteger(trimmed, conversion.PositiveDigits, conversion.NegativeDigits) ||
               (IsPlainInteger(trimmed, integer) && InRange(column, integer));
      case TShortWay::Decimal:
        return IsPlainDecimal(column, trimmed);
      case TShortWay::DateTime:
        return IsIsoDateTime(column, trimmed);
      default:
        return false;
    }
  }
  bool IsNullWord(std::string_view trimmed) const;
  TConversion ConvertOtherwise(const TDestinationColumn& column, const TQImportCol& col, std::string_view trimmed,
                               std::string& out, std::string_view& result) const;

  const TQImportFormats& formats_;
  bool quotation_;         // the run adds or removes quotation around texts
  bool pointDecimals_;     // "." is the decimal separator: "12.5" may be the server's form already
  bool isoDates_;          // yyyy-mm-dd with "-" and ":": "2024-03-05 10:30:00" may be too
  // The lengths of the null words: a value whose length is not within them is none.
  size_t shortestNullWord_ = SIZE_MAX;
  size_t nullWordSpread_ = 0;  // the longest's length less the shortest's
};

// Whether a value converted for a column of this kind is always plain: digits, "-", ".", ":" and
// blanks only (a number, a date or a time in the server's form).
inline bool ConvertsToPlainText(TColumnKind kind) {
  switch (kind) {
    case TColumnKind::Integer:
    case TColumnKind::Decimal:
    case TColumnKind::Float:
    case TColumnKind::Date:
    case TColumnKind::Time:
    case TColumnKind::DateTime:
    case TColumnKind::Bit:
    case TColumnKind::Year:
      return true;
    default:
      return false;
  }
}

// A value quoted for a message: in single quotes, control characters escaped, long values shortened.
std::string QuotedValue(std::string_view value);

// The message of a value that does not convert or fit: "Column 'name': " and the reason.
std::string ColumnFailure(std::string_view column, std::string_view reason);
// The message of a NULL that meets a NOT NULL column that has no default: the server's own words.
std::string NullFailure(std::string_view column);
